// The kit's timer on virtual time: restarts, stops, one method on two objects, and receivers
// that go before their waits end.

#include <gtest/gtest.h>

#include <vector>

#include "foundation/kit/timer.h"
#include "platform/engine/engine.h"
#include "tests/support/world_fixture.h"

namespace {

using com::qor::standards::ITimer;
using com::qor::standards::Timer;

// What the receivers heard, kept outside them so a destroyed receiver's calls still count.
struct Heard {
  // Moments are read from the engine's game time, which stands still while the time scale is zero.
  std::vector<float> doneAt;
  std::vector<float> finishedAt;
};

// One object can be waited on in two ways: through a pointer to Done, or through the ITimer
// interface, which ends in TimerFinished. Separate lists show which way was used.
class Receiver : public engine::Component, public ITimer {
 public:
  // Both methods use this pointer without a check, so it has to be set before a wait can end;
  // MakeReceiver does so at once.
  Heard* heard = nullptr;
  void Done() { heard->doneAt.push_back(engine::Time::time()); }
  void TimerFinished() override { heard->finishedAt.push_back(engine::Time::time()); }
};

class TimerTest : public testsupport::WorldTest {
 protected:
  Receiver& MakeReceiver(const char* name) {
    auto& receiver = engine::GameObject::Create(name).AddComponent<Receiver>();
    receiver.heard = &heard_;
    return receiver;
  }
  // Steps of a tenth of a second, so a wait ends within 0.1 s of its due time.
  void Advance(float seconds) { Step(static_cast<int>(seconds * 10.f + 0.5f), 0.1); }

  // Shared by all receivers of a test, so its list sizes count the calls of all of them together.
  Heard heard_;
};

TEST_F(TimerTest, ARestartedWaitCallsOnceAtTheNewEnd) {
  Receiver& receiver = MakeReceiver("Receiver");
  Timer::StartTimer(2.f, receiver, &Receiver::Done);
  Advance(1.f);
  // The first wait was due at 2 s. Restarting at 1 s moves the end to 3 s, so nothing is heard by
  // 2.5 s and one call has come by 3.5 s.
  Timer::StartTimer(2.f, receiver, &Receiver::Done);
  Advance(1.5f);
  EXPECT_TRUE(heard_.doneAt.empty()) << "the first wait was replaced";
  Advance(1.f);
  ASSERT_EQ(heard_.doneAt.size(), 1u);
  // The tolerance is one step of 0.1 s plus a little for float rounding.
  EXPECT_NEAR(heard_.doneAt[0], 3.f, 0.11f);
  Advance(3.f);
  EXPECT_EQ(heard_.doneAt.size(), 1u) << "a wait calls once";
}

TEST_F(TimerTest, AStoppedWaitNeverCallsAndStoppingAfterTheEndChangesNothing) {
  Receiver& receiver = MakeReceiver("Receiver");
  Timer::StartTimer(1.f, receiver, &Receiver::Done);
  // The cast selects the interface form of the wait, which runs beside the method wait on the same
  // object and has to be stopped separately.
  Timer::StartTimer(1.f, static_cast<ITimer&>(receiver));
  Advance(0.5f);
  Timer::StopTimer(receiver, &Receiver::Done);
  Timer::StopTimer(static_cast<ITimer&>(receiver));
  Advance(2.f);
  EXPECT_TRUE(heard_.doneAt.empty());
  EXPECT_TRUE(heard_.finishedAt.empty());

  Timer::StartTimer(1.f, receiver, &Receiver::Done);
  Advance(1.5f);
  Timer::StopTimer(receiver, &Receiver::Done);
  Advance(1.f);
  EXPECT_EQ(heard_.doneAt.size(), 1u);
  // Done was started twice on this receiver, yet there is one entry: a later start reuses the
  // entry for the same object and method.
  EXPECT_EQ(Timer::Instance()->callbackEntries(), 1u) << "entries stay after stops and ends";
}

TEST_F(TimerTest, OneMethodOnTwoObjectsHasTwoIndependentWaits) {
  Receiver& first = MakeReceiver("First");
  Receiver& second = MakeReceiver("Second");
  Timer::StartTimer(1.f, first, &Receiver::Done);
  Timer::StartTimer(2.f, second, &Receiver::Done);
  // The first wait is stopped before any time passes, so the single call near 2 s can only come
  // from the second receiver.
  Timer::StopTimer(first, &Receiver::Done);
  Advance(2.5f);
  ASSERT_EQ(heard_.doneAt.size(), 1u) << "stopping the first leaves the second";
  EXPECT_NEAR(heard_.doneAt[0], 2.f, 0.11f);
  // The stopped wait still counts, since stopping does not remove its entry.
  EXPECT_EQ(Timer::Instance()->callbackEntries(), 2u);
}

TEST_F(TimerTest, AnITimerHearsTimerFinishedAtTheEndOfItsWait) {
  Receiver& receiver = MakeReceiver("Receiver");
  Timer::StartTimer(1.5f, static_cast<ITimer&>(receiver));
  Advance(1.f);
  EXPECT_TRUE(heard_.finishedAt.empty());
  Advance(1.f);
  ASSERT_EQ(heard_.finishedAt.size(), 1u);
  EXPECT_NEAR(heard_.finishedAt[0], 1.5f, 0.11f);
  EXPECT_TRUE(heard_.doneAt.empty()) << "the receiver kinds are kept apart";
}

TEST_F(TimerTest, AReceiverDestroyedBeforeItsWaitEndsIsNotCalledAndItsEntryStays) {
  Receiver& receiver = MakeReceiver("Receiver");
  Timer::StartTimer(1.f, receiver, &Receiver::Done);
  Timer::StartTimer(1.f, static_cast<ITimer&>(receiver));
  Advance(0.5f);
  // The object goes at 0.5 s, halfway through both waits; time then runs to 1.5 s, past their due
  // time of 1 s.
  engine::Object::Destroy(&receiver.gameObject());
  Advance(1.f);
  EXPECT_TRUE(heard_.doneAt.empty());
  EXPECT_TRUE(heard_.finishedAt.empty());
  EXPECT_EQ(Timer::Instance()->callbackEntries(), 1u);
  EXPECT_EQ(Timer::Instance()->receiverEntries(), 1u);

  // An object made after it, perhaps in the same slot, is a receiver of its own.
  Receiver& next = MakeReceiver("Next");
  Timer::StartTimer(1.f, next, &Receiver::Done);
  Advance(1.5f);
  EXPECT_EQ(heard_.doneAt.size(), 1u);
  // One entry belongs to the destroyed receiver and one to the new one, so the new object did not
  // take over the old entry.
  EXPECT_EQ(Timer::Instance()->callbackEntries(), 2u);
}

TEST_F(TimerTest, WaitsPauseWithGameTime) {
  Receiver& receiver = MakeReceiver("Receiver");
  Timer::StartTimer(1.f, receiver, &Receiver::Done);
  // Three seconds of steps at scale zero add nothing to the wait; only the 1.5 s after the scale
  // is restored count towards its one second.
  engine::Time::SetTimeScale(0.f);
  Advance(3.f);
  EXPECT_TRUE(heard_.doneAt.empty());
  engine::Time::SetTimeScale(1.f);
  Advance(1.5f);
  EXPECT_EQ(heard_.doneAt.size(), 1u);
}

}  // namespace
