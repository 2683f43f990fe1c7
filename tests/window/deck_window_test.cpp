// The deck editor in a real window: clicks delivered by the window system open it from the hub,
// switch to an empty deck, open a collection tile's options and use the card, which takes the
// deck's first slot.

#include <gtest/gtest.h>

#include "collection/deck/deck_card.h"
#include "data/local_game_data.h"
#include "platform/backend/client.h"
#include "platform/ui/ui.h"
#include "tests/support/player_document.h"
#include "tests/window/game_window_fixture.h"

namespace windowtest {
namespace {

class DeckWindowTest : public GameWindowTest {
 protected:
  DeckWindowTest() : GameWindowTest("deck") {}

  void Configure(zunt::Options& options) override { options.databasePath = DatabasePath(); }
  std::string DatabasePath() const { return dir_.path() + "/backend.sqlite"; }

  // The hub's buildings wait for the tutorial's end: the player is made one past it, and the game
  // is started again on the same data folder, as a second launch would.
  void RelaunchPastTheTutorial() {
    std::string userId;
    {
      engine::World::Scope scope(*world_);
      userId = backend::Client::Current().userId();
      game_.reset();
    }
    testsupport::FinishTutorialInDocument(DatabasePath(), userId);
    win_.reset();
    world_.reset();
    lines_.clear();
    world_ = std::make_unique<engine::World>(testsupport::TestSettings(dir_.path(), "deck"));
    std::string why;
    win_ = OpenTestWindow(*world_, &why);
    ASSERT_TRUE(win_) << why;
    engine::World::Scope scope(*world_);
    zunt::Options options;
    options.splashSeconds = 0.2f;
    options.print = [this](const std::string& line) { lines_.push_back(line); };
    Configure(options);
    game_ = std::make_unique<zunt::CompositionRoot>(options);
    ASSERT_TRUE(game_->Install());
  }
  // Clicks the shown tile of the card in the collection (its other copies are hidden).
  void ClickOnCollectionTile(int cardId) {
    engine::Vector2 screen;
    {
      engine::World::Scope scope(*world_);
      DeckCard* shown = nullptr;
      for (auto* tile : engine::Object::FindObjectsOfType<DeckCard>())
        if (tile->CardID() == cardId && tile->CanShowUse() && tile->gameObject().activeInHierarchy()) shown = tile;
      ASSERT_NE(shown, nullptr) << "no tile of card " << cardId << " in the collection";
      screen = ui::Camera::ScreenCenterOf(shown->gameObject());
    }
    ClickAt(screen);
  }
  // The card in the first slot, or -1.
  int FirstSlotCard() {
    engine::World::Scope scope(*world_);
    engine::GameObject* slot = engine::GameObject::Find("Slot0");
    if (!slot) return -1;
    for (auto* child : slot->children())
      if (auto* tile = child->GetComponent<DeckCard>()) return tile->CardID();
    return -1;
  }
};

TEST_F(DeckWindowTest, ClicksPlaceACardOfTheCollectionInTheFirstSlotOfAnEmptyDeck) {
  ASSERT_TRUE(FrameUntil([&] { return Scene() == "MainScreen" && lines_.size() >= 4; }));
  RelaunchPastTheTutorial();
  ASSERT_TRUE(FrameUntil([&] { return Scene() == "MainScreen" && lines_.size() >= 4; }));
  PassTheTitle();
  ClickOn("DeckScreenButton");
  ASSERT_TRUE(FrameUntil([&] { return Scene() == "DeckScreen" && Shown("DeckCard01"); }, 300))
      << "the editor never showed its tiles";
  Frame();

  ClickOn("DeckTab1");
  ASSERT_TRUE(FrameUntil([&] { return FirstSlotCard() == -1 && Shown("DeckCard01"); }, 30)) << "deck 2 is not shown";
  ClickOnCollectionTile(1);
  ASSERT_TRUE(FrameUntil([&] { return Shown("UseCardButton"); }, 30)) << "the tile's options never opened";
  ClickOn("UseCardButton");
  ASSERT_TRUE(FrameUntil([&] { return FirstSlotCard() == 1; }, 30)) << "the card never reached the slot";
  EXPECT_FALSE(Shown("CardOptions"));
  engine::World::Scope scope(*world_);
  EXPECT_EQ(Game::Backend::LocalGameData::DeckData().Decks()[1].deckCardsId[0], 1);
}

}  // namespace
}  // namespace windowtest
