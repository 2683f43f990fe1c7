/*
 * Ties random tokens to accounts through rows that hold only a SHA-256 hash, so reading the table
 * yields no usable token. Opening a session inserts a row and then prunes the account's others; a
 * lookup hashes the token and joins its row to the account. No function here opens a transaction,
 * so a caller that needs several statements to take effect together must supply one.
 */
#include "server/backend/sessions.h"

#include "platform/backend/crypto.h"

namespace server {

std::optional<Session> FindSession(Database& db, std::string_view token, std::int64_t now,
                                   const SessionSettings& settings) {
  if (token.empty()) return std::nullopt;
  return FindSessionByHash(db, backend::Sha256Hex(token), now, settings);
}

std::optional<Session> FindSessionByHash(Database& db, std::string_view tokenHash, std::int64_t now,
                                         const SessionSettings& settings) {
  Session s;
  s.tokenHash = std::string(tokenHash);
  auto st = db.Prepare(
      "SELECT s.account_id, a.user_id, s.last_used FROM sessions s JOIN accounts a ON a.id = s.account_id"
      " WHERE s.token_hash = ?");
  st.Bind(1, s.tokenHash);
  if (!st.Step()) return std::nullopt;
  s.accountId = st.Int(0);
  s.userId = st.Text(1);
  s.lastUsed = st.Int(2);
  // Exactly at the limit still counts as live: with 86400 seconds and a last use at 1000, the
  // session holds at 87400 and is gone at 87401. The row is not deleted here, and a limit of zero
  // or less turns idle expiry off.
  if (settings.idleSeconds > 0 && now - s.lastUsed > settings.idleSeconds) return std::nullopt;
  return s;
}

std::string OpenSession(Database& db, std::int64_t accountId, std::int64_t now, const SessionSettings& settings) {
  const std::string token = backend::RandomToken(32);
  auto st = db.Prepare("INSERT INTO sessions (token_hash, account_id, created, last_used) VALUES (?, ?, ?, ?)");
  st.Bind(1, backend::Sha256Hex(token)).Bind(2, accountId).Bind(3, now).Bind(4, now).Run();
  if (settings.maxPerAccount > 0) {
    // Runs after the insert so that the new session counts and, having the highest rowid, stays.
    // With a limit of 5, a sixth login drops the lowest rowid, however recently that session was
    // used.
    auto trim = db.Prepare(
        "DELETE FROM sessions WHERE account_id = ? AND rowid NOT IN"
        " (SELECT rowid FROM sessions WHERE account_id = ? ORDER BY rowid DESC LIMIT ?)");
    trim.Bind(1, accountId).Bind(2, accountId).Bind(3, settings.maxPerAccount).Run();
  }
  // Sessions idle past the limit are gone for good; the login is a good moment to forget them.
  if (settings.idleSeconds > 0) {
    auto idle = db.Prepare("DELETE FROM sessions WHERE account_id = ? AND last_used < ?");
    idle.Bind(1, accountId).Bind(2, now - settings.idleSeconds).Run();
  }
  return token;
}

void TouchSession(Database& db, std::string_view tokenHash, std::int64_t now) {
  // The last condition lets the time move only forward: a late touch with an older time changes
  // nothing.
  auto st = db.Prepare("UPDATE sessions SET last_used = ? WHERE token_hash = ? AND last_used < ?");
  st.Bind(1, now).Bind(2, tokenHash).Bind(3, now).Run();
}

void EndSession(Database& db, std::string_view tokenHash) {
  auto st = db.Prepare("DELETE FROM sessions WHERE token_hash = ?");
  st.Bind(1, tokenHash).Run();
}

void EndAllSessions(Database& db, std::int64_t accountId) {
  auto st = db.Prepare("DELETE FROM sessions WHERE account_id = ?");
  st.Bind(1, accountId).Run();
}

std::string ReplaceLoginSecret(Database& db, std::int64_t accountId) {
  // RandomToken throws when the random source fails: nothing is changed and no guessable secret
  // is issued.
  const std::string secret = std::string(kLoginSecretPrefix) + backend::RandomToken(32);
  auto update = db.Prepare("UPDATE accounts SET secret_hash = ? WHERE id = ?");
  update.Bind(1, backend::Sha256Hex(secret)).Bind(2, accountId).Run();
  // A session lookup does not consult the secret, so replacing the hash alone would leave old
  // logins working.
  EndAllSessions(db, accountId);
  return secret;
}

}  // namespace server
