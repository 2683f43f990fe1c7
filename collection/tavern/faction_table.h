#pragma once
// What each faction looks like in the tavern: the faction card's background, its name and skill
// texts, its colour word (the flag and icon sprites of the description popup) and its colour.

#include <array>
#include <string>

#include "foundation/faction.h"
#include "foundation/text/lang_keys.h"
#include "platform/ui/types.h"

namespace tavern {

struct FactionLook {
  const char* background;  // the faction card's background sprite
  LangKeys name;
  LangKeys skill;
  const char* colourWord;
  ui::Color colour;
};

inline constexpr int kFactionCount = 6;

// Indexed by Faction value.
const FactionLook& LookOf(Faction faction);
// A faction out of range (a value no table holds) reads as NEUTRAL, the one faction every
// team can count as.
Faction FactionAt(int value);
// "icon_" and the faction's name in lower case.
std::string IconSprite(Faction faction);
std::string LowerName(Faction faction);

}  // namespace tavern
