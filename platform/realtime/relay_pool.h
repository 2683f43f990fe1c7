#pragma once
// A fixed set of threads that serve the relay's rooms. Each room belongs to one thread, so its
// frames are handled one at a time in the order they were posted; rooms on different threads run
// side by side. What a room sends is gathered per thread and taken by the relay's own thread,
// which alone talks to the transport. That thread may run a batch itself that a worker has not
// picked up (Help): a worker's batches still run one at a time and in order, whoever runs them.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/realtime/relay_room.h"

namespace realtime {

class RelayPool {
 public:
  struct Outgoing {
    RelayPeerId peer = 0;
    std::uint32_t membership = 0;
    SharedFrame frame;
  };
  using Task = std::function<void()>;

  // `onOutput` is called from a worker when it has left output to take; once until the output
  // is taken, however much more follows.
  RelayPool(std::size_t threads, std::function<void()> onOutput);
  ~RelayPool();
  RelayPool(const RelayPool&) = delete;
  RelayPool& operator=(const RelayPool&) = delete;

  std::size_t size() const { return m_workers.size(); }
  // The output of the rooms served by that thread; used only from that thread.
  RelayRoom::Output& output(std::size_t worker);
  // Hands the tasks to that thread, in order, and leaves `tasks` empty.
  void Post(std::size_t worker, std::vector<Task>& tasks);
  // Runs the tasks here, as that thread would, after what it has queued; unless it is running a
  // batch just now, when they join its queue. Leaves `tasks` empty.
  void RunHere(std::size_t worker, std::vector<Task>& tasks);
  // Appends what the threads have sent since the last call, each thread's in its order.
  void TakeOutput(std::vector<Outgoing>& out);
  // Returns once every task posted before the call has run.
  void WaitIdle();
  // Runs here, on the caller's thread, the batches of workers that have not started them; true
  // when it ran any. For the thread that waits for the answers while a worker is slow to wake.
  bool Help();
  // Whether some thread has tasks it has not yet answered for; read from any thread.
  bool serving() const { return m_inFlight.load(std::memory_order_acquire) > 0; }

 private:
  struct Worker;
  void Run(Worker& worker);
  // Runs the worker's queue on the calling thread; `lock` holds the worker's mutex, and is let
  // go while the tasks run. A helper does not `signal`: it is the one that takes the output.
  void RunBatch(Worker& worker, std::unique_lock<std::mutex>& lock, bool signal);

  std::vector<std::unique_ptr<Worker>> m_workers;
  std::function<void()> m_onOutput;
  std::atomic<bool> m_signalled{false};
  std::atomic<int> m_inFlight{0};  // posts not yet served and published
};

}  // namespace realtime
