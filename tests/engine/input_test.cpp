/*
 * Feeds raw input and checks what game code reads from it: touches, keys, the named axes and the
 * device's orientation and acceleration. The tests follow one pattern: events go into InputFeed, a
 * Step makes them the current frame's input, and only then is Input read. Several events fed
 * before one Step are therefore merged into a single frame. Touches are compared as short texts
 * that hold id, phase, position and movement, so one comparison covers the whole frame.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/world_fixture.h"

namespace enginetest {
namespace {

using namespace engine;
using InputTouches = testsupport::WorldTest;

// The fingers of this frame, as "id:phase@x,y+dx,dy".
std::vector<std::string> Fingers() {
  // Indexed by the value of the touch's phase, so the words must stay in the order of that
  // enumeration.
  static constexpr const char* kPhase[] = {"began", "moved", "stationary", "ended", "cancelled"};
  std::vector<std::string> out;
  for (int i = 0; i < Input::touchCount(); ++i) {
    const Touch t = Input::GetTouch(i);
    char text[96];
    // %g drops trailing zeros, so whole positions read as "10,10" in the expected texts.
    std::snprintf(text, sizeof text, "%d:%s@%g,%g+%g,%g", t.fingerId, kPhase[static_cast<int>(t.phase)],
                  t.position.x, t.position.y, t.deltaPosition.x, t.deltaPosition.y);
    out.push_back(text);
  }
  return out;
}

using Lines = std::vector<std::string>;

TEST_F(InputTouches, SeveralFingersKeepTheirIdsAndPhasesFrameByFrame) {
  InputFeed::TouchBegin(3, {10, 10});
  InputFeed::TouchBegin(7, {50, 60});
  Step();
  EXPECT_EQ(Fingers(), (Lines{"3:began@10,10+0,0", "7:began@50,60+0,0"}));

  InputFeed::TouchMove(7, {55, 58});
  Step();
  // The movement is counted from the last frame: (55, 58) less (50, 60) is (5, -2). The finger
  // that got no event is reported all the same, as stationary.
  EXPECT_EQ(Fingers(), (Lines{"3:stationary@10,10+0,0", "7:moved@55,58+5,-2"}));

  InputFeed::TouchEnd(3, {12, 10});
  InputFeed::TouchCancel(7, {55, 58});
  Step();
  // Lifting can bring a last movement with it: finger 3 ends at x = 12, two further than before,
  // and the phase is still ended, not moved.
  EXPECT_EQ(Fingers(), (Lines{"3:ended@12,10+2,0", "7:cancelled@55,58+0,0"}));
  Step();
  EXPECT_EQ(Fingers(), Lines{}) << "a lifted finger stays one frame";
}

TEST_F(InputTouches, MovesWithinOneFrameAddUpAndALandingStaysALanding) {
  InputFeed::TouchBegin(1, {0, 0});
  InputFeed::TouchMove(1, {4, 0});
  Step();
  // The finger is reported where it got to, with the way from its landing point as movement, but
  // the phase stays began so that game code does not miss the landing.
  EXPECT_EQ(Fingers(), (Lines{"1:began@4,0+4,0"}));
  InputFeed::TouchMove(1, {10, 0});
  InputFeed::TouchMove(1, {10, 5});
  Step();
  // Both moves count from the last frame's (4, 0): 6 across and 5 up to (10, 5).
  EXPECT_EQ(Fingers(), (Lines{"1:moved@10,5+6,5"}));
}

TEST_F(InputTouches, AFingerThatIsNotDownCannotMoveOrLift) {
  LogCapture log;
  InputFeed::TouchMove(4, {1, 1});
  InputFeed::TouchBegin(5, {2, 2});
  // Landing and lifting within one frame leave a single report with the phase ended, so began is
  // not seen for such a tap.
  InputFeed::TouchEnd(5, {2, 2});
  InputFeed::TouchEnd(5, {9, 9});
  Step();
  EXPECT_EQ(Fingers(), (Lines{"5:ended@2,2+0,0"})) << "the second lift changes nothing";
  EXPECT_TRUE(log.Has(LogLevel::Warning, "Input: finger 4 is not down; its move is dropped"));
  EXPECT_TRUE(log.Has(LogLevel::Warning, "Input: finger 5 is not down; its lift is dropped"));
}

TEST_F(InputTouches, TheMouseIsFingerZeroBesideTheOtherFingers) {
  InputFeed::TouchBegin(1, {100, 100});
  InputFeed::MouseDown(0, {20, 30});
  Step();
  // Fingers are listed in the order they landed, not by id, so the mouse's finger 0 comes second.
  EXPECT_EQ(Fingers(), (Lines{"1:began@100,100+0,0", "0:began@20,30+0,0"}));
  InputFeed::MouseMove({25, 30});
  Step();
  EXPECT_EQ(Fingers(), (Lines{"1:stationary@100,100+0,0", "0:moved@25,30+5,0"})) << "the mouse moves its own finger only";
  InputFeed::MouseUp(0, {25, 30});
  Step();
  EXPECT_EQ(Fingers(), (Lines{"1:stationary@100,100+0,0", "0:ended@25,30+0,0"}));
  InputFeed::MouseMove({90, 90});
  Step();
  EXPECT_EQ(Fingers(), (Lines{"1:stationary@100,100+0,0"})) << "a mouse without its button moves no finger";
}

TEST_F(InputTouches, WithMultiTouchOffOnlyTheFirstFingerIsReported) {
  InputFeed::TouchBegin(2, {1, 1});
  InputFeed::TouchBegin(6, {2, 2});
  // Switched off after both fingers were fed, so both are known and only the reading is narrowed.
  Input::SetMultiTouchEnabled(false);
  Step();
  EXPECT_EQ(Fingers(), (Lines{"2:began@1,1+0,0"}));
  // An empty touch has id 0, the same as the mouse's finger, so a reader has to go by touchCount
  // and not by the id.
  EXPECT_EQ(Input::GetTouch(1).fingerId, 0) << "past the count reads as an empty touch";
  Input::SetMultiTouchEnabled(true);
  // No Step in between: the second finger was kept all along and shows again as soon as the
  // setting is back.
  EXPECT_EQ(Input::touchCount(), 2);
}

TEST_F(InputTouches, LeftControlIsAKeyHeldAndWentDown) {
  InputFeed::KeyDown(KeyCode::LeftControl);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftControl));
  Step();
  // GetKeyDown holds only for the frame of the press, while GetKey lasts until the release.
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftControl));
  EXPECT_TRUE(Input::GetKey(KeyCode::LeftControl));
  InputFeed::KeyUp(KeyCode::LeftControl);
  Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftControl));
  EXPECT_FALSE(Input::GetKey(KeyCode::LeftControl));
}

// ---- the named axes

struct AxisCase {
  std::string name;
  // The keys pressed together before the single frame that is read.
  std::set<KeyCode> held;
  float horizontal, vertical;
};

class InputAxes : public testsupport::WorldTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(InputAxes, RawAxesReadTheArrowsAndWasd) {
  for (KeyCode k : GetParam().held) InputFeed::KeyDown(k);
  Step();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), GetParam().horizontal);
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), GetParam().vertical);
}

// Opposite keys add up to 0, even when one is an arrow and the other a letter. Two keys for the
// same side give 1 and not 2, so the value stays between -1 and 1.
INSTANTIATE_TEST_SUITE_P(
    Keys, InputAxes,
    ::testing::Values(AxisCase{"Nothing", {}, 0, 0}, AxisCase{"Right", {KeyCode::Right}, 1, 0},
                      AxisCase{"D", {KeyCode::D}, 1, 0}, AxisCase{"Left", {KeyCode::Left}, -1, 0},
                      AxisCase{"A", {KeyCode::A}, -1, 0}, AxisCase{"Up", {KeyCode::Up}, 0, 1},
                      AxisCase{"W", {KeyCode::W}, 0, 1}, AxisCase{"Down", {KeyCode::Down}, 0, -1},
                      AxisCase{"S", {KeyCode::S}, 0, -1},
                      AxisCase{"LeftAndRightCancel", {KeyCode::Left, KeyCode::D}, 0, 0},
                      AxisCase{"ArrowAndLetterOfOneSideCountOnce", {KeyCode::Up, KeyCode::W}, 0, 1},
                      AxisCase{"Diagonal", {KeyCode::A, KeyCode::W}, -1, 1}),
    [](const auto& info) { return info.param.name; });

using InputAxis = testsupport::WorldTest;

TEST_F(InputAxis, TheSmoothedAxisFollowsItsKeysAtThreeASecondAndTurnsFromRest) {
  // At a rate of three a second, a frame of a sixth of a second moves the axis by 0.5, so two
  // frames take it from rest to full.
  const double sixth = 1.0 / 6.0;
  InputFeed::KeyDown(KeyCode::Right);
  Step(1, sixth);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.5f);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1);
  Step(1, sixth);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1);
  Step(1, sixth);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1) << "never past the keys' value";

  InputFeed::KeyUp(KeyCode::Right);
  Step(1, sixth);
  // Released, it falls back at the same rate, 1 less 0.5, and leaves 0.5 for the turn below to
  // start from.
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.5f);

  InputFeed::KeyDown(KeyCode::A);
  Step(1, sixth);
  // The opposite key first drops the remaining 0.5 to 0 and then moves by 0.5. Without that drop
  // the axis would read 0 here.
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.5f) << "a turn starts from 0, not from 0.5";
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0);
}

TEST_F(InputAxis, TheAxesSteerWhileTheGameIsPaused) {
  // With the scale at 0, scaled time stands still. The axis still reaches 0.5 in a sixth of a
  // second, so it must run on unscaled time.
  Time::SetTimeScale(0);
  InputFeed::KeyDown(KeyCode::W);
  Step(1, 1.0 / 6.0);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.5f);
}

TEST_F(InputAxis, AnAxisThatIsNotSetUpLogsAndReadsZero) {
  LogCapture log;
  // A held key that would move the horizontal axis shows that the zeros come from the unknown
  // names and not from missing input.
  InputFeed::KeyDown(KeyCode::Right);
  Step();
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
  EXPECT_EQ(Input::GetAxisRaw("horizontal"), 0) << "names are matched exactly";
  EXPECT_TRUE(log.Has(LogLevel::Error, "Input Axis Mouse X is not setup"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "Input Axis horizontal is not setup"));
}

// ---- the device

using InputDevice = testsupport::WorldTest;

TEST_F(InputDevice, TheScreenTurnsWithTheDeviceHeldUprightAndKeepsItsWayLyingFlat) {
  EXPECT_EQ(Input::deviceOrientation(), DeviceOrientation::Unknown);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
  // The screen expected after each turn. The order matters, as the state carries over from row to
  // row: FaceUp, FaceDown and Unknown expect whatever the last upright position set.
  struct Case {
    DeviceOrientation device;
    ScreenOrientation screen;
  } cases[] = {
      {DeviceOrientation::LandscapeLeft, ScreenOrientation::LandscapeLeft},
      {DeviceOrientation::FaceUp, ScreenOrientation::LandscapeLeft},
      {DeviceOrientation::PortraitUpsideDown, ScreenOrientation::PortraitUpsideDown},
      {DeviceOrientation::LandscapeRight, ScreenOrientation::LandscapeRight},
      {DeviceOrientation::FaceDown, ScreenOrientation::LandscapeRight},
      {DeviceOrientation::Unknown, ScreenOrientation::LandscapeRight},
      {DeviceOrientation::Portrait, ScreenOrientation::Portrait},
  };
  for (const auto& c : cases) {
    // Read before feeding, to check that the new orientation waits for the Step like other input.
    const DeviceOrientation before = Input::deviceOrientation();
    InputFeed::SetDeviceOrientation(c.device);
    EXPECT_EQ(Input::deviceOrientation(), before) << "nothing changes before the next frame";
    Step();
    EXPECT_EQ(Input::deviceOrientation(), c.device);
    EXPECT_EQ(Screen::orientation(), c.screen) << static_cast<int>(c.device);
  }
}

TEST_F(InputDevice, TheAccelerationIsWhatWasFedLast) {
  EXPECT_EQ(Input::acceleration(), (Vector3{0, 0, -1})) << "a device at rest lies flat";
  InputFeed::SetAcceleration({0.1f, 0.2f, -0.9f});
  // Replaces the value fed just before in the same frame; the two are neither added nor averaged.
  InputFeed::SetAcceleration({0.3f, 0.2f, -0.9f});
  Step();
  EXPECT_EQ(Input::acceleration(), (Vector3{0.3f, 0.2f, -0.9f}));
}

}  // namespace
}  // namespace enginetest
