// The store in a real window on a virtual X server: a click on a meta screen's heading-bar store
// button opens the store over the screen with its card offers in view, and its close button
// gives the screen back. Skipped, saying why, without an X server.

#include <gtest/gtest.h>

#include "shell/store/store_cards.h"
#include "shell/store/store_modal.h"
#include "tests/window/game_window_fixture.h"

namespace windowtest {
namespace {

class StoreWindowTest : public PastTheTutorialWindowTest {
 protected:
  StoreWindowTest() : PastTheTutorialWindowTest("store") {}

  // The scene's store, made hidden by the heading bar as the screen opened; null before that.
  StoreModal* Store() {
    engine::World::Scope scope(*world_);
    Modals* modals = Modals::Instance();
    return modals ? dynamic_cast<StoreModal*>(modals->PopupStore()) : nullptr;
  }
  bool StoreShown() {
    StoreModal* store = Store();
    engine::World::Scope scope(*world_);
    return store && store->gameObject().activeInHierarchy();
  }
  // What a click at the centre of the object would land on: the object itself when it is in view
  // and nothing lies over it.
  bool OnTop(engine::GameObject& go) {
    engine::World::Scope scope(*world_);
    return ui::Camera::Raycast(ui::Camera::ScreenCenterOf(go)) == &go;
  }
  engine::GameObject& Named(const char* name) {
    engine::World::Scope scope(*world_);
    return *engine::GameObject::Find(name);
  }
  void ClickOnStores(const char* name) {
    engine::Vector2 screen;
    {
      engine::World::Scope scope(*world_);
      engine::Transform* part = Store()->transform().Find(name);
      ASSERT_NE(part, nullptr) << "the store has no " << name;
      screen = ui::Camera::ScreenCenterOf(part->gameObject());
    }
    ClickAt(screen);
  }

  void OpenTheTavern() {
    ASSERT_TRUE(FrameUntil([&] { return Scene() == "MainScreen" && lines_.size() >= 4; }));
    RelaunchPastTheTutorial();
    ASSERT_TRUE(FrameUntil([&] { return Scene() == "MainScreen" && lines_.size() >= 4; }));
    PassTheTitle();
    ClickOn("TavernButton");
    ASSERT_TRUE(FrameUntil([&] { return Scene() == "Tavern" && Shown("StoreButton") && Store(); }, 600));
    for (int i = 0; i < 10; ++i) Frame();
  }
};

TEST_F(StoreWindowTest, AClickOnTheHeadingBarsStoreButtonOpensTheStoreWithItsCardOffers) {
  OpenTheTavern();
  ASSERT_FALSE(StoreShown()) << "the store is made hidden with the screen";
  ASSERT_TRUE(OnTop(Named("StoreButton")));
  const window::Image before = win_->Capture();

  ClickOn("StoreButton");
  ASSERT_TRUE(FrameUntil([&] { return StoreShown(); }, 60)) << "the click opens the store";
  for (int i = 0; i < 10; ++i) Frame();  // the list's layout settles

  for (int i = 0; i < StoreCards::kOffers; ++i) {
    engine::GameObject* offer = nullptr;
    {
      engine::World::Scope scope(*world_);
      auto* cards = Store()->gameObject().GetComponentInChildren<StoreCards>();
      ASSERT_NE(cards, nullptr);
      offer = &cards->productButtons[static_cast<std::size_t>(i)]->gameObject();
    }
    EXPECT_TRUE(OnTop(*offer)) << "offer " << i << " is in view and takes clicks";
  }
  EXPECT_FALSE(OnTop(Named("StoreButton"))) << "the store lies over the heading bar";
  EXPECT_GT(DifferingPixels(win_->Capture(), before), 10000) << "the store is drawn over the tavern";
}

TEST_F(StoreWindowTest, TheStoresCloseButtonGivesTheScreenBackAndTheStoreOpensAgain) {
  OpenTheTavern();
  ClickOn("StoreButton");
  ASSERT_TRUE(FrameUntil([&] { return StoreShown(); }, 60));
  for (int i = 0; i < 10; ++i) Frame();

  ClickOnStores("CloseButton");
  ASSERT_TRUE(FrameUntil([&] { return !StoreShown(); }, 60)) << "the close button closes the store";
  Frame();
  {
    engine::World::Scope scope(*world_);
    EXPECT_FALSE(Modals::Instance()->isPopupOpen);
  }
  EXPECT_TRUE(OnTop(Named("StoreButton"))) << "nothing of the store stays over the screen";

  ClickOn("StoreButton");
  EXPECT_TRUE(FrameUntil([&] { return StoreShown(); }, 60)) << "the store opens a second time";
}

}  // namespace
}  // namespace windowtest
