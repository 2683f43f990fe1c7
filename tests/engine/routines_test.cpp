/*
 * Tests routines and delayed calls by the frame on which each step runs. Runner holds one small
 * routine for each kind of wait and writes its label and the frame number into the journal from
 * recorder.h. A routine runs up to its first wait inside StartCoroutine, and later parts run while
 * the world steps. The tests therefore start routines, call Step and compare whole journals, which
 * checks both frame and order. Step counts rely on a frame of 1/60 second.
 */
#include <gtest/gtest.h>

#include "tests/engine/recorder.h"
#include "tests/support/world_fixture.h"

namespace enginetest {
namespace {

using namespace engine;
using Routines = testsupport::WorldTest;

// Writes "<label>@<frame>" at each step of its routines.
class Runner : public Component {
 public:
  std::string label = "x";
  bool flag = false;
  std::shared_ptr<AsyncOperation> op;

  // The frame count is 0 until the first Step, so lines written by a routine started before it end
  // in "@0".
  void Mark(const std::string& what) { Note(what + "@" + std::to_string(Time::frameCount())); }

  Routine Seconds(float s) {
    Mark(label + ".begin");
    co_await WaitForSeconds(s);
    Mark(label + ".end");
  }
  Routine Realtime(float s) {
    co_await WaitForSecondsRealtime(s);
    Mark(label + ".real");
  }
  Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
      co_await NextFrame{};
      Mark(label + ".frame");
    }
  }
  Routine EndOfFrame() {
    co_await WaitForEndOfFrame{};
    Mark(label + ".eof");
  }
  Routine Until() {
    co_await WaitUntil([this] { return flag; });
    Mark(label + ".until");
  }
  // Its wait condition starts routines, which grows the world's routine table under it.
  Routine StartsRoutinesWhileWaiting(int& checks) {
    // `checks` is a reference into the test, which has to outlive the routine. Each check starts
    // 64 routines, and the second one ends the wait.
    co_await WaitUntil([this, &checks] {
      for (int i = 0; i < 64; ++i) StartCoroutine(Frames(1));
      return ++checks == 2;
    });
    Mark(label + ".until");
  }
  Routine Child() {
    Mark(label + ".child");
    co_await NextFrame{};
    Mark(label + ".child-done");
  }
  Routine Parent() {
    co_await Child();
    Mark(label + ".parent-done");
  }
  Routine Other(RoutineHandle h) {
    co_await h;
    Mark(label + ".other-done");
  }
  Routine Async() {
    co_await op;
    Mark(label + ".async");
  }
  Routine StopsItself() {
    Mark(label + ".stopping");
    // Stopping doesn't cut the routine off here: the code runs on to the next wait and ends there,
    // so the last line is never written.
    StopAllCoroutines();
    co_await NextFrame{};
    Mark(label + ".never");
  }
  // Destroy their own object, then wait: the routine must end there without reaching them.
  Routine DestroysItsObjectThenWaits() {
    // Written before the object is destroyed, because `label` is a member and must not be touched
    // afterwards.
    Mark(label + ".destroying");
    Object::DestroyImmediate(&gameObject());
    co_await NextFrame{};
  }
  Routine DestroysItsObjectThenAwaitsANestedRoutine() {
    Mark(label + ".destroying");
    Object::DestroyImmediate(&gameObject());
    co_await Idle();
  }
  // Static, so that it can be called after the Runner has been destroyed, as no `this` is needed.
  static Routine Idle() { co_await NextFrame{}; }
  Routine Throws() {
    // Waits first, so that the exception comes up while the world steps and not inside
    // StartCoroutine.
    co_await NextFrame{};
    throw std::runtime_error("boom");
  }

  void Tick() { Mark(label + ".tick"); }
  static void DeclareMethods(MethodTable& m) { m.Add("Tick", &Runner::Tick); }
};

Runner& MakeRunner(std::string label = "x") {
  auto& r = GameObject::Create(label).AddComponent<Runner>();
  // The label is moved only after Create has used it to name the object.
  r.label = std::move(label);
  return r;
}

TEST_F(Routines, EachWaitKindResumesOnTheRightFrame) {
  auto& r = MakeRunner();
  Step();  // frame 1
  r.StartCoroutine(r.Seconds(0.09f));
  r.StartCoroutine(r.Frames(2));
  r.StartCoroutine(r.EndOfFrame());
  r.StartCoroutine(r.Realtime(0.04f));
  Time::SetTimeScale(0.5f);  // scaled waits slow down, real-time ones do not
  // At half speed a frame adds 1/120 second of scaled time, so 0.09 needs 10.8 frames and ends on
  // the 11th, frame 12. The real-time 0.04 needs 2.4 frames of 1/60 and ends on the third, frame
  // 4.
  Step(14);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"x.begin@1", "x.frame@2", "x.eof@2", "x.frame@3",
                                               "x.real@4", "x.end@12"}));
}

TEST_F(Routines, ZeroSecondWaitStillWaitsAFrame) {
  auto& r = MakeRunner();
  Step();
  r.StartCoroutine(r.Seconds(0));
  Step();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"x.begin@1", "x.end@2"}));
}

TEST_F(Routines, DueRoutinesResumeByDueTimeThenStartOrder) {
  auto& a = MakeRunner("a");
  auto& b = MakeRunner("b");
  auto& c = MakeRunner("c");
  b.StartCoroutine(b.Seconds(0.05f));
  a.StartCoroutine(a.Seconds(0.05f));
  c.StartCoroutine(c.Seconds(0.01f));
  // Drops the three begin lines, leaving just the order of resuming. Then c comes first as due at
  // 0.01, and b before a because it was started earlier.
  Lines().clear();
  world().Step(0.1);  // all three are due in the same frame
  EXPECT_EQ(Lines(), (std::vector<std::string>{"c.end@1", "b.end@1", "a.end@1"}));
}

TEST_F(Routines, WaitUntilChecksOnceAFrame) {
  auto& r = MakeRunner();
  r.StartCoroutine(r.Until());
  Step(3);
  EXPECT_TRUE(Lines().empty());
  // Set between frames, so the check made in frame 4 is the first to see it.
  r.flag = true;
  Step();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"x.until@4"}));
}

TEST_F(Routines, NestedAndOtherRoutinesHandControlBack) {
  auto& r = MakeRunner();
  Step();
  r.StartCoroutine(r.Parent());
  RoutineHandle seconds = r.StartCoroutine(r.Seconds(0.04f));
  r.StartCoroutine(r.Other(seconds));
  // Seconds(0.04) begun on frame 1 ends on frame 4, and the routine waiting on its handle goes on
  // in that same frame.
  Step(4);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"x.child@1", "x.begin@1", "x.child-done@2",
                                               "x.parent-done@2", "x.end@4", "x.other-done@4"}));
}

TEST_F(Routines, StopByNameByHandleAndAll) {
  auto& r = MakeRunner();
  r.StartCoroutine("blink", r.Frames(10));
  RoutineHandle h = r.StartCoroutine(r.Seconds(1));
  auto& other = MakeRunner("o");
  other.StartCoroutine("blink", other.Frames(1));  // names are per component
  Step();
  r.StopCoroutine("blink");
  EXPECT_TRUE(h.IsRunning());
  r.StopCoroutine(h);
  EXPECT_FALSE(h.IsRunning());
  r.StartCoroutine(r.Frames(5));
  r.StopAllCoroutines();
  // Sixty more frames take the time past the one second that the stopped wait asked for, so it
  // would have written its end line by now.
  Step(60);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"x.begin@0", "x.frame@1", "o.frame@1"}));
}

TEST_F(Routines, RoutinesStopWhenTheirObjectIsDeactivatedOrDestroyed) {
  engine::LogCapture log;
  auto& parent = GameObject::Create("p");
  auto& r = GameObject::Create("x", &parent).AddComponent<Runner>();
  RoutineHandle h = r.StartCoroutine(r.Frames(10));
  Step();
  parent.SetActive(false);
  EXPECT_FALSE(h.IsRunning());
  // Activating the object again doesn't bring back the stopped routine, so the journal stays at
  // one line.
  parent.SetActive(true);
  Step(3);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"x.frame@1"}));

  // Disabling the component alone keeps them running.
  RoutineHandle h2 = r.StartCoroutine(r.Frames(10));
  r.SetEnabled(false);
  Step();
  EXPECT_TRUE(h2.IsRunning());
  Object::Destroy(&parent);
  Step();
  EXPECT_FALSE(h2.IsRunning());

  auto& idle = MakeRunner("idle");
  idle.gameObject().SetActive(false);
  // Starting on an inactive object isn't fatal: it logs an error and returns a handle that isn't
  // running.
  EXPECT_FALSE(idle.StartCoroutine(idle.Frames(1)).IsRunning());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Coroutine couldn't be started"));
}

TEST_F(Routines, ARoutineThatStopsItselfEndsAtItsNextWait) {
  auto& r = MakeRunner();
  r.StartCoroutine(r.StopsItself());
  Step(2);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"x.stopping@0"}));
}

TEST_F(Routines, ARoutineThatDestroysItsOwnObjectEndsAtItsNextWait) {
  auto& a = MakeRunner("a");
  auto& b = MakeRunner("b");
  // The object is destroyed inside this call, before the first wait, so afterwards `a` must not be
  // used and the test asks the handle.
  RoutineHandle ha = a.StartCoroutine(a.DestroysItsObjectThenWaits());
  RoutineHandle hb = b.StartCoroutine(b.DestroysItsObjectThenAwaitsANestedRoutine());
  Step(2);
  EXPECT_FALSE(ha.IsRunning());
  EXPECT_FALSE(hb.IsRunning());
  EXPECT_TRUE(Object::FindObjectsOfType<Runner>().empty());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"a.destroying@0", "b.destroying@0"}));
}

TEST_F(Routines, AnExceptionEndsTheRoutineWithALoggedException) {
  ExpectCaughtExceptions();
  engine::LogCapture log;
  auto& r = MakeRunner();
  RoutineHandle h = r.StartCoroutine("fuse", r.Throws());
  Step(2);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(log.Count(LogLevel::Exception), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Exception, "Exception in the routine 'fuse' of "));
  EXPECT_TRUE(log.Contains(LogLevel::Exception, "Runner on 'x': boom"));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(Routines, AWaitConditionMayStartRoutinesOfItsOwn) {
  auto& r = MakeRunner();
  int checks = 0;
  r.StartCoroutine(r.StartsRoutinesWhileWaiting(checks));
  Step(3);
  EXPECT_EQ(checks, 2);
  // Counts one line instead of comparing the journal, as the routines started by the condition
  // write their own lines too.
  EXPECT_EQ(std::count(Lines().begin(), Lines().end(), "x.until@2"), 1);
}

TEST_F(Routines, WaitOnAnAsyncOperation) {
  auto& r = MakeRunner();
  r.op = std::make_shared<AsyncOperation>();
  r.StartCoroutine(r.Async());
  Step(2);
  r.op->isDone = true;
  Step();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"x.async@3"}));
}

TEST_F(Routines, DelayedCallsByNameAndCancel) {
  auto& r = MakeRunner();
  r.Invoke("Tick", 0.04f);
  r.InvokeRepeating("Tick", 0.09f, 0.1f);
  EXPECT_TRUE(r.IsInvoking("Tick"));
  // The single call at 0.04 falls on frame 3. The repeating one is due at 0.09 and 0.19, frames 6
  // and 12, and its next turn at 0.29 is cancelled first.
  Step(13);  // 0.216 s
  r.CancelInvoke("Tick");
  EXPECT_FALSE(r.IsInvoking("Tick"));
  Step(30);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"x.tick@3", "x.tick@6", "x.tick@12"}));
}

}  // namespace
}  // namespace enginetest
