// The audio kit's components as a scene places them, clicked through the pointer on virtual
// time: button and toggle sounds, the mute toggles and the background music.

#include <gtest/gtest.h>

#include <string>

#include "foundation/kit/audio_manager.h"
#include "foundation/kit/button_fx.h"
#include "foundation/kit/mute_toggle_bgs.h"
#include "foundation/kit/mute_toggle_fxs.h"
#include "foundation/kit/play_bg_audio.h"
#include "foundation/kit/toggle_fx.h"
#include "platform/services/audio.h"
#include "platform/ui/simple/button.h"
#include "platform/ui/simple/toggle.h"
#include "tests/kit/kit_fixture.h"

namespace {

using com::qor::standards::AudioManager;
using com::qor::standards::ButtonFX;
using com::qor::standards::MuteToggleBGs;
using com::qor::standards::MuteToggleFXs;
using com::qor::standards::PlayBGAudio;
using com::qor::standards::ToggleFX;
using services::Audio;
using services::AudioEventKind;

class AudioComponentsTest : public kittest::KitTest {
 protected:
  // Counts every effect recorded so far in the test, not those since the last call, so successive
  // expectations add up.
  std::size_t Clicks() { return Audio::recorder().Of(AudioEventKind::OneShot, "AudioSFX").size(); }
  // A failed ASSERT here returns from this helper only; the calling test goes on and usually fails
  // at its next count as well.
  void Click(engine::GameObject& go) { ASSERT_TRUE(ui::Camera::ClickObject(go)); }

  ButtonFX& MakeButton(float delay = 0) {
    auto& go = MakeClickable(root(), "Button", 0, 0);
    go.AddComponent<ui::simple::Button>();
    auto& fx = go.AddComponent<ButtonFX>();
    // The clip and the delay are set after AddComponent, so the component cannot rely on having
    // them at the moment it is added.
    fx.clickFX = click_;
    fx.delay = delay;
    return fx;
  }
  // The x position matters because clicks go through the camera: controls that share a test are
  // placed 300 units apart so that a click reaches just one.
  ui::simple::Toggle& MakeToggle(const char* name, float x) {
    auto& go = MakeClickable(root(), name, x, 0);
    return go.AddComponent<ui::simple::Toggle>();
  }

  services::AudioClipRef click_ = services::MakeClip("click");
};

// ---- ButtonFX

TEST_F(AudioComponentsTest, AButtonShownThreeTimesPlaysOneSoundPerClick) {
  ButtonFX& fx = MakeButton();
  // Creation is the first showing and the two rounds here are the second and third. If each
  // showing added a listener without the last one being removed, a single click would count three.
  for (int shown = 0; shown < 2; ++shown) {
    fx.gameObject().SetActive(false);
    fx.gameObject().SetActive(true);
  }
  Step();
  Click(fx.gameObject());
  EXPECT_EQ(Clicks(), 1u);
  Click(fx.gameObject());
  EXPECT_EQ(Clicks(), 2u);
}

TEST_F(AudioComponentsTest, ADelayedButtonSoundWaitsAndIsLostWithItsObject) {
  ButtonFX& fx = MakeButton(0.5f);
  Step();
  Click(fx.gameObject());
  EXPECT_EQ(Clicks(), 0u);
  // Forty steps outlast the half-second delay, and the check before them shows that nothing plays
  // at the click itself.
  Step(40);
  EXPECT_EQ(Clicks(), 1u) << "after half a second";

  // This click starts a second wait, which the deactivation on the next line cuts short, so the
  // count stays at one.
  Click(fx.gameObject());
  fx.gameObject().SetActive(false);
  Step(40);
  EXPECT_EQ(Clicks(), 1u) << "the wait ended with the object's deactivation";
}

TEST_F(AudioComponentsTest, AButtonWhoseSoundComponentWentPlaysNothing) {
  ButtonFX& fx = MakeButton();
  // The button is fetched while `fx` still exists, because the component cannot be used to reach
  // it once destroyed.
  auto* button = fx.GetComponent<ui::simple::Button>();
  Step();
  engine::Object::Destroy(&fx);
  // The destruction gets a frame to take effect before the listeners are counted. A count of zero
  // shows that the component takes its listener with it.
  Step();
  EXPECT_EQ(button->onClick.listenerCount(), 0u);
  Click(button->gameObject());
  EXPECT_EQ(Clicks(), 0u);
}

TEST_F(AudioComponentsTest, AnInstantiatedButtonPlaysOnePerClickAndTheOriginalToo) {
  ButtonFX& fx = MakeButton();
  Step();
  ButtonFX& copy = engine::Object::Instantiate(fx, &root().transform());
  // The copy would otherwise lie exactly over the original and the pointer could not tell them
  // apart.
  copy.transform().localPosition = {300, 0, 0};
  Step();
  Click(copy.gameObject());
  // A listener carried over from the original on top of the copy's own would make this two.
  EXPECT_EQ(Clicks(), 1u);
  Click(fx.gameObject());
  EXPECT_EQ(Clicks(), 2u);
}

// ---- ToggleFX

TEST_F(AudioComponentsTest, AToggleClicksWhenTurnedOnOnly) {
  auto& toggle = MakeToggle("Toggle", 0);
  auto& fx = toggle.gameObject().AddComponent<ToggleFX>();
  fx.clickFX = click_;
  fx.delay = 0.25f;
  Step();
  // The toggle starts off, so this click turns it on and begins the quarter-second wait that the
  // 20 steps cover.
  Click(toggle.gameObject());
  ASSERT_TRUE(toggle.isOn());
  EXPECT_EQ(Clicks(), 0u);
  Step(20);
  EXPECT_EQ(Clicks(), 1u);
  Click(toggle.gameObject());
  Step(20);
  EXPECT_EQ(Clicks(), 1u) << "turning off is silent";

  // The delay is read when the toggle changes, not when the component starts, so setting it to
  // zero now affects the very next change.
  fx.delay = 0;
  toggle.SetIsOn(true);
  EXPECT_EQ(Clicks(), 2u) << "without a delay, at once";
}

// ---- MuteToggleBGs and MuteToggleFXs

struct MuteToggleCase {
  const char* name;
  bool music;          // MuteToggleBGs, else MuteToggleFXs
  bool mutedAtLaunch;  // the channel's key, as a previous launch left it
};

class AudioMuteToggles : public AudioComponentsTest, public ::testing::WithParamInterface<MuteToggleCase> {
 protected:
  // The parameter picks the channel here and in Key(), so one test body serves both kinds of
  // toggle.
  bool Muted() const { return GetParam().music ? AudioManager::IsMuteBGS() : AudioManager::IsMuteSFX(); }
  const char* Key() const { return GetParam().music ? "AudioBGSKey" : "AudioSFXKey"; }
};

TEST_P(AudioMuteToggles, ShowTheStoredStateAndWriteWhatThePlayerChooses) {
  const MuteToggleCase& c = GetParam();
  engine::PlayerPrefs::SetInt(Key(), c.mutedAtLaunch ? 1 : 0);
  auto& toggle = MakeToggle("Mute", 0);
  // A toggle that is on means the channel is heard. With a stored mute it must show off, so it
  // begins on, and the component has to change it for the test to pass.
  toggle.SetIsOnWithoutNotify(c.mutedAtLaunch);  // the opposite of what it must show
  if (c.music)
    toggle.gameObject().AddComponent<MuteToggleBGs>();
  else
    toggle.gameObject().AddComponent<MuteToggleFXs>();
  // Its own sound, to tell whether showing the state raised the toggle's event.
  toggle.gameObject().AddComponent<ToggleFX>().clickFX = click_;
  Step();
  EXPECT_EQ(toggle.isOn(), !c.mutedAtLaunch);
  EXPECT_EQ(Muted(), c.mutedAtLaunch);
  EXPECT_EQ(Clicks(), 0u) << "shown without raising the toggle's event";

  // The first click reverses the launch state and the second restores it, so both directions are
  // written whichever state the case starts from.
  Click(toggle.gameObject());
  EXPECT_EQ(Muted(), !c.mutedAtLaunch);
  // The fallback of -1 separates a key that was never written from a stored 0.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Key(), -1), c.mutedAtLaunch ? 0 : 1);
  Click(toggle.gameObject());
  EXPECT_EQ(Muted(), c.mutedAtLaunch);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Key(), -1), c.mutedAtLaunch ? 1 : 0);
}

// The prefix is left empty, so the tests are named by suite and case alone, with endings such as
// "/MusicHeard".
INSTANTIATE_TEST_SUITE_P(, AudioMuteToggles,
                         ::testing::Values(MuteToggleCase{"MusicHeard", true, false},
                                           MuteToggleCase{"MusicMuted", true, true},
                                           MuteToggleCase{"EffectsHeard", false, false},
                                           MuteToggleCase{"EffectsMuted", false, true}),
                         [](const ::testing::TestParamInfo<MuteToggleCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(AudioComponentsTest, TheEffectsToggleSilencesTheButtonsAndTheMusicToggleOnlyTheMusic) {
  ButtonFX& button = MakeButton();
  auto& music = MakeToggle("Music", -300);
  music.gameObject().AddComponent<MuteToggleBGs>();
  auto& effects = MakeToggle("Effects", 300);
  effects.gameObject().AddComponent<MuteToggleFXs>();
  auto& bg = engine::GameObject::Create("Music").AddComponent<PlayBGAudio>();
  bg.bgClip = services::MakeClip("theme", 60);
  Step();
  // The source is looked up after the step because the music component needs a frame to start the
  // clip and so bring the source about.
  auto* source = AudioManager::Instance()->bgsSource.Get();
  ASSERT_NE(source, nullptr);
  EXPECT_FLOAT_EQ(source->volume(), 0.5f);

  // Both toggles show on after the first step, so one click on each mutes its channel and the next
  // one brings it back.
  Click(music.gameObject());
  EXPECT_FLOAT_EQ(source->volume(), 0.f);
  Click(button.gameObject());
  EXPECT_EQ(Clicks(), 1u) << "effects still heard";

  Click(effects.gameObject());
  Click(button.gameObject());
  // Still one: the click reached the button, but the effects channel was muted.
  EXPECT_EQ(Clicks(), 1u);
  Click(effects.gameObject());
  Click(music.gameObject());
  Click(button.gameObject());
  EXPECT_EQ(Clicks(), 2u);
  EXPECT_FLOAT_EQ(source->volume(), 0.5f);
}

// ---- PlayBGAudio

TEST_F(AudioComponentsTest, BackgroundMusicStartsOverEvenWhenItsClipPlays) {
  const auto theme = services::MakeClip("theme", 60);
  AudioManager::PlayBGS(theme);
  // The clip gets some way in first, so a position near zero afterwards can only come from a
  // restart.
  Step(60);
  auto& bg = engine::GameObject::Create("Music").AddComponent<PlayBGAudio>();
  bg.bgClip = theme;
  bg.loop = false;
  Step();
  auto* source = AudioManager::Instance()->bgsSource.Get();
  EXPECT_LT(source->time(), 0.05f);
  EXPECT_FALSE(source->loop);
  // One start from the direct call and one from the component, although both name the same clip.
  EXPECT_EQ(Audio::recorder().Of(AudioEventKind::Play, "AudioBGS").size(), 2u);
}

}  // namespace
