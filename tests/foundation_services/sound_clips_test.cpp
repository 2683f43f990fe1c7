/*
 * Checks the sounds that the registered SoundManager template carries and that the manager plays
 * them. The fixture registers the template, and both tests then reach the manager through
 * SoundManager::Instance(). One test gathers the manager's clips with the click and confirm sounds
 * and examines their samples; the other asks for a card and a coin sound and reads the audio
 * recorder to see which clip went out.
 */
#include <gtest/gtest.h>

#include <set>

#include "foundation/services/audio/sound_clips.h"
#include "foundation/services/audio/sound_manager.h"
#include "tests/support/world_fixture.h"

namespace foundationservicestest {
namespace {

using services::AudioClipRef;

// The manager made from the template the game registers, as its single instance is made.
class SoundClipsTest : public testsupport::WorldTest {
 protected:
  // Runs before the test body, so the template is in place by the first Instance() call.
  SoundClipsTest() { sound_clips::RegisterSoundManagerTemplate(); }
};

TEST_F(SoundClipsTest, TheRegisteredManagerHasEverySoundItNamesWithSamples) {
  SoundManager& m = *SoundManager::Instance();
  ASSERT_TRUE(m.musicSource && m.sfxSource);
  std::vector<AudioClipRef> clips = {m.musicMenu,   m.musicBattle,    m.musicEventBattle, m.matchmakingMusic,
                                     m.battleOpening, m.overtimeMusic, m.soundVictory,     m.soundDefeat};
  // The loop below would pass just as well on a short list, so the counts are pinned first.
  ASSERT_EQ(m.coinSounds.size(), std::size_t(sound_clips::kCoinSounds));
  ASSERT_EQ(m.cardSounds.size(), std::size_t(sound_clips::kCardSounds));
  clips.insert(clips.end(), m.coinSounds.begin(), m.coinSounds.end());
  clips.insert(clips.end(), m.cardSounds.begin(), m.cardSounds.end());
  clips.push_back(sound_clips::Click());
  clips.push_back(sound_clips::Confirm());
  std::set<std::string> names;
  for (const AudioClipRef& clip : clips) {
    ASSERT_TRUE(clip);
    EXPECT_FALSE(clip->samples.empty()) << clip->name;
    EXPECT_EQ(clip->sampleRate, sound_clips::kSampleRate) << clip->name;
    EXPECT_GT(clip->length, 0.f) << clip->name;
    // The largest absolute sample, so negative swings count too: 0.2 and -0.6 give 0.6.
    float peak = 0;
    for (float s : clip->samples) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.01f) << clip->name << " is heard";
    EXPECT_LE(peak, 1.f) << clip->name << " does not clip";
    names.insert(clip->name);
  }
  // Two clips sharing a name would leave the set smaller than the list.
  EXPECT_EQ(names.size(), clips.size()) << "every sound is its own";
}

TEST_F(SoundClipsTest, TheManagerPlaysTheCardAndCoinSoundsItFinds) {
  SoundManager& m = *SoundManager::Instance();
  m.PlayCardSounds(3, 2.f);
  const auto* card = services::Audio::recorder().Last(services::AudioEventKind::OneShot);
  ASSERT_TRUE(card);
  EXPECT_EQ(card->clip, sound_clips::Card(3)->name);
  EXPECT_EQ(card->clipData, sound_clips::Card(3)) << "the same clip, samples and all";
  m.PlayCoinSounds(1, 1.f);
  // Looked up again because Last gives the newest one-shot, which is now the coin.
  const auto* coin = services::Audio::recorder().Last(services::AudioEventKind::OneShot);
  ASSERT_TRUE(coin);
  EXPECT_EQ(coin->clip, sound_clips::Coin(1)->name);
}

}  // namespace
}  // namespace foundationservicestest
