// The touch controller's dispatch: priorities, blocking, the frames it skips, the fingers of a
// phone and the mouse's emulated fingers, and the finger pictures.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/kit/priority_list.h"
#include "foundation/kit/touch_controller.h"
#include "tests/kit/touch_fixture.h"

namespace kittest {
namespace {

using com::qor::standards::PriorityList;
using com::qor::standards::TouchController;
using com::qor::standards::TouchProcessor;
using engine::InputFeed;
using engine::TouchPhase;
using engine::Vector2;

using Lines = std::vector<std::string>;

// Probes are registered by class, so a test has no chance to hand them a log. They share this one,
// which is looked up by its type.
struct ProbeLog {
  Lines lines;
};
// Returns a reference, so probes append to the same list that tests read and clear.
Lines& Heard() { return engine::WorldStatic<ProbeLog>::Get().lines; }

std::string PhaseName(TouchPhase p) {
  // Indexed by the enum's numeric value without a range check, so the names have to stay in the
  // order of TouchPhase.
  static constexpr const char* kNames[] = {"began", "moved", "stationary", "ended", "cancelled"};
  return kNames[static_cast<int>(p)];
}

// Notes "N:finger:phase@x,y+dx,dy" for every touch it is offered; blocks the fingers it is told to.
template <int N, int BlockedFinger = 999>
class Probe : public TouchProcessor {
 public:
  // The line is noted before the block, so a blocking probe still appears in the log. %g prints
  // whole coordinates without decimals, which keeps the expected lines short. The default
  // BlockedFinger of 999 is a finger no test uses, so such a probe never blocks.
  bool ProcessTouch(int finger, Vector2 p, Vector2 d, TouchPhase phase) override {
    char text[96];
    std::snprintf(text, sizeof text, "%d:%d:%s@%g,%g+%g,%g", N, finger, PhaseName(phase).c_str(), p.x, p.y, d.x, d.y);
    Heard().push_back(text);
    if (finger == BlockedFinger) TouchController::Block();
    return true;  // the answer is not read
  }
};

// Only the probe numbers, for order tests.
Lines Order() {
  // Cuts each line at its first colon: "2:8:began@20,20+0,0" becomes "2".
  Lines out;
  for (const auto& l : Heard()) out.push_back(l.substr(0, l.find(':')));
  return out;
}

// Deliberately unrelated to TouchProcessor, for the test that registers a class of the wrong kind.
struct NotAProcessor {};

TEST(PriorityList, EqualPrioritiesKeepTheOrderTheyWereAddedIn) {
  PriorityList<std::string> list;
  list.Add(10, "a");
  list.Add(5, "b");
  list.Add(5, "c");
  list.Add(1073741823, "d");
  // A new entry goes behind those of equal priority, so this second "b" lands after "c" and before
  // "a" at 10. Duplicates are allowed, and each keeps its own place.
  list.Add(5, "b");
  EXPECT_EQ(list.getItems(), (Lines{"b", "c", "b", "a", "d"}));
  EXPECT_EQ(list.priorities, (std::vector<int>{5, 5, 5, 10, 1073741823}));
  EXPECT_EQ(list.IndexOf("b"), 0);
  EXPECT_EQ(list.IndexOf("z"), -1);
  EXPECT_EQ(list.PriorityOf("a"), 10);
  // Takes out the "b" at index 0 and leaves the later one, which moves "c" to the front. Removing
  // an item that is not there, as below, changes nothing.
  list.Remove("b");
  EXPECT_EQ(list.getItems(), (Lines{"c", "b", "a", "d"})) << "only the first entry goes";
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list[2], "a");
  list.Remove("z");
  EXPECT_EQ(list.Count(), 4);
}

class TouchControllerTest : public TouchTest {};

TEST_F(TouchControllerTest, ProcessorsHearEachTouchInAscendingPriorityAndTheFirstRegistrationStays) {
  UsePhone();
  TouchController::AddTouchProcessor<Probe<1>>(10);
  TouchController::AddTouchProcessor<Probe<2>>(5);
  TouchController::AddTouchProcessor<Probe<3>>(5);
  TouchController::AddTouchProcessor<Probe<4>>();
  // Probe 1 is already registered at 10, so this request for 0 has no effect; had it counted,
  // probe 1 would come first.
  TouchController::AddTouchProcessor<Probe<1>>(0);
  EXPECT_EQ(TouchController::instance().touchProcessors.PriorityOf(TouchController::GetTouchProcessor<Probe<1>>()), 10);
  InputFeed::TouchBegin(0, {10, 10});
  Frame();
  // Probes 2 and 3 share priority 5 and keep their order of registration, then comes probe 1 at
  // 10. Probe 4 gave no priority, and the default puts it after them.
  EXPECT_EQ(Order(), (Lines{"2", "3", "1", "4"}));
}

TEST_F(TouchControllerTest, ABlockedTouchIsHiddenFromLaterProcessorsButTheNextTouchIsOfferedToAll) {
  UsePhone();
  // Blocks finger 7 only. Probe 2 therefore misses that touch but hears finger 8 in the same
  // frame, since a block lasts for one touch.
  TouchController::AddTouchProcessor<Probe<1, 7>>(0);
  TouchController::AddTouchProcessor<Probe<2>>(1);
  InputFeed::TouchBegin(7, {10, 10});
  InputFeed::TouchBegin(8, {20, 20});
  Frame();
  EXPECT_EQ(Heard(), (Lines{"1:7:began@10,10+0,0", "1:8:began@20,20+0,0", "2:8:began@20,20+0,0"}));
}

TEST_F(TouchControllerTest, TwoFingersAtOnceAreOfferedInTheirOrderWithTheirOwnDeltas) {
  UsePhone();
  TouchController::AddTouchProcessor<Probe<1>>();
  InputFeed::TouchBegin(3, {100, 100});
  InputFeed::TouchBegin(5, {300, 200});
  Frame();
  // Each delta is measured from that finger's own last position: finger 3 goes from x 100 to 110
  // for +10, and finger 5 from y 200 to 180 for -20.
  InputFeed::TouchMove(3, {110, 100});
  InputFeed::TouchEnd(5, {300, 180});
  Frame();
  // A frame without new input: finger 3, still down, is reported as stationary with no delta, and
  // the lifted finger 5 is not reported at all.
  Frame();
  EXPECT_EQ(Heard(), (Lines{"1:3:began@100,100+0,0", "1:5:began@300,200+0,0", "1:3:moved@110,100+10,0",
                            "1:5:ended@300,180+0,-20", "1:3:stationary@110,100+0,0"}));
  EXPECT_EQ(TouchController::instance().positions.size(), 1u) << "a lifted finger's position is forgotten";
}

TEST_F(TouchControllerTest, WithoutMultiTouchOnlyTheFirstTouchIsDispatched) {
  UsePhone();
  TouchController::AddTouchProcessor<Probe<1>>();
  TouchController::SetAllowMultiTouch(false);
  InputFeed::TouchBegin(3, {1, 1});
  // Both touches begin in the same frame, so only their order decides which one is dispatched.
  InputFeed::TouchBegin(5, {2, 2});
  Frame();
  EXPECT_EQ(Heard(), (Lines{"1:3:began@1,1+0,0"}));
}

TEST_F(TouchControllerTest, AFingerFirstSeenMovingHasNoDelta) {
  UsePhone();
  TouchController::AddTouchProcessor<Probe<1>>();
  // The skipped frame swallows the beginning of the touch and its position. The next frame has
  // nothing to compare with, so the move from 50 to 60 is reported with a delta of zero instead of
  // 10.
  TouchController::IgnoreTouchsUntilNextFrame();
  InputFeed::TouchBegin(2, {50, 50});
  Frame();
  InputFeed::TouchMove(2, {60, 50});
  Frame();
  EXPECT_EQ(Heard(), (Lines{"1:2:moved@60,50+0,0"}));
}

TEST_F(TouchControllerTest, NothingIsDispatchedWhileTimeStandsStillAndAnIgnoreSkipsOneFrame) {
  UsePhone();
  TouchController::AddTouchProcessor<Probe<1>>();
  InputFeed::TouchBegin(1, {5, 5});
  engine::Time::SetTimeScale(0);
  // The request is made while time stands still. The paused frames use it up, so the first running
  // frame is dispatched; the touch began during the pause and is stationary by then.
  TouchController::IgnoreTouchsUntilNextFrame();
  Frame(3);
  EXPECT_EQ(Heard(), Lines{});
  engine::Time::SetTimeScale(1);
  Frame();
  EXPECT_EQ(Heard(), (Lines{"1:1:stationary@5,5+0,0"})) << "the pause spent the ignore request";

  // With time running, the request costs exactly one frame: nothing is heard in the first, and one
  // line in the second.
  Heard().clear();
  TouchController::IgnoreTouchsUntilNextFrame();
  Frame();
  EXPECT_EQ(Heard(), Lines{});
  Frame();
  EXPECT_EQ(Heard().size(), 1u);
}

TEST_F(TouchControllerTest, RegistrationsByClass) {
  engine::LogCapture log;
  TouchController::AddTouchProcessor<NotAProcessor>(3);
  EXPECT_FALSE(TouchController::HasTouchProcessor<NotAProcessor>());
  // The refusal is logged as information, not as an error, so a check for errors would miss it.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "TouchController::Error registering processor: "));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "NotAProcessor is not a Subclass of TouchProcessor"));

  TouchController::AddTouchProcessor<Probe<1>>();
  EXPECT_TRUE(TouchController::HasTouchProcessor<Probe<1>>());
  TouchController::RemoveTouchProcessor<Probe<1>>();
  // Probe 2 was never registered; removing it does nothing.
  TouchController::RemoveTouchProcessor<Probe<2>>();
  EXPECT_FALSE(TouchController::HasTouchProcessor<Probe<1>>());
  EXPECT_EQ(TouchController::instance().touchProcessors.Count(), 0);
}

TEST_F(TouchControllerTest, TheControllerIsFoundOrMadeWithItsFingerPicture) {
  // The picture has to be registered under its path before the controller is made, because the
  // controller is expected to hold it as soon as instance() returns.
  engine::Texture::Register(TouchController::fingerTexturePath, {"circle", 40, 30});
  TouchController& made = TouchController::instance();
  EXPECT_EQ(made.name(), "TouchController");
  ASSERT_TRUE(made.fingerRepresentation.has_value());
  EXPECT_EQ(made.fingerRepresentation->image, "circle");
  EXPECT_EQ(&TouchController::instance(), &made);

  // Destroyed at once, so that the next lookup cannot find the old controller. With the placed one
  // in the scene, instance() returns that instead of making another.
  engine::Object::DestroyImmediate(&made.gameObject());
  auto& placed = engine::GameObject::Create("Placed").AddComponent<TouchController>();
  EXPECT_EQ(&TouchController::instance(), &placed) << "a controller the scene placed is found";
}

// ---- the mouse's fingers, off the phones

TEST_F(TouchControllerTest, TheMouseIsOneFingerWithItsPhasesAndCancelledWithoutAButton) {
  // The mouse is reported as finger -1. With no button down its phase is cancelled, and the first
  // such line carries a delta of 100,100, measured from the origin. Pressing at the same spot then
  // begins with no delta.
  TouchController::AddTouchProcessor<Probe<1>>();
  InputFeed::MouseMove({100, 100});
  Frame();
  InputFeed::MouseDown(0, {100, 100});
  Frame();
  Frame();
  InputFeed::MouseMove({110, 100});
  Frame();
  InputFeed::MouseUp(0, {110, 100});
  Frame();
  EXPECT_EQ(Heard(), (Lines{"1:-1:cancelled@100,100+100,100", "1:-1:began@100,100+0,0", "1:-1:stationary@100,100+0,0",
                            "1:-1:moved@110,100+10,0", "1:-1:ended@110,100+0,0"}));
}

TEST_F(TouchControllerTest, LeftControlMirrorsASecondFingerThroughWhereItWentDown) {
  TouchController::AddTouchProcessor<Probe<1, -1>>(0);
  TouchController::AddTouchProcessor<Probe<2>>(1);
  InputFeed::MouseDown(0, {100, 100});
  InputFeed::KeyDown(engine::KeyCode::LeftControl);
  // This frame lets the controller see the press and the control key at (100,100), the point the
  // second finger is mirrored through. Its lines are cleared because only the move matters here.
  Frame();
  Heard().clear();
  InputFeed::MouseMove({120, 90});
  Frame();
  EXPECT_EQ(Heard(), (Lines{"1:-1:moved@120,90+20,-10", "1:-2:moved@80,110+20,-10"}))
      << "the blocking processor hears both fingers; the block then hides them from the next";
  // Mirrored through (100,100): x is 2 * 100 - 120 = 80 and y is 2 * 100 - 90 = 110.
  EXPECT_EQ(TouchController::instance().secondFingerPosition, (Vector2{80, 110}));
}

TEST_F(TouchControllerTest, TheFingerPicturesAreDrawnCentredOnBothFingersWhileControlIsHeld) {
  SetUpView();
  engine::Texture::Register(TouchController::fingerTexturePath, {"circle", 41, 31});
  TouchController::instance();
  InputFeed::MouseMove({100, 100});
  Frame();
  // Without the control key there is no second finger, and no picture is drawn for the mouse
  // either.
  EXPECT_TRUE(engine::GUI::RunPass().empty());
  InputFeed::KeyDown(engine::KeyCode::LeftControl);
  // The key has to be seen before the mouse moves on, since the position at this frame becomes the
  // centre of the mirroring.
  Frame();
  InputFeed::MouseMove({120, 90});
  Frame();
  const auto drawn = engine::GUI::RunPass();
  ASSERT_EQ(drawn.size(), 2u);
  // Halves in whole pixels (20 and 15); the pass counts y from the top of the 720 pixel screen.
  EXPECT_EQ(drawn[0].rect, (engine::Rect{100, 615, 41, 31}));
  EXPECT_EQ(drawn[1].rect, (engine::Rect{60, 595, 41, 31}));
  EXPECT_EQ(drawn[0].image, "circle");
}

TEST_F(TouchControllerTest, AMissingFingerPictureIsWarnedAtEveryPass) {
  engine::LogCapture log;
  // No texture is registered in this test, so the controller has no picture to draw; each of the
  // two passes below adds one warning.
  engine::GameObject::Create("Placed").AddComponent<TouchController>();
  engine::GUI::RunPass();
  engine::GUI::RunPass();
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "There's no image to use for multitouch representation"));
}

}  // namespace
}  // namespace kittest
