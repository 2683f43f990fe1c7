// The whole game in a real window on a virtual X server: the start-up road from the splash to the
// main screen's title, drawn, the title left for the hub with the mouse and the keyboard, and a
// click on a building. Skipped, saying why, without an X server.

#include <gtest/gtest.h>

#include "startup/scenes.h"
#include "tests/window/game_window_fixture.h"

namespace windowtest {
namespace {

using window::Image;

class RoadWindowTest : public GameWindowTest {
 protected:
  RoadWindowTest() : GameWindowTest("road") {}
};

TEST_F(RoadWindowTest, TheRoadIsDrawnFromTheLoadingSceneToTheTitleAndTheHubWhereAClickLeadsOn) {
  ASSERT_TRUE(FrameUntil([&] { return Scene() == "Loading"; }));
  Frame();
  const Image loading = win_->Capture();
  ASSERT_EQ(loading.width, 640);
  EXPECT_GT(loading.CountDifferent(loading.At(0, 0)), 1000) << "the Loading scene draws its bar and texts";

  ASSERT_TRUE(FrameUntil([&] { return lines_.size() >= 4; })) << "the road reaches the main screen";
  EXPECT_EQ(Scene(), "MainScreen");
  Frame();
  const Image title = win_->Capture();
  EXPECT_GT(title.CountDifferent(title.At(0, 0)), 1000) << "the title screen is not blank";
  EXPECT_GT(DifferingPixels(title, loading), 1000) << "and it is not the Loading picture";

  // A new player is first told that the tutorial is over; its button lets the title through.
  ASSERT_TRUE(FrameUntil([] { return engine::GameObject::Find("PositiveButton") != nullptr; }));
  ClickOn("PositiveButton");
  ASSERT_TRUE(FrameUntil([] { return engine::GameObject::Find("PositiveButton") == nullptr; }));
  // The click on the title, a name typed for the new player, and the hub slides into view.
  PassTheTitle();
  const Image hub = win_->Capture();
  EXPECT_GT(DifferingPixels(hub, title), 20000) << "the hub is not the title screen";

  ClickOn("TavernButton");
  ASSERT_TRUE(FrameUntil([&] { return Scene() == "Tavern"; }, 600)) << "the tavern's building opens the tavern";
}

}  // namespace
}  // namespace windowtest
