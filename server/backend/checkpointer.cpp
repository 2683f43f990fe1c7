/*
 * Runs passive write-ahead-log checkpoints on its own thread and database connection until
 * destroyed. The mutex guards the two flags that callers set and Run reads.
 */
#include "server/backend/checkpointer.h"

#include <chrono>

namespace server {

Checkpointer::Checkpointer(const std::string& path, const std::string& vfs, Log log)
    : m_db(std::make_unique<Database>(path, Database::Mode::ReadWrite, vfs)), m_log(std::move(log)) {
  m_thread = std::thread([this] { Run(); });
}

Checkpointer::~Checkpointer() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void Checkpointer::Nudge() {
  {
    std::lock_guard lock(m_mutex);
    m_nudged = true;
  }
  m_wake.notify_one();
}

void Checkpointer::Run() {
  std::unique_lock lock(m_mutex);
  while (!m_stopping) {
    // Testing the flags under the lock keeps a nudge that came before the wait from being lost.
    // The lock is released for the checkpoint, so Nudge does not wait for the copy.
    m_wake.wait_for(lock, std::chrono::seconds(1), [&] { return m_nudged || m_stopping; });
    m_nudged = false;
    lock.unlock();
    try {
      m_db->Exec("PRAGMA wal_checkpoint(PASSIVE)");
    } catch (const DatabaseError& e) {
      // The log only grows meanwhile; the next nudge tries again.
      m_log(std::string("cannot copy the write-ahead log into the database: ") + e.what());
    }
    lock.lock();
  }
}

}  // namespace server
