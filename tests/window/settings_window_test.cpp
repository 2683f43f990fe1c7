// The settings panel in a real window: a click on the hub's settings button, delivered by the
// window system, opens the panel, and a click on its battery switch changes the frame rate.

#include <gtest/gtest.h>

#include "platform/backend/client.h"
#include "platform/ui/ui.h"
#include "shell/settings/config_view_controller.h"
#include "tests/support/player_document.h"
#include "tests/window/game_window_fixture.h"

namespace windowtest {
namespace {

class SettingsWindowTest : public GameWindowTest {
 protected:
  SettingsWindowTest() : GameWindowTest("settings") {}

  void Configure(zunt::Options& options) override { options.databasePath = DatabasePath(); }
  std::string DatabasePath() const { return dir_.path() + "/backend.sqlite"; }

  // The settings button is disabled in the tutorial: the player is made one past it, and the
  // game is started again on the same data folder, as a second launch would.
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
    world_ = std::make_unique<engine::World>(testsupport::TestSettings(dir_.path(), "settings"));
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
