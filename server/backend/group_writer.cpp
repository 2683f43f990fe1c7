/*
 * Collects work from many threads and writes it to SQLite in batches from one thread. Write and
 * Post queue a job; Run takes a group off the queue and passes it to RunGroup, which opens the
 * transaction, runs the jobs, commits, and then wakes the waiting callers through their
 * Completion. Section changes rise through three levels on the way: the job's own m_changes, the
 * group's m_working, and the shared cache. The queue, the holds and the stop flag are guarded by
 * m_mutex, while m_working has no lock because it is used on the writer's thread.
 */
#include "server/backend/group_writer.h"

#include <stdexcept>

namespace server {

using backend::Json;

struct Completion {
  std::mutex mutex;
  std::condition_variable ready;
  bool done = false;
  Json answer;
  std::string failure;
};

PlayerStore WriteScope::Player(std::int64_t account) {
  Sections& seen = m_writer.Working(account);
  return PlayerStore(&m_db, account, &seen, &m_changes[account]);
}

void WriteScope::Undo() {
  // ROLLBACK TO undoes the writes but leaves the savepoint open, so later writes and RunGroup's
  // RELEASE still find it. A PlayerStore taken before this was given the address of an entry
  // cleared below; call Player again for a new one.
  m_db.Run("ROLLBACK TO work");
  m_changes.clear();
  m_afterCommit.clear();
}

GroupWriter::GroupWriter(Database& db, SectionCache& cache, Settings settings, FailedAnswer failed, Log log)
    : m_db(db), m_cache(cache), m_settings(std::move(settings)), m_failed(std::move(failed)), m_log(std::move(log)) {
  m_dataVersion = m_db.DataVersion();
  // The thread starts last, because Run uses the other members at once.
  m_thread = std::thread([this] { Run(); });
}

GroupWriter::~GroupWriter() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

Json GroupWriter::Write(Work work, std::string* failure) {
  if (std::this_thread::get_id() == m_thread.get_id())
    throw std::logic_error("work on the writer asked the writer for more work: it would wait for itself");
  auto done = std::make_shared<Completion>();
  {
    std::lock_guard lock(m_mutex);
    m_queue.push_back({std::move(work), done});
  }
  m_wake.notify_one();
  m_queueGrew.notify_all();
  std::unique_lock lock(done->mutex);
  // The predicate covers a job that finished before the wait began, as well as spurious wakeups.
  done->ready.wait(lock, [&] { return done->done; });
  if (failure) *failure = std::move(done->failure);
  return std::move(done->answer);
}

void GroupWriter::Post(Work work) {
  {
    std::lock_guard lock(m_mutex);
    m_queue.push_back({std::move(work), nullptr});
  }
  m_wake.notify_one();
  m_queueGrew.notify_all();
}

std::shared_ptr<void> GroupWriter::Hold() {
  {
    std::lock_guard lock(m_mutex);
    ++m_holds;
  }
  // A shared_ptr built with a deleter calls it even for a null pointer, and that call ends the
  // hold. The deleter uses this writer, so the token must not outlive it.
  return std::shared_ptr<void>(nullptr, [this](void*) {
    {
      std::lock_guard lock(m_mutex);
      --m_holds;
    }
    m_wake.notify_all();
  });
}

std::size_t GroupWriter::queued() const {
  std::lock_guard lock(m_mutex);
  return m_queue.size();
}

void GroupWriter::WaitForQueued(std::size_t count) const {
  std::unique_lock lock(m_mutex);
  m_queueGrew.wait(lock, [&] { return m_queue.size() >= count; });
}

void GroupWriter::Run() {
  while (true) {
    std::vector<Job> group;
    {
      std::unique_lock lock(m_mutex);
      // Stopping overrides a hold, so shutdown still drains the queue before the thread ends.
      m_wake.wait(lock, [&] { return (m_stopping || m_holds == 0) && (m_stopping || !m_queue.empty()); });
      if (m_queue.empty()) return;  // stopping, and nothing left to do
      // With a maxGroup of 512, 600 queued jobs run as a group of 512 and then one of 88.
      while (!m_queue.empty() && group.size() < m_settings.maxGroup) {
        group.push_back(std::move(m_queue.front()));
        m_queue.pop_front();
      }
    }
    RunGroup(group);
  }
}

Sections& GroupWriter::Working(std::int64_t account) {
  auto it = m_working.find(account);
  if (it != m_working.end()) return it->second;
  auto cached = m_cache.Find(account);
  // The cached sections are copied, so the group's changes stay out of the cache until they are
  // committed.
  return m_working.emplace(account, cached ? *cached : PlayerStore::Load(m_db, account)).first->second;
}

void GroupWriter::Release(std::shared_ptr<Completion>& done, Json answer, std::string failure) {
  if (!done) {
    if (!failure.empty()) m_log("posted work failed: " + failure);
    return;
  }
  {
    std::lock_guard lock(done->mutex);
    done->answer = std::move(answer);
    done->failure = std::move(failure);
    done->done = true;
  }
  done->ready.notify_all();
}

void GroupWriter::RunGroup(std::vector<Job>& jobs) {
  std::string failure;
  try {
    // A tool or a test that wrote the file itself leaves the cache behind: start again from
    // what the file holds.
    const std::int64_t version = m_db.DataVersion();
    if (version != m_dataVersion) {
      m_cache.Clear();
      m_dataVersion = version;
    }
    m_db.Run("BEGIN IMMEDIATE");
  } catch (const std::exception& e) {
    failure = e.what();
  }
  std::vector<Json> answers(jobs.size());
  std::vector<std::string> failures(jobs.size());
  std::vector<std::function<void()>> afterCommit;
  for (std::size_t i = 0; i < jobs.size() && failure.empty(); ++i) {
    WriteScope scope(*this, m_db);
    try {
      m_db.Run("SAVEPOINT work");
      answers[i] = jobs[i].work(scope);
      m_db.Run("RELEASE work");
      // Merged only after the work succeeded, so later jobs of the group see its changes, while
      // those of a failed job vanish with its scope.
      for (auto& [account, changes] : scope.m_changes) {
        if (changes.empty()) continue;
        Sections& working = m_working[account];
        for (auto& [name, section] : changes) {
          if (section) working[name] = std::move(section);
          else working.erase(name);  // deleted
        }
      }
      for (auto& action : scope.m_afterCommit) afterCommit.push_back(std::move(action));
    } catch (const std::exception& e) {
      // This work alone is undone; the group goes on.
      failures[i] = std::string(e.what()) + " (rolled back)";
      answers[i] = m_failed(e.what());
      try {
        // When SQLite has already ended the transaction there is no savepoint left to return to;
        // the check after this block then fails the whole group.
        if (m_db.InTransaction()) {
          m_db.Run("ROLLBACK TO work");
          m_db.Run("RELEASE work");
        }
      } catch (const std::exception&) {
      }
    }
    if (!m_db.InTransaction()) failure = "SQLite rolled the whole transaction back";
  }
  if (failure.empty()) {
    try {
      m_db.Run("COMMIT");
    } catch (const std::exception& e) {
      failure = e.what();
    }
  }
  if (!failure.empty()) {
    try {
      if (m_db.InTransaction()) m_db.Run("ROLLBACK");
    } catch (const std::exception&) {
    }
    // This holds changes of jobs that succeeded but were never committed; kept, they would leak
    // into the next group.
    m_working.clear();
    m_log("a group of " + std::to_string(jobs.size()) + " requests could not be written, and none of it was kept: " +
          failure);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      // Answers of jobs that succeeded are replaced too, since their writes are gone with the
      // group.
      answers[i] = m_failed(failure);
      failures[i] = "its group could not be written: " + failure;
    }
  } else {
    ++m_groups;
    // The cache is filled before the callers are released, so one that reads right after its
    // answer finds its own write.
    for (auto& [account, sections] : m_working) m_cache.Put(account, std::make_shared<const Sections>(std::move(sections)));
    m_working.clear();
    for (auto& action : afterCommit) action();
    if (m_settings.groupCommitted) m_settings.groupCommitted();
  }
  for (std::size_t i = 0; i < jobs.size(); ++i) Release(jobs[i].done, std::move(answers[i]), std::move(failures[i]));
}

}  // namespace server
