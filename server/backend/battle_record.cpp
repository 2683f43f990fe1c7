/*
 * Keeps three SQLite tables: battle results, meetings of two accounts in a room, and grants made
 * during first play. Result and room rows are written once and later marked as used, so one row
 * pays or confirms one thing. The finders take the oldest unmarked row by id and mark it straight
 * away. No function here opens a transaction, so joining several of them into one step is up to
 * the caller.
 */
#include "server/backend/battle_record.h"

#include <algorithm>

namespace server::battles {

void CreateTables(Database& db) {
  // Running this on an existing database changes nothing, which also means that a column added to
  // the text here does not reach a table that already exists.
  db.Exec(
      "CREATE TABLE IF NOT EXISTS battle_results ("
      " id INTEGER PRIMARY KEY AUTOINCREMENT, account_id INTEGER NOT NULL REFERENCES accounts(id),"
      " opponent TEXT NOT NULL, result TEXT NOT NULL, reported INTEGER NOT NULL, created INTEGER NOT NULL,"
      " claimed_by TEXT, claimed_at INTEGER)");
  db.Exec("CREATE INDEX IF NOT EXISTS battle_results_by_account ON battle_results (account_id, reported, id)");
  // The index holds just the victories still to be claimed. SQLite can use it for ClaimVictory
  // because that query repeats the same two conditions, so the two texts must change together.
  db.Exec(
      "CREATE INDEX IF NOT EXISTS battle_victories_unclaimed ON battle_results (account_id, id)"
      " WHERE result = 'victory' AND claimed_at IS NULL");
  db.Exec(
      "CREATE TABLE IF NOT EXISTS room_records ("
      " id INTEGER PRIMARY KEY AUTOINCREMENT, first_account INTEGER NOT NULL REFERENCES accounts(id),"
      " second_account INTEGER NOT NULL REFERENCES accounts(id), created INTEGER NOT NULL, used_by INTEGER)");
  db.Exec("CREATE INDEX IF NOT EXISTS room_records_by_pair ON room_records (first_account, second_account, id)");
  db.Exec(
      "CREATE TABLE IF NOT EXISTS first_play_grants ("
      " id INTEGER PRIMARY KEY AUTOINCREMENT, account_id INTEGER NOT NULL REFERENCES accounts(id),"
      " kind TEXT NOT NULL, created INTEGER NOT NULL)");
  db.Exec("CREATE INDEX IF NOT EXISTS first_play_grants_by_account ON first_play_grants (account_id, kind)");
}

std::optional<std::int64_t> LastReport(Database& db, std::int64_t account) {
  // Mirrored rows are skipped, and the latest is chosen by id and not by time, so two reports in
  // the same second still have a clear order.
  auto st = db.Prepare("SELECT created FROM battle_results WHERE account_id = ? AND reported = 1 ORDER BY id DESC LIMIT 1");
  st.Bind(1, account);
  if (!st.Step()) return std::nullopt;
  return st.Int(0);
}

std::int64_t Record(Database& db, std::int64_t account, std::string_view opponent, std::string_view result,
                    bool reported, std::int64_t now) {
  auto st = db.Prepare(
      "INSERT INTO battle_results (account_id, opponent, result, reported, created) VALUES (?, ?, ?, ?, ?)");
  st.Bind(1, account).Bind(2, opponent).Bind(3, result).Bind(4, std::int64_t{reported ? 1 : 0}).Bind(5, now).Run();
  return db.LastInsertId();
}

void RecordRoom(Database& db, std::int64_t first, std::int64_t second, std::int64_t now) {
  auto st = db.Prepare("INSERT INTO room_records (first_account, second_account, created) VALUES (?, ?, ?)");
  // The pair is stored with the smaller id first, so accounts 9 and 4 become (4, 9) whichever was
  // named first. TakeRoom sorts its pair the same way, and without that it would miss rows.
  st.Bind(1, std::min(first, second)).Bind(2, std::max(first, second)).Bind(3, now).Run();
}

bool TakeRoom(Database& db, std::int64_t first, std::int64_t second, std::int64_t after, std::int64_t notBefore,
              std::int64_t resultId) {
  auto find = db.Prepare(
      "SELECT id FROM room_records WHERE first_account = ? AND second_account = ? AND used_by IS NULL"
      " AND created > ? AND created >= ? ORDER BY id LIMIT 1");
  // `after` is exclusive and `notBefore` inclusive: with 100 and 130, a record made at 120 is
  // passed over and one made at 130 is taken.
  find.Bind(1, std::min(first, second)).Bind(2, std::max(first, second)).Bind(3, after).Bind(4, notBefore);
  if (!find.Step()) return false;
  const std::int64_t id = find.Int(0);
  auto use = db.Prepare("UPDATE room_records SET used_by = ? WHERE id = ?");
  use.Bind(1, resultId).Bind(2, id).Run();
  return true;
}

bool ClaimVictory(Database& db, std::int64_t account, std::string_view requestId, std::int64_t now) {
  auto find = db.Prepare(
      "SELECT id FROM battle_results WHERE account_id = ? AND result = 'victory' AND claimed_at IS NULL"
      " ORDER BY id LIMIT 1");
  find.Bind(1, account);
  if (!find.Step()) return false;
  const std::int64_t id = find.Int(0);
  // claimed_at is what marks the victory as taken, as the search above tests it for NULL;
  // claimed_by just keeps the request that took it.
  auto claim = db.Prepare("UPDATE battle_results SET claimed_by = ?, claimed_at = ? WHERE id = ?");
  claim.Bind(1, requestId).Bind(2, now).Bind(3, id).Run();
  return true;
}

int FirstPlayGrants(Database& db, std::int64_t account, std::string_view kind) {
  auto st = db.Prepare("SELECT COUNT(*) FROM first_play_grants WHERE account_id = ? AND kind = ?");
  st.Bind(1, account).Bind(2, kind);
  return st.Step() ? static_cast<int>(st.Int(0)) : 0;
}

void AddFirstPlayGrant(Database& db, std::int64_t account, std::string_view kind, std::int64_t now) {
  auto st = db.Prepare("INSERT INTO first_play_grants (account_id, kind, created) VALUES (?, ?, ?)");
  st.Bind(1, account).Bind(2, kind).Bind(3, now).Run();
}

}  // namespace server::battles
