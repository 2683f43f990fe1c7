#pragma once
// The battle's presentation assets, made without art: the effect templates "Effects/{name}" that
// skills, items and cards name, the attack visuals ("hit_*"), the floating text templates and the
// battle sounds ("sfx_*") as generated clips.

#include <string>
#include <vector>

namespace battle {

// Registers the effect and text templates and the battle's sound clips in the current world,
// before the catalogue first loads; returns the effect names registered.
std::vector<std::string> RegisterEffectTemplates(const std::string& contentFolder);

}  // namespace battle
