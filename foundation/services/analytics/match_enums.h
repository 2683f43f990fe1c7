#pragma once
// Enumerations the analytics events are named from, shared with the battle and collection code.

#include "foundation/faction.h"

enum class MatchResult { Draw = 0, Victory = 1, Defeat = 2, Timeout = 3 };

const char* ToString(MatchResult result);
const char* ToString(Faction faction);
