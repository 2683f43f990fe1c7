/*
 * Maps rarities, factions and attack types to fixed sprite names, with one switch per enumeration.
 * The switches have no default label, so a compiler that warns about unhandled members can point
 * out one added later. A value that matches no case reaches the error log and the empty text after
 * the switch.
 */
#include "battle/definitions/enum_to_sprite.h"

#include "platform/engine/log.h"

std::string EnumToSprite::RaritySpriteName(Rarity rarity) {
  switch (rarity) {
    case Rarity::Common: return "common";
    case Rarity::Rare: return "rare";
    case Rarity::UltraRare: return "ultra";
    case Rarity::Legendary: return "legendary";
  }
  engine::Log::Error("There's something wrong! Rarity not found!");
  return {};
}

std::string EnumToSprite::CardAttackTypeSpriteName(CardAttackType type) {
  switch (type) {
    case CardAttackType::MELEE: return "melee";
    case CardAttackType::RANGED: return "arrow";
    case CardAttackType::SPECIAL: return "staff";
    // NONE has no sprite, so it leaves the switch and is logged like an unknown value.
    case CardAttackType::NONE: break;
  }
  engine::Log::Error("There's something wrong! CardAttackType not found!");
  return {};
}

std::string EnumToSprite::FactionSpriteName(Faction faction) {
  switch (faction) {
    case Faction::YELLOW: return "Amarelo";
    case Faction::RED: return "Vermelho";
    case Faction::GREEN: return "Verde";
    case Faction::PURPLE: return "Roxo";
    case Faction::BLUE: return "Azul";
    case Faction::NEUTRAL: return "Neutro";
  }
  engine::Log::Error("There's something wrong! Faction not found!");
  return {};
}

std::string EnumToSprite::HeroAttackTypeSpriteName(HeroAttackType type) {
  switch (type) {
    case HeroAttackType::MELEE: return "melee";
    case HeroAttackType::RANGED: return "arrow";
    // Shares the arrow with RANGED, so the sprite name cannot tell the two apart.
    case HeroAttackType::ONLY_RANGED: return "arrow";
    case HeroAttackType::SPECIAL: return "staff";
    case HeroAttackType::NONE: break;
  }
  engine::Log::Error("There's something wrong! HeroAttackType not found!");
  return {};
}
