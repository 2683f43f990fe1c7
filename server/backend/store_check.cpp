#include "server/backend/store_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "server/backend/battle_record.h"
#include "server/backend/ledger.h"
#include "server/backend/player_store.h"

namespace server {

namespace {

namespace fs = std::filesystem;

// Every table of this version with the columns the code reads.
const std::map<std::string, std::vector<std::string>>& Schema() {
  static const std::map<std::string, std::vector<std::string>> schema = {
      {"accounts", {"id", "user_id", "secret_hash", "display_name", "created"}},
      {"sessions", {"token_hash", "account_id", "created", "last_used"}},
      {"applied_requests", {"account_id", "request_id", "answer", "created"}},
      {"earned_achievements", {"account_id", "short_code", "earned"}},
      {"pushes", {"id", "account_id", "body"}},
      {"purchases", {"order_id", "account_id", "product_id", "created"}},
      {"sections", {"account_id", "name", "body"}},
      {"owed_grants", {"id", "account_id", "currency", "amount", "source", "reference", "created", "paid_by", "paid_at"}},
      {"recovery_codes", {"account_id", "code_hash", "created"}},
      {"battle_results", {"id", "account_id", "opponent", "result", "reported", "created", "claimed_by", "claimed_at"}},
      {"room_records", {"id", "first_account", "second_account", "created", "used_by"}},
      {"first_play_grants", {"id", "account_id", "kind", "created"}},
      {"sales_reports", {"id", "account_id", "item_short_code", "report", "created"}},
  };
  return schema;
}

// The version that first made a table; a file of an earlier version is brought up by making it.
int TableSince(const std::string& table) {
  if (table == "battle_results" || table == "room_records" || table == "first_play_grants") return 2;
  if (table == "sales_reports") return 3;
  return 0;
}

std::int64_t Pragma(Database& db, std::string_view pragma) {
  auto st = db.Prepare(std::string("PRAGMA ") + std::string(pragma));
  return st.Step() ? st.Int(0) : 0;
}

std::set<std::string> Tables(Database& db) {
  std::set<std::string> out;
  auto st = db.Prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
  while (st.Step()) out.insert(st.Text(0));
  return out;
}

std::set<std::string> Columns(Database& db, const std::string& table) {
  std::set<std::string> out;
  // The table's name comes from the fixed schema above, never from outside.
  auto st = db.Prepare("SELECT name FROM pragma_table_info(?)");
  st.Bind(1, table);
  while (st.Step()) out.insert(st.Text(0));
  return out;
}

void CreateTables(Database& db) {
  db.Exec(
      "CREATE TABLE IF NOT EXISTS accounts ("
      " id INTEGER PRIMARY KEY AUTOINCREMENT, user_id TEXT NOT NULL UNIQUE,"
      " secret_hash TEXT NOT NULL UNIQUE, display_name TEXT NOT NULL DEFAULT '', created INTEGER NOT NULL)");
  db.Exec(
      "CREATE TABLE IF NOT EXISTS sessions ("
      " token_hash TEXT PRIMARY KEY, account_id INTEGER NOT NULL REFERENCES accounts(id), created INTEGER NOT NULL,"
      " last_used INTEGER NOT NULL DEFAULT 0)");
  db.Exec(
      "CREATE TABLE IF NOT EXISTS applied_requests ("
      " account_id INTEGER NOT NULL REFERENCES accounts(id), request_id TEXT NOT NULL, answer TEXT NOT NULL,"
      " created INTEGER NOT NULL, PRIMARY KEY (account_id, request_id)) WITHOUT ROWID");
  db.Exec(
      "CREATE TABLE IF NOT EXISTS earned_achievements ("
      " account_id INTEGER NOT NULL REFERENCES accounts(id), short_code TEXT NOT NULL, earned INTEGER NOT NULL,"
      " PRIMARY KEY (account_id, short_code)) WITHOUT ROWID");
  db.Exec(
      "CREATE TABLE IF NOT EXISTS pushes ("
      " id INTEGER PRIMARY KEY AUTOINCREMENT, account_id INTEGER NOT NULL REFERENCES accounts(id), body TEXT NOT NULL)");
  db.Exec(
      "CREATE TABLE IF NOT EXISTS purchases ("
      " order_id TEXT PRIMARY KEY, account_id INTEGER NOT NULL REFERENCES accounts(id), product_id TEXT NOT NULL,"
      " created INTEGER NOT NULL)");
  db.Exec(
      "CREATE TABLE IF NOT EXISTS recovery_codes ("
      " account_id INTEGER PRIMARY KEY REFERENCES accounts(id), code_hash TEXT NOT NULL UNIQUE,"
      " created INTEGER NOT NULL)");
  // The reports that follow in-app purchases ("STORE_PURCHASE"): sales figures, never credits.
  db.Exec(
      "CREATE TABLE IF NOT EXISTS sales_reports ("
      " id INTEGER PRIMARY KEY AUTOINCREMENT, account_id INTEGER NOT NULL REFERENCES accounts(id),"
      " item_short_code TEXT NOT NULL, report TEXT NOT NULL, created INTEGER NOT NULL)");
  PlayerStore::CreateTables(db);
  Ledger::CreateTables(db);
  battles::CreateTables(db);
}

// Brings the tables up to this version; `from` is the version the file says it has.
void Migrate(Database& db, std::int64_t from) {
  Transaction tx(db);
  if (from < 1) {
    // Version 0 had no idle time for sessions: a session counts as used when it was made.
    if (Tables(db).count("sessions") && !Columns(db, "sessions").count("last_used")) {
      db.Exec("ALTER TABLE sessions ADD COLUMN last_used INTEGER NOT NULL DEFAULT 0");
      db.Exec("UPDATE sessions SET last_used = created");
    }
  }
  CreateTables(db);
  db.Exec("CREATE INDEX IF NOT EXISTS sessions_by_account ON sessions (account_id)");
  db.Exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
  tx.Commit();
}

// A new store's file, and the removal of the journal SQLite used while switching it to the
// write-ahead log, are only names in the folder until the folder is synced: a power cut could
// otherwise leave no file at all, or that journal beside it, which SQLite would take for an
// unfinished transaction and roll back, tables and all.
void MakeDurable(const std::string& path) {
  const std::string folder = fs::path(path).parent_path().empty() ? "." : fs::path(path).parent_path().string();
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw DatabaseError("cannot open the folder " + folder + " to sync it");
  const int rc = ::fsync(fd);
  ::close(fd);
  if (rc != 0) throw DatabaseError("cannot sync the folder " + folder);
}

// Why the file at `path` (already open as `db`) cannot be served; empty when it can.
std::string Examine(Database& db) {
  {
    auto st = db.Prepare("PRAGMA quick_check");
    if (st.Step()) {
      const std::string result = st.Text(0);
      if (result != "ok") return "the integrity check failed: " + result;
    }
  }
  const auto tables = Tables(db);
  if (tables.empty()) {
    // A first start that stopped before its tables were made leaves the header page alone.
    if (Pragma(db, "page_count") > 1) return "the database was emptied: it holds no tables";
    return {};
  }
  const std::int64_t version = Pragma(db, "user_version");
  if (version > kSchemaVersion)
    return "it was written by a newer version (tables of version " + std::to_string(version) + ", this reads " +
           std::to_string(kSchemaVersion) + ")";
  for (const auto& [table, columns] : Schema()) {
    if (!tables.count(table)) {
      // Version 0 made the recovery table only when a code was first issued.
      if (version == 0 && table == "recovery_codes") continue;
      if (version < TableSince(table)) continue;
      return "the table " + table + " is missing";
    }
    const auto have = Columns(db, table);
    for (const auto& column : columns) {
      if (version == 0 && table == "sessions" && column == "last_used") continue;
      if (!have.count(column)) return "the table " + table + " lacks the column " + column;
    }
  }
  auto orphans = db.Prepare("PRAGMA foreign_key_check");
  if (orphans.Step()) return "rows of " + orphans.Text(0) + " belong to accounts that are gone";
  return {};
}

// Why the file cannot be opened at all, looked at before SQLite touches it.
std::string ExamineFile(const std::string& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    if (fs::exists(path + "-wal", ec)) return "the database file is missing but its write-ahead log is there";
    return {};
  }
  if (fs::file_size(path, ec) == 0 && !ec) return "the database file is empty";
  return {};
}

std::string SetAside(const std::string& path) {
  std::error_code ec;
  std::string aside;
  for (int n = 1;; ++n) {
    aside = path + ".refused-" + std::to_string(n);
    if (!fs::exists(aside, ec) && !fs::exists(aside + "-wal", ec)) break;
  }
  for (const char* suffix : {"", "-wal", "-shm"}) {
    if (!fs::exists(path + suffix, ec)) continue;
    fs::rename(path + suffix, aside + suffix, ec);
    if (ec) throw DatabaseError("cannot move " + path + suffix + " aside: " + ec.message());
  }
  return aside;
}

}  // namespace

StoreOpening OpenStore(const std::string& path, bool startFresh, const std::string& vfs) {
  StoreOpening out;
  std::error_code ec;
  const bool existed = fs::exists(path, ec);
  std::string problem = ExamineFile(path);
  if (problem.empty()) {
    try {
      out.db = std::make_unique<Database>(path, Database::Mode::ReadWrite, vfs);
      if (existed) problem = Examine(*out.db);
      if (problem.empty()) {
        const std::int64_t version = Pragma(*out.db, "user_version");
        out.created = Tables(*out.db).empty();
        if (version < kSchemaVersion || out.created) Migrate(*out.db, version);
        if (out.created) MakeDurable(path);
        return out;
      }
    } catch (const DatabaseError& e) {
      problem = std::string("it cannot be read as a database (") + e.what() + ")";
    }
  }
  out.db.reset();
  if (!startFresh) {
    out.problem = problem;
    return out;
  }
  try {
    out.setAside = SetAside(path);
    out.db = std::make_unique<Database>(path, Database::Mode::ReadWrite, vfs);
    Migrate(*out.db, 0);
    MakeDurable(path);
    out.created = true;
    out.problem.clear();
  } catch (const DatabaseError& e) {
    out.db.reset();
    out.problem = problem + "; and a fresh store could not be made: " + e.what();
  }
  // The refusal is reported even when a fresh store replaced it.
  if (out.db) out.problem = problem;
  return out;
}

}  // namespace server
