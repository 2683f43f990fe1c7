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
#include "foundation/popups/modals.h"
#include "foundation/popups/popup_modal.h"
#include "platform/backend/client.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"
#include "platform/window/window.h"
#include "tests/support/player_document.h"
#include "tests/support/world_fixture.h"
#include "tests/window/xvfb.h"

namespace windowtest {

class GameWindowTest : public ::testing::Test {
 protected:
  explicit GameWindowTest(std::string worldName) : m_worldName(std::move(worldName)) {}

  void SetUp() override {
    std::string why;
    if (!xvfb_.Start(&why)) GTEST_SKIP() << "No X server for the window tests: " << why;
    Launch();
  }
  void TearDown() override {
    Quit();
    xvfb_.Stop();
  }

  // Starts the game in a new world and window on the test's data folder: the first launch, or
  // after Quit the next one, as a player starting the game again.
  void Launch() {
    world_ = std::make_unique<engine::World>(testsupport::TestSettings(dir_.path(), m_worldName));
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
  // Ends the game, its window and its world; the data folder stays for the next launch.
  void Quit() {
    if (world_) {
      engine::World::Scope scope(*world_);
      game_.reset();
    }
    win_.reset();
    world_.reset();
    lines_.clear();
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
    ClickAt(screen);
  }
  void ClickAt(engine::Vector2 screen) { ASSERT_TRUE(PushClick(*win_, screen)) << SDL_GetError(); }
  // Text typed on the keyboard, as the window system delivers it.
  void TypeText(const std::string& text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = win_->id();
    text.copy(e.text.text, sizeof(e.text.text) - 1);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  bool Shown(const char* name) {
    engine::World::Scope scope(*world_);
    engine::GameObject* go = engine::GameObject::Find(name);
    return go && go->activeInHierarchy();
  }
  // Leaves the main screen's title as a player does: a click once the title asks for it and, for
  // a player without a name yet, the guest login and a typed name; until the hub is in view.
  void PassTheTitle(const std::string& name = "Tester") {
    ASSERT_TRUE(FrameUntil([] {
      engine::GameObject* text = engine::GameObject::Find("IntroTextLabel");
      return text && text->GetComponent<ui::Label>()->text() == ui::Localization::Get("TapStart");
    }, 600)) << "the title never asked for the tap";
    ClickOn("BlockPanel");
    ASSERT_TRUE(FrameUntil([&] { return Shown("LoginPanel") || !Shown("BlockPanel"); }, 120));
    if (Shown("LoginPanel")) {
      ClickOn("GuestButton");
      ASSERT_TRUE(FrameUntil([&] { return Shown("ChooseNameBox"); }, 60));
      TypeText(name);
      Frame();
      Frame();
      ClickOn("ConfirmNameButton");
    }
    ASSERT_TRUE(FrameUntil([&] { return !Shown("BlockPanel") && !Shown("LoginPanel"); }, 600))
        << "the hub never came into view";
    Frame();
    CloseTheNews();
  }
  // The day's news comes as the hub comes into view; its close button clears the hub.
  void CloseTheNews() {
    auto news = [&]() -> engine::GameObject* {
      engine::World::Scope scope(*world_);
      Modals* modals = Modals::Instance();
      engine::GameObject* popup = modals ? modals->_newsPopup.Get() : nullptr;
      return popup && popup->activeInHierarchy() ? popup : nullptr;
    };
    if (!FrameUntil([&] { return news() != nullptr; }, 30)) return;
    engine::Vector2 screen;
    {
      engine::World::Scope scope(*world_);
      engine::Transform* close = news()->transform().Find("CloseButton");
      ASSERT_NE(close, nullptr) << "the news has no close button";
      screen = ui::Camera::ScreenCenterOf(close->gameObject());
    }
    ClickAt(screen);
    ASSERT_TRUE(FrameUntil([&] { return news() == nullptr; }, 60)) << "the news stays";
    Frame();
  }

  // A mouse event as the window system delivers it, at a screen point.
  bool Push(Uint32 type, engine::Vector2 screen, bool held) {
    const engine::Vector2 w = win_->WindowPointOf(screen);
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = win_->id();
      e.motion.state = held ? SDL_BUTTON_LMASK : 0;
      e.motion.x = static_cast<int>(w.x), e.motion.y = static_cast<int>(w.y);
    } else {
      e.button.windowID = win_->id();
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = static_cast<int>(w.x), e.button.y = static_cast<int>(w.y);
    }
    return SDL_PushEvent(&e) == 1;
  }
  // A press at `from`, a move in steps to `to` with the button held, and the release there.
  void DragMouse(engine::Vector2 from, engine::Vector2 to) {
    ASSERT_TRUE(Push(SDL_MOUSEMOTION, from, false)) << SDL_GetError();
    ASSERT_TRUE(Push(SDL_MOUSEBUTTONDOWN, from, true)) << SDL_GetError();
    Frame();
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i) {
      const float t = static_cast<float>(i) / kSteps;
      ASSERT_TRUE(Push(SDL_MOUSEMOTION, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, true));
      Frame();
    }
    ASSERT_TRUE(Push(SDL_MOUSEBUTTONUP, to, false)) << SDL_GetError();
    Frame();
    Frame();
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

// The game on its own database in the test's data folder, so a test can make its player one past
// the tutorial (the hub's buildings and settings wait for its end) and start the game again on the
// same folder, as a second launch would.
class PastTheTutorialWindowTest : public GameWindowTest {
 protected:
  using GameWindowTest::GameWindowTest;

  void Configure(zunt::Options& options) override { options.databasePath = DatabasePath(); }
  std::string DatabasePath() const { return dir_.path() + "/backend.sqlite"; }

  void RelaunchPastTheTutorial() {
    std::string userId;
    {
      engine::World::Scope scope(*world_);
      userId = backend::Client::Current().userId();
    }
    Quit();
    testsupport::FinishTutorialInDocument(DatabasePath(), userId);
    Launch();
  }
};

}  // namespace windowtest
