// "RUSH_EVENT", "COLLECT_EVENT_REWARD" and "SEND_EVENT_RESULT": the seasonal special event. A
// period allows six event battles; it is renewed once the balance tables' refresh interval has
// passed since the last play, or at once for diamonds. Each battle's score adds to the event
// score, which unlocks the steps of the reward chain (event/rewards.json) one after another; the
// score stays when a step is collected, since each step's requirement counts the whole score.
//
// Every handler renews a passed period first, on the service's own clock: the client's countdown
// decides nothing here.

#include <algorithm>
#include <limits>

#include "platform/backend/event_keys.h"
#include "server/backend/ad_notice.h"
#include "server/backend/handlers.h"

namespace server {

namespace {

using backend::Json;
namespace events = backend::events;
namespace attribute = backend::events::attribute;
namespace section = backend::events::section;

constexpr std::int64_t kPlaysPerPeriod = 6;
// The client reads the score as a 32-bit number; a sum that would pass it is refused.
constexpr std::int64_t kMaxScore = std::numeric_limits<std::int32_t>::max();
// The ledger's row for a result's one video doubling: a count of one, paid with a notice.
constexpr std::string_view kDoublingGrant = "eventDoubling";
// The section's record of the last result, which a video may double: {"number", "score"}. The
// number names the result's ledger row; the client does not read the record.
constexpr const char* kLastResult = "lastResult";

std::string DoublingReference(std::int64_t number) { return "event result " + std::to_string(number); }

std::optional<std::int64_t> WholeOf(const Json& j, std::string_view key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<std::int64_t>();
}

// The player's event section as the handlers read it, with a passed period already renewed.
struct EventState {
  Json section;
  std::int64_t lastPlayed = 0;
  std::int64_t interval = 0;

  std::int64_t Int(const char* key) const { return section[key].get<std::int64_t>(); }
  std::int64_t progress() const { return Int("rewardProgress"); }
  bool Finished(const EventContent& event) const {
    const Json& reward = section["reward"];
    return reward.contains("isLastReward") || progress() >= static_cast<std::int64_t>(event.rewards.size());
  }
};

std::optional<EventState> ReadState(EventContext& ctx, std::string* why) {
  const EventContent& event = ctx.content.event;
  if (!event.usable()) {
    *why = "the special event's content did not load";
    return std::nullopt;
  }
  const Json& meta = ctx.content.generalMetadata;
  const auto interval = WholeOf(meta, "eventRefreshInterval");
  if (!interval || *interval <= 0) {
    *why = "the balance tables hold no whole \"eventRefreshInterval\" above 0";
    return std::nullopt;
  }
  auto found = ctx.player.Section(section::kSpecialEvent);
  if (!found || !found->is_object()) {
    *why = "the player has no special event section yet";
    return std::nullopt;
  }
  EventState s{std::move(*found), 0, *interval};
  for (const char* key : {"playedCount", "score", "highestScore", "rewardProgress"}) {
    const auto v = WholeOf(s.section, key);
    if (!v || *v < 0) {
      *why = std::string("the special event section's \"") + key + "\" is not a whole number of 0 or more";
      return std::nullopt;
    }
  }
  const auto last = s.section.value("lastPlayed", Json()).is_string()
                        ? ParseIsoTime(s.section["lastPlayed"].get<std::string>())
                        : std::nullopt;
  if (!last) {
    *why = "the special event section's \"lastPlayed\" is not a time";
    return std::nullopt;
  }
  if (!s.section.value("reward", Json()).is_object()) {
    *why = "the special event section has no \"reward\" record";
    return std::nullopt;
  }
  s.lastPlayed = *last;
  if (ctx.now - s.lastPlayed >= s.interval) s.section["playedCount"] = 0;
  return s;
}

void Keep(EventContext& ctx, const EventState& s) {
  ctx.player.SetSection(section::kSpecialEvent, s.section);
  ctx.scriptData[section::kSpecialEvent] = s.section;
}

EventResult RushEvent(EventContext& ctx) {
  if (!ctx.attributes.Empty()) return Refuse("takes no attributes");
  std::string why;
  auto s = ReadState(ctx, &why);
  if (!s) return Refuse(why);
  if (s->Finished(ctx.content.event)) return Refuse("the special event's reward chain is finished");
  if (s->Int("playedCount") < kPlaysPerPeriod)
    return Refuse("the period still has " + std::to_string(kPlaysPerPeriod - s->Int("playedCount")) + " plays left");
  const auto price = WholeOf(ctx.content.generalMetadata, "halloweenRushPrice");
  if (!price || *price < 0) return Refuse("the balance tables hold no whole \"halloweenRushPrice\"");
  auto balance = ctx.player.Section(section::kBalance);
  if (!balance || !balance->is_object()) return Refuse("the player has no balance yet");
  const std::int64_t held = WholeOf(*balance, attribute::kDiamond).value_or(0);
  if (held < *price) return Refuse("the rush costs " + std::to_string(*price) + " diamonds; the player holds " +
                                   std::to_string(held));
  (*balance)[attribute::kDiamond] = held - *price;
  // A new period at once: a last play one interval ago reads as passed on the client's countdown
  // and on this service's renewal alike.
  s->section["playedCount"] = 0;
  s->section["lastPlayed"] = IsoTime(ctx.now - s->interval);
  ctx.player.SetSection(section::kBalance, *balance);
  Keep(ctx, *s);
  ctx.scriptData[section::kBalance] = BalanceReply(*balance);
  return Accept();
}

// One copy of the card into the collection, at level 0 when it is new.
EventResult GrantCard(Json& deck, int cardID) {
  if (!deck.is_object() || !deck.value("allCards", Json()).is_array()) return Refuse("the player's deck has no card list");
  Json& cards = deck["allCards"];
  auto owned = std::find_if(cards.begin(), cards.end(),
                            [&](const Json& c) { return c.is_object() && c.value("cardID", Json()) == cardID; });
  if (owned != cards.end()) {
    const std::int64_t amount = WholeOf(*owned, "amount").value_or(0);
    if (amount >= kMaxBalance) return Refuse("the card's copies would overflow");
    (*owned)["amount"] = std::max<std::int64_t>(0, amount) + 1;
    return Accept();
  }
  cards.push_back({{"cardID", cardID}, {"amount", 1}});
  if (deck.value("levels", Json()).is_array()) {
    Json& levels = deck["levels"];
    if (std::none_of(levels.begin(), levels.end(),
                     [&](const Json& l) { return l.is_object() && l.value("cardID", Json()) == cardID; }))
      levels.push_back({{"cardID", cardID}, {"level", 0}});
  }
  return Accept();
}

// The hero joins the collection at level 0; a hero already owned pays its price in gold instead.
EventResult GrantHero(const Content& content, Json& heroes, Json& balance, int heroID) {
  if (!heroes.is_object() || !heroes.value("allHeroes", Json()).is_array())
    return Refuse("the player's heroes have no hero list");
  Json& all = heroes["allHeroes"];
  const bool owned = std::any_of(all.begin(), all.end(),
                                 [&](const Json& h) { return h.is_object() && h.value("heroID", Json()) == heroID; });
  if (owned) {
    const std::int64_t price = content.heroStats.at(heroID)["price"].get<std::int64_t>();
    const std::int64_t held = WholeOf(balance, attribute::kGold).value_or(0);
    if (price > kMaxBalance - held) return Refuse("the hero's price would overflow the balance");
    balance[attribute::kGold] = held + price;
    return Accept();
  }
  all.push_back({{"heroID", heroID}});
  if (heroes.value("levels", Json()).is_array()) {
    Json& levels = heroes["levels"];
    if (std::none_of(levels.begin(), levels.end(),
                     [&](const Json& l) { return l.is_object() && l.value("heroID", Json()) == heroID; }))
      levels.push_back({{"heroID", heroID}, {"level", 0}});
  }
  return Accept();
}

EventResult CollectEventReward(EventContext& ctx) {
  if (!ctx.attributes.Empty()) return Refuse("takes no attributes");
  std::string why;
  auto s = ReadState(ctx, &why);
  if (!s) return Refuse(why);
  const EventContent& event = ctx.content.event;
  if (s->Finished(event)) return Refuse("the special event's reward chain is finished");
  const auto index = static_cast<std::size_t>(s->progress());
  const EventContent::Step& step = event.rewards[index];
  if (s->Int("score") < step.scoreRequired)
    return Refuse("the reward needs a score of " + std::to_string(step.scoreRequired) + "; the player has " +
                  std::to_string(s->Int("score")));
  auto balance = ctx.player.Section(section::kBalance);
  auto deck = ctx.player.Section(section::kDeck);
  auto heroes = ctx.player.Section(section::kHeroes);
  if (!balance || !balance->is_object() || !deck || !heroes)
    return Refuse("the player has no balance, deck or heroes section yet");
  for (auto [key, amount] : {std::pair{attribute::kGold, step.gold}, std::pair{attribute::kDiamond, step.diamond}}) {
    const std::int64_t held = WholeOf(*balance, key).value_or(0);
    if (amount > kMaxBalance - held) return Refuse("the reward would overflow the balance");
    (*balance)[key] = held + amount;
  }
  if (step.cardID != 0)
    if (auto r = GrantCard(*deck, step.cardID); !r.ok) return r;
  if (step.heroID != 0)
    if (auto r = GrantHero(ctx.content, *heroes, *balance, step.heroID); !r.ok) return r;

  const bool last = index + 1 == event.rewards.size();
  s->section["rewardProgress"] = static_cast<std::int64_t>(index + 1);
  // After the last step the record keeps it, marked: the client reads the mark as the chain's end.
  s->section["reward"] = last ? event.RewardRecord(index, true) : event.RewardRecord(index + 1, false);
  ctx.player.SetSection(section::kBalance, *balance);
  ctx.player.SetSection(section::kDeck, *deck);
  ctx.player.SetSection(section::kHeroes, *heroes);
  Keep(ctx, *s);
  ctx.scriptData[section::kBalance] = BalanceReply(*balance);
  ctx.scriptData[section::kDeck] = std::move(*deck);
  ctx.scriptData[section::kHeroes] = std::move(*heroes);
  return Accept();
}

EventResult SendEventResult(EventContext& ctx) {
  const auto& a = ctx.attributes;
  for (auto& key : a.Keys())
    if (key != attribute::kScore && key != attribute::kIsDuplicating)
      return Refuse("unexpected attribute \"" + key + "\"");
  if (!a.IsInteger(attribute::kScore) || !a.IsText(attribute::kIsDuplicating))
    return Refuse("needs a whole \"score\" and a text \"isDuplicating\"");
  const std::string duplicating = *a.GetText(attribute::kIsDuplicating);
  if (duplicating != "true" && duplicating != "false") return Refuse("\"isDuplicating\" must be \"true\" or \"false\"");
  std::string why;
  auto s = ReadState(ctx, &why);
  if (!s) return Refuse(why);
  const Json last = s->section.value(kLastResult, Json());

  if (duplicating == "true") {
    // The service doubles the result it recorded, whatever the score sent with the request.
    const auto number = last.is_object() ? WholeOf(last, "number") : std::nullopt;
    const auto score = last.is_object() ? WholeOf(last, "score") : std::nullopt;
    if (!number || !score || *score < 0) return Refuse("no event result to double");
    if (s->Int("score") + *score > kMaxScore) return Refuse("the event score would overflow");
    if (!ctx.ledger.ConsumeAgainstNotice(ctx.accountId, kDoublingGrant, 1, kVideoViewGrant, ctx.requestId, ctx.now,
                                         grant_source::kEventVideo, DoublingReference(*number)))
      return Refuse("the last event result is doubled already, or no video was finished after it");
    s->section["score"] = s->Int("score") + *score;
    Keep(ctx, *s);
    return Accept();
  }

  const std::int64_t score = *a.GetInt(attribute::kScore);
  if (s->Int("playedCount") >= kPlaysPerPeriod)
    return Refuse("the period's " + std::to_string(kPlaysPerPeriod) + " plays are used");
  if (score < 0 || score > ctx.content.event.maxBattleScore)
    return Refuse("a score of " + std::to_string(score) + " is outside what one event battle gives (0 to " +
                  std::to_string(ctx.content.event.maxBattleScore) + ")");
  if (s->Int("score") + score > kMaxScore) return Refuse("the event score would overflow");
  const std::int64_t number = (last.is_object() ? WholeOf(last, "number").value_or(0) : 0) + 1;
  s->section["playedCount"] = s->Int("playedCount") + 1;
  s->section["score"] = s->Int("score") + score;
  s->section["highestScore"] = std::max(s->Int("highestScore"), score);
  s->section["lastPlayed"] = IsoTime(ctx.now);
  s->section[kLastResult] = {{"number", number}, {"score", score}};
  ctx.ledger.Owe(ctx.accountId, kDoublingGrant, 1, grant_source::kEventVideo, DoublingReference(number), ctx.now);
  Keep(ctx, *s);
  return Accept();
}

}  // namespace

void RegisterSpecialEventHandlers(HandlerRegistry& registry) {
  registry.Register(events::kRushEvent, RushEvent);
  registry.Register(events::kCollectEventReward, CollectEventReward);
  registry.Register(events::kSendEventResult, SendEventResult);
}

}  // namespace server
