#pragma once
// Routines: C++20 coroutines started on a component, resumed by the world's frame loop.
//
//   engine::Routine Blink() {
//     while (true) {
//       co_await engine::WaitForSeconds(0.5f);
//       Toggle();
//     }
//   }
//   StartCoroutine("Blink", Blink());
//
// Waits: WaitForSeconds (scaled time), WaitForSecondsRealtime, NextFrame, WaitForEndOfFrame,
// WaitUntil / WaitWhile (checked once a frame), another routine (co_await its handle), a nested
// routine (co_await Child(): it runs on the same component and stops with its parent) and an
// asynchronous operation. A wait never ends in the frame it began, except the end-of-frame wait.
// A routine must be a member function or a free function: a lambda's captures do not outlive the
// lambda.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class World;
class AsyncOperation;

// Names one started routine; empty once it has finished or been stopped.
struct RoutineHandle {
  World* world = nullptr;
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  bool IsRunning() const;
  explicit operator bool() const { return IsRunning(); }
  friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

enum class WaitKind : std::uint8_t {
  None,
  NextFrame,
  Seconds,
  SecondsRealtime,
  EndOfFrame,
  Until,
  Routine,
  Async,
};

class Routine {
 public:
  struct promise_type {
    World* world = nullptr;
    std::uint32_t index = 0;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept;
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : m_handle(other.m_handle) { other.m_handle = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  // Hands the coroutine to the scheduler, which owns it from then on.
  Handle Release() {
    auto h = m_handle;
    m_handle = {};
    return h;
  }

  // co_await Child(): runs the child on the awaiting routine's component and waits for it.
  bool await_ready() const noexcept { return !m_handle; }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  explicit Routine(Handle h) : m_handle(h) {}
  Handle m_handle;
};

namespace detail {
struct WaitRequest {
  WaitKind kind = WaitKind::None;
  double seconds = 0;
  std::function<bool()> until;
  RoutineHandle other;
  std::shared_ptr<AsyncOperation> operation;
};
// Registers the wait for the suspended routine; returns false when it is already satisfied and
// the routine should go on at once.
bool Suspend(Routine::promise_type& promise, WaitRequest request);
}  // namespace detail

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Handle h) { return detail::Suspend(h.promise(), {WaitKind::NextFrame}); }
  void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Handle h) { return detail::Suspend(h.promise(), {WaitKind::EndOfFrame}); }
  void await_resume() const noexcept {}
};

struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Handle h) {
    return detail::Suspend(h.promise(), {WaitKind::Seconds, seconds});
  }
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Handle h) {
    return detail::Suspend(h.promise(), {WaitKind::SecondsRealtime, seconds});
  }
  void await_resume() const noexcept {}
};

struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Handle h) {
    return detail::Suspend(h.promise(), {WaitKind::Until, 0, predicate});
  }
  void await_resume() const noexcept {}
};

struct WaitWhile {
  explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Handle h) {
    auto p = predicate;
    return detail::Suspend(h.promise(), {WaitKind::Until, 0, [p] { return !p(); }});
  }
  void await_resume() const noexcept {}
};

// co_await handle: waits for another routine to finish (at once if it already has).
struct RoutineAwaiter {
  RoutineHandle other;
  bool await_ready() const noexcept { return !other.IsRunning(); }
  bool await_suspend(Routine::Handle h) {
    return detail::Suspend(h.promise(), {WaitKind::Routine, 0, {}, other});
  }
  void await_resume() const noexcept {}
};
inline RoutineAwaiter operator co_await(RoutineHandle h) { return {h}; }

struct AsyncAwaiter {
  std::shared_ptr<AsyncOperation> operation;
  bool await_ready() const noexcept;
  bool await_suspend(Routine::Handle h) {
    return detail::Suspend(h.promise(), {WaitKind::Async, 0, {}, {}, operation});
  }
  void await_resume() const noexcept {}
};
inline AsyncAwaiter operator co_await(std::shared_ptr<AsyncOperation> op) { return {std::move(op)}; }

}  // namespace engine
