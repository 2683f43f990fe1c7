#pragma once
// A hero's sounds (its attack steps, its swaps) come as lists of clip names; one is played per
// event, drawn at random, through the battle's sound clips.

#include <string>
#include <vector>

namespace battle {

// One of the clips, drawn at random and played once at volume 1; nothing for an empty list.
void PlayRandomHeroSound(const std::vector<std::string>& clipNames);

}  // namespace battle
