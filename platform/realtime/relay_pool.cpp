#include "platform/realtime/relay_pool.h"

#include <pthread.h>

#include <chrono>
#include <utility>

namespace realtime {

struct RelayPool::Worker final : RelayRoom::Output {
  std::mutex mutex;
  std::condition_variable wake;  // tasks came, or stop
  std::condition_variable idle;  // the thread ran everything it had
  std::vector<Task> queue;
  std::vector<Outgoing> outbox;  // published, waiting to be taken
  std::vector<Outgoing> local;   // sent by the batch that runs now; only its runner touches it
  std::atomic<bool> pending{false};  // the queue has tasks; read without the lock while spinning
  int posts = 0;                     // posts in the queue, for the pool's in-flight count
  bool busy = false;                 // a batch of this worker's runs, on it or on a helper
  bool stop = false;
  std::thread thread;

  void Send(RelayPeerId peer, std::uint32_t membership, const SharedFrame& frame) override {
    local.push_back({peer, membership, frame});
  }
};

RelayPool::RelayPool(std::size_t threads, std::function<void()> onOutput) : m_onOutput(std::move(onOutput)) {
  for (std::size_t i = 0; i < std::max<std::size_t>(threads, 1); ++i) m_workers.push_back(std::make_unique<Worker>());
  for (auto& w : m_workers)
    w->thread = std::thread([this, worker = w.get()] {
      pthread_setname_np(pthread_self(), "relay-rooms");  // for top and perf
      Run(*worker);
    });
}

RelayPool::~RelayPool() {
  for (auto& w : m_workers) {
    std::lock_guard lock(w->mutex);
    w->stop = true;
    w->wake.notify_one();
  }
  for (auto& w : m_workers) w->thread.join();
}

RelayRoom::Output& RelayPool::output(std::size_t worker) { return *m_workers[worker % m_workers.size()]; }

void RelayPool::Post(std::size_t worker, std::vector<Task>& tasks) {
  if (tasks.empty()) return;
  Worker& w = *m_workers[worker % m_workers.size()];
  bool wasEmpty;
  m_inFlight.fetch_add(1, std::memory_order_acq_rel);
  {
    std::lock_guard lock(w.mutex);
    wasEmpty = w.queue.empty();
    if (wasEmpty)
      w.queue.swap(tasks);
    else
      for (auto& t : tasks) w.queue.push_back(std::move(t));
    ++w.posts;
    w.pending.store(true, std::memory_order_release);
  }
  tasks.clear();
  if (wasEmpty) w.wake.notify_one();
}

void RelayPool::RunHere(std::size_t worker, std::vector<Task>& tasks) {
  if (tasks.empty()) return;
  Worker& w = *m_workers[worker % m_workers.size()];
  m_inFlight.fetch_add(1, std::memory_order_acq_rel);
  std::unique_lock lock(w.mutex);
  for (auto& t : tasks) w.queue.push_back(std::move(t));
  tasks.clear();
  ++w.posts;
  if (w.busy) {
    // The thread goes on to the rest of its queue when its batch is done.
    w.pending.store(true, std::memory_order_release);
    return;
  }
  RunBatch(w, lock, false);
}

void RelayPool::TakeOutput(std::vector<Outgoing>& out) {
  // Cleared before taking: output published after this point signals again.
  m_signalled.store(false);
  for (auto& w : m_workers) {
    std::lock_guard lock(w->mutex);
    if (w->outbox.empty()) continue;
    if (out.empty())
      out.swap(w->outbox);
    else
      for (auto& o : w->outbox) out.push_back(std::move(o));
    w->outbox.clear();
  }
}

void RelayPool::WaitIdle() {
  for (auto& w : m_workers) {
    std::unique_lock lock(w->mutex);
    w->idle.wait(lock, [&] { return w->queue.empty() && !w->busy; });
  }
}

bool RelayPool::Help() {
  bool ran = false;
  for (auto& w : m_workers) {
    std::unique_lock lock(w->mutex, std::try_to_lock);
    if (!lock.owns_lock() || w->busy || w->queue.empty()) continue;
    RunBatch(*w, lock, false);
    ran = true;
  }
  return ran;
}

void RelayPool::RunBatch(Worker& w, std::unique_lock<std::mutex>& lock, bool signal) {
  std::vector<Task> batch;
  batch.swap(w.queue);
  const int posts = std::exchange(w.posts, 0);
  w.pending.store(false, std::memory_order_relaxed);
  w.busy = true;
  lock.unlock();
  for (auto& task : batch) task();
  batch.clear();
  lock.lock();
  if (w.outbox.empty())
    w.outbox.swap(w.local);
  else
    for (auto& o : w.local) w.outbox.push_back(std::move(o));
  w.local.clear();
  w.busy = false;
  // Published before it counts as answered: whoever sees nothing in flight finds the output.
  m_inFlight.fetch_sub(posts, std::memory_order_acq_rel);
  w.idle.notify_all();
  // The thread may be waiting for the helper to finish; it has work only if more came meanwhile.
  if (!w.queue.empty()) w.wake.notify_one();
  lock.unlock();
  if (signal && !m_signalled.exchange(true) && m_onOutput) m_onOutput();
}

void RelayPool::Run(Worker& w) {
  // A busy room's next frames usually come within microseconds: the thread looks for them a
  // little while before it sleeps, which spares the wake-up on the way of every frame. It
  // yields while it looks: on a busy machine the time goes to whoever needs it.
  constexpr auto kSpin = std::chrono::microseconds(50);
  for (;;) {
    const auto spinUntil = std::chrono::steady_clock::now() + kSpin;
    while (!w.pending.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < spinUntil)
      std::this_thread::yield();
    std::unique_lock lock(w.mutex);
    w.wake.wait(lock, [&] { return w.stop || (!w.queue.empty() && !w.busy); });
    if (w.stop) return;
    RunBatch(w, lock, true);
  }
}

}  // namespace realtime
