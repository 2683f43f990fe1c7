#pragma once
// Copies the write-ahead log back into the database file, beside the writer. SQLite would do it
// inside a commit every thousand pages, holding up that commit and every caller waiting on it
// for as long as the copy and its syncs take; here it runs on a connection and a thread of its
// own (a passive checkpoint, which never waits for the writer nor makes it wait), nudged when
// the log has grown long and at least once a second.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "server/backend/database.h"

namespace server {

class Checkpointer {
 public:
  using Log = std::function<void(const std::string&)>;
  // Opens its own connection to the file at `path` (through `vfs`, as for Database).
  Checkpointer(const std::string& path, const std::string& vfs, Log log);
  ~Checkpointer();  // a last checkpoint, then stops
  // The log has grown long.
  void Nudge();

 private:
  void Run();
  std::unique_ptr<Database> m_db;
  Log m_log;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_nudged = false;
  bool m_stopping = false;
  std::thread m_thread;
};

}  // namespace server
