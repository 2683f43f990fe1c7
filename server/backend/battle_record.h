#pragma once
// The battles the service has recorded for each player: every result it applied (the player's
// own report, or the opponent's report mirrored), the relay's record of which two accounts met in
// one room, and what a document in its first play has been granted without a recorded battle.
// They are what the battle credits and the win rewards are paid against.

#include <cstdint>
#include <optional>
#include <string_view>

#include "server/backend/database.h"

namespace server::battles {

// Each first-play grant counts against its own limit.
inline constexpr std::string_view kFirstPlayCredit = "battleCredit";
inline constexpr std::string_view kFirstPlayCollection = "collection";

void CreateTables(Database& db);

// When the account last reported a result of its own, if ever.
std::optional<std::int64_t> LastReport(Database& db, std::int64_t account);
// Records a result applied to the account; `reported` for the account's own report, false for
// one mirrored from the opponent's. Returns its id.
std::int64_t Record(Database& db, std::int64_t account, std::string_view opponent, std::string_view result,
                    bool reported, std::int64_t now);

// The relay saw both accounts in one room.
void RecordRoom(Database& db, std::int64_t first, std::int64_t second, std::int64_t now);
// Takes the oldest unused record of the two accounts in one room made after `after` and not
// before `notBefore`, for the result `resultId`; false when there is none. A record mirrors one
// result only.
bool TakeRoom(Database& db, std::int64_t first, std::int64_t second, std::int64_t after, std::int64_t notBefore,
              std::int64_t resultId);

// Marks the oldest victory of the account whose win reward is not yet taken as taken; false when
// no such victory is recorded.
bool ClaimVictory(Database& db, std::int64_t account, std::string_view requestId, std::int64_t now);

// How many grants of that kind the account has had in its first play.
int FirstPlayGrants(Database& db, std::int64_t account, std::string_view kind);
void AddFirstPlayGrant(Database& db, std::int64_t account, std::string_view kind, std::int64_t now);

}  // namespace server::battles
