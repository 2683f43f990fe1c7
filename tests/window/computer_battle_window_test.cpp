// A whole battle against the computer in a real window on a virtual X server, played with the
// mouse as the window system delivers it: a player past the first play clicks the main screen's
// arena button and the arena's fight button, meets the computer after the arena's wait, drags
// cards from the hand onto the opponent's heroes until none stands, sees the victory panel drawn
// with the panel's gold and clicks Continue, and the arena is ready for the next battle. The
// computer's heroes are frail (one hit point) so that the battle ends within seconds. Skipped,
// saying why, without an X server.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "battle/definitions/card_model.h"
#include "battle/fsm/match_fsm.h"
#include "battle/grid/slot.h"
#include "battle/grid/target_manager.h"
#include "battle/hand/deck_manager.h"
#include "battle/heroes/hero_model.h"
#include "battle/meter/action_points_handler.h"
#include "match/matchmaking/simple_match_maker.h"
#include "match/results/victory_showdown.h"
#include "platform/backend/document.h"
#include "tests/support/frail_opponents.h"
#include "tests/window/game_window_fixture.h"

namespace windowtest {
namespace {

namespace fs = std::filesystem;
using window::Image;

constexpr int kStrikeCard = 18;  // 90 damage on the enemy it is dropped on, for 2 points

class ComputerBattleWindow : public GameWindowTest {
 protected:
  ComputerBattleWindow() : GameWindowTest("computer-battle") {}

  // Frail computer opponents, and a new player past the first play whose deck holds the strike.
  void Configure(zunt::Options& options) override {
    const fs::path content = testsupport::FrailOpponentContent(fs::path(content_.path()) / "content");
    auto player = backend::ReadJsonFile(content / "new_player.json");
    ASSERT_TRUE(player);
    (*player)["general"]["firstPlay"] = false;
    (*player)["deck"]["decks"][0]["cardData"] = std::vector<int>(9, kStrikeCard);
    std::ofstream(content / "new_player.json", std::ios::binary) << player->dump(2);
    options.contentFolder = content.string();
  }

  // The result panel on show, if any.
  static engine::GameObject* ShownResult() {
    VictoryShowdown* panel = VictoryShowdown::Find();
    if (!panel) return nullptr;
    for (engine::GameObject* result : {panel->victory.Get(), panel->defeat.Get(), panel->draw.Get()})
      if (result && result->activeInHierarchy()) return result;
    return nullptr;
  }
  static bool ArenaReady() {
    SimpleMatchMaker* arena = SimpleMatchMaker::Find();
    return arena && !arena->IsJoiningRoom() && arena->fightButton.Get() &&
           arena->fightButton->gameObject().activeInHierarchy() && arena->fightButton->isEnabled();
  }
  static bool Fighting() {
    MatchFSM* fsm = MatchFSM::Find();
    return fsm && (fsm->state() == FSMState::StartMatch || fsm->state() == FSMState::Fast);
  }

  // While the match runs, the first card of the hand that the meter affords and the first
  // opponent's hero standing: where a drag starts and ends. False when there is no such pair.
  bool NextStrike(engine::Vector2* card, engine::Vector2* hero) {
    engine::World::Scope scope(*world_);
    if (!Fighting()) return false;
    DeckManager* deck = DeckManager::Find();
    ActionPointsHandler* meter = ActionPointsHandler::instance();
    if (!deck || !meter) return false;
    engine::GameObject* playable = nullptr;
    for (auto& handCard : deck->handCards) {
      engine::GameObject* go = handCard.Get();
      CardModel* model = go && go->activeInHierarchy() ? go->GetComponent<CardModel>() : nullptr;
      if (model && static_cast<float>(model->apCost()) <= meter->AvailableAP()) {
        playable = go;
        break;
      }
    }
    if (!playable) return false;
    for (Slot* slot : TargetManager::GetEnemies()) {
      if (!slot || !slot->heroModel() || slot->heroModel()->isDead()) continue;
      *card = ui::Camera::ScreenCenterOf(*playable);
      *hero = ui::Camera::ScreenCenterOf(slot->gameObject());
      return true;
    }
    return false;
  }

  testsupport::TempDir content_;
};

TEST_F(ComputerBattleWindow, APlayerFightsTheComputerWithTheMouseToTheVictoryPanelAndBackToTheArena) {
  ASSERT_TRUE(FrameUntil([&] { return Scene() == "MainScreen" && lines_.size() >= 4; })) << "the road reaches the main screen";
  PassTheTitle();
  ClickOn("GameplayButton");
  ASSERT_TRUE(FrameUntil([&] { return Scene() == "Gameplay" && ArenaReady(); }, 600)) << "the arena opens";
  Frame();
  const Image arena = win_->Capture();

  ClickOn("FightButton");
  // Nobody else searches: after the arena's wait the computer comes, and the pre-match counts down.
  ASSERT_TRUE(FrameUntil([&] { return Fighting(); }, 60 * 40)) << "the computer never came";
  Frame();
  const Image board = win_->Capture();
  EXPECT_GT(DifferingPixels(board, arena), 5000) << "the board is drawn over the arena";

  // The player strikes whenever the meter affords a card, until the results show.
  int drags = 0;
  for (int frame = 0; frame < 60 * 60; ++frame) {
    {
      engine::World::Scope scope(*world_);
      if (ShownResult()) break;
    }
    engine::Vector2 card, hero;
    if (NextStrike(&card, &hero)) {
      DragMouse(card, hero);
      ++drags;
    } else {
      Frame();
    }
  }
  engine::GameObject* result = nullptr;
  {
    engine::World::Scope scope(*world_);
    result = ShownResult();
    ASSERT_NE(result, nullptr) << "the battle came to no results after " << drags << " strikes";
    EXPECT_EQ(result->name(), "Victory");
    EXPECT_FALSE(DeckManager::Find()->UsedCardsIds().empty()) << "the player's strikes were played";
  }
  EXPECT_GT(drags, 0);

  // The panel counts its gold up while the coins fly.
  ASSERT_TRUE(FrameUntil([&] {
    auto* amount = result->transform().Find("GoldAmount");
    return amount && amount->gameObject().GetComponent<ui::Label>()->text() ==
                         std::to_string(VictoryShowdown::kVictoryGold);
  }, 60 * 10)) << "the panel's gold";
  Frame();
  const Image panel = win_->Capture();
  EXPECT_GT(DifferingPixels(panel, board), 5000) << "the victory panel is drawn over the board";

  engine::Vector2 close;
  {
    engine::World::Scope scope(*world_);
    engine::Transform* button = result->transform().Find("CloseButton");
    ASSERT_NE(button, nullptr);
    close = ui::Camera::ScreenCenterOf(button->gameObject());
  }
  ClickAt(close);
  ASSERT_TRUE(FrameUntil([&] { return ArenaReady() && !ShownResult(); }, 60 * 10)) << "Continue leads back to the arena";
  EXPECT_EQ(Scene(), "Gameplay");
}

}  // namespace
}  // namespace windowtest
