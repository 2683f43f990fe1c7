#pragma once
// Click, change and finish notifications as lists of delegates. A delegate either runs a function
// or calls a method by name on a target component with bound arguments; the by-name form is the
// one to use in templates, because instantiation points its target into the copy.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/value.h"

namespace ui {

class EventDelegate {
 public:
  using List = std::vector<EventDelegate>;

  EventDelegate() = default;
  // Runs a function. Each such delegate gets its own identity, kept by its copies, so the copy
  // returned by Add removes exactly it.
  EventDelegate(std::function<void()> callback);  // NOLINT: delegates are built from lambdas
  // Calls `method` on `target` with `parameters`.
  EventDelegate(engine::Component* target, std::string method,
                std::vector<engine::Value> parameters = {});

  engine::Handle<engine::Component> target;
  std::string methodName;
  std::vector<engine::Value> parameters;
  bool oneShot = false;

  // A by-name delegate whose target is gone, or one with nothing to run, is not valid.
  bool IsValid() const;
  // Runs it; false when it could not run (a failed call by name is logged).
  bool Execute() const;

  // Equal when both run the same function object (same identity) or call the same method on the
  // same target with the same arguments.
  friend bool operator==(const EventDelegate& a, const EventDelegate& b);

  // Runs every delegate of the list in order. One-shot delegates are taken out before any runs,
  // so a delegate may change or even destroy the list's owner.
  static void Execute(List& list);
  // Replaces the whole list with one delegate.
  static void Set(List& list, EventDelegate delegate);
  // Appends unless an equal delegate is already there; returns the stored copy.
  static EventDelegate Add(List& list, EventDelegate delegate, bool oneShot = false);
  static bool Remove(List& list, const EventDelegate& delegate);
  static bool IsValid(const List& list);

 private:
  std::function<void()> m_callback;
  std::uint64_t m_id = 0;
};

// An event whose handlers stay with the object they were added to: a copy made by instantiation
// starts with none (a copied handler would still reach the original's listeners).
template <class... Args>
class LocalEvent : public engine::Event<Args...> {
 public:
  LocalEvent() = default;
  LocalEvent(const LocalEvent&) : engine::Event<Args...>() {}
  LocalEvent& operator=(const LocalEvent&) { return *this; }
};

}  // namespace ui
