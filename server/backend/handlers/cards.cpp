// "IMPROVE_CARDS": a card's step to its next level, sent by the card popup and the blacksmith's
// upgrade list. The service prices and checks it from its own tables, as for a hero: the copies
// the step needs (the card-level row's "cardAmount" divided by the rarity's divider, rounded up)
// come out of those beyond the four a deck may hold, and the price is the row's gold, or its
// diamonds at stored levels 8, 18 and 28.

#include <algorithm>
#include <limits>
#include <string>

#include "platform/backend/event_keys.h"
#include "server/backend/collection_rules.h"
#include "server/backend/handlers.h"

namespace server {

namespace {

using backend::Json;
namespace events = backend::events;
namespace attribute = backend::events::attribute;
namespace section = backend::events::section;

// A card's last stored level (shown as 30): there is no step above it.
constexpr std::int64_t kLastCardLevel = 29;
// The player experience a card's step gives.
constexpr std::int64_t kUpgradePlayerExp = 1;
constexpr std::string_view kRarities[] = {"Common", "Rare", "UltraRare", "Legendary"};

bool PaidInDiamonds(std::int64_t level) { return level == 8 || level == 18 || level == 28; }

// The copies the step from `level` needs for a card of that rarity; nothing when the tables lack
// the row or the divider.
std::optional<std::int64_t> CopiesNeeded(const Content& content, const Json& row, const Json& model) {
  const Json rarity = model.value("rarity", Json());
  const auto found = std::find(std::begin(kRarities), std::end(kRarities),
                               rarity.is_string() ? rarity.get<std::string>() : std::string());
  if (found == std::end(kRarities)) return std::nullopt;
  const Json& dividers = content.generalMetadata.value("cardAmountDividerByRarity", Json());
  const auto index = static_cast<std::size_t>(found - std::begin(kRarities));
  if (!dividers.is_array() || index >= dividers.size() || !dividers[index].is_number_integer()) return std::nullopt;
  const std::int64_t divider = dividers[index].get<std::int64_t>();
  const std::int64_t amount = WholeOr(row, "cardAmount", -1);
  if (divider <= 0 || amount < 0) return std::nullopt;
  return (amount + divider - 1) / divider;
}

EventResult ImproveCards(EventContext& ctx) {
  if (auto why = UnexpectedAttribute(ctx.attributes, {attribute::kCardId})) return Refuse(*why);
  if (!ctx.attributes.IsInteger(attribute::kCardId)) return Refuse("\"cardId\" must be a whole number");
  const std::int64_t cardId = *ctx.attributes.GetInt(attribute::kCardId);
  auto stored = ctx.player.Section(section::kDeck);
  if (!stored || !stored->is_object()) return Refuse("the player has no deck section yet");
  Json deck = collection::DeckSectionInShape(std::move(*stored));
  if (!deck.value("allCards", Json()).is_array()) return Refuse("the player's deck section holds no list of cards");
  Json& all = deck["allCards"];
  auto card = std::find_if(all.begin(), all.end(), [&](const Json& c) { return WholeOr(c, "cardID", -1) == cardId; });
  const std::int64_t copies = card == all.end() ? 0 : WholeOr(*card, "amount", 0);
  if (copies <= 0) return Refuse("the player does not own card " + std::to_string(cardId));
  auto model = cardId > 0 && cardId <= std::numeric_limits<int>::max() ? ctx.content.cardModels.find(static_cast<int>(cardId))
                                                                       : ctx.content.cardModels.end();
  if (model == ctx.content.cardModels.end()) return Refuse("card " + std::to_string(cardId) + " has no definition");
  if (deck.contains("levels") && !deck["levels"].is_array()) return Refuse("the player's card levels are not a list");

  // A card without a level entry stands at level 0, as the client reads it.
  if (!deck.contains("levels")) deck["levels"] = Json::array();
  Json& levels = deck["levels"];
  auto entry = std::find_if(levels.begin(), levels.end(),
                            [&](const Json& l) { return l.is_object() && WholeOr(l, "cardID", -1) == cardId; });
  const std::int64_t level = entry == levels.end() ? 0 : WholeOr(*entry, "level", -1);
  if (level < 0) return Refuse("card " + std::to_string(cardId) + "'s stored level is not a whole number of 0 or more");
  if (level >= kLastCardLevel) return Refuse("card " + std::to_string(cardId) + " is at the last level");
  const Json& table = ctx.content.generalMetadata.value("cardLevels", Json());
  const Json row = table.is_array() && static_cast<std::size_t>(level) < table.size()
                       ? table[static_cast<std::size_t>(level)]
                       : Json();
  const auto needed = CopiesNeeded(ctx.content, row, model->second);
  const std::string_view currency = PaidInDiamonds(level) ? attribute::kDiamond : attribute::kGold;
  const std::int64_t price = WholeOr(row, currency, -1);
  if (!needed || price < 0) return Refuse("the balance tables hold no card level row " + std::to_string(level));

  // The first four copies stay: they are what a deck may hold of the card.
  const std::int64_t spare = std::max<std::int64_t>(0, copies - collection::kMostCopiesInADeck);
  if (spare < *needed)
    return Refuse("level " + std::to_string(level + 2) + " of card " + std::to_string(cardId) + " needs " +
                  std::to_string(*needed) + " spare copies; the player has " + std::to_string(spare));
  auto balance = ctx.player.Section(section::kBalance);
  if (!balance || !balance->is_object()) return Refuse("the player has no balance yet");
  if (auto refusal = PayForUpgrade(*balance, currency, price, kUpgradePlayerExp)) return Refuse(*refusal);

  (*card)["amount"] = copies - *needed;
  if (entry == levels.end()) levels.push_back({{"cardID", cardId}, {"level", level + 1}});
  else (*entry)["level"] = level + 1;

  ctx.player.SetSection(section::kBalance, *balance);
  ctx.player.SetSection(section::kDeck, deck);
  ctx.scriptData[section::kDeck] = std::move(deck);
  ctx.scriptData[section::kBalance] = BalanceReply(*balance);
  return Accept();
}

}  // namespace

void RegisterCardHandlers(HandlerRegistry& registry) { registry.Register(events::kImproveCards, ImproveCards); }

}  // namespace server
