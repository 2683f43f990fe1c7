/*
 * Keeps one table of grants in which a row with a null `paid_at` is still owed and a stamped row
 * is history. `Owe` inserts unpaid rows, the two consume methods find a matching one and stamp it,
 * and `RecordPaid` inserts rows already stamped. The unique key on account, source and reference
 * makes a repeated insert do nothing, which callers see as false. `CountSince` and `LastRecorded`
 * read paid and unpaid rows alike.
 */
#include "server/backend/ledger.h"

namespace server {

void Ledger::CreateTables(Database& db) {
  db.Exec(
      "CREATE TABLE IF NOT EXISTS owed_grants ("
      " id INTEGER PRIMARY KEY AUTOINCREMENT,"
      " account_id INTEGER NOT NULL REFERENCES accounts(id),"
      " currency TEXT NOT NULL, amount INTEGER NOT NULL CHECK (amount > 0),"
      " source TEXT NOT NULL, reference TEXT NOT NULL, created INTEGER NOT NULL,"
      " paid_by TEXT, paid_at INTEGER,"
      " UNIQUE (account_id, source, reference))");
  // Partial index: it holds unpaid rows only, so paid history does not enlarge it, and its columns
  // are the ones `Consume` matches on.
  db.Exec("CREATE INDEX IF NOT EXISTS owed_grants_unpaid ON owed_grants (account_id, currency, amount) WHERE paid_at IS NULL");
}

bool Ledger::Owe(std::int64_t account, std::string_view currency, std::int64_t amount, std::string_view source,
                 std::string_view reference, std::int64_t now) {
  if (amount <= 0) return false;
  auto st = m_db.Prepare(
      "INSERT OR IGNORE INTO owed_grants (account_id, currency, amount, source, reference, created)"
      " VALUES (?, ?, ?, ?, ?, ?)");
  st.Bind(1, account).Bind(2, currency).Bind(3, amount).Bind(4, source).Bind(5, reference).Bind(6, now).Run();
  // An ignored duplicate changes no row, so the count is 0 and the first grant keeps its amount,
  // even if this call named another.
  return m_db.Changes() > 0;
}

std::optional<std::int64_t> Ledger::Consume(std::int64_t account, std::string_view currency, std::int64_t amount,
                                            std::string_view requestId, std::int64_t now) {
  // The amount must match one row exactly; rows are never added up or split. Two unpaid grants of
  // 50 do not answer a request for 100.
  auto find = m_db.Prepare(
      "SELECT id FROM owed_grants WHERE account_id = ? AND currency = ? AND amount = ? AND paid_at IS NULL"
      " AND source NOT IN (?, ?) ORDER BY id LIMIT 1");
  find.Bind(1, account).Bind(2, currency).Bind(3, amount).Bind(4, grant_source::kBattleVideo).Bind(5, grant_source::kEventVideo);
  if (!find.Step()) return std::nullopt;
  const std::int64_t id = find.Int(0);
  // The `paid_at IS NULL` test keeps a stamped row's first payer and time from being overwritten.
  auto pay = m_db.Prepare("UPDATE owed_grants SET paid_by = ?, paid_at = ? WHERE id = ? AND paid_at IS NULL");
  pay.Bind(1, requestId).Bind(2, now).Bind(3, id).Run();
  return id;
}

// Picks the lowest grant id that has an unpaid notice with a higher id, and pairs it with the
// earliest such notice. With grants 5 and 9 and a notice 7, grant 5 is paid with 7; grant 9 then
// finds nothing until a notice with an id above 9 is written.
std::optional<std::int64_t> Ledger::ConsumeAgainstNotice(std::int64_t account, std::string_view currency,
                                                         std::int64_t amount, std::string_view noticeCurrency,
                                                         std::string_view requestId, std::int64_t now,
                                                         std::string_view source, std::string_view reference) {
  // Row ids follow the order rows were written, so "after" is exact even within one second.
  auto find = m_db.Prepare(
      "SELECT g.id, (SELECT n.id FROM owed_grants n WHERE n.account_id = g.account_id AND n.currency = ?"
      "   AND n.amount = 1 AND n.paid_at IS NULL AND n.id > g.id ORDER BY n.id LIMIT 1) AS notice"
      " FROM owed_grants g WHERE g.account_id = ? AND g.source = ? AND g.currency = ? AND g.amount = ?"
      " AND (COALESCE(?, '') = '' OR g.reference = ?) AND g.paid_at IS NULL AND notice IS NOT NULL ORDER BY g.id LIMIT 1");
  // `reference` is bound twice: once to test whether one was given, once to compare it.
  find.Bind(1, noticeCurrency).Bind(2, account).Bind(3, source).Bind(4, currency).Bind(5, amount).Bind(6, reference)
      .Bind(7, reference);
  if (!find.Step()) return std::nullopt;
  const std::int64_t grant = find.Int(0), notice = find.Int(1);
  // One statement stamps both rows, so the notice is used up with its grant and cannot back a
  // second one.
  auto pay = m_db.Prepare("UPDATE owed_grants SET paid_by = ?, paid_at = ? WHERE id IN (?, ?) AND paid_at IS NULL");
  pay.Bind(1, requestId).Bind(2, now).Bind(3, grant).Bind(4, notice).Run();
  return grant;
}

std::vector<OwedGrant> Ledger::Owed(std::int64_t account) {
  auto st = m_db.Prepare(
      "SELECT id, currency, amount, source, reference FROM owed_grants WHERE account_id = ? AND paid_at IS NULL ORDER BY id");
  st.Bind(1, account);
  std::vector<OwedGrant> out;
  while (st.Step()) out.push_back({st.Int(0), st.Text(1), st.Int(2), st.Text(3), st.Text(4)});
  return out;
}

// The row is inserted with `created` and `paid_at` both set to `now`, so no consume method can
// pick it up. False also covers a reference that exists but is still unpaid; that row is left as
// it was.
bool Ledger::RecordPaid(std::int64_t account, std::string_view currency, std::int64_t amount, std::string_view source,
                        std::string_view reference, std::string_view requestId, std::int64_t now) {
  if (amount <= 0) return false;
  auto st = m_db.Prepare(
      "INSERT OR IGNORE INTO owed_grants (account_id, currency, amount, source, reference, created, paid_by, paid_at)"
      " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  st.Bind(1, account).Bind(2, currency).Bind(3, amount).Bind(4, source).Bind(5, reference).Bind(6, now)
      .Bind(7, requestId).Bind(8, now).Run();
  return m_db.Changes() > 0;
}

std::int64_t Ledger::CountSince(std::int64_t account, std::string_view source, std::int64_t since) {
  auto st = m_db.Prepare("SELECT COUNT(*) FROM owed_grants WHERE account_id = ? AND source = ? AND created > ?");
  st.Bind(1, account).Bind(2, source).Bind(3, since);
  return st.Step() ? st.Int(0) : 0;
}

std::optional<std::int64_t> Ledger::LastRecorded(std::int64_t account, std::string_view source) {
  auto st = m_db.Prepare("SELECT MAX(created) FROM owed_grants WHERE account_id = ? AND source = ?");
  st.Bind(1, account).Bind(2, source);
  // MAX over no rows still returns one row, holding NULL, so the null test is what detects an
  // empty history.
  if (!st.Step() || st.IsNull(0)) return std::nullopt;
  return st.Int(0);
}

// Deleting a row also frees its source and reference, so the same reward can be recorded again
// afterwards.
void Ledger::ForgetUnpaid(std::int64_t account) {
  auto st = m_db.Prepare("DELETE FROM owed_grants WHERE account_id = ? AND paid_at IS NULL");
  st.Bind(1, account).Run();
}

}  // namespace server
