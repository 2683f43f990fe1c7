#pragma once
// The templates of the card widgets, built without art: the action card's face and tile, the hero
// card's face and tile, the legendary cards' particles and the level-up marker. They live outside
// "Cards/": the card catalogue takes every template of that folder for a card definition.

namespace battle {

inline constexpr const char* kCardFaceTemplate = "CardWidgets/ActionCardVisual";
inline constexpr const char* kCardTileTemplate = "CardWidgets/ActionCard";
inline constexpr const char* kHeroCardFaceTemplate = "CardWidgets/HeroCardVisual";
inline constexpr const char* kHeroCardTileTemplate = "CardWidgets/HeroCard";
inline constexpr const char* kLegendaryParticleTemplate = "CardWidgets/LegendaryParticle";
inline constexpr const char* kLevelUpMarkerTemplate = "CardWidgets/LevelUpMarker";

// Registers the templates above in the current world.
void RegisterCardWidgetTemplates();

}  // namespace battle
