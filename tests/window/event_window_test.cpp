// The special event in a real window on a virtual X server, played with the mouse as the window
// system delivers it: a player past the first play clicks the main screen's event button and the
// popup's fight, the event battle opens in its own scene and runs to its end, the score panel is
// drawn with the battle's score, and Continue leads back to the main screen. The boss team is
// frail (one hit point) so that the battle ends within seconds. Skipped, saying why, without an
// X server.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "match/event/halloween_battle.h"
#include "match/event/halloween_event.h"
#include "match/results/victory_showdown.h"
#include "platform/backend/document.h"
#include "startup/scene_loader.h"
#include "tests/support/frail_opponents.h"
#include "tests/window/game_window_fixture.h"

namespace windowtest {
namespace {

namespace fs = std::filesystem;
using window::Image;

class EventWindow : public GameWindowTest {
 protected:
  EventWindow() : GameWindowTest("event") {}

  void Configure(zunt::Options& options) override {
    const fs::path content = testsupport::FrailOpponentContent(fs::path(content_.path()) / "content");
    auto player = backend::ReadJsonFile(content / "new_player.json");
    ASSERT_TRUE(player);
    (*player)["general"]["firstPlay"] = false;
    std::ofstream(content / "new_player.json", std::ios::binary) << player->dump(2);
    options.contentFolder = content.string();
  }

  static bool PopupOffersTheFight() {
    auto* popup = engine::Object::FindObjectOfType<HalloweenEvent>();
    return popup && popup->gameObject().activeInHierarchy() && popup->canFight && popup->fightButton.Get() &&
           popup->fightButton->isEnabled();
  }
  static bool ScoreShown() {
    VictoryShowdown* showdown = VictoryShowdown::Find();
    return showdown && showdown->scorePanel.Get() && showdown->scorePanel->activeInHierarchy();
  }
  engine::Vector2 Exposed(const char* name) {
    engine::World::Scope scope(*world_);
    engine::GameObject* go = engine::SceneManager::GetActiveScene().Exposed(name);
    EXPECT_NE(go, nullptr) << name;
    return go ? ui::Camera::ScreenCenterOf(*go) : engine::Vector2{};
  }

  testsupport::TempDir content_;
};

TEST_F(EventWindow, APlayerFightsTheEventBossWithTheMouseToTheScorePanelAndBackToTheMainScreen) {
  ASSERT_TRUE(FrameUntil([&] { return Scene() == "MainScreen" && lines_.size() >= 4; })) << "the road reaches the main screen";
  PassTheTitle();
  const Image main = win_->Capture();
  ClickOn("EventButton");
  ASSERT_TRUE(FrameUntil([] { return PopupOffersTheFight(); }, 600)) << "the popup offers the fight";
  for (int i = 0; i < 40; ++i) Frame();  // the popup slides in
  const Image popup = win_->Capture();
  EXPECT_GT(DifferingPixels(popup, main), 5000) << "the popup is drawn over the main screen";

  ClickOn("FightButton");
  ASSERT_TRUE(FrameUntil([&] { return Scene() == SceneLoader::sceneGameplayHalloween; }, 600))
      << "the fight opens the event battle";
  ASSERT_TRUE(FrameUntil([] { return ScoreShown(); }, 60 * 60)) << "the event battle never came to its score panel";
  for (int i = 0; i < 40; ++i) Frame();
  const Image panel = win_->Capture();
  EXPECT_GT(DifferingPixels(panel, popup), 5000) << "the battle and its score panel are drawn";
  {
    engine::World::Scope scope(*world_);
    EXPECT_GE(HalloweenBattle::Find()->Score(), 50) << "the frail boss fell";
    EXPECT_EQ(VictoryShowdown::Find()->scoreLabel->text(), std::to_string(HalloweenBattle::Find()->Score()));
  }

  ClickAt(Exposed("ScoreCloseButton"));
  ASSERT_TRUE(FrameUntil([&] { return Scene() == "MainScreen"; }, 600)) << "Continue leads back to the main screen";
}

}  // namespace
}  // namespace windowtest
