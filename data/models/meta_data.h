#pragma once
// The balance tables and switches the backend publishes as configuration: rush prices, renewal
// intervals, the game version, forge boosters, card and hero upgrade tables, store prices, news,
// matchmaking rank windows, the battle-grid layout and the current event. Filled by Refresh at
// every login; written only by the replies to its three requests.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/document.h"
#include "platform/savefile/date_time.h"

namespace Game::Backend::DataModels {

class MetaData {
 public:
  // A price or a reward in the four currencies.
  struct Currency {
    Currency() = default;
    Currency(int gold, int diamond, int heroExp, int playerExp)
        : Gold(gold), Diamond(diamond), HeroExp(heroExp), PlayerExp(playerExp) {}
    int Gold = 0;
    int Diamond = 0;
    int HeroExp = 0;
    int PlayerExp = 0;
    friend bool operator==(const Currency&, const Currency&) = default;
  };
  // The upgrade of a card from one stored level: its price and the copies it needs before the
  // rarity divider.
  struct CardUpgrade {
    CardUpgrade() = default;
    CardUpgrade(int gold, int diamond, int cardAmount) : Gold(gold), Diamond(diamond), AmountNeeded(cardAmount) {}
    int Gold = 0;
    int Diamond = 0;
    int AmountNeeded = 0;
  };
  struct ForgeBooster {
    ForgeBooster() = default;
    ForgeBooster(int intervalSeconds, int gold, int diamond)
        : Interval(std::chrono::seconds(intervalSeconds)), Price(gold, diamond, 0, 0) {}
    savefile::TimeSpan Interval{0};
    Currency Price;
  };
  struct GameNews {
    std::string Version;
    // One per language: English, Portuguese of Brazil, Spanish, Russian, German.
    std::vector<std::string> Descriptions;
  };
  struct RankWindow {
    int min = 0;
    int max = 0;
    friend bool operator==(const RankWindow&, const RankWindow&) = default;
  };

  // What a reader of the tables indexes by: stored card levels 0 to 29 and the four rarities.
  static constexpr int kCardLevels = 30;
  static constexpr int kRarities = 4;

  // Sends the property sets "HP_MP_UI" and "EVENT_TYPE" and the property "GENERAL_METADATA", in
  // this order and without waiting; `onRefresh` runs once the general property has been read.
  void Refresh(std::function<void()> onRefresh = {});

  // Reply handling, one per request. A set or property with errors is ignored.
  // The property set "HP_MP_UI": its record "UI" holds "isHorizontal".
  bool FromUiPropertySet(const backend::Document& set);
  // The property set "EVENT_TYPE": its record "EVENT" holds "eventName".
  bool FromEventPropertySet(const backend::Document& set);
  // The property "GENERAL_METADATA". Stops at the first missing required entry (what came
  // before keeps its new value) and then does not call back. Tables a reader would index out of
  // range are reported here, when they load.
  bool FromGeneralMetadata(const backend::Document& property, const std::function<void()>& onRefresh = {});

  bool IsHorizontalUI() const { return m_isHorizontalUI; }
  const std::string& EventType() const { return m_eventType; }
  float CaravanRushPricePerHour() const { return m_caravanRushPricePerHour; }
  float ForgeRushPricePerHour() const { return m_forgeRushPricePerHour; }
  int HalloweenRushPrice() const { return m_halloweenRushPrice; }
  savefile::TimeSpan CaravanRefreshInterval() const { return m_caravanRefreshInterval; }
  savefile::TimeSpan BattleRewardsRefreshInterval() const { return m_battleRewardsRefreshInterval; }
  savefile::TimeSpan StoreCardsRefreshInterval() const { return m_storeCardsRefreshInterval; }
  savefile::TimeSpan EventRefreshInterval() const { return m_eventRefreshInterval; }
  int GameVersion() const { return m_gameVersion; }
  const std::vector<ForgeBooster>& ForgeBoostersMetadata() const { return m_forgeBoosters; }
  const std::vector<CardUpgrade>& CardUpgrades() const { return m_cardUpgrades; }
  const std::vector<Currency>& HeroLevels() const { return m_heroLevels; }
  const std::vector<int>& CardAmountDivider() const { return m_cardAmountDivider; }
  const std::vector<int>& CardsStoreGoldCosts() const { return m_cardsStoreGoldCosts; }
  const std::vector<int>& CardsStoreDiamondCosts() const { return m_cardsStoreDiamondCosts; }
  GameNews GameNewsMetadata() const { return m_gameNews; }
  const std::vector<RankWindow>& RankRange() const { return m_rankRange; }

  // Guarded reads for the tables indexed by level, rarity or type: nothing, with a logged error,
  // when the table lacks the entry (or, for the divider, holds zero there).
  std::optional<CardUpgrade> CardUpgradeAt(int storedLevel) const;
  std::optional<int> CardAmountDividerAt(int rarity) const;
  std::optional<ForgeBooster> ForgeBoosterAt(int boosterType) const;
  std::optional<Currency> HeroLevelAt(int storedLevel) const;

 private:
  void ReportIncompleteTables() const;

  bool m_isHorizontalUI = false;
  std::string m_eventType;
  float m_caravanRushPricePerHour = 0;
  float m_forgeRushPricePerHour = 0;
  int m_halloweenRushPrice = 0;
  savefile::TimeSpan m_caravanRefreshInterval{0};
  savefile::TimeSpan m_battleRewardsRefreshInterval{0};
  savefile::TimeSpan m_storeCardsRefreshInterval{0};
  savefile::TimeSpan m_eventRefreshInterval{0};
  int m_gameVersion = 0;
  std::vector<ForgeBooster> m_forgeBoosters;
  std::vector<CardUpgrade> m_cardUpgrades;
  std::vector<Currency> m_heroLevels;
  std::vector<int> m_cardAmountDivider;
  std::vector<int> m_cardsStoreGoldCosts;
  std::vector<int> m_cardsStoreDiamondCosts;
  GameNews m_gameNews;
  std::vector<RankWindow> m_rankRange;
};

}  // namespace Game::Backend::DataModels
