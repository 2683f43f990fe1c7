/*
 * Keeps one entry per receiver, pairing its identity with the routine that waits for it. Starting
 * stops the entry's old routine and stores the new one; the routine checks after its wait that the
 * receiver still lives before calling it. Callbacks and ITimer receivers follow the same path in
 * separate lists.
 */
#include "foundation/kit/timer.h"

#include "platform/engine/log.h"

namespace com::qor::standards {

bool TimerCallback::Invoke() const {
  engine::Component* target = m_receiver.Get();
  // A component can be marked destroyed while its handle still resolves, so both are checked.
  if (!target || target->IsDestroyed()) return false;
  m_call(*target);
  return true;
}

// The list must exist before this is called. The returned pointer holds only until the list next
// grows.
Timer::CallbackWait* Timer::FindWait(const TimerCallback& callback) {
  for (auto& wait : *m_callbackWaits)
    if (wait.callback.SameAs(callback)) return &wait;
  return nullptr;
}

Timer::ReceiverWait* Timer::FindWait(const engine::Handle<engine::Component>& receiver) {
  // Slots are compared rather than live pointers, so an entry whose receiver has gone can still be
  // matched.
  for (auto& wait : *m_receiverWaits)
    if (wait.receiver.SameSlot(receiver)) return &wait;
  return nullptr;
}

void Timer::StartTimer(float duration, const TimerCallback& receiver) {
  Timer* timer = Instance();
  if (!timer) return;
  if (!timer->m_callbackWaits) timer->m_callbackWaits = std::make_unique<std::vector<CallbackWait>>();
  CallbackWait* wait = timer->FindWait(receiver);
  // The old wait is stopped before the new one starts, so only one can fire: a 2 s timer started
  // at 0 s and again at 1 s calls once, at 3 s.
  if (wait) timer->StopCoroutine(wait->routine);
  engine::RoutineHandle routine = timer->StartCoroutine(timer->WaitThenCall(duration, receiver));
  // Found again: the routine's first step may not touch the list, but a pointer into a vector
  // is not worth trusting across a call that runs game code.
  wait = timer->FindWait(receiver);
  if (wait)
    wait->routine = routine;
  else
    timer->m_callbackWaits->push_back({receiver, routine});
}

void Timer::StartTimer(float duration, ITimer& receiver) {
  // ITimer does not derive from Component, so the receiver is cross-cast to get something that can
  // be held weakly.
  auto* component = dynamic_cast<engine::Component*>(&receiver);
  if (!component) {
    engine::Log::Error("Timer: a receiver that is not a component cannot be waited for");
    return;
  }
  Timer* timer = Instance();
  if (!timer) return;
  if (!timer->m_receiverWaits) timer->m_receiverWaits = std::make_unique<std::vector<ReceiverWait>>();
  const engine::Handle<engine::Component> key(component);
  ReceiverWait* wait = timer->FindWait(key);
  if (wait) timer->StopCoroutine(wait->routine);
  engine::RoutineHandle routine = timer->StartCoroutine(timer->WaitThenFinish(duration, key));
  wait = timer->FindWait(key);
  if (wait)
    wait->routine = routine;
  else
    timer->m_receiverWaits->push_back({key, routine});
}

void Timer::StopTimer(const TimerCallback& registeredCallback) {
  Timer* timer = Instance();
  if (!timer || !timer->m_callbackWaits) return;
  // Only the routine is stopped. The entry stays, and the next start for this callback overwrites
  // its routine handle.
  if (CallbackWait* wait = timer->FindWait(registeredCallback)) timer->StopCoroutine(wait->routine);
}

void Timer::StopTimer(ITimer& registeredCallback) {
  auto* component = dynamic_cast<engine::Component*>(&registeredCallback);
  Timer* timer = Instance();
  if (!component || !timer || !timer->m_receiverWaits) return;
  if (ReceiverWait* wait = timer->FindWait(engine::Handle<engine::Component>(component)))
    timer->StopCoroutine(wait->routine);
}

// The callback is taken by value because the routine outlives the StartTimer call, whose reference
// may be to a temporary.
engine::Routine Timer::WaitThenCall(float duration, TimerCallback callback) {
  co_await engine::WaitForSeconds(duration);
  // A restart stops this routine, so reaching here means this wait is the receiver's current one.
  if (m_callbackWaits && FindWait(callback)) callback.Invoke();
}

engine::Routine Timer::WaitThenFinish(float duration, engine::Handle<engine::Component> receiver) {
  co_await engine::WaitForSeconds(duration);
  if (!m_receiverWaits || !FindWait(receiver)) co_return;
  // The handle is resolved only after the wait, so a receiver destroyed in the meantime ends the
  // routine quietly.
  engine::Component* target = receiver.Get();
  if (!target || target->IsDestroyed()) co_return;
  if (auto* finished = dynamic_cast<ITimer*>(target)) finished->TimerFinished();
}

}  // namespace com::qor::standards
