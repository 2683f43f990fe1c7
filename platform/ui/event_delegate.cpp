#include "platform/ui/event_delegate.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace ui {

namespace {
struct DelegateIds {
  std::uint64_t next = 0;
};
}  // namespace

EventDelegate::EventDelegate(std::function<void()> callback) : m_callback(std::move(callback)) {
  if (m_callback && engine::World::CurrentOrNull())
    m_id = ++engine::WorldStatic<DelegateIds>::Get().next;
}

EventDelegate::EventDelegate(engine::Component* t, std::string method,
                             std::vector<engine::Value> params)
    : target(t), methodName(std::move(method)), parameters(std::move(params)) {}

bool EventDelegate::IsValid() const {
  if (m_callback) return true;
  return !methodName.empty() && target.Get() != nullptr;
}

bool EventDelegate::Execute() const {
  if (m_callback) {
    m_callback();
    return true;
  }
  engine::Component* t = target.Get();
  if (!t || methodName.empty()) return false;
  if (!t->CallMethod(methodName, parameters)) {
    engine::Log::Error("Could not call " + t->GetType().shortName + "." + methodName + " on " +
                       t->name() + " with " + std::to_string(parameters.size()) + " argument(s)");
    return false;
  }
  return true;
}

bool operator==(const EventDelegate& a, const EventDelegate& b) {
  if (a.m_callback || b.m_callback) return a.m_id != 0 && a.m_id == b.m_id;
  return a.target == b.target && a.methodName == b.methodName && a.parameters == b.parameters;
}

void EventDelegate::Execute(List& list) {
  List snapshot = list;
  std::erase_if(list, [](const EventDelegate& d) { return d.oneShot; });
  for (const auto& d : snapshot)
    if (d.IsValid()) d.Execute();
}

void EventDelegate::Set(List& list, EventDelegate delegate) {
  list.clear();
  list.push_back(std::move(delegate));
}

EventDelegate EventDelegate::Add(List& list, EventDelegate delegate, bool oneShot) {
  for (auto& d : list)
    if (d == delegate) return d;
  delegate.oneShot = oneShot;
  list.push_back(delegate);
  return delegate;
}

bool EventDelegate::Remove(List& list, const EventDelegate& delegate) {
  const auto before = list.size();
  std::erase_if(list, [&](const EventDelegate& d) { return d == delegate; });
  return list.size() != before;
}

bool EventDelegate::IsValid(const List& list) {
  return std::any_of(list.begin(), list.end(), [](const EventDelegate& d) { return d.IsValid(); });
}

}  // namespace ui
