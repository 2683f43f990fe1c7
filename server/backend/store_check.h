#pragma once
// The service's database file before it serves: a damaged or emptied store is refused, never
// written over, so a fault on the disk cannot silently turn every player into a new one. A new
// file gets the tables; a file of an earlier version is brought up to this one.
//
// Damaged: not a database, an integrity check that fails, rows that point at accounts that are
// gone, a table or column missing. Emptied: an empty file, a write-ahead log without its
// database file, a file that was used and holds no tables.

#include <memory>
#include <string>

#include "server/backend/database.h"

namespace server {

// The version of the tables this build reads and writes (SQLite's user_version).
inline constexpr int kSchemaVersion = 3;

struct StoreOpening {
  std::unique_ptr<Database> db;  // null when refused
  std::string problem;           // why it was refused (also when a fresh store replaced it)
  std::string setAside;          // where a refused file was moved when starting fresh
  bool created = false;          // a new store
};

// Opens the store at `path` for the writer. With `startFresh`, a refused file is moved aside
// (with its log, as "<path>.refused-<n>") and a new store made in its place.
// `vfs`: as for Database.
StoreOpening OpenStore(const std::string& path, bool startFresh, const std::string& vfs = "");

}  // namespace server
