#pragma once
// The sections of one player's document, one row per section.
//
// The service reads them from the sections the event sees (the cache's snapshot with what
// earlier events of the same group kept) and writes them both to the database, inside the
// event's savepoint, and to the event's own list of changes, which joins the group's sections
// only if the event is kept. A store made on a database alone reads and writes SQLite directly,
// for tools and tests; one made without a database is read-only and refuses every write.
// In the list of changes a deleted section is an empty pointer, so the group's sections drop it.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/backend/document.h"
#include "server/backend/database.h"
#include "server/backend/section_cache.h"

namespace server {

class PlayerStore {
 public:
  PlayerStore(Database& db, std::int64_t account) : m_db(&db), m_account(account) {}
  // `seen`: every section of the account as this event sees it; `changes`: where its writes go
  // (null: read-only, and `db` is not written).
  PlayerStore(Database* db, std::int64_t account, const Sections* seen, Sections* changes)
      : m_db(db), m_account(account), m_seen(seen), m_changes(changes) {}
  static void CreateTables(Database& db);
  // Every section of the account, read from the database.
  static Sections Load(Database& db, std::int64_t account);

  bool HasData();
  // False for a store that serves a read beside the writer: every write of it fails.
  bool CanWrite() const { return !cached() || m_changes != nullptr; }
  // The section, or nothing when the player has none of that name.
  std::optional<backend::Json> Section(std::string_view name);
  void SetSection(std::string_view name, const backend::Json& section);
  // Deletes every section: the player has no document afterwards (HasData is false).
  void Clear();

  std::int64_t account() const { return m_account; }

 private:
  bool cached() const { return m_seen != nullptr; }
  Database* m_db;
  std::int64_t m_account;
  const Sections* m_seen = nullptr;
  Sections* m_changes = nullptr;
};

}  // namespace server
