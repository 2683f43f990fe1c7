/*
 * Puts SQLite's C calls behind objects that release what they hold, and turns failures to open,
 * prepare, bind or step into a DatabaseError with SQLite's message. Database owns the connection
 * and a map of compiled statements keyed by SQL text; Prepare lends one out as a Statement, which
 * the caller binds, steps and reads until its destructor gives it back. Transaction runs its
 * BEGIN, COMMIT and ROLLBACK through the same map. A Statement holds plain pointers into its
 * Database, so it must be destroyed first.
 */
#include "server/backend/database.h"

namespace server {

namespace {
[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
  throw DatabaseError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}
}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : m_db(db) {
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
    Fail(db, "preparing a statement");
}

Statement::~Statement() {
  if (!m_stmt) return;
  // A borrowed statement stays compiled for the next caller. Without the reset an unfinished query
  // would stay open, and old bindings would carry over.
  if (m_inUse) {
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    *m_inUse = false;
  } else {
    sqlite3_finalize(m_stmt);
  }
}

Statement::Statement(Statement&& other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt), m_inUse(other.m_inUse) {
  // With m_stmt null the moved-from object's destructor returns at once, so the statement is not
  // given back twice.
  other.m_stmt = nullptr;
  other.m_inUse = nullptr;
}

Statement Database::Prepare(std::string_view sql) {
  auto it = m_cache.find(sql);
  if (it == m_cache.end()) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(m_db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
        SQLITE_OK)
      Fail(m_db, "preparing a statement");
    // Map nodes do not move when others are inserted, so the address of inUse lent out below stays
    // valid as the cache grows.
    it = m_cache.emplace(std::string(sql), Cached{stmt, false}).first;
  }
  // The same text used again while the first is still open (a nested query) gets its own copy.
  if (it->second.inUse) return Statement(m_db, sql);
  it->second.inUse = true;
  return Statement(m_db, it->second.stmt, &it->second.inUse);
}

Statement& Statement::Bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK) Fail(m_db, "binding a number");
  return *this;
}

Statement& Statement::Bind(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the view may end before Step.
  if (sqlite3_bind_text(m_stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    Fail(m_db, "binding a text");
  return *this;
}

Statement& Statement::BindNull(int index) {
  if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK) Fail(m_db, "binding null");
  return *this;
}

bool Statement::Step() {
  const int rc = sqlite3_step(m_stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Fail(m_db, "running a statement");
}

void Statement::Run() {
  while (Step()) {
  }
}

std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(m_stmt, column); }

std::string Statement::Text(int column) const {
  // The text is fetched before its byte count because fetching may convert the value. NULL comes
  // back as an empty string; IsNull tells the two apart.
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column))) : std::string();
}

bool Statement::IsNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

Database::Database(const std::string& path, Mode mode, const std::string& vfs) {
  const int flags = (mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                    SQLITE_OPEN_FULLMUTEX;
  if (sqlite3_open_v2(path.c_str(), &m_db, flags, vfs.empty() ? nullptr : vfs.c_str()) != SQLITE_OK) {
    // SQLite can hand back a handle even when opening fails; its message is copied out before the
    // handle is closed.
    std::string why = m_db ? sqlite3_errmsg(m_db) : "out of memory";
    sqlite3_close(m_db);
    m_db = nullptr;
    throw DatabaseError("opening " + path + ": " + why);
  }
  sqlite3_busy_timeout(m_db, 5000);
  try {
    if (mode == Mode::ReadWrite) Exec("PRAGMA journal_mode=WAL");
    // In write-ahead-log mode NORMAL would skip the sync at each commit: an acknowledged
    // request could then be lost to a power cut. The writer's group commit pays for this.
    Exec("PRAGMA synchronous=FULL");
    Exec("PRAGMA foreign_keys=ON");
  } catch (...) {
    // No destructor runs for an object whose constructor threw, so the connection is closed here.
    sqlite3_close(m_db);
    m_db = nullptr;
    throw;
  }
}

std::int64_t Database::DataVersion() {
  auto st = Prepare("PRAGMA data_version");
  return st.Step() ? st.Int(0) : 0;
}

Database::~Database() {
  // The statements go first: sqlite3_close refuses while one is still unfinalised.
  for (auto& [sql, c] : m_cache) sqlite3_finalize(c.stmt);
  sqlite3_close(m_db);
}

void Database::Exec(std::string_view sql) {
  char* error = nullptr;
  if (sqlite3_exec(m_db, std::string(sql).c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string why = error ? error : "unknown";
    sqlite3_free(error);
    throw DatabaseError("running '" + std::string(sql.substr(0, 40)) + "': " + why);
  }
}

Transaction::Transaction(Database& db) : m_db(db) { m_db.Run("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
  if (m_done) return;
  try {
    m_db.Run("ROLLBACK");
  } catch (const DatabaseError&) {
    // Nothing more can be done here; SQLite rolls back an unfinished transaction on its own.
  }
}

void Transaction::Commit() {
  m_db.Run("COMMIT");
  // Reached only if COMMIT did not throw; otherwise the destructor still attempts the rollback.
  m_done = true;
}

}  // namespace server
