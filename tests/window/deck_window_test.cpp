// The deck editor in a real window: clicks delivered by the window system open it from the hub,
// switch to an empty deck, open a collection tile's options and use the card, which takes the
// deck's first slot.

#include <gtest/gtest.h>

#include "collection/deck/deck_card.h"
#include "data/local_game_data.h"
#include "platform/ui/ui.h"
#include "tests/window/game_window_fixture.h"

namespace windowtest {
namespace {

class DeckWindowTest : public PastTheTutorialWindowTest {
 protected:
  DeckWindowTest() : PastTheTutorialWindowTest("deck") {}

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
