#pragma once
// The kit's one-shot delayed calls: after a number of seconds of game time, a receiver's method
// (or an ITimer's TimerFinished) runs once. Starting again for the same receiver restarts its
// wait; stopping cancels it. The waits are routines on the timer's own component, so they pause
// with game time and end with the timer.
//
//   Timer::StartTimer(2.f, *this, &Door::Close);
//   Timer::StopTimer(*this, &Door::Close);
//
// Receivers are held weakly: one destroyed before its wait ends is simply not called. Entries,
// once made, stay for the timer's life (a wait that ended or was stopped keeps its entry, which a
// later start for the same receiver replaces).

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "foundation/singleton/singleton.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace com::qor::standards {

class ITimer {
 public:
  virtual ~ITimer() = default;
  virtual void TimerFinished() = 0;
};

// A receiver's method as a key: the same method on the same component is the same callback, the
// same method on two components two callbacks.
class TimerCallback {
 public:
  template <class C>
    requires std::is_base_of_v<engine::Component, C>
  static TimerCallback Of(C& receiver, void (C::*method)()) {
    TimerCallback callback;
    callback.m_receiver = engine::Handle<engine::Component>(&receiver);
    callback.m_methodType = &typeid(method);
    callback.m_methodBytes.assign(reinterpret_cast<const char*>(&method), sizeof(method));
    callback.m_call = [method](engine::Component& target) { (static_cast<C&>(target).*method)(); };
    return callback;
  }

  // Same receiver slot (live or not) and same method.
  bool SameAs(const TimerCallback& other) const {
    return m_receiver.SameSlot(other.m_receiver) && *m_methodType == *other.m_methodType &&
           m_methodBytes == other.m_methodBytes;
  }
  // Calls the method when the receiver still lives; false when it is gone.
  bool Invoke() const;

 private:
  engine::Handle<engine::Component> m_receiver;
  const std::type_info* m_methodType = &typeid(void);
  std::string m_methodBytes;
  std::function<void(engine::Component&)> m_call;
};

class Timer : public Singleton<Timer> {
 public:
  static void StartTimer(float duration, const TimerCallback& receiver);
  template <class C>
  static void StartTimer(float duration, C& receiver, void (C::*method)()) {
    StartTimer(duration, TimerCallback::Of(receiver, method));
  }
  // The receiver must be a component (it is held weakly); any other is refused with a logged
  // error.
  static void StartTimer(float duration, ITimer& receiver);

  static void StopTimer(const TimerCallback& registeredCallback);
  template <class C>
  static void StopTimer(C& receiver, void (C::*method)()) {
    StopTimer(TimerCallback::Of(receiver, method));
  }
  static void StopTimer(ITimer& registeredCallback);

  // Entries kept, for what watches the timer: every receiver ever started stays counted.
  std::size_t callbackEntries() const { return m_callbackWaits ? m_callbackWaits->size() : 0; }
  std::size_t receiverEntries() const { return m_receiverWaits ? m_receiverWaits->size() : 0; }

 private:
  struct CallbackWait {
    TimerCallback callback;
    engine::RoutineHandle routine;
  };
  struct ReceiverWait {
    engine::Handle<engine::Component> receiver;  // an ITimer
    engine::RoutineHandle routine;
  };

  CallbackWait* FindWait(const TimerCallback& callback);
  ReceiverWait* FindWait(const engine::Handle<engine::Component>& receiver);
  engine::Routine WaitThenCall(float duration, TimerCallback callback);
  engine::Routine WaitThenFinish(float duration, engine::Handle<engine::Component> receiver);

  // Made at the first use of each kind, as the original kept them. Vectors, not maps: receivers
  // compare by identity only and are few.
  std::unique_ptr<std::vector<CallbackWait>> m_callbackWaits;
  std::unique_ptr<std::vector<ReceiverWait>> m_receiverWaits;
};

}  // namespace com::qor::standards
