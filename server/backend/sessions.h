#pragma once
// Sessions and login secrets. A session is a random token the service hands out at a login; only
// its hash is stored. It ends after a set idle time, at logout, when its account is recovered on
// another device, and when the account opens more than a few: the oldest go first.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/backend/protocol.h"
#include "server/backend/database.h"

namespace server {

struct SessionSettings {
  std::int64_t idleSeconds = 24 * 3600;  // a session unused for longer has ended
  int maxPerAccount = 5;                 // live sessions of one account
};

struct Session {
  std::string tokenHash;
  std::int64_t accountId = 0;
  std::string userId;
  std::int64_t lastUsed = 0;
};

inline constexpr std::string_view kLoginSecretPrefix = backend::protocol::kLoginSecretPrefix;

// The live session of `token`; nothing when there is none or it has been idle too long.
std::optional<Session> FindSession(Database& db, std::string_view token, std::int64_t now,
                                   const SessionSettings& settings);
std::optional<Session> FindSessionByHash(Database& db, std::string_view tokenHash, std::int64_t now,
                                         const SessionSettings& settings);
// Opens a session for the account and returns its token; the account's oldest sessions past
// the limit end.
std::string OpenSession(Database& db, std::int64_t accountId, std::int64_t now, const SessionSettings& settings);
// Records that the session was used (kept coarse: see the service).
void TouchSession(Database& db, std::string_view tokenHash, std::int64_t now);
void EndSession(Database& db, std::string_view tokenHash);
void EndAllSessions(Database& db, std::int64_t accountId);
// Ends every session and secret of the account and issues a new secret, which only the caller
// ever sees.
std::string ReplaceLoginSecret(Database& db, std::int64_t accountId);

}  // namespace server
