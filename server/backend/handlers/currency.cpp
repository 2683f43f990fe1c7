// "GIVE_CURRENCY" and "DEBIT_CURRENCY": the client's own credit and debit requests. A credit is
// paid only from the ledger of what the service owes; a debit only from what the player holds.
//
// One rule decides every credit: it first pays an owed row of exactly that currency and amount
// (a battle video's row only against a finished view after the result). Failing that, a credit
// of a battle's size at the player's level bonus is refused as "not yet": the result it belongs
// to may still be on its way (the non-master's credit can reach the service before the master's
// report), and the client sends it again for a while. Anything else is refused, except, on a
// service started with its development setting, the debug panel's credit of 5000.
//
// The store's gold is told apart by its amount at the player's level bonus (the content checks
// keep the amounts apart): a gold pack's gold is one exchange, paid only together with the pack's
// diamonds; the daily gold at most twice in any 24 hours and eight times in any seven days of the
// service's clock, which a player taking one a local day never reaches in any time zone, while a
// device clock moved on gains nothing; the video gold against one finished-view notice, five
// minutes or more after the last.

#include <limits>

#include "platform/backend/event_keys.h"
#include "server/backend/ad_notice.h"
#include "server/backend/battle_record.h"
#include "server/backend/handlers.h"

namespace server {

namespace {

using backend::Json;
namespace events = backend::events;
namespace attribute = backend::events::attribute;

// What each of the debug panel's buttons credits (gold, diamonds or hero experience).
constexpr std::int64_t kDebugPanelCredit = 5000;
constexpr std::int64_t kDay = 24 * 60 * 60;
constexpr std::int64_t kMostDailyGoldsInADay = 2;
constexpr std::int64_t kMostDailyGoldsInAWeek = 8;
constexpr std::int64_t kVideoGoldWait = 5 * 60;

// The ledger's reference of a grant paid at once: the durable request's own id, which the service
// answers only once, or the moment for a request sent without one.
std::string PaidReference(const EventContext& ctx) {
  return ctx.requestId.empty() ? "at " + IsoTime(ctx.now) : ctx.requestId;
}

EventResult PayDailyGold(EventContext& ctx, const CurrencyAmount& credit) {
  if (ctx.ledger.CountSince(ctx.accountId, grant_source::kDailyReward, ctx.now - kDay) >= kMostDailyGoldsInADay)
    return Refuse("the daily gold was taken twice in the last 24 hours");
  if (ctx.ledger.CountSince(ctx.accountId, grant_source::kDailyReward, ctx.now - 7 * kDay) >= kMostDailyGoldsInAWeek)
    return Refuse("the daily gold was taken eight times in the last seven days");
  if (!ctx.ledger.RecordPaid(ctx.accountId, credit.currency, credit.amount, grant_source::kDailyReward,
                             PaidReference(ctx), ctx.requestId, ctx.now))
    return Refuse("the daily gold was taken in this same second");
  return Accept();
}

EventResult PayVideoGold(EventContext& ctx, const CurrencyAmount& credit) {
  if (auto last = ctx.ledger.LastRecorded(ctx.accountId, grant_source::kStoreVideo);
      last && ctx.now - *last < kVideoGoldWait)
    return Refuse("the video gold was taken " + std::to_string(ctx.now - *last) + " s ago; the next one waits " +
                  std::to_string(kVideoGoldWait) + " s");
  if (!ConsumeFinishedView(ctx.ledger, ctx.accountId, ctx.requestId, ctx.now))
    return Refuse("no finished view is owed for the video gold");
  if (!ctx.ledger.RecordPaid(ctx.accountId, credit.currency, credit.amount, grant_source::kStoreVideo,
                             PaidReference(ctx), ctx.requestId, ctx.now))
    return Refuse("the video gold was taken in this same second");
  return Accept();
}

// Takes the pack's diamonds from `balance` in the same transaction as its gold, or refuses both.
EventResult ExchangeGoldPack(EventContext& ctx, const CurrencyAmount& credit, const GoldPack& pack, Json& balance) {
  const std::int64_t diamonds = balance.value(attribute::kDiamond, std::int64_t{0});
  if (diamonds < pack.diamond)
    return Refuse("the gold pack of " + std::to_string(credit.amount) + " gold costs " + std::to_string(pack.diamond) +
                  " diamonds; the player holds " + std::to_string(diamonds));
  if (!ctx.ledger.RecordPaid(ctx.accountId, credit.currency, credit.amount, grant_source::kDiamondExchange,
                             PaidReference(ctx), ctx.requestId, ctx.now))
    return Refuse("a gold pack was bought in this same second");
  balance[attribute::kDiamond] = diamonds - pack.diamond;
  return Accept();
}

// Whether the credit is what some battle pays at the player's bonus (a result's gold or its video).
bool IsBattleSized(const Content& content, const CurrencyAmount& credit, int bonus) {
  if (credit.currency != attribute::kGold) return false;
  for (auto& [kind, base] : content.battle.credits)
    if (WithBonus(base, bonus) == credit.amount) return true;
  return false;
}

// Pays the credit by the rules above; the refusal when it cannot be paid (now). A gold pack's
// diamonds are taken from `balance`.
EventResult PayCredit(EventContext& ctx, const CurrencyAmount& credit, Json& balance) {
  if (ctx.ledger.Consume(ctx.accountId, credit.currency, credit.amount, ctx.requestId, ctx.now)) return Accept();
  if (ctx.ledger.ConsumeAgainstNotice(ctx.accountId, credit.currency, credit.amount, kVideoViewGrant, ctx.requestId,
                                      ctx.now))
    return Accept();
  if (ctx.developmentCredits && credit.amount == kDebugPanelCredit) return Accept();
  const int bonus = PlayerBonus(ctx.content, balance);
  if (credit.currency == attribute::kGold) {
    if (const GoldPack* pack = ctx.content.GoldPackPaying(credit.amount, bonus))
      return ExchangeGoldPack(ctx, credit, *pack, balance);
    if (credit.amount == WithBonus(kDailyGold, bonus)) return PayDailyGold(ctx, credit);
    if (credit.amount == WithBonus(kVideoGold, bonus)) return PayVideoGold(ctx, credit);
  }
  const std::string what = std::to_string(credit.amount) + " " + credit.currency;
  if (!IsBattleSized(ctx.content, credit, bonus))
    return Refuse("no grant of " + what + " is owed to the player");
  // The tutorial's battles are not reported; its few credits are owed by the first play itself.
  auto general = ctx.player.Section(events::section::kGeneral);
  const bool firstPlay = general && general->is_object() && general->value("firstPlay", false) == true;
  if (firstPlay && battles::FirstPlayGrants(ctx.db, ctx.accountId, battles::kFirstPlayCredit) <
                       ctx.content.battle.firstPlayBattleCredits) {
    battles::AddFirstPlayGrant(ctx.db, ctx.accountId, battles::kFirstPlayCredit, ctx.now);
    return Accept();
  }
  return NotYet("no battle result owes " + what + " yet");
}

EventResult GiveCurrency(EventContext& ctx) {
  std::string why;
  auto amount = ReadCurrencyAmount(ctx.attributes, {attribute::kGold, attribute::kDiamond, attribute::kHeroExp}, &why);
  if (!amount) return Refuse("needs one whole amount: " + why);
  if (amount->amount < 0) return Refuse("a negative amount");
  auto balance = ctx.player.Section(events::section::kBalance);
  if (!balance) return Refuse("the player has no balance yet");
  const std::int64_t held = balance->value(amount->currency, std::int64_t{0});
  if (amount->amount > kMaxBalance - held) return Refuse("the balance would overflow");
  // A credit of nothing changes nothing and needs no grant; it answers the balances.
  if (amount->amount > 0) {
    if (auto paid = PayCredit(ctx, *amount, *balance); !paid.ok) return paid;
    (*balance)[amount->currency] = held + amount->amount;
    ctx.player.SetSection(events::section::kBalance, *balance);
  }
  ctx.scriptData = BalanceReply(*balance);
  return Accept();
}

EventResult DebitCurrency(EventContext& ctx) {
  std::string why;
  auto amount = ReadCurrencyAmount(ctx.attributes, {attribute::kGold, attribute::kDiamond}, &why);
  if (!amount) return Refuse("needs one whole amount: " + why);
  if (amount->amount < 0) return Refuse("a negative amount");
  auto balance = ctx.player.Section(events::section::kBalance);
  if (!balance) return Refuse("the player has no balance yet");
  const std::int64_t held = balance->value(amount->currency, std::int64_t{0});
  if (amount->amount > held)
    return Refuse(std::to_string(amount->amount) + " " + amount->currency +
                  " is more than the player holds");
  (*balance)[amount->currency] = held - amount->amount;
  ctx.player.SetSection(events::section::kBalance, *balance);
  ctx.scriptData = BalanceReply(*balance);
  return Accept();
}

}  // namespace

void RegisterCurrencyHandlers(HandlerRegistry& registry) {
  registry.Register(events::kGiveCurrency, GiveCurrency);
  registry.Register(events::kDebitCurrency, DebitCurrency);
}

}  // namespace server
