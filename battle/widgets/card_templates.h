#pragma once
// The templates of the card widgets, built without art: the action card's face and tile, the hero
// card's face and tile, the legendary cards' particles and the level-up marker.

namespace battle {

inline constexpr const char* kCardFaceTemplate = "Cards/Visual/ActionCardVisual";
inline constexpr const char* kCardTileTemplate = "Cards/Visual/ActionCard";
inline constexpr const char* kHeroCardFaceTemplate = "Cards/Visual/HeroCardVisual";
inline constexpr const char* kHeroCardTileTemplate = "Cards/Visual/HeroCard";
inline constexpr const char* kLegendaryParticleTemplate = "Cards/Visual/LegendaryParticle";
inline constexpr const char* kLevelUpMarkerTemplate = "Cards/Visual/LevelUpMarker";

// Registers the templates above in the current world.
void RegisterCardWidgetTemplates();

}  // namespace battle
