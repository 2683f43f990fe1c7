/*
 * Checks how ToneMixer turns audio events into voices and voices into samples, mostly without any
 * sound output. Tests build events, hand them to Submit and pull sound with Mix, which moves the
 * voices on by the frames asked for; a voice that has ended leaves voices(). A clip with samples
 * plays them, while without samples a one-shot becomes a tone and looping music a silent voice.
 * The last test goes through services::Audio to an SDL output that has no device.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/window/audio_output.h"
#include "tests/support/world_fixture.h"

namespace windowtest {
namespace {

using services::AudioEvent;
using services::AudioEventKind;
using window::ToneMixer;

// Events with the same id also share a source name. clipData stays unset, so the clip is only a
// name until a test gives it samples.
AudioEvent Event(AudioEventKind kind, std::uint64_t source, std::string clip, float volume = 1, bool loop = false) {
  AudioEvent e;
  e.kind = kind;
  e.sourceId = source;
  e.source = "source" + std::to_string(source);
  e.clip = std::move(clip);
  e.volume = volume;
  e.loop = loop;
  return e;
}

// Each call also moves the mixer on by `frames`, so Peak serves to let time pass as well as to
// measure.
float Peak(ToneMixer& mixer, int frames) {
  std::vector<float> out(static_cast<std::size_t>(frames), 0.f);
  mixer.Mix(out.data(), frames);
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  return peak;
}

TEST(ToneMixer, AClipWithSamplesIsPlayedAsSampledAndMusicWithSamplesLoops) {
  ToneMixer mixer(1000);
  // Ten samples at 1000 Hz: a hundredth of a second, played at the mixer's own rate.
  const auto clip = services::MakeSampledClip("blip", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, -0.5f, -0.5f, -0.5f, -0.5f, -0.5f}, 1000);
  AudioEvent effect = Event(AudioEventKind::OneShot, 1, "blip", 0.5f);
  effect.clipData = clip;
  mixer.Submit(effect);
  std::vector<float> out(12, 0.f);
  mixer.Mix(out.data(), 12);
  // One frame is one sample here, since clip and mixer both run at 1000 Hz: 0.5 times the event's
  // volume of 0.5 is 0.25.
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  EXPECT_FLOAT_EQ(out[9], -0.25f);
  EXPECT_FLOAT_EQ(out[11], 0.f) << "the effect ends with its samples";
  EXPECT_TRUE(mixer.voices().empty());

  AudioEvent music = Event(AudioEventKind::Play, 2, "blip", 1.f, true);
  music.clipData = clip;
  mixer.Submit(music);
  std::vector<float> looped(25, 0.f);
  mixer.Mix(looped.data(), 25);
  // Frame 22 of a ten-sample loop is sample 2 of the third round.
  EXPECT_FLOAT_EQ(looped[22], 0.5f) << "heard again from its start";
  EXPECT_EQ(mixer.voices().size(), 1u);
}

TEST(ToneMixer, AnEffectIsAShortToneThatEnds) {
  ToneMixer mixer(48000);
  mixer.Submit(Event(AudioEventKind::OneShot, 1, "Click"));
  ASSERT_EQ(mixer.voices().size(), 1u);
  EXPECT_GT(Peak(mixer, 1024), 0.05f);
  // The call above has already used 1024 frames, so one more full tone length is sure to pass the
  // end.
  Peak(mixer, static_cast<int>(48000 * ToneMixer::kToneSeconds));
  EXPECT_TRUE(mixer.voices().empty());
  EXPECT_EQ(Peak(mixer, 1024), 0.f);
}

TEST(ToneMixer, MusicIsKeptTrackOfButSilent) {
  ToneMixer mixer(48000);
  mixer.Submit(Event(AudioEventKind::Play, 1, "Menu", 1, /*loop=*/true));
  EXPECT_EQ(Peak(mixer, 4800), 0.f);
  // A Volume event changes the voice that source 1 already has and adds no second one.
  mixer.Submit(Event(AudioEventKind::Volume, 1, "Menu", 0.25f, true));
  ASSERT_EQ(mixer.voices().size(), 1u);
  EXPECT_EQ(mixer.voices()[0].clip, "Menu");
  EXPECT_FLOAT_EQ(mixer.voices()[0].volume, 0.25f);
  EXPECT_TRUE(mixer.voices()[0].loop);
  // A new clip on the same source replaces the old one; one-shots mix over it.
  mixer.Submit(Event(AudioEventKind::Play, 1, "Battle", 1, true));
  mixer.Submit(Event(AudioEventKind::OneShot, 1, "Hit"));
  ASSERT_EQ(mixer.voices().size(), 2u);
  EXPECT_EQ(mixer.voices()[0].clip, "Battle");
  // Stop ends the music of source 1 but leaves the one-shot from the same source playing.
  mixer.Submit(Event(AudioEventKind::Stop, 1, "Battle"));
  ASSERT_EQ(mixer.voices().size(), 1u);
  EXPECT_TRUE(mixer.voices()[0].oneShot);
}

TEST(ToneMixer, VolumeScalesTheToneAndZeroIsSilent) {
  ToneMixer loud, soft, mute;
  loud.Submit(Event(AudioEventKind::OneShot, 1, "Click", 1));
  soft.Submit(Event(AudioEventKind::OneShot, 1, "Click", 0.5f));
  mute.Submit(Event(AudioEventKind::OneShot, 1, "Click", 0));
  // Both play the same clip and so the same pitch; over the same 512 frames their peaks can differ
  // only through volume.
  const float a = Peak(loud, 512), b = Peak(soft, 512);
  EXPECT_NEAR(b, a / 2, a * 0.01f);
  EXPECT_EQ(Peak(mute, 512), 0.f);
}

TEST(ToneMixer, EachClipHasItsOwnSteadyPitch) {
  const float click = ToneMixer::ToneFrequency("Click");
  EXPECT_EQ(click, ToneMixer::ToneFrequency("Click"));
  EXPECT_NE(click, ToneMixer::ToneFrequency("Coins"));
  // The empty name is included because it too must get a pitch within the range.
  for (const char* name : {"", "a", "Click", "Coins", "VictoryMusic"}) {
    EXPECT_GE(ToneMixer::ToneFrequency(name), 330.f);
    EXPECT_LE(ToneMixer::ToneFrequency(name), 990.f);
  }
}

TEST(ToneMixer, OneShotsThatAreNeverPlayedOutStayBounded) {
  ToneMixer mixer;
  // Nothing is mixed here, so no voice can end by playing out; only the limit in Submit keeps the
  // number down.
  for (int i = 0; i < 100; ++i) mixer.Submit(Event(AudioEventKind::OneShot, 7, "Click" + std::to_string(i)));
  const auto voices = mixer.voices();
  ASSERT_EQ(voices.size(), ToneMixer::kMaxOneShots);
  EXPECT_EQ(voices.back().clip, "Click99");  // the newest are kept
}

TEST(ToneMixer, TheListenersVolumeScalesEveryVoiceAndMusicStartsWhereItsPlaySays) {
  ToneMixer mixer(1000);
  const auto clip = services::MakeSampledClip("steps", {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.f}, 1000);
  AudioEvent music = Event(AudioEventKind::Play, 1, "steps", 1.f, true);
  music.clipData = clip;
  music.position = 0.004f;  // four samples in
  mixer.Submit(music);
  // Carries no source and no clip, as it sets the volume over all voices.
  AudioEvent listener;
  listener.kind = AudioEventKind::ListenerVolume;
  listener.volume = 0.5f;
  mixer.Submit(listener);
  EXPECT_FLOAT_EQ(mixer.listenerVolume(), 0.5f);
  EXPECT_EQ(mixer.voices().size(), 1u) << "the listener is no voice";

  std::vector<float> out(2, 0.f);
  mixer.Mix(out.data(), 2);
  // 0.004 s at 1000 Hz is index 4, whose sample 0.5 is halved to 0.25; the next, 0.6, gives 0.3.
  EXPECT_FLOAT_EQ(out[0], 0.25f) << "the fifth sample, at half the volume";
  EXPECT_FLOAT_EQ(out[1], 0.3f);

  listener.volume = 0;
  mixer.Submit(listener);
  std::vector<float> silent(2, 0.f);
  mixer.Mix(silent.data(), 2);
  EXPECT_FLOAT_EQ(silent[0], 0.f);
  listener.volume = 1;
  mixer.Submit(listener);
  std::vector<float> heard(1, 0.f);
  mixer.Mix(heard.data(), 1);
  // Two frames were heard and two mixed at volume 0, which used up 0.5 to 0.8, so the ninth sample
  // comes next at full volume.
  EXPECT_FLOAT_EQ(heard[0], 0.9f) << "the music went on while the listener was silent";
}

using SdlAudioTest = testsupport::WorldTest;

TEST_F(SdlAudioTest, WithoutADeviceTheGameIsSilentAndGoesOn) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  // Copied because setenv may invalidate the text that getenv points to; afterwards `old` is only
  // tested for null.
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  // Made before the output, so that it catches the warning logged while the output is constructed.
  engine::LogCapture log;
  {
    auto output = std::make_shared<window::SdlAudioOutput>();
    EXPECT_FALSE(output->hasDevice());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the game is silent"));
    services::Audio::SetOutput(output);
    auto& source = engine::GameObject::Create("Music").AddComponent<services::AudioSource>();
    source.clip = services::MakeClip("Menu");
    source.loop = true;
    source.Play();
    Step();
    // Even without a device the output keeps its mixer up to date, so the Play event shows up as a
    // voice and in the recorder.
    ASSERT_EQ(output->mixer().voices().size(), 1u);
    EXPECT_EQ(output->mixer().voices()[0].source, "Music");
    EXPECT_EQ(services::Audio::recorder().Of(AudioEventKind::Play).size(), 1u);
    // Detaches the output from services::Audio, which would otherwise go on using it after this
    // test's scope.
    services::Audio::SetOutput(nullptr);
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  // The environment belongs to the whole process, so later tests need it back as it was, including
  // not set at all.
  if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace windowtest
