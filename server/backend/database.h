#pragma once
// A thin layer over SQLite: one connection, prepared statements with bound parameters only (no
// text from outside is ever spliced into SQL), and transactions that roll back unless committed.
// Failures throw DatabaseError; the service catches them at the edge of each request.

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace server {

class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Database;

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& other) noexcept;

  // Parameters are numbered from 1, as in SQL's "?".
  Statement& Bind(int index, std::int64_t value);
  Statement& Bind(int index, std::string_view value);
  Statement& BindNull(int index);
  // Steps once; true while a row is there.
  bool Step();
  // Runs to the end, for statements without rows.
  void Run();
  std::int64_t Int(int column) const;
  std::string Text(int column) const;
  bool IsNull(int column) const;

 private:
  friend class Database;
  Statement(sqlite3* db, sqlite3_stmt* cached, bool* inUse) : m_db(db), m_stmt(cached), m_inUse(inUse) {}
  sqlite3* m_db;
  sqlite3_stmt* m_stmt = nullptr;
  bool* m_inUse = nullptr;  // set for a statement borrowed from the cache: reset, not finalised
};

class Database {
 public:
  enum class Mode {
    ReadWrite,  // created when missing; every commit is on the disk before it returns
    ReadOnly,   // for readers beside the writer; the file must exist
  };
  // Opens the database file in write-ahead-log mode. Commits are fully synchronous: SQLite
  // syncs the log at every commit, so a transaction that has committed survives a power cut.
  // `vfs` names the SQLite VFS to open it through (empty: SQLite's default).
  explicit Database(const std::string& path, Mode mode = Mode::ReadWrite, const std::string& vfs = "");
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void Exec(std::string_view sql);  // fixed SQL only: no parameters
  // One fixed statement without parameters or rows, compiled once and kept (the transaction
  // and savepoint statements every request runs).
  void Run(std::string_view sql) { Prepare(sql).Run(); }
  // A statement for fixed SQL text. Compiled once and kept: the service runs the same few
  // statements for every request. Released (reset, bindings cleared) when it goes out of scope.
  Statement Prepare(std::string_view sql);
  std::int64_t LastInsertId() const { return sqlite3_last_insert_rowid(m_db); }
  int Changes() const { return sqlite3_changes(m_db); }
  // Whether a transaction is open. SQLite rolls a whole transaction back on its own after some
  // failures (a full disk, an I/O error); this tells the writer when it did.
  bool InTransaction() const { return sqlite3_get_autocommit(m_db) == 0; }
  // Changes each time another connection commits to the file (never for this connection's own
  // commits).
  std::int64_t DataVersion();
  sqlite3* handle() { return m_db; }

 private:
  struct Cached {
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
  };
  sqlite3* m_db = nullptr;
  std::map<std::string, Cached, std::less<>> m_cache;
};

// BEGIN IMMEDIATE on creation; rolls back on destruction unless committed.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  void Commit();

 private:
  Database& m_db;
  bool m_done = false;
};

}  // namespace server
