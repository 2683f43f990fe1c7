// The top-down movement prototype in a real window on a virtual X server, opened as `zunt --scene
// TestScene` opens it: the joystick dragged with the mouse as the window system delivers it walks
// the character, drawn from above, and letting go stops it. Skipped, saying why, without an X
// server.

#include <gtest/gtest.h>

#include "foundation/kit/prototype/test_scene_layout.h"
#include "foundation/kit/prototype/virtual_joystick.h"
#include "tests/window/game_window_fixture.h"

namespace windowtest {
namespace {

class TestSceneWindowTest : public GameWindowTest {
 protected:
  TestSceneWindowTest() : GameWindowTest("testscene") {}
  void Configure(zunt::Options& options) override { options.startScene = com::qor::standards::kTestScene; }

  engine::Vector3 PlayerPosition() {
    engine::World::Scope scope(*world_);
    engine::GameObject* player = engine::GameObject::FindWithTag("Player");
    return player ? player->transform().position() : engine::Vector3{-100, -100, -100};
  }
  engine::Vector2 ScreenCenterOf(const char* name) {
    engine::World::Scope scope(*world_);
    engine::GameObject* go = engine::GameObject::Find(name);
    return go ? ui::Camera::ScreenCenterOf(*go) : engine::Vector2{-1, -1};
  }
  // The mouse as the window system reports it, its left button held or not.
  void PushMouse(Uint32 type, engine::Vector2 screen, bool held) {
    const engine::Vector2 w = win_->WindowPointOf(screen);
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = win_->id();
      e.motion.x = static_cast<int>(w.x), e.motion.y = static_cast<int>(w.y);
      e.motion.state = held ? SDL_BUTTON_LMASK : 0;
    } else {
      e.button.windowID = win_->id();
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = static_cast<int>(w.x), e.button.y = static_cast<int>(w.y);
    }
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    Frame();
  }
};

TEST_F(TestSceneWindowTest, DraggingTheJoystickWalksThePlayerDrawnFromAboveAndLettingGoStopsIt) {
  ASSERT_TRUE(FrameUntil([&] { return Scene() == "TestScene"; }, 30));
  ASSERT_TRUE(FrameUntil([&] { return Shown("ViewPlayer"); }, 10)) << "the character is drawn";
  EXPECT_TRUE(Shown("ViewGround"));
  EXPECT_TRUE(Shown("ViewEdgeRight")) << "and the tile's edges";
  // The character's picture: the view's blue over the floor's green, in the screen's middle.
  {
    const window::Image picture = win_->Capture();
    const engine::Vector2 at = win_->WindowPointOf(ScreenCenterOf("ViewPlayer"));
    const window::Pixel p = picture.At(static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_GT(p.b, p.g) << "the character is drawn in blue";
  }
  const engine::Vector3 start = PlayerPosition();
  EXPECT_NEAR(start.x, 0, 1e-4f) << "in the tile's middle";
  EXPECT_NEAR(start.z, 0, 1e-4f);

  const engine::Vector2 pad = ScreenCenterOf("Joystick");
  ASSERT_GT(pad.x, 0) << "the joystick is in the scene";
  PushMouse(SDL_MOUSEMOTION, pad, false);
  PushMouse(SDL_MOUSEBUTTONDOWN, pad, true);
  for (int step = 1; step <= 4; ++step) PushMouse(SDL_MOUSEMOTION, pad + engine::Vector2{0, 20.f * step}, true);
  {
    engine::World::Scope scope(*world_);
    auto* joystick = engine::Object::FindObjectOfType<com::qor::standards::VirtualJoystick>();
    ASSERT_NE(joystick, nullptr);
    EXPECT_GT(joystick->inputDir.z, 0.5f) << "dragged up the screen";
  }
  for (int i = 0; i < 20; ++i) Frame();
  const engine::Vector3 walked = PlayerPosition();
  EXPECT_GT(walked.z, start.z + 0.5f) << "the character walks up the screen";
  EXPECT_NEAR(walked.x, start.x, 0.05f);

  PushMouse(SDL_MOUSEBUTTONUP, pad + engine::Vector2{0, 80}, false);
  const engine::Vector3 stopped = PlayerPosition();
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_NEAR(PlayerPosition().z, stopped.z, 1e-4f) << "letting go stops it";
}

}  // namespace
}  // namespace windowtest
