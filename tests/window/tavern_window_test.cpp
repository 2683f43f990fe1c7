// The tavern in a real window on a virtual X server: a team hero dragged with the mouse from one
// surface onto another changes places with the hero there. Skipped, saying why, without an X
// server.

#include <gtest/gtest.h>

#include "collection/tavern/drag_drop_hero_surface.h"
#include "collection/tavern/tavern_manager.h"
#include "tests/window/game_window_fixture.h"

namespace windowtest {
namespace {

class TavernWindowTest : public GameWindowTest {
 protected:
  TavernWindowTest() : GameWindowTest("tavern") {}

  int HeroOn(int surface) {
    engine::World::Scope scope(*world_);
    auto* manager = TavernManager::Find();
    return manager ? manager->controller()->surfaces[static_cast<std::size_t>(surface)]->HeroID() : -2;
  }
  engine::Vector2 ScreenPointOf(const char* name) {
    engine::World::Scope scope(*world_);
    engine::GameObject* go = engine::GameObject::Find(name);
    return go ? ui::Camera::ScreenCenterOf(*go) : engine::Vector2{};
  }
};

TEST_F(TavernWindowTest, ATeamHeroDraggedWithTheMouseOntoAnotherSurfaceSwapsPlaces) {
  ASSERT_TRUE(FrameUntil([&] { return lines_.size() >= 4; })) << "the road reaches the main screen";
  ASSERT_TRUE(FrameUntil([] { return engine::GameObject::Find("PositiveButton") != nullptr; }));
  ClickOn("PositiveButton");
  ASSERT_TRUE(FrameUntil([] { return engine::GameObject::Find("PositiveButton") == nullptr; }));
  PassTheTitle();
  ClickOn("TavernButton");
  ASSERT_TRUE(FrameUntil([&] { return Scene() == "Tavern"; }, 600));
  ASSERT_TRUE(FrameUntil([&] { return HeroOn(0) == 1 && Shown("Surface3"); }, 120));
  ASSERT_EQ(HeroOn(3), 4);
  Frame();
  const window::Image before = win_->Capture();

  DragMouse(ScreenPointOf("Surface0"), ScreenPointOf("Surface3"));
  for (int i = 0; i < 30; ++i) Frame();  // the pictures' moves

  EXPECT_EQ(HeroOn(0), 4);
  EXPECT_EQ(HeroOn(3), 1);
  // The two portraits differ only by the ids drawn on them.
  EXPECT_GT(DifferingPixels(win_->Capture(), before), 20) << "the two pictures are drawn in their new places";
}

}  // namespace
}  // namespace windowtest
