#pragma once
// The store popup's template at "PopupModals/ShowStorePopup" (the popup service makes it):
//
//   ShowStorePopup                 StoreModal, StoreCards, StoreRewards; over the whole screen
//     Backdrop, Box, Title, CloseButton
//     Money: GoldLabel, DiamondLabel, KingdomLevelButton (LevelLabel, LevelBar)
//     ScrollView/Table             the sections, top to bottom:
//       CardsSection               CardsSubtitle (the countdown), Offer0..2 (ProductButton with
//                                  its ActionCard, GoldIcon, GoldCostLabel, DiamondIcon,
//                                  DiamondCostLabel, QuantityLabel)
//       GoldPacksSection           GoldPack0..2
//       DiamondPacksSection        DiamondPack0..5
//       PromoSection               PromoPack
//       RewardsSection             RewardButton (DailyReward, VideoAds, Particles, RewardLabel),
//                                  RewardsSubtitle
// Each pack carries GoldRewardLabel, DiamondRewardLabel and CostLabel.

#include <string>
#include <vector>

namespace shell {

// The gold packs as the service prices them: diamonds paid and base gold, pack by pack.
struct GoldPackTable {
  std::vector<int> costs;
  std::vector<int> rewards;
};

// Reads the gold-pack balance table (a list of {"diamond", "gold"}); an unreadable or malformed
// table is logged and gives no packs, which the store then hides.
GoldPackTable ReadGoldPacks(const std::string& path);

// The particle templates of a bought card, by rarity.
inline constexpr const char* kStorePurchaseParticles[] = {"Store/PurchaseCommon", "Store/PurchaseRare",
                                                          "Store/PurchaseUltraRare", "Store/PurchaseLegendary"};

// Registers the store's template, its gold packs read from the content folder's balance tables.
// Call once per world, after the card widgets' templates.
void RegisterStoreTemplate(const std::string& contentFolder);

}  // namespace shell
