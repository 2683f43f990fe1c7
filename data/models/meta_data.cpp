/*
 * Fills the balance tables from three independent backend replies and serves them through
 * range-checked reads. The two property sets each supply one value, while the general property
 * carries the prices, intervals and tables. Its parser stores values step by step in reading
 * order, then reports short or unusable tables, and calls back last. A short table does not fail
 * the parse, so code that indexes by level, rarity or type should use the guarded reads and handle
 * an empty result.
 */
#include "data/models/meta_data.h"

#include <string>

#include "data/section_reader.h"
#include "platform/backend/client.h"
#include "platform/engine/log.h"

namespace Game::Backend::DataModels {

void MetaData::Refresh(std::function<void()> onRefresh) {
  // Three requests at once; each reply is handled on its own, in whatever order they come.
  auto& client = backend::Client::Current();
  // Each callback captures this, so the model must outlive all three requests.
  client.GetPropertySet(backend::events::property_set::kHpMpUi, [this](const backend::Reply& reply) {
    if (!reply.hasErrors) FromUiPropertySet(reply.property);
  });
  client.GetPropertySet(backend::events::property_set::kEventType, [this](const backend::Reply& reply) {
    if (!reply.hasErrors) FromEventPropertySet(reply.property);
  });
  // The callback is tied to this reply alone: it may run before the interface and event replies
  // are in, and it does not run when this reply has errors or fails to parse.
  client.GetProperty(backend::events::property::kGeneralMetadata, [this, onRefresh = std::move(onRefresh)](const backend::Reply& reply) {
    if (!reply.hasErrors) FromGeneralMetadata(reply.property, onRefresh);
  });
}

bool MetaData::FromUiPropertySet(const backend::Document& set) {
  SectionReader in("MetaData", backend::events::property_set::kHpMpUi);
  auto ui = in.Section(set, "UI");
  if (!ui) return false;
  auto horizontal = in.Bool(*ui, "isHorizontal");
  if (!horizontal) return false;
  m_isHorizontalUI = *horizontal;
  return true;
}

bool MetaData::FromEventPropertySet(const backend::Document& set) {
  SectionReader in("MetaData", backend::events::property_set::kEventType);
  auto event = in.Section(set, "EVENT");
  if (!event) return false;
  auto name = in.Text(*event, "eventName");
  if (!name) return false;
  m_eventType = *name;
  return true;
}

// The order of the reads matters on failure: entries before the bad one are already replaced,
// those after it keep their old values.
bool MetaData::FromGeneralMetadata(const backend::Document& p, const std::function<void()>& onRefresh) {
  SectionReader in("MetaData", backend::events::property::kGeneralMetadata);

  auto caravanRush = in.Float(p, "caravanRushHourPrice");
  if (!caravanRush) return false;
  m_caravanRushPricePerHour = *caravanRush;
  auto forgeRush = in.Float(p, "forgeRushHourPrice");
  if (!forgeRush) return false;
  m_forgeRushPricePerHour = *forgeRush;
  auto halloween = in.Int(p, "halloweenRushPrice");
  if (!halloween) return false;
  m_halloweenRushPrice = *halloween;

  auto caravanInterval = in.Seconds(p, "caravanRefreshInterval");
  if (!caravanInterval) return false;
  m_caravanRefreshInterval = *caravanInterval;
  // Read in days, while the other three intervals are read in seconds.
  auto rewardsInterval = in.Days(p, "battleRewardsRefreshInterval");
  if (!rewardsInterval) return false;
  m_battleRewardsRefreshInterval = *rewardsInterval;
  auto storeInterval = in.Seconds(p, "storeCardsRefreshInterval");
  if (!storeInterval) return false;
  m_storeCardsRefreshInterval = *storeInterval;
  auto eventInterval = in.Seconds(p, "eventRefreshInterval");
  if (!eventInterval) return false;
  m_eventRefreshInterval = *eventInterval;

  auto version = in.Int(p, "gameVersion");
  if (!version) return false;
  m_gameVersion = *version;

  // Each list is read whole before it replaces the old one, so a malformed element leaves the
  // previous table in place instead of a half-filled one.
  auto boosterRecords = in.Records(p, "forgeBoosters");
  if (!boosterRecords) return false;
  std::vector<ForgeBooster> boosters;
  // The position in the list is the booster type that ForgeBoosterAt takes, so the received order
  // must be kept.
  for (const auto& e : *boosterRecords) {
    auto interval = in.Int(e, "interval");
    if (!interval) return false;
    auto price = in.Record(e, "price");
    if (!price) return false;
    auto gold = in.Int(*price, "gold");
    if (!gold) return false;
    auto diamond = in.Int(*price, "diamond");
    if (!diamond) return false;
    // The interval goes in as plain seconds; the constructor turns it into a time span and sets
    // both experience parts of the price to 0.
    boosters.emplace_back(*interval, *gold, *diamond);
  }
  m_forgeBoosters = std::move(boosters);

  auto levelRecords = in.Records(p, "cardLevels");
  if (!levelRecords) return false;
  std::vector<CardUpgrade> upgrades;
  // Entry i is the upgrade from stored level i, so the first one serves a card at level 0.
  for (const auto& e : *levelRecords) {
    auto gold = in.Int(e, "gold");
    if (!gold) return false;
    auto diamond = in.Int(e, "diamond");
    if (!diamond) return false;
    auto amount = in.Int(e, "cardAmount");
    if (!amount) return false;
    upgrades.emplace_back(*gold, *diamond, *amount);
  }
  m_cardUpgrades = std::move(upgrades);

  auto heroRecords = in.Records(p, "heroLevels");
  if (!heroRecords) return false;
  std::vector<Currency> heroLevels;
  for (const auto& e : *heroRecords) {
    auto gold = in.Int(e, "gold");
    if (!gold) return false;
    auto diamond = in.Int(e, "diamond");
    if (!diamond) return false;
    auto heroExp = in.Int(e, "heroExp");
    if (!heroExp) return false;
    // The one amount here with a fallback of 0; the result is still tested, as for the required
    // ones.
    auto playerExp = in.IntOr(e, "playerExp", 0);
    if (!playerExp) return false;
    heroLevels.emplace_back(*gold, *diamond, *heroExp, *playerExp);
  }
  m_heroLevels = std::move(heroLevels);

  // Indexed by rarity. A zero is accepted here, then logged by ReportIncompleteTables and refused
  // by CardAmountDividerAt.
  auto dividers = in.IntList(p, "cardAmountDividerByRarity");
  if (!dividers) return false;
  m_cardAmountDivider = std::move(*dividers);

  auto costs = in.Record(p, "cardsStoreCostsByRarity");
  if (!costs) return false;
  auto goldCosts = in.IntList(*costs, "goldCosts");
  if (!goldCosts) return false;
  // Stored before the diamond costs are read, so a malformed diamond list leaves new gold costs
  // beside the old diamond ones.
  m_cardsStoreGoldCosts = std::move(*goldCosts);
  auto diamondCosts = in.IntList(*costs, "diamondCosts");
  if (!diamondCosts) return false;
  m_cardsStoreDiamondCosts = std::move(*diamondCosts);

  // Optional: without this entry the earlier news stays. When present, it must be complete or the
  // parse fails.
  if (p.Has("news")) {
    auto news = in.Record(p, "news");
    if (!news) return false;
    auto newsVersion = in.Text(*news, "version");
    if (!newsVersion) return false;
    auto descriptions = in.TextList(*news, "descriptions");
    if (!descriptions) return false;
    m_gameNews = GameNews{std::move(*newsVersion), std::move(*descriptions)};
  }

  // Also optional, with the same rule: no entry keeps the earlier windows, and one malformed
  // window rejects the new list.
  if (p.Has("rankRange")) {
    auto windows = in.Records(p, "rankRange");
    if (!windows) return false;
    std::vector<RankWindow> ranks;
    for (const auto& e : *windows) {
      auto min = in.Int(e, "min");
      if (!min) return false;
      auto max = in.Int(e, "max");
      if (!max) return false;
      ranks.push_back({*min, *max});
    }
    m_rankRange = std::move(ranks);
  }

  // Has to follow the last table, since it checks the members rather than the property.
  ReportIncompleteTables();
  // Runs last so that the callback sees the finished tables. The test is needed because calling an
  // empty std::function throws.
  if (onRefresh) onRefresh();
  return true;
}

// Logs and changes nothing. It looks at the tables as they now stand, so an optional list kept
// from an earlier reply is checked again.
void MetaData::ReportIncompleteTables() const {
  auto report = [](const std::string& what) { engine::Log::Error("MetaData: the balance tables " + what); };
  // With 28 entries this logs 28 of 30; a longer table passes without a message.
  if (static_cast<int>(m_cardUpgrades.size()) < kCardLevels)
    report("hold " + std::to_string(m_cardUpgrades.size()) + " card levels of the " + std::to_string(kCardLevels) +
           " a card may reach");
  if (static_cast<int>(m_cardAmountDivider.size()) < kRarities)
    report("hold " + std::to_string(m_cardAmountDivider.size()) + " card-amount dividers of the " +
           std::to_string(kRarities) + " rarities");
  // Walks the entries actually received, so a short list is still searched for zeros.
  for (std::size_t i = 0; i < m_cardAmountDivider.size(); ++i)
    if (m_cardAmountDivider[i] == 0) report("hold a zero card-amount divider for rarity " + std::to_string(i));
  if (static_cast<int>(m_cardsStoreGoldCosts.size()) < kRarities)
    report("hold " + std::to_string(m_cardsStoreGoldCosts.size()) + " store gold costs of the " +
           std::to_string(kRarities) + " rarities");
  if (static_cast<int>(m_cardsStoreDiamondCosts.size()) < kRarities)
    report("hold " + std::to_string(m_cardsStoreDiamondCosts.size()) + " store diamond costs of the " +
           std::to_string(kRarities) + " rarities");
  if (m_heroLevels.empty()) report("hold no hero levels");
  if (m_forgeBoosters.empty()) report("hold no forge boosters");
  if (m_rankRange.empty()) report("hold no rank windows");
  // Equal bounds pass, as such a window still holds one rank: 5 to 5 is accepted, 6 to 5 is
  // reported.
  for (std::size_t i = 0; i < m_rankRange.size(); ++i)
    if (m_rankRange[i].min > m_rankRange[i].max) report("hold an empty rank window at " + std::to_string(i));
}

// With 30 entries, levels 0 to 29 get an upgrade; 30 or -1 is logged and returns nothing. The
// result is a copy, so it stays valid when a later reply replaces the table.
std::optional<MetaData::CardUpgrade> MetaData::CardUpgradeAt(int storedLevel) const {
  if (storedLevel < 0 || storedLevel >= static_cast<int>(m_cardUpgrades.size())) {
    engine::Log::Error("MetaData: no card upgrade for stored level " + std::to_string(storedLevel));
    return std::nullopt;
  }
  return m_cardUpgrades[static_cast<std::size_t>(storedLevel)];
}

std::optional<int> MetaData::CardAmountDividerAt(int rarity) const {
  if (rarity < 0 || rarity >= static_cast<int>(m_cardAmountDivider.size())) {
    engine::Log::Error("MetaData: no card-amount divider for rarity " + std::to_string(rarity));
    return std::nullopt;
  }
  const int divider = m_cardAmountDivider[static_cast<std::size_t>(rarity)];
  // Refused so that a caller may divide by any value it receives. Negative dividers are not
  // filtered.
  if (divider == 0) {
    engine::Log::Error("MetaData: the card-amount divider for rarity " + std::to_string(rarity) + " is zero");
    return std::nullopt;
  }
  return divider;
}

std::optional<MetaData::ForgeBooster> MetaData::ForgeBoosterAt(int boosterType) const {
  if (boosterType < 0 || boosterType >= static_cast<int>(m_forgeBoosters.size())) {
    engine::Log::Error("MetaData: no forge booster of type " + std::to_string(boosterType));
    return std::nullopt;
  }
  return m_forgeBoosters[static_cast<std::size_t>(boosterType)];
}

// The bound is the number of entries received, not a fixed cap: a table of 10 serves stored levels
// 0 to 9.
std::optional<MetaData::Currency> MetaData::HeroLevelAt(int storedLevel) const {
  if (storedLevel < 0 || storedLevel >= static_cast<int>(m_heroLevels.size())) {
    engine::Log::Error("MetaData: no hero upgrade for stored level " + std::to_string(storedLevel));
    return std::nullopt;
  }
  return m_heroLevels[static_cast<std::size_t>(storedLevel)];
}

}  // namespace Game::Backend::DataModels
