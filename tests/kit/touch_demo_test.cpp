// KitDemo's touch panel as a player uses it with the mouse: the touch button answers by colour,
// the slider's handle follows a drag, and the accelerometer's reading follows the keyboard.

#include <gtest/gtest.h>

#include <string>

#include "foundation/kit/kit_demo.h"
#include "foundation/kit/panel_manager.h"
#include "platform/engine/display.h"
#include "platform/ui/label.h"
#include "platform/ui/simple/graphic.h"
#include "tests/kit/kit_fixture.h"

namespace kittest {
namespace {

using engine::GameObject;
using engine::InputFeed;
using engine::Vector2;

class TouchDemoTest : public KitDemoTest {
 protected:
  TouchDemoTest() : KitDemoTest("PanelTouch") {}

  // Where the object's centre is on the screen, through the camera the rays start from.
  Vector2 OnScreen(const char* name) {
    const engine::Vector3 p = engine::Camera::main()->WorldToScreenPoint(GameObject::Find(name)->transform().position());
    return {p.x, p.y};
  }
  std::string Text(const char* name) { return GameObject::Find(name)->GetComponent<ui::Label>()->text(); }
  engine::Color ColorOf(const char* name) { return GameObject::Find(name)->GetComponent<ui::simple::Image>()->color(); }
};

TEST_F(TouchDemoTest, TheTouchButtonAnswersEnterAndTapByColour) {
  ASSERT_NE(engine::Camera::main(), nullptr);
  const engine::Color idle = ColorOf("TouchButton");
  InputFeed::MouseDown(0, OnScreen("TouchButton"));
  Step();
  EXPECT_EQ(Text("TouchButtonLabel"), "Entered");
  EXPECT_NE(ColorOf("TouchButton"), idle);
  InputFeed::MouseUp(0, OnScreen("TouchButton"));
  Step();
  EXPECT_EQ(Text("TouchButtonLabel"), "Tapped");
}

TEST_F(TouchDemoTest, TheSliderHandleFollowsADragAlongItsTrackAndShowsItsValue) {
  const Vector2 start = OnScreen("SliderHandle");
  const Vector2 trackEnd = OnScreen("SliderTrack");  // the track's middle: value 0.5
  InputFeed::MouseDown(0, start);
  Step();
  // In steps shorter than half the handle: the ray of each frame must still meet it.
  for (int i = 1; i <= 16; ++i) {
    InputFeed::MouseMove({start.x + (trackEnd.x - start.x) * static_cast<float>(i) / 16, start.y});
    Step();
  }
  EXPECT_EQ(Text("SliderValue"), "Slider: 0.50");
  EXPECT_NEAR(OnScreen("SliderHandle").x, trackEnd.x, 0.5f);
  // Dragging far past the end stops the handle at it.
  InputFeed::MouseMove({trackEnd.x + 2000, start.y});
  Step();
  InputFeed::MouseUp(0, {trackEnd.x + 2000, start.y});
  Step();
  EXPECT_EQ(Text("SliderValue"), "Slider: 0.50") << "a finger off the handle lets it go where it was";
}

TEST_F(TouchDemoTest, TheAccelerometerReadingFollowsTheKeyboardOnTheDesktop) {
  InputFeed::KeyDown(engine::KeyCode::Left);
  world().StepFrames(2, 1.0 / 3.0);
  EXPECT_EQ(Text("AccelerometerReading"), "Accelerometer: (-2.00, 0.00, 0.00)");
}

}  // namespace
}  // namespace kittest
