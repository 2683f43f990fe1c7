#pragma once
// The templates of the card description: the popup at "PopupModals/ShowCardDescription" and the
// level-up marker the card widgets place over an upgradable card. Positions are in interface
// pixels of a 1280 x 720 screen, centred on the interface root.

#include <array>

namespace shell {

// The title key and the icon of each card effect, by its value (None to Clock). The tooltip of
// an effect is "TooltipCard" followed by its title key.
inline constexpr std::array<const char*, 17> kCardEffectKeyNames = {
    "None",           "EffectPoison",       "EffectFreeze",         "EffectBurn",       "EffectStun",
    "EffectResistence", "EffectBlockChance", "EffectHeal",          "EffectDamageNormal", "EffectDamagePierce",
    "EffectDamageSpell", "EffectDamageSpectral", "EffectDamageBuff", "EffectCriticalBuff", "EffectEquipment",
    "EffectSpeedBuff", "EffectClock"};
inline constexpr std::array<const char*, 17> kCardEffectSpriteNames = {
    "icon_none",       "icon_poison", "icon_freeze",   "icon_burn",   "icon_stun",        "icon_resistence",
    "icon_block",      "icon_heal",   "icon_damage",   "icon_pierce", "icon_spell",       "icon_spectral",
    "icon_damage_buff", "icon_critical", "icon_equipment", "icon_speed", "icon_clock"};

// Registers both templates. The marker takes the place of the card widgets' plain one, so it
// must come after them.
void RegisterCardDescriptionTemplates();

}  // namespace shell
