// The maker's kit demonstration in a real window on a virtual X server, opened as `zunt --scene
// KitDemo` opens it: clicked through its panels and tabs, with the return key going back and, at
// the first panel, quitting; and its audio toggles clicked, their mutes kept for the next launch.
// Skipped, saying why, without an X server.

#include <gtest/gtest.h>

#include "foundation/kit/audio_manager.h"
#include "foundation/kit/kit_demo.h"
#include "foundation/kit/panel_manager.h"
#include "foundation/kit/tab_button.h"
#include "foundation/kit/tab_controller.h"
#include "foundation/kit/tristate_button.h"
#include "platform/services/audio.h"
#include "platform/ui/simple/toggle.h"
#include "tests/window/game_window_fixture.h"

namespace windowtest {
namespace {

using com::qor::standards::AudioManager;
using com::qor::standards::TabController;
using com::qor::standards::TristateButton;

// Every query helper below enters the world's scope before it touches the kit's statics.
// FrameUntil already holds that scope while it runs its predicate, so the scopes nest there. Frame
// and ClickOn take what they need themselves and are called from outside a scope.
class KitDemoWindowTest : public GameWindowTest {
 protected:
  KitDemoWindowTest() : GameWindowTest("kitdemo") {}
  // Launch calls this each time, so the launch after a Quit opens the same scene again.
  void Configure(zunt::Options& options) override { options.startScene = com::qor::standards::kKitDemoScene; }

  // The return key as the window system delivers it: down in one frame, up in the next.
  void PressEscape() {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      // Zeroing the event leaves its repeat count at 0, so the press counts as a first one and not
      // as a held key repeating.
      SDL_Event e{};
      e.type = type;
      e.key.windowID = win_->id();
      e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.sym = SDLK_ESCAPE;
      e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
      ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
      Frame();
    }
    // One more frame after the release, so the caller looks at panels that have had time to
    // change.
    Frame();
  }
  TristateButton::State TabState(const char* name) {
    engine::World::Scope scope(*world_);
    // The named object must exist and carry a TristateButton, because neither lookup is checked.
    return engine::GameObject::Find(name)->GetComponent<TristateButton>()->MyState();
  }
  bool ToggleOn(const char* name) {
    engine::World::Scope scope(*world_);
    return engine::GameObject::Find(name)->GetComponent<ui::simple::Toggle>()->isOn();
  }
  bool MusicMuted() {
    engine::World::Scope scope(*world_);
    return AudioManager::IsMuteBGS();
  }
  bool SoundMuted() {
    engine::World::Scope scope(*world_);
    return AudioManager::IsMuteSFX();
  }
  // Sounds played on the kit's effects source so far.
  std::size_t Effects() {
    engine::World::Scope scope(*world_);
    // The count is cumulative, so a test compares totals. One-shots on sources with other names
    // don't add to it.
    return services::Audio::recorder().Of(services::AudioEventKind::OneShot, "AudioSFX").size();
  }
  float MusicVolume() {
    engine::World::Scope scope(*world_);
    auto* source = AudioManager::Instance()->bgsSource.Get();
    // -1 stands for no source or a stopped one. A result of 0 therefore means music that is still
    // playing, only silent.
    return source && source->isPlaying() ? source->volume() : -1.f;
  }
  // Goes from the first panel to the third, waiting for each panel before clicking the next
  // button. It expects a freshly launched game. A failed assertion here ends only this helper, not
  // the test that called it.
  void OpenPanelC() {
    ASSERT_TRUE(FrameUntil([&] { return Scene() == "KitDemo"; }, 30));
    ClickOn("OpenB");
    ASSERT_TRUE(FrameUntil([&] { return Shown("PanelB"); }, 10));
    ClickOn("OpenC");
    ASSERT_TRUE(FrameUntil([&] { return Shown("PanelC"); }, 10));
    Frame();
  }
  std::string SelectedTab() {
    engine::World::Scope scope(*world_);
    auto* tabs = engine::Object::FindObjectOfType<TabController>();
    // With no controller or no selection yet the name is empty, so a wait for a given tab just
    // goes on stepping.
    return tabs && tabs->SelectedButton() ? tabs->SelectedButton()->name() : "";
  }
};

TEST_F(KitDemoWindowTest, PanelsTabsAndTheReturnKeyWorkAsAPlayerUsesThem) {
  ASSERT_TRUE(FrameUntil([&] { return Scene() == "KitDemo"; }, 30));
  EXPECT_TRUE(Shown("PanelA"));
  EXPECT_FALSE(Shown("PanelB"));
  ASSERT_TRUE(FrameUntil([&] { return SelectedTab() == "Tab1"; }, 60)) << "the start tab, after its half second";
  EXPECT_TRUE(Shown("Page1"));
  EXPECT_FALSE(Shown("Page2"));
  EXPECT_EQ(TabState("Tab1"), TristateButton::State::Selected);

  ClickOn("Tab2");
  ASSERT_TRUE(FrameUntil([&] { return SelectedTab() == "Tab2"; }, 10));
  EXPECT_TRUE(Shown("Page2"));
  EXPECT_FALSE(Shown("Page1"));
  EXPECT_EQ(TabState("Tab1"), TristateButton::State::Unselected);
  EXPECT_EQ(TabState("Tab2"), TristateButton::State::Selected);

  // The overlay's caption bar, drawn by the immediate-mode pass across the top of the screen.
  const window::Image picture = win_->Capture();
  // Both points lie in column 4, at rows 6 and 60 from the top. Comparing the sums of their
  // channels needs no exact colour for the bar.
  const window::Pixel bar = picture.At(4, 6);
  const window::Pixel below = picture.At(4, 60);
  EXPECT_LT(bar.r + bar.g + bar.b, below.r + below.g + below.b) << "the bar darkens what it covers";

  ClickOn("OpenB");
  ASSERT_TRUE(FrameUntil([&] { return Shown("PanelB"); }, 10));
  EXPECT_FALSE(Shown("PanelA"));
  ClickOn("OpenC");
  ASSERT_TRUE(FrameUntil([&] { return Shown("PanelC"); }, 10));
  ClickOn("BackFromC");
  ASSERT_TRUE(FrameUntil([&] { return Shown("PanelB"); }, 10)) << "the return-panel button goes back";
  EXPECT_FALSE(Shown("PanelC"));

  PressEscape();
  EXPECT_TRUE(Shown("PanelA")) << "the return key goes back one panel";
  // Checked between the two presses, so that a key that quits from any panel would fail here.
  EXPECT_FALSE(world_->quitRequested());
  PressEscape();
  // Quitting only raises a flag on the world, which is still alive for the test to read.
  EXPECT_TRUE(world_->quitRequested()) << "from the first panel, the return key quits";
}

TEST_F(KitDemoWindowTest, TheAudioTogglesMuteTheirChannelsForThisLaunchAndTheNext) {
  OpenPanelC();
  EXPECT_TRUE(ToggleOn("MusicToggle"));
  EXPECT_TRUE(ToggleOn("SoundToggle"));
  EXPECT_FLOAT_EQ(MusicVolume(), 0.5f) << "the kit's music plays";
  ClickOn("ClickButton");
  ASSERT_TRUE(FrameUntil([&] { return Effects() == 1; }, 10)) << "the button clicks";

  ClickOn("MusicToggle");
  ASSERT_TRUE(FrameUntil([&] { return MusicMuted(); }, 10));
  EXPECT_FALSE(ToggleOn("MusicToggle"));
  EXPECT_FLOAT_EQ(MusicVolume(), 0.f) << "muted music plays on silently";
  EXPECT_FALSE(SoundMuted());
  ClickOn("SoundToggle");
  ASSERT_TRUE(FrameUntil([&] { return SoundMuted(); }, 10));
  ClickOn("ClickButton");
  // A sound that must not come can't be waited for, so the click gets two frames to arrive. The
  // total staying at 1 also shows that switching the two toggles off made no sound.
  Frame();
  Frame();
  EXPECT_EQ(Effects(), 1u) << "muted effects are not heard";

  // Quit destroys the game, window and world but leaves the data folder, so the mutes checked
  // below can only come from what the first launch stored there.
  Quit();
  Launch();
  OpenPanelC();
  EXPECT_TRUE(MusicMuted()) << "remembered across launches";
  EXPECT_TRUE(SoundMuted());
  EXPECT_FALSE(ToggleOn("MusicToggle"));
  EXPECT_FALSE(ToggleOn("SoundToggle"));
  EXPECT_FLOAT_EQ(MusicVolume(), 0.f);

  ClickOn("SoundToggle");
  ASSERT_TRUE(FrameUntil([&] { return !SoundMuted(); }, 10));
  // The new launch counts from zero, and the panel buttons clicked on the way were muted, so the
  // one sound is the toggle's own.
  EXPECT_EQ(Effects(), 1u) << "the toggle clicks as it turns effects back on";
  ClickOn("MusicToggle");
  ASSERT_TRUE(FrameUntil([&] { return !MusicMuted(); }, 10));
  EXPECT_FLOAT_EQ(MusicVolume(), 0.5f);
}

}  // namespace
}  // namespace windowtest
