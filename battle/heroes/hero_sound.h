#pragma once
// The heroes' sounds (attacks, swaps, death): clips named by the content, played once at volume
// 1 over the battle's music through the sound manager, which mutes them with the player's setting.

#include <string>
#include <vector>

namespace battle {

void PlayHeroSound(const std::string& clipName);
// One of the clips, drawn at random; nothing for an empty list.
void PlayRandomHeroSound(const std::vector<std::string>& clipNames);

}  // namespace battle
