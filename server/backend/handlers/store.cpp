// The store's events: "PURCHASE_CARDS" (a card offer), the renewal of the offers when the store
// section is read after its interval, "PURCHASE_STARTERPACK" (the starter pack's confirmation)
// and "STORE_PURCHASE" (the report that follows an in-app purchase). Every price and every number
// of copies is the service's own: an offer is priced by its card's rarity and currency from the
// balance tables and its copies follow the player level the service computes, so the client's
// "quantity" is only checked against it.

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "platform/backend/event_keys.h"
#include "server/backend/collection_rules.h"
#include "server/backend/handlers.h"

namespace server {

namespace {

using backend::Json;
namespace events = backend::events;
namespace attribute = backend::events::attribute;
namespace section = backend::events::section;

constexpr int kOfferCount = 3;
// The first store's layout, kept by every renewal: two offers in gold, the last in diamonds.
constexpr bool kOfferInGold[kOfferCount] = {true, true, false};
// The report's texts are the client's own words; longer ones are not a report.
constexpr std::size_t kMaxReportText = 64;

constexpr std::string_view kRarities[] = {"Common", "Rare", "UltraRare", "Legendary"};

// The card's rarity as an index of the per-rarity tables; nothing for a card without a definition
// of a known rarity.
std::optional<std::size_t> RarityOf(const Content& content, std::int64_t cardId) {
  if (cardId <= 0 || cardId > std::numeric_limits<int>::max()) return std::nullopt;
  auto model = content.cardModels.find(static_cast<int>(cardId));
  if (model == content.cardModels.end()) return std::nullopt;
  const Json rarity = model->second.value("rarity", Json());
  for (std::size_t i = 0; i < std::size(kRarities); ++i)
    if (rarity.is_string() && rarity.get<std::string>() == kRarities[i]) return i;
  return std::nullopt;
}

// The copies an offer sells at the player's level: the level halved for a common card, divided by
// 5, 10 and 15 for the rarer ones, rounded down, and one more.
std::int64_t CopiesAt(int playerLevel, std::size_t rarity) {
  switch (rarity) {
    case 0: return playerLevel / 2 + 1;
    case 1: return playerLevel / 5 + 1;
    case 2: return playerLevel / 10 + 1;
    default: return playerLevel / 15 + 1;
  }
}

std::int64_t StoreInterval(const Content& content) {
  const Json v = content.generalMetadata.value("storeCardsRefreshInterval", Json());
  return v.is_number() ? static_cast<std::int64_t>(v.get<double>()) : 0;
}

bool StoreDue(const Content& content, const Json& store, std::int64_t now) {
  const std::int64_t interval = StoreInterval(content);
  if (interval <= 0) return false;
  const Json last = store.is_object() ? store.value("cardsLastRefresh", Json()) : Json();
  const auto at = last.is_string() ? ParseIsoTime(last.get<std::string>()) : std::nullopt;
  // A time the service cannot read is renewed: the offers then run from a time it wrote itself.
  return !at || now - *at >= interval;
}

// Three offers of distinct cards drawn from every card that is not blocked.
Json DrawOffers(const Content& content, RandomSource& random) {
  std::vector<int> pool;
  for (auto& [id, model] : content.cardModels)
    if (model.value("isBlocked", false) != true && RarityOf(content, id)) pool.push_back(id);
  Json slots = Json::array();
  for (int i = 0; i < kOfferCount && !pool.empty(); ++i) {
    const int at = random.Below(static_cast<int>(pool.size()));
    slots.push_back({{"cardID", pool[static_cast<std::size_t>(at)]}, {"isActive", true}, {"isGold", kOfferInGold[i]}});
    pool.erase(pool.begin() + at);
  }
  return slots;
}

std::optional<Json> ReadSection(PlayerStore& player, std::string_view name, std::string* why) {
  auto found = player.Section(name);
  if (!found || !found->is_object()) {
    *why = "the player has no " + std::string(name) + " section yet";
    return std::nullopt;
  }
  return found;
}

// The deck section in the shape the handlers change, with its list of owned cards.
std::optional<Json> ReadDeck(PlayerStore& player, std::string* why) {
  auto deck = ReadSection(player, section::kDeck, why);
  if (!deck) return std::nullopt;
  Json shaped = collection::DeckSectionInShape(std::move(*deck));
  if (!shaped.value("allCards", Json()).is_array()) {
    *why = "the player's deck section holds no list of cards";
    return std::nullopt;
  }
  return shaped;
}

// Adds copies of a card to the owned cards; false (nothing changed) when the count would not fit.
bool AddCopies(Json& deck, std::int64_t cardId, std::int64_t copies) {
  Json& all = deck["allCards"];
  for (Json& card : all)
    if (WholeOr(card, "cardID", -1) == cardId) {
      const std::int64_t held = std::max<std::int64_t>(0, WholeOr(card, "amount", 0));
      if (copies > kMaxBalance - held) return false;
      card["amount"] = held + copies;
      return true;
    }
  all.push_back({{"cardID", cardId}, {"amount", copies}});
  return true;
}

bool OwnsHero(const Json& heroes, std::int64_t heroId) {
  const Json& all = heroes["allHeroes"];
  return std::any_of(all.begin(), all.end(), [&](const Json& h) { return WholeOr(h, "heroID", -1) == heroId; });
}

// Gives the hero at level 0, as a purchase in the tavern does, and takes it out of the caravan's
// offers. Nothing when it is owned already.
void GiveHero(Json& heroes, Json& caravan, std::int64_t heroId) {
  if (OwnsHero(heroes, heroId)) return;
  // Appended, so the indexes the team and the client hold keep naming the same heroes.
  heroes["allHeroes"].push_back({{"heroID", heroId}});
  if (!heroes.value("levels", Json()).is_array()) heroes["levels"] = Json::array();
  Json& levels = heroes["levels"];
  levels.erase(std::remove_if(levels.begin(), levels.end(),
                              [&](const Json& l) { return WholeOr(l, "heroID", -1) == heroId; }),
               levels.end());
  levels.push_back({{"heroID", heroId}, {"level", 0}});
  if (caravan.value("slots", Json()).is_array())
    for (Json& slot : caravan["slots"])
      if (slot.is_object() && WholeOr(slot, "heroID", -1) == heroId) slot["isActive"] = false;
}

struct StarterSections {
  Json heroes, caravan, deck;
};

std::optional<StarterSections> ReadStarterSections(PlayerStore& player, std::string* why) {
  auto heroes = ReadSection(player, section::kHeroes, why);
  if (!heroes) return std::nullopt;
  if (!heroes->value("allHeroes", Json()).is_array()) {
    *why = "the player's heroes section holds no list of heroes";
    return std::nullopt;
  }
  auto caravan = ReadSection(player, section::kCaravan, why);
  if (!caravan) return std::nullopt;
  auto deck = ReadDeck(player, why);
  if (!deck) return std::nullopt;
  return StarterSections{std::move(*heroes), std::move(*caravan), std::move(*deck)};
}

// Makes sure the player holds the starter pack's hero and card; a card already owned is left as
// it is, so this gives nothing more however often it runs.
void HoldStarterGoods(StarterSections& s, const StarterPackGoods& pack) {
  GiveHero(s.heroes, s.caravan, pack.heroID);
  const Json& all = s.deck["allCards"];
  const bool ownsCard = std::any_of(all.begin(), all.end(), [&](const Json& c) {
    return WholeOr(c, "cardID", -1) == pack.cardID && WholeOr(c, "amount", 0) > 0;
  });
  if (!ownsCard) AddCopies(s.deck, pack.cardID, 1);
}

void WriteStarterSections(PlayerStore& player, const StarterSections& s) {
  player.SetSection(section::kHeroes, s.heroes);
  player.SetSection(section::kCaravan, s.caravan);
  player.SetSection(section::kDeck, s.deck);
}

void AnswerStarterSections(Json& scriptData, StarterSections&& s) {
  scriptData[section::kHeroes] = std::move(s.heroes);
  scriptData[section::kCaravan] = std::move(s.caravan);
  scriptData[section::kDeck] = std::move(s.deck);
}

EventResult PurchaseCards(EventContext& ctx) {
  if (auto why = UnexpectedAttribute(ctx.attributes, {attribute::kSlotIndex, attribute::kQuantity})) return Refuse(*why);
  if (!ctx.attributes.IsInteger(attribute::kSlotIndex) || !ctx.attributes.IsInteger(attribute::kQuantity))
    return Refuse("\"slotIndex\" and \"quantity\" must be whole numbers");
  const std::int64_t slotIndex = *ctx.attributes.GetInt(attribute::kSlotIndex);
  const std::int64_t quantity = *ctx.attributes.GetInt(attribute::kQuantity);
  std::string why;
  auto store = ReadSection(ctx.player, section::kStore, &why);
  if (!store) return Refuse(why);
  Json& slots = (*store)["slots"];
  if (!slots.is_array() || slotIndex < 0 || slotIndex >= static_cast<std::int64_t>(slots.size()))
    return Refuse("the store has no offer " + std::to_string(slotIndex));
  Json& slot = slots[static_cast<std::size_t>(slotIndex)];
  if (!slot.is_object() || slot.value("isActive", false) != true)
    return Refuse("offer " + std::to_string(slotIndex) + " was bought already");
  const std::int64_t cardId = WholeOr(slot, "cardID", -1);
  const auto rarity = RarityOf(ctx.content, cardId);
  if (!rarity) return Refuse("offer " + std::to_string(slotIndex) + " names no card of a known rarity");
  const bool inGold = slot.value("isGold", false) == true;
  const Json& costs = ctx.content.generalMetadata.value("cardsStoreCostsByRarity", Json());
  const Json& prices = costs.is_object() ? costs.value(inGold ? "goldCosts" : "diamondCosts", Json()) : Json();
  if (!prices.is_array() || *rarity >= prices.size() || !prices[*rarity].is_number_integer() ||
      prices[*rarity].get<std::int64_t>() < 0)
    return Refuse("the balance tables price no store card of that rarity");
  const std::int64_t price = prices[*rarity].get<std::int64_t>();
  auto balance = ReadSection(ctx.player, section::kBalance, &why);
  if (!balance) return Refuse(why);
  const int level = ctx.content.PlayerLevel(WholeOr(*balance, events::reply::kPlayerExp, 0));
  const std::int64_t copies = CopiesAt(level, *rarity);
  if (quantity != copies)
    return Refuse("offer " + std::to_string(slotIndex) + " sells " + std::to_string(copies) + " copies at level " +
                  std::to_string(level) + ", not " + std::to_string(quantity));
  const std::string_view currency = inGold ? attribute::kGold : attribute::kDiamond;
  const std::int64_t held = WholeOr(*balance, currency, 0);
  if (held < price)
    return Refuse("offer " + std::to_string(slotIndex) + " costs " + std::to_string(price) + " " +
                  std::string(currency) + "; the player holds " + std::to_string(held));
  auto deck = ReadDeck(ctx.player, &why);
  if (!deck) return Refuse(why);
  if (!AddCopies(*deck, cardId, copies)) return Refuse("the copies of card " + std::to_string(cardId) + " would overflow");

  (*balance)[currency] = held - price;
  slot["isActive"] = false;
  ctx.player.SetSection(section::kBalance, *balance);
  ctx.player.SetSection(section::kStore, *store);
  ctx.player.SetSection(section::kDeck, *deck);
  ctx.scriptData[section::kStore] = std::move(*store);
  ctx.scriptData[section::kDeck] = std::move(*deck);
  ctx.scriptData[section::kBalance] = BalanceReply(*balance);
  return Accept();
}

EventResult PurchaseStarterPack(EventContext& ctx) {
  if (auto why = UnexpectedAttribute(ctx.attributes, {attribute::kHeroId, attribute::kCardId})) return Refuse(*why);
  if (!ctx.attributes.IsInteger(attribute::kHeroId) || !ctx.attributes.IsInteger(attribute::kCardId))
    return Refuse("\"heroId\" and \"cardId\" must be whole numbers");
  const std::int64_t heroId = *ctx.attributes.GetInt(attribute::kHeroId);
  const std::int64_t cardId = *ctx.attributes.GetInt(attribute::kCardId);
  // The purchase is the service's own record of a verified receipt, never the client's word.
  const StarterPackGoods* bought = nullptr;
  for (const StarterPackGoods& pack : ctx.content.starterPacks) {
    auto st = ctx.db.Prepare("SELECT 1 FROM purchases WHERE account_id = ? AND product_id = ? LIMIT 1");
    st.Bind(1, ctx.accountId).Bind(2, pack.productId);
    if (st.Step()) {
      bought = &pack;
      if (pack.heroID == heroId && pack.cardID == cardId) break;
    }
  }
  if (!bought) return Refuse("the player has not bought a starter pack");
  if (bought->heroID != heroId || bought->cardID != cardId)
    return Refuse("the starter pack holds hero " + std::to_string(bought->heroID) + " and card " +
                  std::to_string(bought->cardID) + ", not hero " + std::to_string(heroId) + " and card " +
                  std::to_string(cardId));
  std::string why;
  auto sections = ReadStarterSections(ctx.player, &why);
  if (!sections) return Refuse(why);
  // The receipt gave the goods; a purchase made before receipts carried them gets them here, once.
  const Json before = Json::array({sections->heroes, sections->caravan, sections->deck});
  HoldStarterGoods(*sections, *bought);
  if (before != Json::array({sections->heroes, sections->caravan, sections->deck}))
    WriteStarterSections(ctx.player, *sections);
  AnswerStarterSections(ctx.scriptData, std::move(*sections));
  return Accept();
}

EventResult StorePurchase(EventContext& ctx) {
  constexpr std::string_view texts[] = {attribute::kPrice,         attribute::kCardsAverageLevel,
                                        attribute::kHeroesAverageLevel, attribute::kItemShortCode,
                                        attribute::kCurrentScreen, attribute::kAgeRange};
  if (auto why = UnexpectedAttribute(ctx.attributes,
                                     {attribute::kPrice, attribute::kCardsAverageLevel, attribute::kHeroesAverageLevel,
                                      attribute::kPlayerRank, attribute::kItemShortCode, attribute::kCurrentScreen,
                                      attribute::kAgeRange}))
    return Refuse(*why);
  Json report = Json::object();
  for (std::string_view name : texts) {
    if (!ctx.attributes.IsText(name)) return Refuse("\"" + std::string(name) + "\" must be a text");
    const std::string text = *ctx.attributes.GetText(name);
    if (text.size() > kMaxReportText)
      return Refuse("\"" + std::string(name) + "\" is longer than " + std::to_string(kMaxReportText) + " characters");
    report[name] = text;
  }
  if (!ctx.attributes.IsInteger(attribute::kPlayerRank)) return Refuse("\"playerRank\" must be a whole number");
  report[attribute::kPlayerRank] = *ctx.attributes.GetInt(attribute::kPlayerRank);
  // One report a verified purchase: the table grows with the sales, never with what a client
  // sends on its own.
  auto counts = ctx.db.Prepare(
      "SELECT (SELECT COUNT(*) FROM purchases WHERE account_id = ?), (SELECT COUNT(*) FROM sales_reports WHERE account_id = ?)");
  counts.Bind(1, ctx.accountId).Bind(2, ctx.accountId);
  if (!counts.Step() || counts.Int(1) >= counts.Int(0)) return Refuse("no purchase of the player is left to report");
  // Kept for the sales figures only: what a purchase credits, its receipt credited already.
  auto st = ctx.db.Prepare("INSERT INTO sales_reports (account_id, item_short_code, report, created) VALUES (?, ?, ?, ?)");
  st.Bind(1, ctx.accountId).Bind(2, report[attribute::kItemShortCode].get<std::string>())
      .Bind(3, backend::SafeDump(report)).Bind(4, ctx.now).Run();
  return Accept();
}

}  // namespace

bool StoreRenewalDue(const EventContext& ctx, PlayerStore& player) {
  auto store = player.Section(section::kStore);
  return store && store->is_object() && StoreDue(ctx.content, *store, ctx.now);
}

std::optional<Json> FreshStore(const EventContext& ctx, PlayerStore& player) {
  auto store = player.Section(section::kStore);
  if (!store || !store->is_object() || !StoreDue(ctx.content, *store, ctx.now)) return store;
  if (!ctx.random || !player.CanWrite()) return store;  // the caller serves it on the writer first
  (*store)["slots"] = DrawOffers(ctx.content, *ctx.random);
  (*store)["cardsLastRefresh"] = IsoTime(ctx.now);
  player.SetSection(section::kStore, *store);
  return store;
}

std::optional<std::string> GrantStarterPackGoods(PlayerStore& player, const StarterPackGoods& pack, Json& scriptData) {
  std::string why;
  auto sections = ReadStarterSections(player, &why);
  if (!sections) return why;
  GiveHero(sections->heroes, sections->caravan, pack.heroID);
  if (!AddCopies(sections->deck, pack.cardID, 1)) return "the copies of card " + std::to_string(pack.cardID) + " would overflow";
  WriteStarterSections(player, *sections);
  AnswerStarterSections(scriptData, std::move(*sections));
  return std::nullopt;
}

void RegisterStoreHandlers(HandlerRegistry& registry) {
  registry.Register(events::kPurchaseCards, PurchaseCards);
  registry.Register(events::kPurchaseStarterPack, PurchaseStarterPack);
  registry.Register(events::kStorePurchase, StorePurchase);
}

}  // namespace server
