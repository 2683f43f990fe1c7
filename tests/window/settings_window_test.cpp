// The settings panel in a real window: a click on the hub's settings button, delivered by the
// window system, opens the panel, and a click on its battery switch changes the frame rate.

#include <gtest/gtest.h>

#include "platform/ui/ui.h"
#include "tests/window/game_window_fixture.h"

namespace windowtest {
namespace {

class SettingsWindowTest : public PastTheTutorialWindowTest {
 protected:
  SettingsWindowTest() : PastTheTutorialWindowTest("settings") {}
};

TEST_F(SettingsWindowTest, AClickOnTheSettingsButtonOpensThePanelWhoseBatterySwitchWorks) {
  ASSERT_TRUE(FrameUntil([&] { return Scene() == "MainScreen" && lines_.size() >= 4; }));
  RelaunchPastTheTutorial();
  ASSERT_TRUE(FrameUntil([&] { return Scene() == "MainScreen" && lines_.size() >= 4; }));
  PassTheTitle();
  EXPECT_FALSE(Shown("ConfigPopup"));
  ClickOn("ConfigButton");
  ASSERT_TRUE(FrameUntil([&] { return Shown("ConfigPopup"); }, 60)) << "the click opens the settings";
  EXPECT_TRUE(Shown("CloseOverlay"));
  const window::Image open = win_->Capture();
  EXPECT_GT(open.CountDifferent(open.At(0, 0)), 1000) << "the panel is drawn";

  ClickOn("BtnBattery");
  ASSERT_TRUE(FrameUntil([&] { return engine::Application::targetFrameRate() == 30; }, 60))
      << "battery saving lowers the frame rate at once";
}

}  // namespace
}  // namespace windowtest
