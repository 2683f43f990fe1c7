#pragma once
// The battle's presentation assets, made without art from effects/effects.json of the content
// folder: the effect templates "Effects/{name}" that skills, items and cards name (a VisualEffect
// with procedural shapes and sparks), the attack marks "Effects/hit_{name}" that hero attacks
// leave on their targets, and the sounds ("sfx_{name}") as generated clips; and the floating
// text templates of the battle's text handler.
//
// effects.json holds three lists. "sounds": {name, length}. "effects": {name, shape, color, size,
// timeToDestroy, grow [from, to], fade, sparks, spread, sfx, startPosition [[x,y,z] local grid,
// [x,y,z] opponent's grid], isLocalStartPosition, and optionally EndPosition, tweenDuration,
// isLocalEndPosition and shake {duration, speed, magnitude, atEnd}}. "hits": {name, shape, color,
// size, timeToDestroy, sparks}. Positions are interface pixels local to the slot. A malformed
// entry is logged and left out; the others still register.

#include <string>
#include <vector>

namespace battle {

// The resource paths of the text templates.
inline constexpr const char* kDamageTextTemplate = "BattleTexts/DamageText";
inline constexpr const char* kScoreLabelTemplate = "BattleTexts/ScoreLabel";

// Registers the effect and text templates and the battle's sound clips in the current world,
// before the catalogue first loads; returns the effect names registered (effects, then hits).
std::vector<std::string> RegisterEffectTemplates(const std::string& contentFolder);

}  // namespace battle
