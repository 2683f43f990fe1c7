// The hand in a real window on a virtual X server: in the battle against a computer side, a
// player past the first play presses a card of the hand, drags it over an opponent's hero and lets
// go there, as the window system delivers a mouse; the card strikes the hero and leaves the hand.
// Skipped, saying why, without an X server.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "battle/definitions/card_model.h"
#include "battle/fsm/match_fsm.h"
#include "battle/grid/slot.h"
#include "battle/grid/target_manager.h"
#include "battle/hand/deck_manager.h"
#include "battle/heroes/hero_model.h"
#include "battle/meter/action_points_handler.h"
#include "platform/backend/document.h"
#include "tests/window/game_window_fixture.h"

namespace windowtest {
namespace {

namespace fs = std::filesystem;

class HandWindow : public GameWindowTest {
 protected:
  HandWindow() : GameWindowTest("hand") {}

  // The shipped content, with a new player who is past the first play and holds a deck of one
  // card: 90 damage on the enemy the card is dropped on, for 2 points.
  void Configure(zunt::Options& options) override {
    const fs::path content = fs::path(content_.path()) / "content";
    fs::copy(engine::ContentFolder(), content, fs::copy_options::recursive);
    auto player = backend::ReadJsonFile(content / "new_player.json");
    ASSERT_TRUE(player);
    (*player)["general"]["firstPlay"] = false;
    (*player)["deck"]["decks"][0]["cardData"] = std::vector<int>(9, 18);
    std::ofstream(content / "new_player.json", std::ios::binary) << player->dump(2);
    options.contentFolder = content.string();
    options.battleDemo = true;
  }

  testsupport::TempDir content_;
};

TEST_F(HandWindow, APlayerDragsACardFromTheHandOntoAnOpponentsHero) {
  ASSERT_TRUE(FrameUntil([&] { return Scene() == "Gameplay"; })) << "the road leads to the battle";
  ASSERT_TRUE(FrameUntil([&] {
    MatchFSM* fsm = MatchFSM::Find();
    DeckManager* deck = DeckManager::Find();
    return fsm && fsm->state() == FSMState::StartMatch && deck && deck->handCards[0].Get() &&
           TargetManager::GetEnemies().size() == 6 && TargetManager::GetEnemies()[1]->heroModel();
  })) << "the hand is dealt and the match runs";

  engine::Vector2 card, hero;
  HeroModel* target = nullptr;
  int before = 0;
  {
    engine::World::Scope scope(*world_);
    // Enough points for the card whatever the meter held.
    ActionPointsHandler::instance()->SetActionPointsFraction(1.f);
    card = ui::Camera::ScreenCenterOf(*DeckManager::Find()->handCards[0].Get());
    Slot* slot = TargetManager::GetEnemies()[1];
    hero = ui::Camera::ScreenCenterOf(slot->gameObject());
    target = slot->heroModel();
    before = target->hp();
  }
  DragMouse(card, hero);
  for (int i = 0; i < 30; ++i) Frame();
  engine::World::Scope scope(*world_);
  EXPECT_EQ(DeckManager::Find()->UsedCardsIds(), std::vector<int>{18}) << "the card was played";
  EXPECT_LE(target->hp(), before - 90) << "the card struck the hero it was dropped on";
}

}  // namespace
}  // namespace windowtest
