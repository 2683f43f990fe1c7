// "PURCHASE_CARAVAN_SLOT" and "RUSH_CARAVAN": the caravan's hire, its chest and its early renewal.
// The service prices all three from its own tables and clock: a hero costs its definition's gold,
// a chest pays the caravan table's reward, a rush costs the hours left at the table's rate (or one
// finished view the ad network told of), and the offer it renews is drawn from its own random
// source (workshops.h).

#include <algorithm>
#include <limits>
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

// The texts "video" is compared with in RushCaravan; any other spelling is refused.
constexpr std::string_view kTrue = "true";
constexpr std::string_view kFalse = "false";

// The caravan as the handlers may change it, or the refusal's text.
std::optional<Json> ReadCaravan(EventContext& ctx, std::string* why) {
  auto caravan = ctx.player.Section(section::kCaravan);
  if (!caravan) {
    *why = "the player has no caravan section yet";
    return std::nullopt;
  }
  // PurchaseCaravanSlot indexes "slots" and reads "heroID" as a number, and both handlers use the
  // seconds left, without testing for a malformed section, so that test has to pass first.
  if (auto problem = workshops::CaravanProblem(*caravan)) {
    *why = *problem;
    return std::nullopt;
  }
  return caravan;
}

// Gives the handler a copy to charge or raise; the player's balance changes only when the handler
// stores it.
std::optional<Json> ReadBalance(EventContext& ctx, std::string* why) {
  auto balance = ctx.player.Section(section::kBalance);
  if (!balance || !balance->is_object()) {
    *why = "the player has no balance yet";
    return std::nullopt;
  }
  return balance;
}

// "levels" may be missing, since HireHero creates it, but it must not be something other than a
// list. The list of heroes itself is required.
std::optional<std::string> HeroesProblem(const Json& heroes) {
  if (!heroes.is_object() || !heroes.value("allHeroes", Json()).is_array())
    return "the player has no heroes section with a list of heroes yet";
  if (heroes.contains("levels") && !heroes["levels"].is_array()) return "the player's hero levels are not a list";
  return std::nullopt;
}

// Needs HeroesProblem to have passed, because reading a missing key of a constant JSON object is
// undefined. An entry without a whole id counts as -1, which matches no hero that can be hired.
bool Owns(const Json& heroes, std::int64_t heroId) {
  const Json& all = heroes["allHeroes"];
  return std::any_of(all.begin(), all.end(), [&](const Json& h) { return WholeOr(h, "heroID", -1) == heroId; });
}

// Charges the caller's copy of the balance but stores the heroes section itself. Every refusal
// comes before the first change, so a failed hire leaves both as they were.
EventResult HireHero(EventContext& ctx, std::int64_t heroId, Json& balance) {
  // The id is checked before it is narrowed to int, where 4294967297 could wrap to 1 and hire the
  // wrong hero. An id out of range is treated like one without a definition.
  auto stats = heroId > 0 && heroId <= std::numeric_limits<int>::max()
                   ? ctx.content.heroStats.find(static_cast<int>(heroId))
                   : ctx.content.heroStats.end();
  if (stats == ctx.content.heroStats.end()) return Refuse("the slot offers hero " + std::to_string(heroId) + ", which is not defined");
  if (stats->second.value("isBlocked", Json(false)) == Json(true))
    return Refuse("hero " + std::to_string(heroId) + " is not for hire");
  // A missing or unusable price reads as -1 and is refused, so a gap in the definitions does not
  // make a hero free. A price of 0 is accepted.
  const std::int64_t price = WholeOr(stats->second, "price", -1);
  if (price < 0) return Refuse("hero " + std::to_string(heroId) + "'s definition holds no gold price");
  auto heroes = ctx.player.Section(section::kHeroes);
  if (!heroes) return Refuse("the player has no heroes section yet");
  if (auto problem = HeroesProblem(*heroes)) return Refuse(*problem);
  // A second entry would charge the player again for the same hero.
  if (Owns(*heroes, heroId)) return Refuse("the player owns hero " + std::to_string(heroId) + " already");
  const std::int64_t held = WholeOr(balance, attribute::kGold, 0);
  if (held < price)
    return Refuse("hero " + std::to_string(heroId) + " costs " + std::to_string(price) + " gold; the player holds " +
                  std::to_string(held));

  balance[attribute::kGold] = held - price;
  // Appended, so the indexes the team and the client hold keep naming the same heroes.
  (*heroes)["allHeroes"].push_back({{"heroID", heroId}});
  if (!heroes->contains("levels")) (*heroes)["levels"] = Json::array();
  Json& levels = (*heroes)["levels"];
  // A level entry left over for a hero the player does not own is removed first, so the hire
  // starts at level 0 with exactly one entry.
  levels.erase(std::remove_if(levels.begin(), levels.end(),
                              [&](const Json& l) { return WholeOr(l, "heroID", -1) == heroId; }),
               levels.end());
  levels.push_back({{"heroID", heroId}, {"level", 0}});
  ctx.player.SetSection(section::kHeroes, *heroes);
  ctx.scriptData[section::kHeroes] = std::move(*heroes);
  ctx.scriptData[events::reply::kResult] = "hero";
  return Accept();
}

// Takes no payment; it only raises the caller's balance, which PurchaseCaravanSlot stores.
EventResult OpenChest(EventContext& ctx, Json& balance) {
  const std::int64_t gold = WholeOr(balance, attribute::kGold, 0);
  const std::int64_t diamond = WholeOr(balance, attribute::kDiamond, 0);
  // The room left is compared instead of the sum, so the test itself cannot overflow. Were the
  // limit 1000, 950 gold held and a chest of 60 would give 60 > 50 and a refusal. Both currencies
  // are tested before either is raised.
  if (ctx.content.workshops.chestGold > kMaxBalance - gold || ctx.content.workshops.chestDiamond > kMaxBalance - diamond)
    return Refuse("the chest's reward would overflow the balance");
  balance[attribute::kGold] = gold + ctx.content.workshops.chestGold;
  balance[attribute::kDiamond] = diamond + ctx.content.workshops.chestDiamond;
  ctx.scriptData[events::reply::kResult] = "chest";
  return Accept();
}

// Closes the slot only after the chest or the hire has succeeded, so a refused purchase leaves the
// slot open for another try.
EventResult PurchaseCaravanSlot(EventContext& ctx) {
  if (auto why = UnexpectedAttribute(ctx.attributes, {attribute::kSlotIndex})) return Refuse(*why);
  if (!ctx.attributes.IsInteger(attribute::kSlotIndex)) return Refuse("\"slotIndex\" must be a whole number");
  const std::int64_t index = *ctx.attributes.GetInt(attribute::kSlotIndex);
  if (index < 0 || index >= static_cast<std::int64_t>(workshops::kCaravanSlots))
    return Refuse("\"slotIndex\" must be 0, 1 or 2");
  std::string why;
  auto caravan = ReadCaravan(ctx, &why);
  if (!caravan) return Refuse(why);
  // A renewal due by the service's clock replaces the offer: what the player saw is gone.
  if (*workshops::CaravanSecondsLeft(ctx.content.workshops, *caravan, ctx.now) <= 0)
    return Refuse("the caravan's offer has expired; its renewal is answered with the caravan section");
  // Refers into the caravan, so the change to "isActive" below is a change to the section. It must
  // not be used once the caravan is moved into the reply.
  Json& slot = (*caravan)["slots"][static_cast<std::size_t>(index)];
  if (slot["isActive"] != Json(true)) return Refuse("slot " + std::to_string(index) + " was bought already");
  auto balance = ReadBalance(ctx, &why);
  if (!balance) return Refuse(why);

  const std::int64_t heroId = slot["heroID"].get<std::int64_t>();
  // The chest shares the slots with the heroes and is told apart by its reserved id, so it must be
  // recognised before the id is looked up as a hero.
  const EventResult paid = heroId == workshops::kChestId ? OpenChest(ctx, *balance) : HireHero(ctx, heroId, *balance);
  if (!paid.ok) return paid;
  slot["isActive"] = false;
  // Run before the section is stored, so the document and the reply carry the same video state.
  workshops::UpdateCaravanVideo(ctx.content.workshops, ctx.now, *caravan);
  ctx.player.SetSection(section::kCaravan, *caravan);
  ctx.player.SetSection(section::kBalance, *balance);
  ctx.scriptData[section::kCaravan] = std::move(*caravan);
  ctx.scriptData[section::kBalance] = BalanceReply(*balance);
  return Accept();
}

// The renewal is paid for in one of two ways, a finished view or diamonds. Nothing refuses after
// the payment, so what was paid always brings a new offer.
EventResult RushCaravan(EventContext& ctx) {
  if (auto why = UnexpectedAttribute(ctx.attributes, {attribute::kVideo})) return Refuse(*why);
  // Unlike in a forge purchase, "video" is required here: a missing one and one that is not a text
  // both end as empty and are refused.
  const auto video = ctx.attributes.IsText(attribute::kVideo) ? ctx.attributes.GetText(attribute::kVideo) : std::nullopt;
  if (!video || (*video != kTrue && *video != kFalse)) return Refuse("\"video\" must be \"true\" or \"false\"");
  // Tested before any payment, since the new offer cannot be drawn without the random source.
  if (!ctx.random) return Refuse("the caravan is renewed on the service's writer only");
  std::string why;
  auto caravan = ReadCaravan(ctx, &why);
  if (!caravan) return Refuse(why);
  auto balance = ReadBalance(ctx, &why);
  if (!balance) return Refuse(why);
  const WorkshopBalance& tables = ctx.content.workshops;
  const std::int64_t left = *workshops::CaravanSecondsLeft(tables, *caravan, ctx.now);
  // Exactly kLastRushSeconds left may still be rushed. An offer already past its end has a
  // negative time left, which the text shows as 0.
  if (left < workshops::kLastRushSeconds)
    return Refuse("the caravan renews in " + std::to_string(std::max<std::int64_t>(0, left)) +
                  " s; it is not rushed in its last minute");
  // A player without a heroes section is not refused; the renewal is then drawn against an empty
  // one.
  auto heroes = ctx.player.Section(section::kHeroes).value_or(Json::object());

  if (*video == kTrue) {
    if (!workshops::CaravanVideoReady(tables, *caravan, ctx.now))
      return Refuse("the video rush is cooling down since the last one");
    // "true" is the client's claim; only a view the ad network told the service of pays.
    if (!ConsumeFinishedView(ctx.ledger, ctx.accountId, ctx.requestId, ctx.now))
      return Refuse("no finished view is recorded for the player");
    (*caravan)["videoWatchedAt"] = IsoTime(ctx.now);
  } else {
    // The price follows the time left by the service's clock, so the same rush is priced anew at
    // each request.
    const std::int64_t price = workshops::RushPrice(tables.caravanRushPerHour, left);
    const std::int64_t held = WholeOr(*balance, attribute::kDiamond, 0);
    if (held < price)
      return Refuse("the rush costs " + std::to_string(price) + " diamonds; the player holds " + std::to_string(held));
    (*balance)[attribute::kDiamond] = held - price;
  }
  // Changes the caravan in place, after the video branch has written its time of watching and
  // before the section is stored.
  workshops::RenewCaravan(tables, ctx.content.heroStats, heroes, ctx.now, *ctx.random, *caravan);
  ctx.player.SetSection(section::kCaravan, *caravan);
  ctx.player.SetSection(section::kBalance, *balance);
  ctx.scriptData[section::kCaravan] = std::move(*caravan);
  ctx.scriptData[section::kBalance] = BalanceReply(*balance);
  return Accept();
}

}  // namespace

// Joins the two events to their handlers, which cannot be named from outside this source.
void RegisterCaravanHandlers(HandlerRegistry& registry) {
  registry.Register(events::kPurchaseCaravanSlot, PurchaseCaravanSlot);
  registry.Register(events::kRushCaravan, RushCaravan);
}

}  // namespace server
