/*
 * Computes the game's music and effects from short lists of notes instead of loading recordings,
 * and registers the template that equips a SoundManager with them. Tune turns semitone offsets
 * into notes, Play turns notes into samples, and Clip keeps the finished clip under its name so
 * that a world computes it once. The public functions differ only in name, notes, speed, fade and
 * loudness.
 */
#include "foundation/services/audio/sound_clips.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "foundation/services/audio/sound_manager.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"

namespace sound_clips {

namespace {

// A note of a tune: its pitch in hertz (0: a rest) and its length in seconds.
struct Note {
  float hertz;
  float seconds;
};

// Each note is a sine with a short attack and an exponential fade, so notes do not click where
// they meet; `decay` is how fast the fade is (per second).
std::vector<float> Play(const std::vector<Note>& notes, float decay, float gain = 0.25f) {
  std::vector<float> out;
  for (const Note& n : notes) {
    // The fraction is cut off, so a note shorter than one sample adds nothing.
    const int count = static_cast<int>(n.seconds * kSampleRate);
    for (int i = 0; i < count; ++i) {
      // Time starts at zero for every note, which gives each its own attack and fade.
      const float t = static_cast<float>(i) / kSampleRate;
      // The attack reaches full level after 0.005 seconds, since 0.005 * 200 is 1.
      const float attack = std::min(1.f, t * 200.f);
      // A rest still writes its zeros, which keeps the following notes in time. With a decay of 2,
      // a note of 0.4 seconds has faded to about 0.45 of its level at its end.
      const float value =
          n.hertz > 0 ? std::sin(2 * std::numbers::pi_v<float> * n.hertz * t) * attack * std::exp(-decay * t) : 0.f;
      out.push_back(gain * value);
    }
  }
  return out;
}

// Pitches of the equal-tempered scale, from A4.
float Pitch(int semitonesFromA4) { return 440.f * std::pow(2.f, static_cast<float>(semitonesFromA4) / 12.f); }

// Zero cannot stand for a rest in a tune because it is A4 itself; this value lies far outside the
// offsets in use.
constexpr int kRest = 1000;

// All notes of a tune share one length. An offset of -9 gives about 261.6 hertz, and 12 gives 880.
std::vector<Note> Tune(std::initializer_list<int> semitones, float seconds) {
  std::vector<Note> notes;
  for (int s : semitones) notes.push_back({s == kRest ? 0.f : Pitch(s), seconds});
  return notes;
}

struct Made {
  // The transparent comparison lets Clip search with a string_view without building a string
  // first.
  std::map<std::string, services::AudioClipRef, std::less<>> clips;
};

// Made on first use in each world and shared after.
services::AudioClipRef Clip(std::string_view name, const std::function<std::vector<float>()>& make) {
  auto& made = engine::WorldStatic<Made>::Get().clips;
  // The name alone decides: a known name returns before make is called. Two different sounds must
  // therefore never share one, and a sound with a parameter needs it in its name.
  if (auto it = made.find(name); it != made.end()) return it->second;
  auto clip = services::MakeSampledClip(std::string(name), make(), kSampleRate);
  made.emplace(std::string(name), clip);
  return clip;
}

}  // namespace

services::AudioClipRef MenuMusic() {
  // Twelve notes of 0.4 seconds make a tune of 4.8 seconds.
  return Clip("music_menu", [] { return Play(Tune({-9, -5, -2, 3, -2, -5, -7, -4, 0, 3, 0, -4}, 0.4f), 2.f, 0.12f); });
}
services::AudioClipRef BattleMusic() {
  return Clip("music_battle", [] { return Play(Tune({-12, -12, -5, -12, -10, -10, -3, -10, -8, -8, -1, -8}, 0.2f), 6.f, 0.14f); });
}
services::AudioClipRef EventBattleMusic() {
  return Clip("music_event_battle", [] { return Play(Tune({-9, -8, -9, -4, -9, -8, -9, -1, -9, -8, -9, -4}, 0.25f), 5.f, 0.14f); });
}
services::AudioClipRef MatchmakingMusic() {
  // Every second entry is a rest, so a note sounds each half second.
  return Clip("music_matchmaking", [] { return Play(Tune({0, kRest, 0, kRest, 7, kRest, 7, kRest}, 0.25f), 8.f, 0.12f); });
}
services::AudioClipRef BattleOpening() {
  return Clip("music_battle_opening", [] { return Play(Tune({-5, 0, 4, 7, 12}, 0.3f), 3.f, 0.16f); });
}
services::AudioClipRef OvertimeMusic() {
  return Clip("music_overtime", [] { return Play(Tune({0, 1, 0, 1, 0, 1, 3, 4}, 0.15f), 6.f, 0.15f); });
}
services::AudioClipRef Victory() {
  return Clip("sound_victory", [] { return Play(Tune({0, 4, 7, 12, 12}, 0.25f), 2.f); });
}
services::AudioClipRef Defeat() {
  return Clip("sound_defeat", [] { return Play(Tune({7, 6, 5, 4}, 0.35f), 2.f); });
}
services::AudioClipRef Coin(int index) {
  // An index out of range gets the nearest existing sound. Each step raises both notes by two
  // semitones: 0 plays 19 and 24, 1 plays 21 and 26.
  const int i = std::clamp(index, 0, kCoinSounds - 1);
  return Clip("sound_coin_" + std::to_string(i), [i] { return Play(Tune({19 + 2 * i, 24 + 2 * i}, 0.07f), 12.f); });
}
services::AudioClipRef Card(int rarity) {
  // Clamped before the name is built, so odd values share a clip instead of adding new ones.
  // Rarity 0 plays 3, 7 and 10 at 0.08 seconds each; rarity 1 plays 7, 11 and 14 at 0.10.
  const int r = std::clamp(rarity, 0, kCardSounds - 1);
  // Rarer cards ring higher and longer.
  return Clip("sound_card_" + std::to_string(r),
              [r] { return Play(Tune({3 + 4 * r, 7 + 4 * r, 10 + 4 * r}, 0.08f + 0.02f * r), 8.f - r); });
}
services::AudioClipRef Click() {
  // A single note needs no Tune; its steep fade leaves about a tenth of the level after 0.04
  // seconds.
  return Clip("sound_click", [] { return Play({{Pitch(15), 0.04f}}, 60.f); });
}
services::AudioClipRef Confirm() {
  return Clip("sound_confirm", [] { return Play(Tune({7, 12}, 0.08f), 14.f); });
}

void RegisterSoundManagerTemplate() {
  engine::Resources::Register("SoundManager", [](engine::GameObject& root) {
    auto& m = root.AddComponent<SoundManager>();
    // Music and effects get a child object and an audio source each, so the manager can drive them
    // separately.
    m.musicSource = &engine::GameObject::Create("Music", &root).AddComponent<services::AudioSource>();
    m.sfxSource = &engine::GameObject::Create("Sfx", &root).AddComponent<services::AudioSource>();
    m.musicMenu = MenuMusic();
    m.musicBattle = BattleMusic();
    m.musicEventBattle = EventBattleMusic();
    m.matchmakingMusic = MatchmakingMusic();
    m.battleOpening = BattleOpening();
    m.overtimeMusic = OvertimeMusic();
    m.soundVictory = Victory();
    m.soundDefeat = Defeat();
    // Emptied first, so that position i holds exactly Coin(i); the card sounds follow the same
    // rule with the rarity.
    m.coinSounds.clear();
    for (int i = 0; i < kCoinSounds; ++i) m.coinSounds.push_back(Coin(i));
    m.cardSounds.clear();
    for (int r = 0; r < kCardSounds; ++r) m.cardSounds.push_back(Card(r));
  });
}

}  // namespace sound_clips
