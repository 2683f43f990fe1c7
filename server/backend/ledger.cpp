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
  db.Exec("CREATE INDEX IF NOT EXISTS owed_grants_unpaid ON owed_grants (account_id, currency, amount) WHERE paid_at IS NULL");
}

bool Ledger::Owe(std::int64_t account, std::string_view currency, std::int64_t amount, std::string_view source,
                 std::string_view reference, std::int64_t now) {
  if (amount <= 0) return false;
  auto st = m_db.Prepare(
      "INSERT OR IGNORE INTO owed_grants (account_id, currency, amount, source, reference, created)"
      " VALUES (?, ?, ?, ?, ?, ?)");
  st.Bind(1, account).Bind(2, currency).Bind(3, amount).Bind(4, source).Bind(5, reference).Bind(6, now).Run();
  return m_db.Changes() > 0;
}

std::optional<std::int64_t> Ledger::Consume(std::int64_t account, std::string_view currency, std::int64_t amount,
                                            std::string_view requestId, std::int64_t now) {
  auto find = m_db.Prepare(
      "SELECT id FROM owed_grants WHERE account_id = ? AND currency = ? AND amount = ? AND paid_at IS NULL"
      " ORDER BY id LIMIT 1");
  find.Bind(1, account).Bind(2, currency).Bind(3, amount);
  if (!find.Step()) return std::nullopt;
  const std::int64_t id = find.Int(0);
  auto pay = m_db.Prepare("UPDATE owed_grants SET paid_by = ?, paid_at = ? WHERE id = ? AND paid_at IS NULL");
  pay.Bind(1, requestId).Bind(2, now).Bind(3, id).Run();
  return id;
}

std::vector<OwedGrant> Ledger::Owed(std::int64_t account) {
  auto st = m_db.Prepare(
      "SELECT id, currency, amount, source, reference FROM owed_grants WHERE account_id = ? AND paid_at IS NULL ORDER BY id");
  st.Bind(1, account);
  std::vector<OwedGrant> out;
  while (st.Step()) out.push_back({st.Int(0), st.Text(1), st.Int(2), st.Text(3), st.Text(4)});
  return out;
}

}  // namespace server
