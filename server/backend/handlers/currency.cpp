// "GIVE_CURRENCY" and "DEBIT_CURRENCY": the client's own credit and debit requests. A credit is
// paid only from the ledger of what the service owes; a debit only from what the player holds.

#include <limits>

#include "platform/backend/event_keys.h"
#include "server/backend/handlers.h"

namespace server {

namespace {

using backend::Json;
namespace events = backend::events;
namespace attribute = backend::events::attribute;

constexpr std::int64_t kMaxBalance = std::numeric_limits<std::int32_t>::max();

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
    if (!ctx.ledger.Consume(ctx.accountId, amount->currency, amount->amount, ctx.requestId, ctx.now))
      return Refuse("no grant of " + std::to_string(amount->amount) + " " + amount->currency +
                    " is owed to the player");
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
