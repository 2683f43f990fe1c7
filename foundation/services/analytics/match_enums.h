#pragma once
// Enumerations the analytics events are named from, shared with the battle and collection code.

enum class MatchResult { Draw = 0, Victory = 1, Defeat = 2, Timeout = 3 };

enum class Faction { YELLOW = 0, RED = 1, GREEN = 2, PURPLE = 3, BLUE = 4, NEUTRAL = 5 };

const char* ToString(MatchResult result);
const char* ToString(Faction faction);
