#pragma once
// The game's music and sound effects, made in code: short synthesised tunes and blips, so the
// game is heard without shipping recordings. Each world makes its clips once and hands out the
// same ones after (sources and managers compare clips by identity).
//
// RegisterSoundManagerTemplate registers the "SoundManager" template the manager's single
// instance is made from: its two sources and every clip it names.

#include <string_view>

#include "platform/services/audio.h"

namespace sound_clips {

inline constexpr int kSampleRate = 22050;

// The clips by role. Coin sounds are numbered from 0 to kCoinSounds - 1, card sounds by card
// rarity from 0 to kCardSounds - 1.
inline constexpr int kCoinSounds = 2;
inline constexpr int kCardSounds = 4;
services::AudioClipRef MenuMusic();
services::AudioClipRef BattleMusic();
services::AudioClipRef EventBattleMusic();
services::AudioClipRef MatchmakingMusic();
services::AudioClipRef BattleOpening();
services::AudioClipRef OvertimeMusic();
services::AudioClipRef Victory();
services::AudioClipRef Defeat();
services::AudioClipRef Coin(int index);
services::AudioClipRef Card(int rarity);
services::AudioClipRef Click();
services::AudioClipRef Confirm();

void RegisterSoundManagerTemplate();

}  // namespace sound_clips
