#pragma once
// The whole game, as the composition root wires it, in a real window on a virtual X server:
// frames stepped with the window's events, the active scene, and clicks delivered by the window
// system at the point where an object is drawn. Skipped, saying why, without an X server.

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/zunt/composition_root.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"
#include "platform/window/window.h"
#include "tests/support/world_fixture.h"
#include "tests/window/xvfb.h"

namespace windowtest {

class GameWindowTest : public ::testing::Test {
 protected:
  explicit GameWindowTest(std::string worldName) : m_worldName(std::move(worldName)) {}

  void SetUp() override {
    std::string why;
    if (!xvfb_.Start(&why)) GTEST_SKIP() << "No X server for the window tests: " << why;
    world_ = std::make_unique<engine::World>(testsupport::TestSettings(dir_.path(), m_worldName));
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
  void TearDown() override {
    game_.reset();
    win_.reset();
    world_.reset();
    xvfb_.Stop();
  }

  // A test's own settings for the game, in its world, before the game is installed.
  virtual void Configure(zunt::Options&) {}

  void Frame() {
    win_->PumpEvents();
    world_->Step();
  }
  bool FrameUntil(const std::function<bool()>& done, int frames = 3000) {
    for (int i = 0; i < frames; ++i) {
      {
        engine::World::Scope scope(*world_);
        if (done()) return true;
      }
      Frame();
    }
    return false;
  }
  std::string Scene() {
    engine::World::Scope scope(*world_);
    return engine::SceneManager::GetActiveScene().name();
  }
  // A click as the window system delivers it, at the screen point where the object is drawn.
  void ClickOn(const char* name) {
    engine::Vector2 screen;
    {
      engine::World::Scope scope(*world_);
      engine::GameObject* go = engine::GameObject::Find(name);
      ASSERT_NE(go, nullptr) << name;
      screen = ui::Camera::ScreenCenterOf(*go);
    }
    ASSERT_TRUE(PushClick(*win_, screen)) << SDL_GetError();
  }

  Xvfb xvfb_;
  testsupport::TempDir dir_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<window::Window> win_;
  std::unique_ptr<zunt::CompositionRoot> game_;
  std::vector<std::string> lines_;

 private:
  std::string m_worldName;
};

}  // namespace windowtest
