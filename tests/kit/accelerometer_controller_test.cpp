// The accelerometer controller: the reading turned to the screen's orientation on a phone, the
// keyboard's axes on the desktop, and who hears it when.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/kit/accelerometer_controller.h"
#include "tests/kit/touch_fixture.h"

namespace kittest {
namespace {

using com::qor::standards::AccelerometerController;
using com::qor::standards::IAccelerometerProcesor;
using engine::DeviceOrientation;
using engine::InputFeed;
using engine::Vector3;

// Keeps each reading it hears. Given a log, it also writes its name there, so several listeners
// sharing one log reveal the order of calls.
class Listener : public IAccelerometerProcesor {
 public:
  explicit Listener(std::vector<std::string>* log = nullptr, std::string name = {}, bool blocks = false)
      : m_log(log), m_name(std::move(name)), m_blocks(blocks) {}
  void Accelerate(Vector3 a) override {
    heard.push_back(a);
    if (m_log) m_log->push_back(m_name);
    // Blocks from inside the callback, while the controller is still handing out the reading, so
    // listeners further down the list miss this same frame.
    if (m_blocks) AccelerometerController::Block();
  }
  std::vector<Vector3> heard;

 private:
  // Borrowed from the test and may be null, in which case only heard is filled.
  std::vector<std::string>* m_log;
  std::string m_name;
  bool m_blocks;
};

// A listener that is a component, so it can be destroyed while registered.
class ListeningComponent : public engine::Component, public IAccelerometerProcesor {
 public:
  void Accelerate(Vector3) override { ++heard; }
  int heard = 0;
};

// The device's orientation and what the fixed sensor reading must become under it.
struct OrientationCase {
  std::string name;
  DeviceOrientation device;
  Vector3 reading;
};

class AccelerometerOrientation : public TouchTest, public ::testing::WithParamInterface<OrientationCase> {};

TEST_P(AccelerometerOrientation, APhonesReadingTurnsWithTheScreen) {
  UsePhone();
  Listener listener;
  AccelerometerController::AddAccelerometerProcessor(&listener);
  InputFeed::SetDeviceOrientation(GetParam().device);
  InputFeed::SetAcceleration({0.1f, 0.2f, -0.9f});
  Frame();
  // One frame hands out one reading; the assertion also guards the index below.
  ASSERT_EQ(listener.heard.size(), 1u);
  EXPECT_EQ(listener.heard[0], GetParam().reading);
}

// The turn works on x and y and leaves z alone. From (0.1, 0.2), upside down negates both,
// landscape left gives (-y, x) = (-0.2, 0.1) and landscape right gives (y, -x) = (0.2, -0.1).
INSTANTIATE_TEST_SUITE_P(
    Orientations, AccelerometerOrientation,
    ::testing::Values(OrientationCase{"Portrait", DeviceOrientation::Portrait, {0.1f, 0.2f, -0.9f}},
                      OrientationCase{"PortraitUpsideDown", DeviceOrientation::PortraitUpsideDown, {-0.1f, -0.2f, -0.9f}},
                      OrientationCase{"LandscapeLeft", DeviceOrientation::LandscapeLeft, {-0.2f, 0.1f, -0.9f}},
                      OrientationCase{"LandscapeRight", DeviceOrientation::LandscapeRight, {0.2f, -0.1f, -0.9f}},
                      // Lying flat from the start the screen keeps its first way, portrait.
                      OrientationCase{"FaceUp", DeviceOrientation::FaceUp, {0.1f, 0.2f, -0.9f}}),
    [](const auto& info) { return info.param.name; });

class AccelerometerControllerTest : public TouchTest {};

TEST_F(AccelerometerControllerTest, OnTheDesktopTheReadingIsTwiceTheKeyboardAxes) {
  Listener listener;
  AccelerometerController::AddAccelerometerProcessor(&listener);
  InputFeed::SetAcceleration({0.5f, 0.5f, 0.5f});  // no sensor is read off the phones
  // A held key moves its axis by three units a second: a third of a second brings the horizontal
  // to 1, a further sixth brings the vertical to -0.5. Doubled, that is 2 and -1, with nothing on
  // z.
  InputFeed::KeyDown(engine::KeyCode::Right);
  Frame(1);
  engine::World& w = world();
  w.Step(1.0 / 3.0);  // the smoothed axis reaches 1
  InputFeed::KeyDown(engine::KeyCode::S);
  w.Step(1.0 / 6.0);  // and the vertical -0.5
  // Earlier frames handed out the axes while they were still moving, so only the last reading is
  // compared.
  EXPECT_EQ(listener.heard.back(), (Vector3{2, -1, 0}));
}

TEST_F(AccelerometerControllerTest, ListenersHearInTheOrderAddedAndOnceEach) {
  std::vector<std::string> log;
  Listener first(&log, "first"), second(&log, "second");
  AccelerometerController::AddAccelerometerProcessor(&first);
  AccelerometerController::AddAccelerometerProcessor(&second);
  // Adding a listener again neither calls it twice nor moves it behind the second one.
  AccelerometerController::AddAccelerometerProcessor(&first);
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  AccelerometerController::RemoveAccelerometerProcessor(&first);
  // Removing a listener that is no longer in the list has no effect.
  AccelerometerController::RemoveAccelerometerProcessor(&first);
  Frame();
  // The log is not cleared between frames, so the second frame shows as one more "second".
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "second"}));
  EXPECT_EQ(AccelerometerController::instance().name(), "AccelerometerController");
}

TEST_F(AccelerometerControllerTest, ABlockSilencesUntilUnblockedOrTheListChanges) {
  std::vector<std::string> log;
  Listener blocker(&log, "blocker", /*blocks=*/true), later(&log, "later"), other(&log, "other");
  AccelerometerController::AddAccelerometerProcessor(&blocker);
  AccelerometerController::AddAccelerometerProcessor(&later);
  // In the first frame the blocker hears the reading and blocks, so "later" is passed over; in the
  // second frame nobody is called.
  Frame(2);
  EXPECT_EQ(log, (std::vector<std::string>{"blocker"})) << "the block holds into later frames";

  AccelerometerController::UnBlock();
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"blocker", "blocker"}));
  // The frame before made the blocker block again, so there is a block here for the add to lift.
  AccelerometerController::AddAccelerometerProcessor(&other);
  EXPECT_FALSE(AccelerometerController::instance().processBlocked) << "an add lifts the block";

  log.clear();
  AccelerometerController::RemoveAccelerometerProcessor(&blocker);
  // The order matters: a removal lifts the block, so it has to be set after the blocker is taken
  // out.
  AccelerometerController::Block();
  Frame();
  EXPECT_TRUE(log.empty());
  // This removal lifts the block, and "later" is the one listener left to hear the next frame.
  AccelerometerController::RemoveAccelerometerProcessor(&other);
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"later"}));
}

TEST_F(AccelerometerControllerTest, NothingIsHandedOutWhileTimeStandsStillAndAnIgnoreSkipsOneFrame) {
  Listener listener;
  AccelerometerController::AddAccelerometerProcessor(&listener);
  engine::Time::SetTimeScale(0);
  // Asked for while time stands still. The paused frames use the request up, so the first running
  // frame below is heard.
  AccelerometerController::IgnoreAccelUntilNextFrame();
  Frame(2);
  EXPECT_TRUE(listener.heard.empty());
  engine::Time::SetTimeScale(1);
  Frame();
  EXPECT_EQ(listener.heard.size(), 1u) << "the pause spent the ignore request";
  // Asked for while time runs, it costs exactly one frame: the count stays at 1 for the next and
  // reaches 2 on the one after.
  AccelerometerController::IgnoreAccelUntilNextFrame();
  Frame();
  EXPECT_EQ(listener.heard.size(), 1u);
  Frame();
  EXPECT_EQ(listener.heard.size(), 2u);
}

TEST_F(AccelerometerControllerTest, ADestroyedListenerIsDroppedInsteadOfCalled) {
  auto& listener = engine::GameObject::Create("Listener").AddComponent<ListeningComponent>();
  AccelerometerController::AddAccelerometerProcessor(&listener);
  // One reading heard first proves that the component was registered before it is destroyed.
  Frame();
  EXPECT_EQ(listener.heard, 1);
  // The component goes with its object, so from here on the test looks at the controller's list
  // and no longer at the listener.
  engine::Object::DestroyImmediate(&listener.gameObject());
  Frame();
  // The frame itself drops the dead entry; nobody called the remove method.
  EXPECT_TRUE(AccelerometerController::instance().processors.empty());
}

}  // namespace
}  // namespace kittest
