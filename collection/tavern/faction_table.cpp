/*
 * Supplies the look and sprite names of a faction from one constant table. Lookups pass through
 * FactionAt first, so an unknown value gets the neutral entry instead of reading outside the
 * table.
 */
#include "collection/tavern/faction_table.h"

#include <cctype>

namespace tavern {

namespace {

// Row order is the lookup key: a row's position must equal the numeric value of its faction, so a
// new faction needs its row at the matching place and a larger kFactionCount.
const std::array<FactionLook, kFactionCount> kLooks = {{
    {"Amarelo", LangKeys::FactionYellow, LangKeys::factionSkill_0, "yellow", {0.95f, 0.79f, 0.3f, 1.f}},
    {"Vermelho", LangKeys::FactionRed, LangKeys::factionSkill_1, "red", {0.88f, 0.35f, 0.31f, 1.f}},
    {"Verde", LangKeys::FactionGreen, LangKeys::factionSkill_2, "green", {0.36f, 0.73f, 0.39f, 1.f}},
    {"Roxo", LangKeys::FactionPurple, LangKeys::factionSkill_3, "purple", {0.61f, 0.42f, 0.84f, 1.f}},
    {"Azul", LangKeys::FactionBlue, LangKeys::factionSkill_4, "blue", {0.31f, 0.56f, 0.88f, 1.f}},
    {"Neutro", LangKeys::FactionNeutral, LangKeys::factionSkill_5, "neutral", {0.69f, 0.69f, 0.69f, 1.f}},
}};

}  // namespace

Faction FactionAt(int value) {
  // With six factions, 0 to 5 are kept, while -1 and 6 both become NEUTRAL.
  return value >= 0 && value < kFactionCount ? static_cast<Faction>(value) : Faction::NEUTRAL;
}

const FactionLook& LookOf(Faction faction) { return kLooks[static_cast<std::size_t>(FactionAt(static_cast<int>(faction)))]; }

std::string LowerName(Faction faction) {
  std::string name(FactionName(FactionAt(static_cast<int>(faction))));
  // tolower is undefined for negative values other than EOF, which a plain char can hold, hence
  // the unsigned cast.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

std::string IconSprite(Faction faction) { return "icon_" + LowerName(faction); }

}  // namespace tavern
