#pragma once
// The enumerations of the hero and card definitions, with the member names that the backend's
// replies and the content files use. Values are the stored numbers: member i has value i.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/faction.h"

enum class Rarity { Common = 0, Rare = 1, UltraRare = 2, Legendary = 3 };
enum class HeroAttackType { MELEE = 0, RANGED = 1, ONLY_RANGED = 2, SPECIAL = 3, NONE = 4 };
enum class Modifier { NORMAL = 0, PURE = 1, PIERCING = 2, SPECTRAL = 3, SPELL = 4, FIRE = 5, POISON = 6 };
enum class CardType { INSTANT = 0, TARGETABLE = 1 };
enum class CardAttackType { MELEE = 0, RANGED = 1, SPECIAL = 2, NONE = 3 };
enum class CardEffects {
  None = 0, POISON, Freeze, Burn, Stun, Resistence, BlockChance, Heal, DamageNormal, DamagePierce,
  DamageSpell, DamageSpectral, DamageBuff, CriticalBuff, Equipment, SpeedBuff, Clock
};
enum class CardTargets { None = 0, All, FrontSingle, FrontRow, BackSingle, BackRow, LeftLine, MiddleLine, RightLine };
enum class AttackType { DAMAGE = 0, HEAL = 1 };
enum class TeamType { ENEMY = 0, ALLY = 1, ALL = 2, NONE = 3 };
enum class TargetType {
  FRONT = 0, BACK, FRONTROW, RANDOM_BACKROW, RANDOM_FRONTROW, BACKROW, ALL, FRONT_N_RIGHT, FRONT_N_LEFT,
  RANDOM_ALL, RANDOM, SELF, LINE, SELF_RANDOM, ALL_TEAM, NONE
};
// How a change of hit points is shown and reported; indexes the floating texts' colours.
enum class EffectType {
  NORMAL = 0, POISON, FIRE, FROZEN, CRITICAL, SPECTRAL, HEAL, ARMOR_BREAK, BLOCK, CRITICAL_N_BLOCK, DIALOGUE
};
// The stat an equipment item's stat row changes.
enum class AdaptableStats { ATTACK = 0, ATTACK_SPEED, BLOCK_CHANCE, CRITICAL_CHANCE, ARMOR, RESISTENCE };
// The phases of a match, held by the master's state machine.
enum class FSMState { CheckOponent = 0, StartMatch = 1, EndMatch = 2, Duel = 3, Prematch = 4, Fast = 5 };

// The member names of each enumeration, in value order.
template <class E>
struct EnumNames;

#define ZUNT_ENUM_NAMES(E, ...)                                     \
  template <>                                                       \
  struct EnumNames<E> {                                             \
    static constexpr auto names = std::to_array<std::string_view>({__VA_ARGS__}); \
  };

ZUNT_ENUM_NAMES(Faction, "YELLOW", "RED", "GREEN", "PURPLE", "BLUE", "NEUTRAL")
ZUNT_ENUM_NAMES(Rarity, "Common", "Rare", "UltraRare", "Legendary")
ZUNT_ENUM_NAMES(HeroAttackType, "MELEE", "RANGED", "ONLY_RANGED", "SPECIAL", "NONE")
ZUNT_ENUM_NAMES(Modifier, "NORMAL", "PURE", "PIERCING", "SPECTRAL", "SPELL", "FIRE", "POISON")
ZUNT_ENUM_NAMES(CardType, "INSTANT", "TARGETABLE")
ZUNT_ENUM_NAMES(CardAttackType, "MELEE", "RANGED", "SPECIAL", "NONE")
ZUNT_ENUM_NAMES(CardEffects, "None", "POISON", "Freeze", "Burn", "Stun", "Resistence", "BlockChance", "Heal",
                "DamageNormal", "DamagePierce", "DamageSpell", "DamageSpectral", "DamageBuff", "CriticalBuff",
                "Equipment", "SpeedBuff", "Clock")
ZUNT_ENUM_NAMES(CardTargets, "None", "All", "FrontSingle", "FrontRow", "BackSingle", "BackRow", "LeftLine",
                "MiddleLine", "RightLine")
ZUNT_ENUM_NAMES(AttackType, "DAMAGE", "HEAL")
ZUNT_ENUM_NAMES(TeamType, "ENEMY", "ALLY", "ALL", "NONE")
ZUNT_ENUM_NAMES(EffectType, "NORMAL", "POISON", "FIRE", "FROZEN", "CRITICAL", "SPECTRAL", "HEAL", "ARMOR_BREAK",
                "BLOCK", "CRITICAL_N_BLOCK", "DIALOGUE")
ZUNT_ENUM_NAMES(AdaptableStats, "ATTACK", "ATTACK_SPEED", "BLOCK_CHANCE", "CRITICAL_CHANCE", "ARMOR", "RESISTENCE")
ZUNT_ENUM_NAMES(FSMState, "CheckOponent", "StartMatch", "EndMatch", "Duel", "Prematch", "Fast")
ZUNT_ENUM_NAMES(TargetType, "FRONT", "BACK", "FRONTROW", "RANDOM_BACKROW", "RANDOM_FRONTROW", "BACKROW", "ALL",
                "FRONT_N_RIGHT", "FRONT_N_LEFT", "RANDOM_ALL", "RANDOM", "SELF", "LINE", "SELF_RANDOM", "ALL_TEAM",
                "NONE")
#undef ZUNT_ENUM_NAMES

// The member of exactly that name (letter case counts), or nothing.
template <class E>
std::optional<E> EnumFromName(std::string_view name) {
  const auto& names = EnumNames<E>::names;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<E>(i);
  return std::nullopt;
}

// A member name, or the member's number written in decimal ("1" for RANGED): the hero refresh
// accepts both forms.
template <class E>
std::optional<E> EnumFromNameOrNumber(std::string_view text) {
  if (auto e = EnumFromName<E>(text)) return e;
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value >= static_cast<int>(EnumNames<E>::names.size())) return std::nullopt;
  return static_cast<E>(value);
}

// The member's name; empty for a value outside the enumeration.
template <class E>
std::string_view EnumName(E value) {
  const auto i = static_cast<std::size_t>(value);
  const auto& names = EnumNames<E>::names;
  return i < names.size() ? names[i] : std::string_view();
}
