#include "server/backend/player_store.h"

namespace server {

void PlayerStore::CreateTables(Database& db) {
  db.Exec(
      "CREATE TABLE IF NOT EXISTS sections ("
      " account_id INTEGER NOT NULL REFERENCES accounts(id), name TEXT NOT NULL, body TEXT NOT NULL,"
      " PRIMARY KEY (account_id, name)) WITHOUT ROWID");
}

bool PlayerStore::HasData() {
  auto st = m_db.Prepare("SELECT 1 FROM sections WHERE account_id = ? LIMIT 1");
  st.Bind(1, m_account);
  return st.Step();
}

std::optional<backend::Json> PlayerStore::Section(std::string_view name) {
  auto st = m_db.Prepare("SELECT body FROM sections WHERE account_id = ? AND name = ?");
  st.Bind(1, m_account).Bind(2, name);
  if (!st.Step()) return std::nullopt;
  backend::Json j = backend::Json::parse(st.Text(0), nullptr, false);
  if (j.is_discarded() || !j.is_object())
    throw DatabaseError("the stored section " + std::string(name) + " is not a record");
  return j;
}

void PlayerStore::SetSection(std::string_view name, const backend::Json& section) {
  auto st = m_db.Prepare(
      "INSERT INTO sections (account_id, name, body) VALUES (?, ?, ?)"
      " ON CONFLICT (account_id, name) DO UPDATE SET body = excluded.body");
  st.Bind(1, m_account).Bind(2, name).Bind(3, backend::SafeDump(section)).Run();
}

}  // namespace server
