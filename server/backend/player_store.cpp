/*
 * Keeps each account's named sections as JSON text, one row per name. When cached, reads look in
 * `m_changes` first and then in `m_seen`; otherwise they query the table. Writes go to the table
 * at once and are mirrored in `m_changes`, where a null pointer marks a deleted section.
 */
#include "server/backend/player_store.h"

#include "platform/backend/event_keys.h"
#include "server/backend/collection_rules.h"

namespace server {

namespace {
// A section as this version reads it: an older stored shape is brought up here, the one place
// every handler and read goes through, and kept in the new shape by the section's next write.
backend::Json Current(std::string_view name, backend::Json section) {
  if (name == backend::events::section::kDeck) return collection::DeckSectionInShape(std::move(section));
  return section;
}

backend::Json ParseSection(std::string_view name, const std::string& body) {
  auto j = backend::ParseJson(body);
  // Text that does not parse and JSON that is not an object both throw, so callers always get an
  // object.
  if (!j || !j->is_object()) throw DatabaseError("the stored section " + std::string(name) + " is not a record");
  return std::move(*j);
}
}  // namespace

void PlayerStore::CreateTables(Database& db) {
  db.Exec(
      "CREATE TABLE IF NOT EXISTS sections ("
      " account_id INTEGER NOT NULL REFERENCES accounts(id), name TEXT NOT NULL, body TEXT NOT NULL,"
      " PRIMARY KEY (account_id, name)) WITHOUT ROWID");
}

// Sections are returned in their stored shape; `Section` converts them when they are read. One
// unreadable body fails the whole load.
Sections PlayerStore::Load(Database& db, std::int64_t account) {
  auto st = db.Prepare("SELECT name, body FROM sections WHERE account_id = ?");
  st.Bind(1, account);
  Sections out;
  while (st.Step()) {
    std::string name = st.Text(0);
    auto body = std::make_shared<const backend::Json>(ParseSection(name, st.Text(1)));
    out.emplace(std::move(name), std::move(body));
  }
  return out;
}

bool PlayerStore::HasData() {
  if (cached()) {
    if (m_changes)
      for (auto& [name, section] : *m_changes)
        if (section) return true;
    // A seen section counts only if `m_changes` has no entry for it. If the deck was seen and then
    // deleted, its null entry hides it and the answer is false.
    for (auto& [name, section] : *m_seen)
      if (!m_changes || m_changes->find(name) == m_changes->end()) return true;
    return false;
  }
  auto st = m_db->Prepare("SELECT 1 FROM sections WHERE account_id = ? LIMIT 1");
  st.Bind(1, m_account);
  return st.Step();
}

std::optional<backend::Json> PlayerStore::Section(std::string_view name) {
  if (cached()) {
    if (m_changes)
      if (auto it = m_changes->find(name); it != m_changes->end()) {
        if (!it->second) return std::nullopt;  // deleted by this event
        return Current(name, *it->second);
      }
    if (auto it = m_seen->find(name); it != m_seen->end()) return Current(name, *it->second);
    return std::nullopt;
  }
  auto st = m_db->Prepare("SELECT body FROM sections WHERE account_id = ? AND name = ?");
  st.Bind(1, m_account).Bind(2, name);
  if (!st.Step()) return std::nullopt;
  return Current(name, ParseSection(name, st.Text(0)));
}

void PlayerStore::SetSection(std::string_view name, const backend::Json& section) {
  // Cached without `m_changes` means read-only, so this throws before the table is touched.
  if (cached() && !m_changes)
    throw DatabaseError("a read-only request tried to write the section " + std::string(name));
  auto st = m_db->Prepare(
      "INSERT INTO sections (account_id, name, body) VALUES (?, ?, ?)"
      " ON CONFLICT (account_id, name) DO UPDATE SET body = excluded.body");
  st.Bind(1, m_account).Bind(2, name).Bind(3, backend::SafeDump(section)).Run();
  // Keeps a copy so a later `Section` call sees the new value rather than the one in `m_seen`.
  if (m_changes) (*m_changes)[std::string(name)] = std::make_shared<const backend::Json>(section);
}

void PlayerStore::Clear() {
  if (cached() && !m_changes) throw DatabaseError("a read-only request tried to delete the player's sections");
  auto st = m_db->Prepare("DELETE FROM sections WHERE account_id = ?");
  st.Bind(1, m_account).Run();
  if (!m_changes) return;
  // Each seen name needs a null entry of its own, or reads would fall through to `m_seen` and find
  // the deleted section again.
  if (m_seen)
    for (auto& [name, section] : *m_seen) (*m_changes)[name] = nullptr;
  // Covers names written during this event that were not in `m_seen`. With a seen and b newly set,
  // both end up null.
  for (auto& [name, section] : *m_changes) section = nullptr;
}

}  // namespace server
