/*
 * Checks audio sources, the listener's volume and clip lookup through what they report, with no
 * sound needed. Playing, stopping and changes of volume or position become events in
 * Audio::recorder(), and an attached output is given the same events. Step moves playback on by a
 * sixtieth of a second a frame, so ends and positions can be worked out exactly enough to compare.
 * Clip lookup is checked by its result and by the warnings it logs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/services/audio.h"
#include "tests/support/world_fixture.h"

namespace servicestest {
namespace {

using namespace services;
using AudioSources = testsupport::WorldTest;

TEST_F(AudioSources, SourcesReportWhatTheyPlayToTheRecorder) {
  auto& source = engine::GameObject::Create("Music").AddComponent<AudioSource>();
  const auto song = MakeClip("song");
  const auto click = MakeClip("click");
  source.clip = song;
  source.loop = true;
  source.Play();
  source.PlayOneShot(click, 0.5f);
  source.SetVolume(0);
  source.Stop();
  source.Stop();  // a stopped source has nothing more to stop

  const auto& events = Audio::recorder().events();
  // Five calls give four events, because the second Stop adds none; assigning clip and loop
  // records nothing either.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, AudioEventKind::Play);
  EXPECT_EQ(events[0].source, "Music");
  EXPECT_EQ(events[0].clip, "song");
  EXPECT_TRUE(events[0].loop);
  EXPECT_TRUE(events[0].audible());
  EXPECT_EQ(events[1].kind, AudioEventKind::OneShot);
  EXPECT_EQ(events[1].clip, "click");
  EXPECT_FLOAT_EQ(events[1].volume, 0.5f);
  EXPECT_EQ(events[2].kind, AudioEventKind::Volume);
  // Going to volume 0 is still recorded, but as an event that cannot be heard.
  EXPECT_FALSE(events[2].audible());
  EXPECT_EQ(events[3].kind, AudioEventKind::Stop);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSources, ClipsEndUnlessTheyLoopAndAnAttachedOutputHearsEverything) {
  struct Counter final : AudioOutput {
    int count = 0;
    void Submit(const AudioEvent&) override { ++count; }
  };
  // Shared ownership lets the test read the count after handing the output to Audio.
  auto output = std::make_shared<Counter>();
  Audio::SetOutput(output);

  auto& once = engine::GameObject::Create("Once").AddComponent<AudioSource>();
  auto& looped = engine::GameObject::Create("Looped").AddComponent<AudioSource>();
  once.clip = looped.clip = MakeClip("jingle", 1.f);
  looped.loop = true;
  once.Play();
  looped.Play();
  Step(90);  // 1.5 s

  EXPECT_FALSE(once.isPlaying());
  ASSERT_NE(Audio::recorder().Last(AudioEventKind::Ended, "Once"), nullptr);
  EXPECT_TRUE(looped.isPlaying());
  EXPECT_EQ(Audio::recorder().Last(AudioEventKind::Ended, "Looped"), nullptr);
  // The looped clip lasts 1 s, so 1.5 s of play wraps round to 0.5 s. The tolerance allows for
  // about three frames.
  EXPECT_NEAR(looped.time(), 0.5f, 0.05f);
  // The two totals can match only because the output was attached before the first event.
  EXPECT_EQ(output->count, static_cast<int>(Audio::recorder().events().size()));
}

TEST_F(AudioSources, VolumesAreClampedAndCopiesStartSilent) {
  auto& source = engine::GameObject::Create("Sfx").AddComponent<AudioSource>();
  source.SetVolume(-1);
  EXPECT_EQ(source.volume(), 0.f);
  source.SetVolume(7);
  EXPECT_EQ(source.volume(), 1.f);

  source.clip = MakeClip("song");
  source.SetVolume(0.25f);
  source.Play();
  // The copy takes over the clip and the volume of 0.25 but not the playing state, so duplicating
  // a sounding object does not double its sound.
  auto& copy = engine::Object::Instantiate(source);
  EXPECT_EQ(copy.clip, source.clip) << "clips are shared, not copied";
  EXPECT_FLOAT_EQ(copy.volume(), 0.25f);
  EXPECT_FALSE(copy.isPlaying());
}

TEST_F(AudioSources, APlayStartsWhereThePositionWasSetAndOtherwiseFromTheStart) {
  auto& source = engine::GameObject::Create("Music").AddComponent<AudioSource>();
  source.clip = MakeClip("song", 10.f);
  // On a stopped source the position is only remembered; the next Play starts from it and reports
  // it.
  source.SetTime(4.f);
  EXPECT_TRUE(Audio::recorder().events().empty()) << "a stopped source has nothing to tell";
  source.Play();
  EXPECT_FLOAT_EQ(source.time(), 4.f);
  EXPECT_FLOAT_EQ(Audio::recorder().Last(AudioEventKind::Play)->position, 4.f);
  Step(60);
  // 60 frames are one second, so 4 s becomes 5 s.
  EXPECT_NEAR(source.time(), 5.f, 0.05f);

  // The position set earlier was used up by the first Play, so this one starts at 0, not at 4 or
  // 5.
  source.Play();
  EXPECT_FLOAT_EQ(source.time(), 0.f) << "playing again starts over";
  source.SetTime(7.f);
  EXPECT_FLOAT_EQ(source.time(), 7.f);
  // A jump during play is reported as another Play event carrying the new position, so an output
  // can follow it without a separate kind of event.
  EXPECT_FLOAT_EQ(Audio::recorder().Last(AudioEventKind::Play)->position, 7.f) << "a jump while playing";

  source.Stop();
  source.Play();
  EXPECT_FLOAT_EQ(source.time(), 0.f) << "a stop goes back to the start";
}

struct PositionCase {
  // Becomes the end of the generated test's name, so it must be unique and made of letters, digits
  // or underscores.
  const char* name;
  float set;
  float expected;
};

// WorldTest already is a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class AudioSourcePositions : public testsupport::WorldTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(AudioSourcePositions, StayWithinTheClip) {
  auto& source = engine::GameObject::Create("Music").AddComponent<AudioSource>();
  source.clip = MakeClip("song", 10.f);
  source.SetTime(GetParam().set);
  EXPECT_FLOAT_EQ(source.time(), GetParam().expected);
}

// With a 10 s clip, -3 becomes 0 and 25 becomes 10, the end itself being allowed. NaN needs its
// own case because every ordered comparison with it is false, so a simple range check can let it
// through.
INSTANTIATE_TEST_SUITE_P(, AudioSourcePositions,
                         ::testing::Values(PositionCase{"Negative", -3.f, 0.f}, PositionCase{"NotANumber", NAN, 0.f},
                                           PositionCase{"PastTheEnd", 25.f, 10.f}, PositionCase{"Inside", 2.5f, 2.5f}),
                         [](const ::testing::TestParamInfo<PositionCase>& info) { return std::string(info.param.name); });

TEST_F(AudioSources, TheListenersVolumeIsClampedKeptPerWorldAndToldToTheOutput) {
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.f);
  AudioListener::SetVolume(0.25f);
  AudioListener::SetVolume(0.25f);  // no change, nothing to tell
  AudioListener::SetVolume(-2.f);
  AudioListener::SetVolume(3.f);
  const auto told = Audio::recorder().Of(AudioEventKind::ListenerVolume);
  // Four calls, three events: 0.25 is told once, the repeat is silent, -2 is told as 0 and 3 as 1.
  // Events carry the clamped value, not the requested one.
  ASSERT_EQ(told.size(), 3u);
  EXPECT_FLOAT_EQ(told[0].volume, 0.25f);
  EXPECT_FLOAT_EQ(told[1].volume, 0.f);
  EXPECT_FLOAT_EQ(told[2].volume, 1.f);
  // The listener belongs to no source, so its events leave the name empty.
  EXPECT_TRUE(told[0].source.empty());

  // Moves this world off the default, so that reading 1 in the other world cannot be this world's
  // value showing through.
  AudioListener::SetVolume(0.f);
  engine::World other(testsupport::TestSettings(dir_.path(), "other"));
  // Makes the other world the current one until the test ends; being declared after it, the scope
  // is gone before that world is destroyed.
  engine::World::Scope scope(other);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.f) << "another world hears at its own volume";
}

TEST_F(AudioSources, ClipsAreFoundByResourcePathAndAnythingElseAnswersNone) {
  const auto song = MakeClip("song");
  AudioClips::Register("Audio/song", [song] { return song; });
  // A resource that exists but builds an object, to tell "wrong type" from "not found": both
  // answer null, with different warnings.
  engine::Resources::Register("Audio/prefab", [](engine::GameObject& root) { root.AddComponent<AudioSource>(); });
  engine::LogCapture log;

  EXPECT_EQ(AudioClips::Load("Audio/song"), song);
  EXPECT_EQ(AudioClips::Load("Audio/song"), song) << "the same clip every time";
  // Checked before the failing loads, so it shows that a successful load logs no warning or error.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);
  EXPECT_EQ(AudioClips::Load("Audio/missing"), nullptr);
  EXPECT_EQ(AudioClips::Load("Audio/prefab"), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << "an answer of none is no failed load";
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "Audio: no clip at \"Audio/missing\""));
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "Audio: \"Audio/prefab\" is not an audio clip"));
}

}  // namespace
}  // namespace servicestest
