#pragma once
// Sprite names the interface shows for a rarity, faction or attack type. A value outside an
// enumeration is logged and gives the empty text.

#include <string>

#include "battle/definitions/enums.h"

struct EnumToSprite {
  static std::string RaritySpriteName(Rarity rarity);
  static std::string CardAttackTypeSpriteName(CardAttackType type);
  static std::string FactionSpriteName(Faction faction);
  static std::string HeroAttackTypeSpriteName(HeroAttackType type);
};
