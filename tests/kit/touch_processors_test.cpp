// The kit's two touch processors, fed through the controller: buttons hear enter, move, tap and
// exit by layer; sliders hear scroll and release with the drag's world displacement.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/kit/button_touch_processor.h"
#include "foundation/kit/slider_processor.h"
#include "foundation/kit/touch_controller.h"
#include "tests/kit/touch_fixture.h"

namespace kittest {
namespace {

using com::qor::standards::ButtonTouchProcessor;
using com::qor::standards::SliderProcessor;
using com::qor::standards::TouchController;
using engine::InputFeed;
using engine::Vector2;

using Lines = std::vector<std::string>;

// Where things stand on the screen: boxes A and B on the layer under test, C on the other one.
const std::map<std::string, Vector2> kPlaces = {
    {"A", {400, 360}}, {"B", {800, 360}}, {"C", {640, 600}}, {"none", {640, 100}}};

// One frame of one finger: "begin A", "move B", "end none", "cancel A", "hold" (no event).
struct Gesture {
  // Becomes the last part of the test's name, so it holds letters and digits only and differs from
  // the others in its suite, as GoogleTest requires.
  std::string name;
  // Each entry takes one whole frame, so two events can't share a frame in these gestures.
  std::vector<std::string> frames;
  // The full record in order. It is compared for equality, so an extra message fails the test just
  // as a missing one does.
  Lines heard;
};

// Splits the line at its first space into a verb and a place: "move B" becomes a TouchMove at
// (800, 360). A misspelt place throws from at(), but a misspelt verb feeds nothing, and the frame
// then passes like a "hold".
void Feed(int finger, const std::string& frame) {
  // This has to come before the split: without a space, find gives npos, space + 1 wraps to 0, and
  // "hold" itself would be looked up as a place.
  if (frame == "hold") return;
  const auto space = frame.find(' ');
  const std::string verb = frame.substr(0, space);
  const Vector2 at = kPlaces.at(frame.substr(space + 1));
  if (verb == "begin") InputFeed::TouchBegin(finger, at);
  if (verb == "move") InputFeed::TouchMove(finger, at);
  if (verb == "end") InputFeed::TouchEnd(finger, at);
  if (verb == "cancel") InputFeed::TouchCancel(finger, at);
}

// Two aliases below give this one fixture two suite names, so each list of gestures runs only
// against the processor it was written for.
class ProcessorTest : public TouchTest, public ::testing::WithParamInterface<Gesture> {
 protected:
  // The phone world is chosen first because the camera, the boxes and the processor added
  // afterwards must all belong to it.
  void Place(const char* layer, const char* otherLayer) {
    UsePhone();
    SetUpView();
    AddBox("A", layer, kPlaces.at("A").x, kPlaces.at("A").y);
    AddBox("B", layer, kPlaces.at("B").x, kPlaces.at("B").y);
    AddBox("C", otherLayer, kPlaces.at("C").x, kPlaces.at("C").y);
  }
  // Feeds before it steps, so the controller sees an event in the frame of its own entry. The lift
  // is stepped too, which lets the closing messages into the log. One finger, number 1, plays the
  // whole gesture.
  void Play(const Gesture& gesture) {
    for (const auto& frame : gesture.frames) {
      Feed(1, frame);
      Frame();
    }
  }
};

using ButtonGestures = ProcessorTest;

// Box C stands on the slider layer here, so a gesture on it must leave the log empty.
TEST_P(ButtonGestures, TheButtonsUnderTheFingerHearIt) {
  Place("Button", "Slider");
  TouchController::AddTouchProcessor<ButtonTouchProcessor>();
  Play(GetParam());
  EXPECT_EQ(log_, GetParam().heard);
}

// The entry stays with the button first landed on: after "move B" it is still A that hears
// OnTouchMoved, and at the lift B gets the tap while A gets the exit. After a cancel the old entry
// is still there, so landing on B brings no OnTouchEnter for B and no OnTouchExit for A.
INSTANTIATE_TEST_SUITE_P(
    Gestures, ButtonGestures,
    ::testing::Values(
        Gesture{"TapOnOneButton", {"begin A", "end A"}, {"A.OnTouchEnter", "A.OnTap", "A.OnTouchExit"}},
        Gesture{"SlideOntoAnotherAndLiftThere",
                {"begin A", "move A", "move B", "end B"},
                {"A.OnTouchEnter", "A.OnTouchMoved", "A.OnTouchMoved", "B.OnTap", "A.OnTouchExit"}},
        Gesture{"LiftOverEmptySpace", {"begin A", "move none", "end none"}, {"A.OnTouchEnter", "A.OnTouchExit"}},
        Gesture{"AFingerHeldStillKeepsMoving", {"begin A", "hold"}, {"A.OnTouchEnter", "A.OnTouchMoved"}},
        Gesture{"LandingBesideEveryButtonIsNoTouch", {"begin none", "move A", "end A"}, {}},
        Gesture{"ACancelKeepsTheEntryAndTheNextLandingReplacesItSilently",
                {"begin A", "cancel A", "begin B", "end B"},
                {"A.OnTouchEnter", "B.OnTap", "B.OnTouchExit"}},
        Gesture{"AnotherLayerIsNoButton", {"begin C", "end C"}, {}}),
    [](const auto& info) { return info.param.name; });

using SliderGestures = ProcessorTest;

// Besides the messages, the processor's own table is checked at the end, since a slider left in it
// would not show in the log.
TEST_P(SliderGestures, TheSliderUnderTheFingerScrollsAndIsReleased) {
  Place("Slider", "Button");
  TouchController::AddTouchProcessor<SliderProcessor>();
  Play(GetParam());
  EXPECT_EQ(log_, GetParam().heard);
  EXPECT_TRUE(TouchController::GetTouchProcessor<SliderProcessor>()->touches.empty()) << "no slider is left held";
}

// Landing alone is silent; a slider is held from the first move on. "move A" repeats the landing
// point, so a Scroll comes even for a drag of no length, whereas "hold" feeds no move and so leads
// to neither Scroll nor Release.
INSTANTIATE_TEST_SUITE_P(
    Gestures, SliderGestures,
    ::testing::Values(
        Gesture{"DragAndLift", {"begin A", "move A", "end A"}, {"A.Scroll", "A.Release"}},
        Gesture{"DragFromOneSliderOntoAnother",
                {"begin A", "move A", "move B", "end B"},
                {"A.Scroll", "A.Release", "B.Scroll", "B.Release"}},
        Gesture{"LeavingEverySliderReleasesAtOnce",
                {"begin A", "move A", "move none", "move none", "end none"},
                {"A.Scroll", "A.Release"}},
        // The finger reaches B in the frame it lifts: the release belongs to A, which it held.
        Gesture{"LiftingOverAnotherSliderReleasesTheHeldOne", {"begin A", "move A", "end B"}, {"A.Scroll", "A.Release"}},
        Gesture{"ACancelReleasesTheHeldOne", {"begin A", "move A", "cancel A"}, {"A.Scroll", "A.Release"}},
        Gesture{"LandingAndHoldingStillIsNoDrag", {"begin A", "hold", "end A"}, {}},
        Gesture{"AnotherLayerIsNoSlider", {"begin C", "move C", "end C"}, {}}),
    [](const auto& info) { return info.param.name; });

class TouchProcessorTest : public TouchTest {};

// Finger 1 has no event in the second frame, yet A hears OnTouchMoved there, ahead of B's tap and
// exit. Its own tap waits for the third frame.
TEST_F(TouchProcessorTest, TwoFingersOnTwoButtonsAreRecordedApart) {
  UsePhone();
  SetUpView();
  AddBox("A", "Button", 400, 360);
  AddBox("B", "Button", 800, 360);
  TouchController::AddTouchProcessor<ButtonTouchProcessor>();
  InputFeed::TouchBegin(1, {400, 360});
  InputFeed::TouchBegin(2, {800, 360});
  Frame();
  InputFeed::TouchEnd(2, {800, 360});
  Frame();
  InputFeed::TouchEnd(1, {400, 360});
  Frame();
  EXPECT_EQ(log_, (Lines{"A.OnTouchEnter", "B.OnTouchEnter", "A.OnTouchMoved", "B.OnTap", "B.OnTouchExit", "A.OnTap",
                         "A.OnTouchExit"}));
}

TEST_F(TouchProcessorTest, ButtonsHearTheScreenPositionAndSlidersTheWorldDisplacement) {
  UsePhone();
  SetUpView();
  auto& button = AddBox("A", "Button", 400, 360);
  auto& slider = AddBox("B", "Slider", 800, 360);
  TouchController::AddTouchProcessor<ButtonTouchProcessor>(0);
  TouchController::AddTouchProcessor<SliderProcessor>(1);
  // Ten pixels off A's centre on both axes but within its 36-pixel half width, so the finger's
  // position can't be mistaken for the box's.
  InputFeed::TouchBegin(1, {410, 350});
  InputFeed::TouchBegin(2, {800, 360});
  Frame();
  InputFeed::TouchMove(2, {818, 351});
  Frame();
  ASSERT_FALSE(button.arguments.empty());
  EXPECT_EQ(button.arguments[0], (Vector2{410, 350}));
  // Finger 2 has landed and moved once without lifting, so one Scroll and no Release is due.
  ASSERT_EQ(slider.arguments.size(), 1u);
  // 360 pixels to a world unit.
  EXPECT_NEAR(slider.arguments[0].x, 0.05f, 1e-5f);
  // The finger went 18 pixels right and 9 down: 18 / 360 = 0.05 and -9 / 360 = -0.025.
  EXPECT_NEAR(slider.arguments[0].y, -0.025f, 1e-5f);
}

// UsePhone is left out on purpose: Frame then steps the desktop world, where the controller reads
// the mouse.
TEST_F(TouchProcessorTest, TheMouseDrivesTheButtonsOnTheDesktop) {
  SetUpView();
  AddBox("A", "Button", 400, 360);
  TouchController::AddTouchProcessor<ButtonTouchProcessor>();
  InputFeed::MouseDown(0, {400, 360});
  Frame();
  InputFeed::MouseUp(0, {400, 360});
  // The first of these frames handles the release; the other two run with no button down and must
  // add nothing.
  Frame(3);
  EXPECT_EQ(log_, (Lines{"A.OnTouchEnter", "A.OnTap", "A.OnTouchExit"}))
      << "the cancelled touches of a mouse without its button say nothing";
}

TEST_F(TouchProcessorTest, AButtonDestroyedUnderTheFingerHearsNothingMore) {
  UsePhone();
  SetUpView();
  auto& button = AddBox("A", "Button", 400, 360);
  TouchController::AddTouchProcessor<ButtonTouchProcessor>();
  InputFeed::TouchBegin(1, {400, 360});
  Frame();
  // A frame runs between this and the lift, so the box goes while the finger is still down. The
  // button reference must not be used after that.
  engine::Object::Destroy(&button.gameObject());
  Frame();
  InputFeed::TouchEnd(1, {400, 360});
  Frame();
  EXPECT_EQ(log_, (Lines{"A.OnTouchEnter"}));
  // The entry has to go even though its button can no longer hear an exit.
  EXPECT_TRUE(TouchController::GetTouchProcessor<ButtonTouchProcessor>()->touches.empty());
}

// SetUpView is left out, so there is no camera. The finger stays down for three frames, which
// would give three warnings if each failed cast logged its own.
TEST_F(TouchProcessorTest, ASceneWithoutACameraHitsNothingAndSaysSoOnce) {
  UsePhone();
  AddBox("A", "Button", 400, 360);
  TouchController::AddTouchProcessor<ButtonTouchProcessor>();
  InputFeed::TouchBegin(1, {400, 360});
  Frame(3);
  EXPECT_EQ(log_, Lines{});
  EXPECT_EQ(phoneLog_->Count(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(phoneLog_->Has(engine::LogLevel::Warning, "TouchProcessor: there is no camera to cast touches from"));
}

}  // namespace
}  // namespace kittest
