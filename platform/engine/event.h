#pragma once
// Multicast events. A handler may remove itself, or any other handler, while the event is being
// raised: removed handlers are skipped for the rest of that raise, and handlers added during a
// raise first run on the next one.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using EventId = std::uint64_t;

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  // `owner` lets a subscriber remove everything it added in one call (RemoveAll).
  EventId Add(Handler handler, const void* owner = nullptr) {
    auto entry = std::make_shared<Entry>(Entry{++m_nextId, owner, std::move(handler), true});
    m_entries.push_back(entry);
    return entry->id;
  }
  EventId operator+=(Handler handler) { return Add(std::move(handler)); }

  void Remove(EventId id) {
    for (auto& e : m_entries)
      if (e->id == id) e->alive = false;
    Compact();
  }
  void RemoveAll(const void* owner) {
    for (auto& e : m_entries)
      if (e->owner == owner) e->alive = false;
    Compact();
  }
  void Clear() {
    for (auto& e : m_entries) e->alive = false;
    Compact();
  }

  bool Empty() const {
    for (auto& e : m_entries)
      if (e->alive) return false;
    return true;
  }
  std::size_t Count() const {
    std::size_t n = 0;
    for (auto& e : m_entries) n += e->alive ? 1 : 0;
    return n;
  }

  void Raise(Args... args) {
    // Work on a snapshot so additions and removals inside handlers cannot invalidate the loop;
    // the shared entries carry the `alive` flag that a removal clears.
    RaiseScope scope(*this);
    auto snapshot = m_entries;
    for (auto& e : snapshot)
      if (e->alive) e->handler(args...);
  }
  void operator()(Args... args) { Raise(std::forward<Args>(args)...); }

  // Raise for callers that must not let one handler's exception keep the later handlers from
  // running (the engine's frame loop): `onThrow` runs inside the catch block, so it can read the
  // exception being handled, and the raise goes on with the next handler.
  template <class OnThrow>
  void RaiseCatching(OnThrow&& onThrow, Args... args) {
    RaiseScope scope(*this);
    auto snapshot = m_entries;
    for (auto& e : snapshot) {
      if (!e->alive) continue;
      try {
        e->handler(args...);
      } catch (...) {
        onThrow();
      }
    }
  }

 private:
  // Keeps the raise count right when a handler throws, so removals still compact afterwards.
  struct RaiseScope {
    explicit RaiseScope(Event& event) : event(event) { ++event.m_raising; }
    ~RaiseScope() {
      --event.m_raising;
      event.Compact();
    }
    Event& event;
  };

  struct Entry {
    EventId id;
    const void* owner;
    Handler handler;
    bool alive;
  };
  void Compact() {
    if (m_raising > 0) return;
    std::erase_if(m_entries, [](const std::shared_ptr<Entry>& e) { return !e->alive; });
  }

  std::vector<std::shared_ptr<Entry>> m_entries;
  EventId m_nextId = 0;
  int m_raising = 0;
};

}  // namespace engine
