// The whole game in a real window on a virtual X server: the start-up road from the splash to the
// main screen, drawn, and a click on the main screen. Skipped, saying why, without an X server.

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

TEST_F(RoadWindowTest, TheRoadIsDrawnFromTheLoadingSceneToTheMainScreenWhereAClickRoutes) {
  ASSERT_TRUE(FrameUntil([&] { return Scene() == "Loading"; }));
  Frame();
  const Image loading = win_->Capture();
  ASSERT_EQ(loading.width, 640);
  EXPECT_GT(loading.CountDifferent(loading.At(0, 0)), 1000) << "the Loading scene draws its bar and texts";

  ASSERT_TRUE(FrameUntil([&] { return lines_.size() >= 4; })) << "the road reaches the main screen";
  EXPECT_EQ(Scene(), "MainScreen");
  Frame();
  const Image main = win_->Capture();
  EXPECT_GT(main.CountDifferent(main.At(0, 0)), 1000) << "the main screen is not blank";
  EXPECT_GT(DifferingPixels(main, loading), 1000) << "and it is not the Loading picture";

  // A new player is first told that the tutorial is over; its button lets the hub through.
  ASSERT_TRUE(FrameUntil([] { return engine::GameObject::Find("PositiveButton") != nullptr; }));
  ClickOn("PositiveButton");
  ASSERT_TRUE(FrameUntil([] { return engine::GameObject::Find("PositiveButton") == nullptr; }));
  ClickOn("TavernButton");
  ASSERT_TRUE(FrameUntil([&] { return Scene() == "Tavern"; }, 600)) << "the click routes through the Loading scene";
}

}  // namespace
}  // namespace windowtest
