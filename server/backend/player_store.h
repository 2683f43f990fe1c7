#pragma once
// The sections of one player's document, one row per section, read and written inside the
// event's transaction.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/backend/document.h"
#include "server/backend/database.h"

namespace server {

class PlayerStore {
 public:
  PlayerStore(Database& db, std::int64_t account) : m_db(db), m_account(account) {}
  static void CreateTables(Database& db);

  bool HasData();
  // The section, or nothing when the player has none of that name.
  std::optional<backend::Json> Section(std::string_view name);
  void SetSection(std::string_view name, const backend::Json& section);

 private:
  Database& m_db;
  std::int64_t m_account;
};

}  // namespace server
