#pragma once
// The "Blacksmith" scene: five forge selector buttons, the selected forge's widget, the booster
// panel with its details, the reveal panel and the card upgrade list.
//
//   UI Root                    exposed as "Root": the heading bar goes under it
//     BlacksmithBackground
//     SmithButtons             SmithButton0 to SmithButton4, each with SmithHighlight<i> (its
//                              first child), ForgeAnim<i>, SmithAlert<i>, SmithLock<i>, SmithTime<i>
//     Forges                   Forge0 to Forge4, from the "Blacksmith/Forge" template
//     BoosterPanel             BoosterType0 to BoosterType3, BoosterTypePrice0 and 1, BoosterPanelClose
//     BoosterDetails           DetailsTitle, DetailsCards, DetailsTime, DetailsDescription,
//                              DetailsPrice<type>, BoosterForgeButton, BoosterDetailsClose
//     UpgradePanel             UpgradeScrollView > UpgradeGrid (UpgradeRow<card id>), NoCards,
//                              UpgradeCloseButton
//     CollectPanel             CollectPackSmall, CollectPackLarge, CollectCard0 to CollectCard4
//                              (each with its card first), CloseCollectButton
//   Blacksmith                 the manager with the model, view, controller and the three panels
//   ConnectionWatcher
//
// A forge widget holds ForgeName, UpgradeButton, ForgeContainer (ForgeButton, FinishNowButton
// with DiamondsLabel, TimeLabel), CollectContainer (PackSmall, PackLarge, CollectButton) and
// UnlockButton (UnlockTitle, GoldTerm > GoldLabel, DiamondTerm > DiamondLabel, RankLabel).

namespace blacksmith {

inline constexpr const char* kForgeTemplate = "Blacksmith/Forge";
inline constexpr const char* kUpgradeRowTemplate = "Blacksmith/UpgradeCard";
inline constexpr const char* kBurstTemplate = "Blacksmith/Burst";

// Builds the screen in the active scene.
void BuildBlacksmith();
// Registers the screen's templates and the builder as the "Blacksmith" scene. Call before the
// start-up registers its scenes, which keeps a builder already in place.
void RegisterBlacksmith();

}  // namespace blacksmith
