#pragma once
// The hero information panel as a template, so every screen that shows heroes (the tavern, the
// caravan) instantiates the same layout and sets its own mode and close action.
//
//   HeroDescriptionPanel        the HeroDescriptionHandler, a panel above the screen and its bar
//     HeroInfoOverlay           covers the screen; a tap closes
//     HeroInfoBox
//       HeroContainer           where the screen shows the hero's card
//       HeroName, Hp, Block, Speed, Critical, HitTitle, Hit (with HitIcon, HealIcon),
//       AtkIcon (its tooltip), AtkStyle, Resistences, Skill, HeroDesc
//       Price (PriceGoldIcon, PriceDiamondIcon), HireButton, BuyButton (BuyButtonLabel)
//       HeroLevel, UpgradeButton (UpgradeLabel, UpgradeGoldIcon, UpgradeDiamondIcon)
//       HeroInfoCloseButton

#include <string_view>

namespace hero_info {

inline constexpr std::string_view kPanelTemplate = "HeroInfo/HeroDescriptionPanel";
// Above a screen and its heading bar, below every popup of the popup service (the payment
// confirmation and the loading popup open over the panel).
inline constexpr int kPanelDepth = 50;

void RegisterHeroInfoPanelTemplate();

}  // namespace hero_info
