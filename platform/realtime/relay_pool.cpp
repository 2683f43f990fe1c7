#include "platform/realtime/relay_pool.h"

namespace realtime {

struct RelayPool::Worker final : RelayRoom::Output {
  std::mutex mutex;
  std::condition_variable wake;  // tasks came, or stop
  std::condition_variable idle;  // the thread ran everything it had
  std::vector<Task> queue;
  std::vector<Outgoing> outbox;  // published, waiting to be taken
  std::vector<Outgoing> local;   // sent by the batch that runs now; only the worker touches it
  bool busy = false;
  bool stop = false;
  std::thread thread;

  void Send(RelayPeerId peer, std::uint32_t membership, const SharedFrame& frame) override {
    local.push_back({peer, membership, frame});
  }
};

RelayPool::RelayPool(std::size_t threads, std::function<void()> onOutput) : m_onOutput(std::move(onOutput)) {
  for (std::size_t i = 0; i < std::max<std::size_t>(threads, 1); ++i) m_workers.push_back(std::make_unique<Worker>());
  for (auto& w : m_workers) w->thread = std::thread([this, worker = w.get()] { Run(*worker); });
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
  {
    std::lock_guard lock(w.mutex);
    wasEmpty = w.queue.empty();
    if (wasEmpty)
      w.queue.swap(tasks);
    else
      for (auto& t : tasks) w.queue.push_back(std::move(t));
  }
  tasks.clear();
  if (wasEmpty) w.wake.notify_one();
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

void RelayPool::Run(Worker& w) {
  std::vector<Task> batch;
  for (;;) {
    {
      std::unique_lock lock(w.mutex);
      w.busy = false;
      w.idle.notify_all();
      w.wake.wait(lock, [&] { return w.stop || !w.queue.empty(); });
      if (w.stop) return;
      batch.swap(w.queue);
      w.busy = true;
    }
    for (auto& task : batch) task();
    batch.clear();
    if (w.local.empty()) continue;
    {
      std::lock_guard lock(w.mutex);
      if (w.outbox.empty())
        w.outbox.swap(w.local);
      else
        for (auto& o : w.local) w.outbox.push_back(std::move(o));
    }
    w.local.clear();
    if (!m_signalled.exchange(true) && m_onOutput) m_onOutput();
  }
}

}  // namespace realtime
