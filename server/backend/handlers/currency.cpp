// "GIVE_CURRENCY" and "DEBIT_CURRENCY": the client's own credit and debit requests. A credit is
// paid only from the ledger of what the service owes; a debit only from what the player holds.
//
// One rule decides every credit: it first pays an owed row of exactly that currency and amount
// (a battle video's row only against a finished view after the result). Failing that, a credit
// of a battle's size at the player's level bonus is refused as "not yet": the result it belongs
// to may still be on its way (the non-master's credit can reach the service before the master's
// report), and the client sends it again for a while. Anything else is refused, except, on a
// service started with its development setting, the debug panel's credit of 5000.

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

// Whether the credit is what some battle pays at the player's bonus (a result's gold or its video).
bool IsBattleSized(const Content& content, const CurrencyAmount& credit, int bonus) {
  if (credit.currency != attribute::kGold) return false;
  for (auto& [kind, base] : content.battle.credits)
    if (WithBonus(base, bonus) == credit.amount) return true;
  return false;
}

// Pays the credit by the rule above; the refusal when it cannot be paid (now).
EventResult PayCredit(EventContext& ctx, const CurrencyAmount& credit, const Json& balance) {
  if (ctx.ledger.Consume(ctx.accountId, credit.currency, credit.amount, ctx.requestId, ctx.now)) return Accept();
  if (ctx.ledger.ConsumeAgainstNotice(ctx.accountId, credit.currency, credit.amount, kVideoViewGrant, ctx.requestId,
                                      ctx.now))
    return Accept();
  if (ctx.developmentCredits && credit.amount == kDebugPanelCredit) return Accept();
  const std::string what = std::to_string(credit.amount) + " " + credit.currency;
  if (!IsBattleSized(ctx.content, credit, PlayerBonus(ctx.content, balance)))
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
