// The account's own events: the end of the tutorial, the reset that lets the device start over,
// and the recovery id the settings panel shows.

#include "platform/backend/event_keys.h"
#include "server/backend/handlers.h"

namespace server {

namespace {

using backend::Json;
namespace events = backend::events;
namespace section = backend::events::section;

constexpr std::string_view kFirstPlay = "firstPlay";

// The tutorial's credits are owed while "firstPlay" is set (currency.cpp, battle.cpp), so its
// end grants nothing itself; it only closes that window. Sent again it answers the same section.
EventResult FinishTutorial(EventContext& ctx) {
  if (!ctx.attributes.Keys().empty()) return Refuse("takes no attributes");
  auto general = FreshGeneral(ctx, ctx.player);
  if (!general) return Refuse("the player has no general section yet");
  if (general->value(kFirstPlay, false) == true) {
    (*general)[kFirstPlay] = false;
    ctx.player.SetSection(section::kGeneral, *general);
  }
  ctx.scriptData[section::kGeneral] = std::move(*general);
  return Accept();
}

// The device's next login finds no document and makes a new player on the same account. What the
// old player was owed goes with it; what was paid stays as the history it is, and receipts used
// stay used (the purchases table is not touched) so a reset cannot buy anything twice. The
// tutorial's first-play grants stay counted too: a reset is no way to be paid them again.
EventResult ResetAccount(EventContext& ctx) {
  if (!ctx.attributes.Keys().empty()) return Refuse("takes no attributes");
  ctx.player.Clear();
  auto achievements = ctx.db.Prepare("DELETE FROM earned_achievements WHERE account_id = ?");
  achievements.Bind(1, ctx.accountId).Run();
  // A pushed message not yet fetched tells of an achievement the new player does not have.
  auto pushes = ctx.db.Prepare("DELETE FROM pushes WHERE account_id = ?");
  pushes.Bind(1, ctx.accountId).Run();
  ctx.ledger.ForgetUnpaid(ctx.accountId);
  return Accept();
}

EventResult RequestRecoveryId(EventContext& ctx) {
  if (!ctx.attributes.Keys().empty()) return Refuse("takes no attributes");
  ctx.scriptData[events::reply::kRecoveryId] = IssueRecoveryCode(ctx.db, ctx.accountId, ctx.now);
  // The answer is the id in the clear: never kept for a re-sent request, which gets a new one.
  ctx.replyHoldsSecret = true;
  return Accept();
}

}  // namespace

void RegisterAccountHandlers(HandlerRegistry& registry) {
  registry.Register(events::kFinishTutorial, FinishTutorial);
  registry.Register(events::kResetAccount, ResetAccount);
  registry.Register(events::kRequestRecoveryId, RequestRecoveryId);
}

}  // namespace server
