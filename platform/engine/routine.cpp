/*
 * Runs coroutines as cooperative tasks on a world's clock. StartRoutine puts a coroutine in a slot
 * and runs it at once to its first wait; Suspend records what it waits for and queues it; the
 * per-frame passes hand the entries that are due to Resume, by due time and then start order, and
 * Finish recycles the slot. Slots are reused and live in a vector that may grow, so a reference
 * must be taken again after routine code has run, and handles and queued entries carry a
 * generation that exposes a stale one. Delayed method calls are run here too.
 */
#include "platform/engine/routine.h"

#include <algorithm>
#include <exception>

#include "platform/engine/world_internals.h"

namespace engine {

// ---- coroutine plumbing ------------------------------------------------------------------------

std::suspend_always Routine::promise_type::final_suspend() noexcept {
  if (world) {
    auto& slot = world->internals().routines[index];
    // Only marks the slot: the coroutine is still running here, so its frame stays suspended until
    // Finish destroys it after resume() has returned.
    slot.finished = true;
  }
  return {};
}

void Routine::promise_type::unhandled_exception() {
  if (!world) {
    LogCaughtException("a routine");
    return;
  }
  auto& in = world->internals();
  // The exception goes no further. The coroutine moves on to its final suspend, so a routine that
  // throws ends the way one that returns does, and a parent waiting for it goes on.
  in.routines[index].finished = true;
  LogCaughtException(in.DescribeRoutine(index));
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (m_handle) m_handle.destroy();
    m_handle = other.m_handle;
    other.m_handle = {};
  }
  return *this;
}

Routine::~Routine() {
  if (m_handle) m_handle.destroy();
}

bool Routine::await_suspend(Handle parent) {
  World* world = parent.promise().world;
  auto& in = world->internals();
  const std::uint32_t parentIndex = parent.promise().index;
  Component* owner = in.routines[parentIndex].owner;
  // A stopped parent (its owner may be gone) starts no child: it is finished at this wait.
  if (in.routines[parentIndex].stopped || !owner) return true;
  // The child's first step runs inside this call. If it also ends there, the parent's child field
  // is not set yet, so Finish does not resume the parent, and returning false lets it go on
  // instead. The parent is passed as index plus one because 0 means no parent.
  RoutineHandle child = in.StartRoutine(*owner, {}, std::move(*this), parentIndex + 1);
  if (!child.IsRunning()) return false;  // finished in its first step: go straight on
  // Indexed afresh, since starting the child may have grown the vector. The link is set even if
  // the child's first step stopped the parent, so that finishing the parent stops the child as
  // well.
  in.routines[parentIndex].child = child.index + 1;
  in.routines[parentIndex].wait = WaitKind::Routine;
  return true;
}

bool RoutineHandle::IsRunning() const {
  if (!world || generation == 0) return false;
  auto& routines = world->internals().routines;
  if (index >= routines.size()) return false;
  const auto& slot = routines[index];
  return slot.used && slot.generation == generation && !slot.finished && !slot.stopped;
}

bool AsyncAwaiter::await_ready() const noexcept { return !operation || operation->isDone; }

namespace detail {
bool Suspend(Routine::promise_type& promise, WaitRequest request) {
  return promise.world->internals().Suspend(promise.index, std::move(request));
}
}  // namespace detail

// ---- scheduler ---------------------------------------------------------------------------------

std::string World::Internals::DescribeRoutine(std::uint32_t index) const {
  const RoutineSlot& slot = routines[index];
  std::string text = slot.name.empty() ? "a routine" : "the routine '" + slot.name + "'";
  // A live routine's owner is live: a destroyed component's routines are stopped and detached.
  if (slot.owner) text += " of " + slot.owner->GetType().fullName + " on '" + slot.owner->name() + "'";
  return text;
}

RoutineSlot* World::Internals::Slot(const RoutineHandle& h) {
  if (h.world != world || h.index >= routines.size()) return nullptr;
  auto& s = routines[h.index];
  return s.used && s.generation == h.generation ? &s : nullptr;
}

RoutineHandle World::Internals::StartRoutine(Component& owner, std::string name, Routine routine,
                                             std::uint32_t parent) {
  if (!owner.gameObject().activeInHierarchy()) {
    Log::Error("Coroutine couldn't be started because the the game object '" + owner.name() +
               "' is inactive!");
    return {};
  }
  auto coroutine = routine.Release();
  if (!coroutine) return {};
  std::uint32_t index;
  if (!freeRoutines.empty()) {
    index = freeRoutines.back();
    freeRoutines.pop_back();
  } else {
    index = static_cast<std::uint32_t>(routines.size());
    routines.emplace_back();
  }
  RoutineSlot& slot = routines[index];
  const std::uint32_t generation = slot.generation;
  // Clears whatever the last user left, except the generation, which has to survive or old handles
  // would match the new routine.
  slot = RoutineSlot{};
  slot.generation = generation;
  slot.used = true;
  slot.coroutine = coroutine;
  slot.owner = &owner;
  slot.name = std::move(name);
  slot.sequence = ++routineSequence;
  slot.parent = parent;
  coroutine.promise().world = world;
  coroutine.promise().index = index;
  owner.m_routines.push_back(index);
  // Built before Resume, because a routine that never waits is finished in there: its slot then
  // has a new generation, and the handle returned reads as not running.
  RoutineHandle handle{world, index, generation};
  Resume(index);
  return handle;
}

void World::Internals::Resume(std::uint32_t index) {
  {
    RoutineSlot& slot = routines[index];
    // Cleared before the code runs, so that an entry already picked for this pass is skipped if
    // its routine was resumed by other means and is still executing.
    slot.wait = WaitKind::None;
    slot.until = nullptr;
    slot.operation.reset();
    slot.executing = true;
    slot.coroutine.resume();
  }
  // The vector may have grown while the routine ran: take the slot again.
  RoutineSlot& slot = routines[index];
  slot.executing = false;
  if (slot.finished || slot.stopped || slot.coroutine.done()) Finish(index);
}

void World::Internals::Finish(std::uint32_t index) {
  RoutineSlot& slot = routines[index];
  if (!slot.used) return;
  const bool completed = !slot.stopped;
  if (slot.child) {
    const std::uint32_t child = slot.child - 1;
    // Cleared first, so that the child's own Finish no longer finds itself linked to this slot.
    slot.child = 0;
    StopRoutine(child);
  }
  // Taken again: stopping the child may resume its waiters, and those may start routines and move
  // the slots.
  RoutineSlot& self = routines[index];
  auto coroutine = self.coroutine;
  self.coroutine = {};
  auto waiters = std::move(self.waiters);
  const std::uint32_t parent = self.parent;
  if (self.owner) std::erase(self.owner->m_routines, index);
  self.used = false;
  self.finished = true;
  self.name.clear();
  // The new generation makes the handles and queued waits of this run stale. Zero is skipped
  // because IsRunning reads it as no routine.
  if (++self.generation == 0) self.generation = 1;
  // From here on the slot may be reused by whatever runs next, so what is still needed was moved
  // to locals above.
  freeRoutines.push_back(index);
  if (coroutine) coroutine.destroy();

  // A nested routine that completed hands control back to its parent at once; one that was
  // stopped leaves its parent waiting (they are stopped together in practice).
  if (parent && !completed) {
    RoutineSlot& p = routines[parent - 1];
    if (p.used && p.child == index + 1) p.child = 0;
  }
  if (parent && completed) {
    RoutineSlot& p = routines[parent - 1];
    if (p.used && p.child == index + 1 && !p.stopped) {
      p.child = 0;
      Resume(parent - 1);
    }
  }
  // These wait on a handle rather than on a nested routine, and they are resumed whether this one
  // completed or was stopped. The check passes over a waiter whose slot was recycled or which no
  // longer waits for a routine.
  for (auto& w : waiters)
    if (RoutineSlot* s = Slot(w); s && s->wait == WaitKind::Routine && !s->stopped) Resume(w.index);
}

void World::Internals::StopRoutine(std::uint32_t index) {
  if (index >= routines.size()) return;
  RoutineSlot& slot = routines[index];
  if (!slot.used || slot.stopped) return;
  slot.stopped = true;
  // A routine that stops itself (or is stopped from a routine it started) is finished once the
  // running code reaches its next wait.
  if (!slot.executing) Finish(index);
}

void World::Internals::StopRoutinesOf(Component& owner) {
  // A copy, since Finish erases from the owner's list while this loop is going through it.
  auto indices = owner.m_routines;
  for (auto i : indices) StopRoutine(i);
}

// True leaves the routine suspended; false lets it go straight on, as when the operation or
// routine it asks for has already ended.
bool World::Internals::Suspend(std::uint32_t index, detail::WaitRequest request) {
  RoutineSlot& slot = routines[index];
  if (slot.stopped) return true;  // never resumed; Resume's caller finishes it
  slot.wait = request.kind;
  // RunDueRoutines compares this with frameCount, so even a wait of zero seconds lasts until a
  // later frame.
  slot.frame = frameCount;
  switch (request.kind) {
    case WaitKind::NextFrame:
      slot.due = time;
      nextFrameWaits.push_back({index, slot.generation});
      break;
    case WaitKind::EndOfFrame:
      slot.due = time;
      endOfFrameWaits.push_back({index, slot.generation});
      break;
    case WaitKind::Seconds:
      slot.due = time + request.seconds;
      timedWaits.push_back({index, slot.generation});
      break;
    case WaitKind::SecondsRealtime:
      slot.due = realtime + request.seconds;
      timedWaits.push_back({index, slot.generation});
      break;
    case WaitKind::Until:
      slot.due = time;
      slot.until = std::move(request.until);
      timedWaits.push_back({index, slot.generation});
      break;
    case WaitKind::Async:
      if (!request.operation || request.operation->isDone) {
        slot.wait = WaitKind::None;
        return false;
      }
      slot.due = time;
      slot.operation = std::move(request.operation);
      timedWaits.push_back({index, slot.generation});
      break;
    case WaitKind::Routine: {
      RoutineSlot* other = Slot(request.other);
      if (!other || other->finished || other->stopped) {
        slot.wait = WaitKind::None;
        return false;
      }
      other->waiters.push_back({world, index, slot.generation});
      break;
    }
    case WaitKind::None:
      return false;
  }
  return true;
}

namespace {
struct Due {
  double due;
  std::uint64_t sequence;
  std::uint32_t index;
  std::uint32_t generation;
  bool operator<(const Due& o) const { return due != o.due ? due < o.due : sequence < o.sequence; }
};
}  // namespace

void World::Internals::RunDueRoutines() {
  std::vector<Due> due;
  due.reserve(nextFrameWaits.size());

  auto frameList = std::move(nextFrameWaits);
  nextFrameWaits.clear();
  for (const WaitEntry& e : frameList) {
    RoutineSlot& s = routines[e.index];
    if (!s.used || s.generation != e.generation || s.wait != WaitKind::NextFrame) continue;
    if (s.frame >= frameCount) {
      nextFrameWaits.push_back(e);  // began this frame: next one
      continue;
    }
    due.push_back({s.due, s.sequence, e.index, e.generation});
  }

  // Routines whose wait condition threw: they end after the pass, as if the routine had thrown.
  std::vector<WaitEntry> failed;
  if (!timedWaits.empty()) {
    auto timed = std::move(timedWaits);
    timedWaits.clear();
    for (const WaitEntry& e : timed) {
      RoutineSlot& s = routines[e.index];
      if (!s.used || s.generation != e.generation) continue;
      bool ready = false;
      double key = s.due;
      if (s.frame < frameCount) {
        switch (s.wait) {
          case WaitKind::Seconds: ready = time >= s.due; break;
          case WaitKind::SecondsRealtime: ready = realtime >= s.due; break;
          case WaitKind::Until: {
            // The condition runs outside the slot: it may start routines and so move the slots.
            auto until = std::move(s.until);
            if (until && !CatchAtBoundary([&] { return "the wait condition of " + DescribeRoutine(e.index); },
                                          [&] { ready = until(); }))
              failed.push_back(e);
            // The condition goes back for the next test only if the same run still holds the slot:
            // the predicate may have stopped its own routine, and another may have moved in.
            if (RoutineSlot& back = routines[e.index]; back.used && back.generation == e.generation)
              back.until = std::move(until);
            key = time;
            break;
          }
          case WaitKind::Async: ready = !s.operation || s.operation->isDone; key = time; break;
          default: continue;  // resumed by other means meanwhile
        }
      } else if (s.wait != WaitKind::Seconds && s.wait != WaitKind::SecondsRealtime &&
                 s.wait != WaitKind::Until && s.wait != WaitKind::Async) {
        continue;
      }
      RoutineSlot& again = routines[e.index];  // a predicate may have started routines
      if (ready)
        due.push_back({key, again.sequence, e.index, e.generation});
      else
        timedWaits.push_back(e);
    }
  }

  for (const WaitEntry& e : failed)
    if (RoutineSlot& s = routines[e.index]; s.used && s.generation == e.generation && !s.executing) {
      // The stopped flag stays false, so Finish treats the routine as completed and resumes a
      // parent waiting for it. Its entry also went back into timedWaits, where the new generation
      // makes the next pass drop it.
      s.finished = true;
      Finish(e.index);
    }

  // Next-frame waits are keyed by the time they began. With the last frame at 1.00 and this one at
  // 1.02 they come first, then a Seconds wait due at 1.01, then a condition that was met, keyed
  // 1.02.
  if (!std::is_sorted(due.begin(), due.end())) std::sort(due.begin(), due.end());
  for (const Due& d : due) {
    RoutineSlot& s = routines[d.index];
    // Something earlier in this frame may have stopped it.
    if (!s.used || s.generation != d.generation || s.stopped || s.wait == WaitKind::None) continue;
    Resume(d.index);
  }
}

void World::Internals::RunEndOfFrameRoutines() {
  if (endOfFrameWaits.empty()) return;
  // Taken out before anything runs, so a routine that waits for the end of the frame again is
  // queued for the next pass and cannot keep this one going.
  auto list = std::move(endOfFrameWaits);
  endOfFrameWaits.clear();
  std::vector<Due> due;
  for (const WaitEntry& e : list) {
    RoutineSlot& s = routines[e.index];
    if (!s.used || s.generation != e.generation || s.wait != WaitKind::EndOfFrame) continue;
    due.push_back({s.due, s.sequence, e.index, e.generation});
  }
  std::sort(due.begin(), due.end());
  for (const Due& d : due) {
    RoutineSlot& s = routines[d.index];
    if (!s.used || s.generation != d.generation || s.stopped || s.wait != WaitKind::EndOfFrame) continue;
    Resume(d.index);
  }
}

void World::Internals::RunDelayedCalls() {
  if (delayedCalls.empty()) return;
  std::vector<DelayedCall> due;
  for (auto& d : delayedCalls)
    if (d.due <= time) due.push_back(d);
  if (due.empty()) return;
  std::sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
    return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
  });
  // Repeating calls move on; one-shot calls leave the list before they run, so a call may
  // schedule itself again.
  std::erase_if(delayedCalls, [&](DelayedCall& d) {
    if (d.due > time) return false;
    if (d.repeat > 0) {
      // Counted from the due time and not from now, so the rhythm does not drift with frame
      // length. A call runs once per pass however late it is: one due at 1.0 and repeating every
      // 0.5, met at 2.2, runs once, becomes due at 1.5 and runs again in the next pass.
      d.due += d.repeat;
      return false;
    }
    return true;
  });
  for (auto& d : due) {
    Component* c = d.target.Get();
    if (!c) continue;
    const TypeInfo& type = c->GetType();
    bool called = false;
    const bool ended = CatchAtBoundary([&] { return "the delayed call " + DescribeCall(c, type, d.method); },
                                       [&] { called = c->CallMethod(d.method); });
    if (ended && !called)
      Log::Error("Trying to Invoke method: " + type.shortName + "." + d.method + " couldn't be called.");
  }
}

}  // namespace engine
