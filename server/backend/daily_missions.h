#pragma once
// The general section's parts that run on the service's clock and count what the service saw:
// the daily missions, drawn anew after each midnight UTC (where the device's tooltip counts to),
// with their progress kept here from the battles and win rewards the service recorded, and the
// win-reward track, renewed once its interval has passed since its last refresh. The device only
// shows them; what it sends about progress decides nothing.
//
// A mission record keeps, beside the fields the device reads, "count": what was counted towards
// its target. "progress" is that count over the target, so the device's rounding of it always
// lands on the count.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/backend/document.h"
#include "server/backend/content.h"

namespace server::missions {

// What a mission type counts to; 0 for a type the service does not know. "completeRewards"
// counts the entries of the section's own track, as the device does.
int Target(std::string_view type, const backend::Json& general);

// Whether the clock has made something of the section due: missions drawn on an earlier UTC day
// (or never), a track past its refresh time (or with an unreadable one).
bool RenewalDue(const Content& content, const backend::Json& general, std::int64_t now);
// Renews what is due, in place. The draw depends on the account and the day only, so the same
// renewal repeated (a group undone and run again) draws the same missions. `heroes` is the
// player's heroes section (a "useHero" mission names an owned hero). True when anything changed.
bool Renew(const Content& content, std::int64_t account, const backend::Json& heroes, backend::Json& general,
           std::int64_t now);

// One battle fought with the team of `heroes`, counted against the missions not yet earned.
// True when any mission moved.
bool CountBattle(backend::Json& general, const backend::Json& heroes);
// One entry of the win-reward track collected.
bool CountWinReward(backend::Json& general);

// The not-earned mission of that type whose recorded progress is complete, if there is one.
backend::Json* CollectableMission(backend::Json& general, std::string_view type);

}  // namespace server::missions
