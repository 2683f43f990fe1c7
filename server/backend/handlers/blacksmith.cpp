// "UNLOCK_FORGE", "PURCHASE_FORGE_BOOSTER", "RUSH_FORGE" and "COLLECT_FORGE_BOOSTER": the
// blacksmith's five forges. The service keeps every term itself: the unlock prices and ranks of
// its tables against the rank its own stars give, the booster prices, the job's end by its clock,
// the rush price by the hours its clock leaves, and the cards drawn from its own random source. A
// video booster is paid only with a finished view the ad network told of (workshops.h).

#include <algorithm>
#include <string>

#include "platform/backend/event_keys.h"
#include "server/backend/ad_notice.h"
#include "server/backend/handlers.h"
#include "server/backend/workshops.h"

namespace server {

namespace {

using backend::Json;
namespace events = backend::events;
namespace attribute = backend::events::attribute;
namespace section = backend::events::section;

// "video" travels as a text, not a JSON boolean, so its two accepted spellings are compared
// exactly.
constexpr std::string_view kTrue = "true";
constexpr std::string_view kFalse = "false";

// Names a forge in refusal texts by its index counted from 0, so the first one reads "forge 0".
std::string Forge(std::int64_t index) { return "forge " + std::to_string(index); }

// What every forge handler reads first: the forge named by "forgeIndex" in a blacksmith section
// the handlers can change, and the balance.
struct Workshop {
  Json blacksmith;
  Json balance;
  std::int64_t index = 0;
  // Returns a reference into "blacksmith", so a change made through it is a change to the section.
  // Keep moves that section away, so no forge reference may be used after it.
  Json& forge() { return blacksmith["forges"][static_cast<std::size_t>(index)]; }
};

// Checks in order the attribute names, the index, the blacksmith section and the balance, and
// stops at the first problem with its text in "why". It writes nothing to the player, so a handler
// can refuse on an empty result with nothing to undo.
std::optional<Workshop> ReadWorkshop(EventContext& ctx, std::initializer_list<std::string_view> attributes,
                                     std::string* why) {
  if (auto unexpected = UnexpectedAttribute(ctx.attributes, attributes)) {
    *why = *unexpected;
    return std::nullopt;
  }
  if (!ctx.attributes.IsInteger(attribute::kForgeIndex)) {
    *why = "\"forgeIndex\" must be a whole number";
    return std::nullopt;
  }
  Workshop w;
  w.index = *ctx.attributes.GetInt(attribute::kForgeIndex);
  // The range is checked before forge() casts the index to an unsigned size, where -1 would become
  // a huge position.
  if (w.index < 0 || w.index >= static_cast<std::int64_t>(workshops::kForges)) {
    *why = "\"forgeIndex\" must be 0 to 4";
    return std::nullopt;
  }
  auto blacksmith = ctx.player.Section(section::kBlacksmith);
  if (!blacksmith) {
    *why = "the player has no blacksmith section yet";
    return std::nullopt;
  }
  // The handlers index "forges" and read a forge's fields without checks of their own, so a
  // malformed section has to be turned away here.
  if (auto problem = workshops::BlacksmithProblem(ctx.content.workshops, *blacksmith)) {
    *why = *problem;
    return std::nullopt;
  }
  auto balance = ctx.player.Section(section::kBalance);
  if (!balance || !balance->is_object()) {
    *why = "the player has no balance yet";
    return std::nullopt;
  }
  // The workshop holds its own copies. A handler's changes reach the player only when Keep stores
  // them, so a refusal on the way drops them.
  w.blacksmith = std::move(*blacksmith);
  w.balance = std::move(*balance);
  return w;
}

// Takes the amounts from the balance, or says why it cannot.
std::optional<std::string> Charge(Json& balance, std::int64_t gold, std::int64_t diamond, const std::string& what) {
  const std::int64_t heldGold = WholeOr(balance, attribute::kGold, 0);
  const std::int64_t heldDiamond = WholeOr(balance, attribute::kDiamond, 0);
  // Both amounts are checked before either is taken, so a refusal leaves the balance as it was.
  // With 500 gold and 3 diamonds held, a price of 400 gold and 5 diamonds passes the first check,
  // fails the second, and the gold stays 500.
  if (heldGold < gold)
    return what + " costs " + std::to_string(gold) + " gold; the player holds " + std::to_string(heldGold);
  if (heldDiamond < diamond)
    return what + " costs " + std::to_string(diamond) + " diamonds; the player holds " + std::to_string(heldDiamond);
  balance[attribute::kGold] = heldGold - gold;
  balance[attribute::kDiamond] = heldDiamond - diamond;
  return std::nullopt;
}

// Keeps the workshop and answers it: every job done by the clock is shown collectable.
EventResult Keep(EventContext& ctx, Workshop& w) {
  // Done before the section is stored and answered, so the player's document and the reply show
  // the same collectable forges.
  workshops::MarkDoneJobs(ctx.content.workshops, ctx.now, w.blacksmith);
  // Stored before the move into the reply below, which leaves the workshop's section empty of use.
  ctx.player.SetSection(section::kBlacksmith, w.blacksmith);
  ctx.player.SetSection(section::kBalance, w.balance);
  ctx.scriptData[section::kBlacksmith] = std::move(w.blacksmith);
  ctx.scriptData[section::kBalance] = BalanceReply(w.balance);
  return Accept();
}

// A forge is opened either by rank or by payment, never by both: terms with a rank above 0 take no
// gold or diamonds, and the others ask for no rank.
EventResult UnlockForge(EventContext& ctx) {
  std::string why;
  auto w = ReadWorkshop(ctx, {attribute::kForgeIndex}, &why);
  if (!w) return Refuse(why);
  if (w->forge()["isUnlocked"] == Json(true)) return Refuse(Forge(w->index) + " is unlocked already");
  const WorkshopBalance::Unlock& terms = ctx.content.workshops.unlocks[static_cast<std::size_t>(w->index)];
  // Without this an unlisted forge would be judged by terms the tables never gave.
  if (!terms.listed) return Refuse("the balance tables hold no unlock terms for " + Forge(w->index));
  if (terms.rank > 0) {
    // The rank the service's own record of stars gives, never one the client names.
    const Json ranking = ctx.player.Section(section::kRanking).value_or(Json::object());
    // A player without a ranking section is ranked as one with 0 stars instead of being refused.
    const int rank = ctx.content.battle.RankOf(WholeOr(ranking, "totalStars", 0));
    if (rank < terms.rank)
      return Refuse(Forge(w->index) + " unlocks at rank " + std::to_string(terms.rank) + "; the player is at rank " +
                    std::to_string(rank));
  } else if (auto unpaid = Charge(w->balance, terms.gold, terms.diamond, "unlocking " + Forge(w->index))) {
    return Refuse(*unpaid);
  }
  w->forge()["isUnlocked"] = true;
  return Keep(ctx, *w);
}

// Every check comes before the payment, and nothing after the payment refuses, so a charge or a
// used view is always followed by the booster being placed.
EventResult PurchaseForgeBooster(EventContext& ctx) {
  std::string why;
  auto w = ReadWorkshop(ctx, {attribute::kForgeIndex, attribute::kBoosterType, attribute::kVideo}, &why);
  if (!w) return Refuse(why);
  if (!ctx.attributes.IsInteger(attribute::kBoosterType)) return Refuse("\"boosterType\" must be a whole number");
  const std::int64_t type = *ctx.attributes.GetInt(attribute::kBoosterType);
  const auto& boosters = ctx.content.workshops.boosters;
  // The type is used as a position in the boosters table, so it must lie within the table before
  // the cast below.
  if (type < 0 || type >= static_cast<std::int64_t>(boosters.size()))
    return Refuse("booster type " + std::to_string(type) + " is none of the tables'");
  // The attribute may be left out, which counts as "false"; when sent it must be one of the two
  // texts.
  std::string video(kFalse);
  if (ctx.attributes.Has(attribute::kVideo)) {
    if (!ctx.attributes.IsText(attribute::kVideo)) return Refuse("\"video\" must be \"true\" or \"false\"");
    video = *ctx.attributes.GetText(attribute::kVideo);
    if (video != kTrue && video != kFalse) return Refuse("\"video\" must be \"true\" or \"false\"");
  }
  Json& forge = w->forge();
  if (forge["isUnlocked"] != Json(true)) return Refuse(Forge(w->index) + " is locked");
  // A finished booster that was not collected also blocks the forge, since a new purchase would
  // overwrite its type and lose it.
  if (WholeOr(forge, "boosterType", workshops::kNoBooster) != workshops::kNoBooster)
    return Refuse(Forge(w->index) + " holds a booster already; it is collected first");

  const WorkshopBalance::Booster& booster = boosters[static_cast<std::size_t>(type)];
  if (type == workshops::kVideoBooster) {
    if (video != kTrue) return Refuse("the video booster is paid with a watched video");
    // "true" is the client's claim; only a view the ad network told the service of pays.
    if (!ConsumeFinishedView(ctx.ledger, ctx.accountId, ctx.requestId, ctx.now))
      return Refuse("no finished view is recorded for the player");
  } else {
    // A claimed video on any other booster is refused, not ignored, so a client expecting to pay
    // by video is not charged gold or diamonds instead.
    if (video == kTrue) return Refuse("booster type " + std::to_string(type) + " is not paid with a video");
    // The free booster's price stands in the table for its confirmation only: it takes nothing.
    if (type != 0)
      if (auto unpaid = Charge(w->balance, booster.gold, booster.diamond, "booster type " + std::to_string(type)))
        return Refuse(*unpaid);
  }
  // The three fields are set together: the type and the start time describe the new job, and the
  // flag is cleared so that a value left from an earlier job cannot make this one collectable at
  // once.
  forge["boosterType"] = type;
  forge["boosterPurchaseTime"] = IsoTime(ctx.now);
  forge["canCollect"] = false;
  return Keep(ctx, *w);
}

// A rush leaves the start time alone and only sets "canCollect", which CollectForgeBooster accepts
// whatever time the job still has.
EventResult RushForge(EventContext& ctx) {
  std::string why;
  auto w = ReadWorkshop(ctx, {attribute::kForgeIndex}, &why);
  if (!w) return Refuse(why);
  Json& forge = w->forge();
  const auto left = workshops::JobSecondsLeft(ctx.content.workshops, forge, ctx.now);
  if (!left) return Refuse(Forge(w->index) + " forges nothing");
  // The clock is asked as well as the flag, because a job may have run out since Keep last marked
  // the forges. Either way the booster is free to collect, and a rush would charge for nothing.
  if (forge["canCollect"] == Json(true) || *left <= 0)
    return Refuse(Forge(w->index) + "'s booster is done already; it is collected without a rush");
  const std::int64_t price = workshops::RushPrice(ctx.content.workshops.forgeRushPerHour, *left);
  if (auto unpaid = Charge(w->balance, 0, price, "rushing " + Forge(w->index))) return Refuse(*unpaid);
  forge["canCollect"] = true;
  return Keep(ctx, *w);
}

// Adds one copy of each card to the deck section; a card new to the player starts at level 0.
std::optional<std::string> AddCards(Json& deck, const std::vector<int>& cards) {
  // A missing "allCards" reads as null here and is refused like one of the wrong type, while
  // missing "levels" are created below.
  if (!deck.is_object() || !deck.value("allCards", Json()).is_array()) return "the player has no deck with a list of cards yet";
  if (deck.contains("levels") && !deck["levels"].is_array()) return "the player's card levels are not a list";
  if (!deck.contains("levels")) deck["levels"] = Json::array();
  for (int card : cards) {
    Json& all = deck["allCards"];
    // The search is repeated for each card, so a card drawn twice is found the second time: a draw
    // of 7 and 7 adds card 7 with amount 1, then raises it to 2.
    auto owned = std::find_if(all.begin(), all.end(), [&](const Json& c) { return WholeOr(c, "cardID", -1) == card; });
    if (owned == all.end()) {
      all.push_back({{"cardID", card}, {"amount", 1}});
    } else {
      // An entry without a whole amount reads as -1 and is refused, so a damaged count is not
      // silently restarted.
      const std::int64_t amount = WholeOr(*owned, "amount", -1);
      if (amount < 0) return "the player's card " + std::to_string(card) + " holds no whole amount";
      if (amount >= kMaxBalance) return "the player's copies of card " + std::to_string(card) + " would overflow";
      (*owned)["amount"] = amount + 1;
    }
    // Levels are looked up apart from copies, so an owned card that lacks a level gets one, and an
    // existing level is kept.
    Json& levels = deck["levels"];
    if (std::none_of(levels.begin(), levels.end(), [&](const Json& l) { return WholeOr(l, "cardID", -1) == card; }))
      levels.push_back({{"cardID", card}, {"level", 0}});
  }
  return std::nullopt;
}

// All refusals come before the first SetSection, so the deck, the count and the emptied forge
// change together or not at all.
EventResult CollectForgeBooster(EventContext& ctx) {
  std::string why;
  auto w = ReadWorkshop(ctx, {attribute::kForgeIndex}, &why);
  if (!w) return Refuse(why);
  if (!ctx.random) return Refuse("boosters are drawn on the service's writer only");
  Json& forge = w->forge();
  const auto left = workshops::JobSecondsLeft(ctx.content.workshops, forge, ctx.now);
  if (!left) return Refuse(Forge(w->index) + " holds no booster to collect");
  // The flag set by a rush or by Keep is enough by itself, and so is a run-out clock whose flag is
  // not set yet.
  if (forge["canCollect"] != Json(true) && *left > 0)
    return Refuse(Forge(w->index) + "'s booster is done in " + std::to_string(*left) + " s by the service's clock");
  // Read while the forge still holds its type, which is reset below. The reference points into the
  // tables, so that reset does not affect it.
  const auto& booster = ctx.content.workshops.boosters[static_cast<std::size_t>(forge["boosterType"].get<std::int64_t>())];
  auto deck = ctx.player.Section(section::kDeck);
  if (!deck) return Refuse("the player has no deck section yet");
  const std::vector<int> cards = workshops::DrawBooster(ctx.content.workshops, booster, ctx.content.cardModels, *ctx.random);
  if (cards.empty()) return Refuse("the card catalogue holds no card a booster can give");
  // AddCards may fail after adding some of the cards, but it works on the local deck, which is
  // then dropped unsaved.
  if (auto problem = AddCards(*deck, cards)) return Refuse(*problem);
  const std::int64_t count = WholeOr(w->blacksmith, "forgeCount", 0);
  if (count >= kMaxBalance) return Refuse("the count of forged boosters would overflow");

  w->blacksmith["forgeCount"] = count + 1;
  forge["boosterType"] = workshops::kNoBooster;
  forge["canCollect"] = false;
  // The reply lists one entry for each drawn copy: 7 and 7 give two entries here, though the deck
  // holds one entry with a higher amount.
  Json granted = Json::array();
  for (int card : cards) granted.push_back({{"cardID", card}});
  // Keep stores only the blacksmith and the balance, so the deck is stored here, before it is
  // moved into the reply.
  ctx.player.SetSection(section::kDeck, *deck);
  ctx.scriptData[section::kDeck] = std::move(*deck);
  ctx.scriptData[events::reply::kCards] = std::move(granted);
  return Keep(ctx, *w);
}

}  // namespace

// The handlers are local to this source, so this registration is how events reach them.
void RegisterBlacksmithHandlers(HandlerRegistry& registry) {
  registry.Register(events::kUnlockForge, UnlockForge);
  registry.Register(events::kPurchaseForgeBooster, PurchaseForgeBooster);
  registry.Register(events::kRushForge, RushForge);
  registry.Register(events::kCollectForgeBooster, CollectForgeBooster);
}

}  // namespace server
