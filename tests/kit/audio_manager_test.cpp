// The kit's audio manager on virtual time: mutes remembered across launches, music that goes on
// or starts over, effects that stay silent while muted, and the listener's volume.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/kit/audio_manager.h"
#include "platform/engine/engine.h"
#include "platform/services/audio.h"
#include "tests/support/world_fixture.h"

namespace {

using com::qor::standards::AudioManager;
using services::Audio;
using services::AudioEventKind;

// The keys are spelled out here instead of being taken from the manager, so renaming one there,
// which would drop players' stored mutes, fails these tests.
const char* const kBgsKey = "AudioBGSKey";
const char* const kSfxKey = "AudioSFXKey";

class AudioManagerTest : public testsupport::WorldTest {
 protected:
  AudioManagerTest() { RegisterClips(); }

  // Templates are per world: a relaunch registers them again, as the game's start would.
  void RegisterClips() {
    // The loader reads the fixture's member when it is called, so music played by name is the very
    // clip that tests pass directly. It must not be called once the fixture is gone.
    services::AudioClips::Register("Audio/theme", [this] { return theme_; });
    // A template with nothing on it: the name resolves, but there is no clip to be had from it.
    engine::Resources::Register("Audio/not_a_clip", [](engine::GameObject&) {});
  }
  // The preference store survives a relaunch while the manager's state in memory does not, which
  // is what lets the tests tell the two apart.
  void RelaunchGame() {
    Relaunch();
    RegisterClips();
  }

  // Null until music has first been asked for, and null again once a scene has taken the source
  // with it, so tests look it up afresh instead of keeping it across a scene change.
  services::AudioSource* Music() { return AudioManager::Instance()->bgsSource.Get(); }
  // Returns a snapshot: a vector taken before further effects does not grow with them.
  std::vector<services::AudioEvent> OneShots() { return Audio::recorder().Of(AudioEventKind::OneShot, "AudioSFX"); }

  services::AudioClipRef theme_ = services::MakeClip("theme", 60);
  services::AudioClipRef other_ = services::MakeClip("other", 60);
  services::AudioClipRef click_ = services::MakeClip("click");
};

// ---- mutes kept in the preference store

struct MuteCase {
  const char* name;
  bool muteMusic;
  bool muteEffects;
};

class AudioManagerMutes : public AudioManagerTest, public ::testing::WithParamInterface<MuteCase> {};

TEST_P(AudioManagerMutes, AreReadBackByTheNextLaunch) {
  const MuteCase& c = GetParam();
  if (c.muteMusic) AudioManager::MuteBGS();
  if (c.muteEffects) AudioManager::MuteSFX();
  // In the "MusicOnly" case the store holds 1 for music, while this call makes it heard in memory.
  // After the relaunch it must be muted again, from the store.
  AudioManager::ToggleMuteBGS(false);  // not remembered: the next launch must not see it
  AudioManager::ToggleMuteSFX(false);

  RelaunchGame();
  EXPECT_EQ(AudioManager::IsMuteBGS(), c.muteMusic);
  EXPECT_EQ(AudioManager::IsMuteSFX(), c.muteEffects);
  // The combined query is true only when both channels are muted; one alone is not enough.
  EXPECT_EQ(AudioManager::IsMute(), c.muteMusic && c.muteEffects);
  // With a fallback of 0, a key that was never written counts as heard, which is how the "Nothing"
  // case passes.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(kBgsKey, 0), c.muteMusic ? 1 : 0);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(kSfxKey, 0), c.muteEffects ? 1 : 0);

  AudioManager::PlaySFX(click_);
  EXPECT_EQ(OneShots().size(), c.muteEffects ? 0u : 1u);
  AudioManager::PlayBGS(theme_);
  ASSERT_NE(Music(), nullptr);
  // Muted music is started all the same and runs at volume zero, so that unmuting can bring it
  // back in mid-play.
  EXPECT_TRUE(Music()->isPlaying());
  EXPECT_FLOAT_EQ(Music()->volume(), c.muteMusic ? 0.f : 0.5f);
}

INSTANTIATE_TEST_SUITE_P(, AudioManagerMutes,
                         ::testing::Values(MuteCase{"Nothing", false, false}, MuteCase{"MusicOnly", true, false},
                                           MuteCase{"EffectsOnly", false, true}, MuteCase{"Both", true, true}),
                         [](const ::testing::TestParamInfo<MuteCase>& info) { return std::string(info.param.name); });

TEST_F(AudioManagerTest, EffectsMutedAtLaunchStaySilentUntilUnmuted) {
  // Writes the store directly, before the relaunch, as though an earlier launch had left the mute
  // there.
  engine::PlayerPrefs::SetInt(kSfxKey, 1);
  RelaunchGame();
  AudioManager::PlaySFX(click_);
  AudioManager::PlaySFXWithDelay(click_, 0.5f);
  // Sixty steps are one second, so the delayed effect has come due as well and must have been
  // dropped.
  Step(60);
  EXPECT_TRUE(OneShots().empty());

  AudioManager::UnmuteSFX();
  EXPECT_EQ(engine::PlayerPrefs::GetInt(kSfxKey, -1), 0);
  // The volume acts twice on this path: 0.8 on the source times 0.8 on the one-shot gives 0.64,
  // not 0.8.
  AudioManager::SetSFXVolume(0.8f);
  AudioManager::PlaySFX(click_);
  const auto shots = OneShots();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].clip, "click");
  EXPECT_FLOAT_EQ(shots[0].volume, 0.8f * 0.8f) << "the source at the volume, the one-shot scaled by it again";
}

// ---- persisting or not

struct ToggleCase {
  const char* name;
  // The argument says whether the change is also written to the store; the state in memory flips
  // either way.
  void (*toggle)(bool);
  bool (*isMuted)();
  const char* key;
};

class AudioManagerToggles : public AudioManagerTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(AudioManagerToggles, WriteTheirKeyOnlyWhenAskedTo) {
  const ToggleCase& c = GetParam();
  // The four calls walk through the cases: an unsaved mute leaves the key absent, a saved unmute
  // writes 0, a saved mute writes 1, and an unsaved unmute leaves that 1 in place while the
  // channel is heard. Their order matters, since each call flips what the last one left.
  c.toggle(false);
  EXPECT_TRUE(c.isMuted());
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(c.key));
  c.toggle(true);
  EXPECT_FALSE(c.isMuted());
  EXPECT_EQ(engine::PlayerPrefs::GetInt(c.key, -1), 0);
  c.toggle(true);
  EXPECT_TRUE(c.isMuted());
  EXPECT_EQ(engine::PlayerPrefs::GetInt(c.key, -1), 1);
  c.toggle(false);
  EXPECT_FALSE(c.isMuted());
  EXPECT_EQ(engine::PlayerPrefs::GetInt(c.key, -1), 1) << "left as the last persisted change wrote it";
}

INSTANTIATE_TEST_SUITE_P(, AudioManagerToggles,
                         ::testing::Values(ToggleCase{"Music", &AudioManager::ToggleMuteBGS, &AudioManager::IsMuteBGS,
                                                      "AudioBGSKey"},
                                           ToggleCase{"Effects", &AudioManager::ToggleMuteSFX,
                                                      &AudioManager::IsMuteSFX, "AudioSFXKey"}),
                         [](const ::testing::TestParamInfo<ToggleCase>& info) { return std::string(info.param.name); });

// ---- music

TEST_F(AudioManagerTest, TheSameClipGoesOnUnlessForcedToStartOver) {
  AudioManager::PlayBGS(theme_);
  // 120 steps are two seconds of play, far enough from zero to tell going on from starting over.
  Step(120);
  const float playedFor = Music()->time();
  EXPECT_NEAR(playedFor, 2.f, 0.05f);
  AudioManager::PlayBGS(theme_);
  EXPECT_FLOAT_EQ(Music()->time(), playedFor) << "not restarted";
  EXPECT_EQ(Audio::recorder().Of(AudioEventKind::Play, "AudioBGS").size(), 1u);

  AudioManager::PlayBGS(theme_, true, true, true);
  EXPECT_FLOAT_EQ(Music()->time(), 0.f) << "forced: from the start";
  // A different clip needs no forcing to replace the current one. It is the third recorded start,
  // after the first call and the forced one; the unforced repeat added none.
  AudioManager::PlayBGS(other_, false);
  EXPECT_EQ(AudioManager::GetBGSName(), "other");
  EXPECT_FALSE(Music()->loop);
  EXPECT_EQ(Audio::recorder().Of(AudioEventKind::Play, "AudioBGS").size(), 3u);
}

TEST_F(AudioManagerTest, MutedMusicRunsOnSilentlyAndComesBackWhereItIs) {
  int mutes = 0, unmutes = 0;
  AudioManager::OnBgMute().Add([&] { ++mutes; });
  AudioManager::OnBgUnmute().Add([&] { ++unmutes; });
  AudioManager::SetBGSVolume(0.7f);
  AudioManager::PlayBGS(theme_);
  Step(60);
  AudioManager::MuteBGS(false);
  EXPECT_FLOAT_EQ(Music()->volume(), 0.f);
  // The position keeps counting during the mute: one second heard and one silent put the clip at
  // two seconds, and unmuting must not move it.
  Step(60);
  EXPECT_TRUE(Music()->isPlaying());
  EXPECT_NEAR(Music()->time(), 2.f, 0.05f);
  AudioManager::UnmuteBGS(false);
  EXPECT_FLOAT_EQ(Music()->volume(), 0.7f);
  EXPECT_NEAR(Music()->time(), 2.f, 0.05f);
  EXPECT_EQ(Audio::recorder().Of(AudioEventKind::Play, "AudioBGS").size(), 1u) << "never restarted";
  // Each handler runs once for its own change, although neither change was written to the store.
  EXPECT_EQ(mutes, 1);
  EXPECT_EQ(unmutes, 1);
}

TEST_F(AudioManagerTest, PausedMusicResumesFromWhereItStopped) {
  EXPECT_FLOAT_EQ(AudioManager::PauseBGS(), 0.f) << "no music source yet";
  AudioManager::PlayBGS(theme_);
  Step(90);
  // The pause returns the position, and the caller has to keep it: 90 steps in, that is 1.5 s.
  const float at = AudioManager::PauseBGS();
  EXPECT_NEAR(at, 1.5f, 0.05f);
  EXPECT_FALSE(Music()->isPlaying());
  Step(60);
  // The kept position goes back in as the last argument. The second spent paused must not be added
  // to it.
  AudioManager::PlayBGS(theme_, true, true, true, at);
  EXPECT_FLOAT_EQ(Music()->time(), at);
  const auto* play = Audio::recorder().Last(AudioEventKind::Play, "AudioBGS");
  ASSERT_NE(play, nullptr);
  EXPECT_FLOAT_EQ(play->position, at) << "the output hears it start there";
}

struct ByNameCase {
  const char* name;
  const char* clipname;
  bool plays;
};

class AudioManagerByName : public AudioManagerTest, public ::testing::WithParamInterface<ByNameCase> {};

TEST_P(AudioManagerByName, PlaysOnlyAClipUnderTheAudioFolder) {
  const ByNameCase& c = GetParam();
  AudioManager::PlayBGS(c.clipname);
  // The music source comes into being even when the name leads nowhere; it just has no clip and
  // does not play.
  ASSERT_NE(Music(), nullptr);
  EXPECT_EQ(Music()->isPlaying(), c.plays);
  EXPECT_EQ(AudioManager::GetBGSName(), c.plays ? "theme" : "");
  const auto plays = Audio::recorder().Of(AudioEventKind::Play, "AudioBGS");
  EXPECT_EQ(plays.size(), c.plays ? 1u : 0u);
  // Runs zero times in the failing cases, where the count above is the whole check.
  for (const auto& play : plays) EXPECT_TRUE(play.audible());
}

INSTANTIATE_TEST_SUITE_P(, AudioManagerByName,
                         ::testing::Values(ByNameCase{"AClip", "theme", true}, ByNameCase{"AMissingName", "nothing", false},
                                           ByNameCase{"ATemplateThatIsNoClip", "not_a_clip", false}),
                         [](const ::testing::TestParamInfo<ByNameCase>& info) { return std::string(info.param.name); });

TEST_F(AudioManagerTest, MusicByNameEndsWithItsSceneAndMusicByClipOutlivesIt) {
  engine::SceneManager::RegisterScene("Next", [](engine::Scene&) {});
  AudioManager::PlayBGS("theme");
  engine::SceneManager::LoadScene("Next");
  // The load needs frames to complete before the old scene's objects are gone.
  Step(2);
  EXPECT_EQ(Music(), nullptr) << "the by-name music object belonged to the scene";

  AudioManager::PlayBGS(theme_);
  // "Next" is already the current scene, but loading it again still replaces its objects, so this
  // music has to outlive a real change.
  engine::SceneManager::LoadScene("Next");
  Step(2);
  ASSERT_NE(Music(), nullptr);
  EXPECT_TRUE(Music()->isPlaying());
}

// ---- effects and the listener

TEST_F(AudioManagerTest, AnEffectWithADelayWaitsInGameTime) {
  AudioManager::PlaySFXWithDelay(click_, 1.f);
  AudioManager::PlaySFXWithDelay(nullptr, 0.5f);  // nothing to play: nothing heard
  // Nine steps make 0.9 s, short of the one-second delay but past the half second at which the
  // null clip comes due. Two more make 1.1 s.
  Step(9, 0.1);
  EXPECT_TRUE(OneShots().empty());
  Step(2, 0.1);
  EXPECT_EQ(OneShots().size(), 1u);
}

TEST_F(AudioManagerTest, MutedEffectsStopWhatTheSourcePlaysAndSilenceIt) {
  AudioManager::PlaySFX(click_);
  // The source is taken after a first effect has been played, so it is there to be dereferenced.
  auto& source = *AudioManager::Instance()->sfxSource.Get();
  source.clip = theme_;
  // Looping keeps the source from ending by itself, so only the mute can be what stops it.
  source.loop = true;
  source.Play();
  AudioManager::MuteSFX(false);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_FLOAT_EQ(source.volume(), 0.f);
  // This overload plays the clip held by the source as a one-shot. It obeys the mute like the
  // others, so the count stays at one here and reaches two after the unmute.
  AudioManager::PlaySFX(source);
  EXPECT_EQ(OneShots().size(), 1u) << "only the one before the mute";
  AudioManager::UnmuteSFX(false);
  EXPECT_FLOAT_EQ(source.volume(), 1.f);
  AudioManager::PlaySFX(source);
  ASSERT_EQ(OneShots().size(), 2u);
  EXPECT_EQ(OneShots().back().clip, "theme") << "the source's own clip";
}

TEST_F(AudioManagerTest, MuteAndUnmuteSetTheListenersVolumeAndLeaveTheChannelsAlone) {
  AudioManager::Mute();
  EXPECT_FLOAT_EQ(services::AudioListener::volume(), 0.f);
  // Mute() works on the listener, which everything is heard through, while IsMute() asks the two
  // channels. Code that needs to know about a silenced listener cannot learn it from IsMute().
  EXPECT_FALSE(AudioManager::IsMute()) << "the channels are not muted";
  const auto* heard = Audio::recorder().Last(AudioEventKind::ListenerVolume);
  ASSERT_NE(heard, nullptr);
  EXPECT_FLOAT_EQ(heard->volume, 0.f);
  AudioManager::Unmute();
  EXPECT_FLOAT_EQ(services::AudioListener::volume(), 1.f);
  EXPECT_FLOAT_EQ(Audio::recorder().Last(AudioEventKind::ListenerVolume)->volume, 1.f);
}

}  // namespace
