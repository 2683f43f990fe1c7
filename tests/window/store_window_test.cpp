// The store in a real window on a virtual X server: a click on a meta screen's heading-bar store
// button opens the store, drawn over the screen. Skipped, saying why, without an X server.

#include <gtest/gtest.h>

#include "platform/ui/ui.h"
#include "tests/window/game_window_fixture.h"

namespace windowtest {
namespace {

class StoreWindowTest : public PastTheTutorialWindowTest {
 protected:
  StoreWindowTest() : PastTheTutorialWindowTest("store") {}
};

TEST_F(StoreWindowTest, AClickOnTheHeadingBarsStoreButtonOpensTheStore) {
  ASSERT_TRUE(FrameUntil([&] { return Scene() == "MainScreen" && lines_.size() >= 4; }));
  RelaunchPastTheTutorial();
  ASSERT_TRUE(FrameUntil([&] { return Scene() == "MainScreen" && lines_.size() >= 4; }));
  PassTheTitle();
  ClickOn("TavernButton");
  ASSERT_TRUE(FrameUntil([&] { return Scene() == "Tavern" && Shown("StoreButton"); }, 600));
  EXPECT_FALSE(Shown("ShowStorePopup"));
  for (int i = 0; i < 10; ++i) Frame();
  const window::Image before = win_->Capture();

  ClickOn("StoreButton");
  ASSERT_TRUE(FrameUntil([&] { return Shown("ShowStorePopup"); }, 60)) << "the click opens the store";
  EXPECT_TRUE(Shown("CardsSection"));
  EXPECT_TRUE(Shown("RewardButton"));
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_GT(DifferingPixels(win_->Capture(), before), 10000) << "the store is drawn over the tavern";
}

}  // namespace
}  // namespace windowtest
