#pragma once
// The one writer of the service's database. Work from every caller is queued and run in
// arrival order on the writer's thread, a group at a time: the whole group is one transaction
// (one sync of the log for all of it), each piece of work inside its own savepoint, so one that
// fails or is refused rolls back alone. A caller is answered only once its group is on disk.
//
// The writer also keeps the section cache in step: an event's section changes join the group's
// sections when the event is kept and reach the cache once the group has committed.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/document.h"
#include "server/backend/database.h"
#include "server/backend/player_store.h"
#include "server/backend/section_cache.h"

namespace server {

class GroupWriter;

// What a piece of work sees while it runs on the writer.
class WriteScope {
 public:
  Database& db() { return m_db; }
  // The account's sections as this work sees them: committed, with what earlier work of the
  // group kept and what this work wrote.
  PlayerStore Player(std::int64_t account);
  // Rolls back everything this work has written so far, its section changes included; it may
  // write again afterwards (a refusal's record, say).
  void Undo();
  // Runs once the group is on disk, before any caller of the group is answered; dropped when
  // the work is undone or the group fails.
  void AfterCommit(std::function<void()> action) { m_afterCommit.push_back(std::move(action)); }

 private:
  friend class GroupWriter;
  WriteScope(GroupWriter& writer, Database& db) : m_writer(writer), m_db(db) {}
  GroupWriter& m_writer;
  Database& m_db;
  std::map<std::int64_t, Sections> m_changes;  // by account
  std::vector<std::function<void()>> m_afterCommit;
};

class GroupWriter {
 public:
  using Work = std::function<backend::Json(WriteScope&)>;
  // The answer of work whose group could not be written: nothing of it was kept.
  using FailedAnswer = std::function<backend::Json(const std::string& why)>;
  using Log = std::function<void(const std::string&)>;

  struct Settings {
    std::size_t maxGroup = 512;
    // Called after each group has committed and before its callers are answered (tests kill
    // the process here).
    std::function<void()> groupCommitted;
  };

  GroupWriter(Database& db, SectionCache& cache, Settings settings, FailedAnswer failed, Log log);
  ~GroupWriter();  // runs what is queued, then stops

  // Runs `work` in the next group and returns its answer once the group is on disk. Any thread
  // but the writer's own. When the work failed (it threw, or its group could not be written),
  // the answer is the failed one and `failure` receives why, for the caller to log where it logs.
  backend::Json Write(Work work, std::string* failure = nullptr);
  // The same without waiting for it; a failure is logged by the writer.
  void Post(Work work);

  // Holds the writer before its next group while the returned token lives: work queues up and
  // then runs as one group (for tests of groups).
  std::shared_ptr<void> Hold();
  std::size_t queued() const;
  // Waits until at least `count` pieces of work are queued (for tests that hold the writer).
  void WaitForQueued(std::size_t count) const;
  std::uint64_t groupsCommitted() const { return m_groups.load(); }

 private:
  friend class WriteScope;
  struct Job {
    Work work;
    std::shared_ptr<struct Completion> done;  // null: posted
  };
  void Run();
  void RunGroup(std::vector<Job>& jobs);
  // The account's sections as the group sees them, read the first time the group needs them.
  Sections& Working(std::int64_t account);
  void Release(std::shared_ptr<Completion>& done, backend::Json answer, std::string failure);

  Database& m_db;
  SectionCache& m_cache;
  Settings m_settings;
  FailedAnswer m_failed;
  Log m_log;
  std::map<std::int64_t, Sections> m_working;  // the group's, by account
  std::int64_t m_dataVersion = 0;

  mutable std::mutex m_mutex;
  mutable std::condition_variable m_wake;
  mutable std::condition_variable m_queueGrew;
  std::deque<Job> m_queue;
  int m_holds = 0;
  bool m_stopping = false;
  std::atomic<std::uint64_t> m_groups{0};
  std::thread m_thread;
};

}  // namespace server
