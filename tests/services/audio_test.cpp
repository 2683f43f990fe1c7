#include <gtest/gtest.h>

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
  EXPECT_FALSE(events[2].audible());
  EXPECT_EQ(events[3].kind, AudioEventKind::Stop);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSources, ClipsEndUnlessTheyLoopAndAnAttachedOutputHearsEverything) {
  struct Counter final : AudioOutput {
    int count = 0;
    void Submit(const AudioEvent&) override { ++count; }
  };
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
  EXPECT_NEAR(looped.time(), 0.5f, 0.05f);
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
  auto& copy = engine::Object::Instantiate(source);
  EXPECT_EQ(copy.clip, source.clip) << "clips are shared, not copied";
  EXPECT_FLOAT_EQ(copy.volume(), 0.25f);
  EXPECT_FALSE(copy.isPlaying());
}

}  // namespace
}  // namespace servicestest
