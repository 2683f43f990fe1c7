/*
 * Checks how a camera maps between viewport, screen and world coordinates, and which camera counts
 * as the main one. Most tests share one pose: a camera ten units up looking straight down on a
 * screen of 800 by 400, so expected points can be worked out by hand. The same pose serves both
 * projections, and the parameterized test sends points to the screen and back under each. The last
 * test ties the mapping to physics by casting a ray through a projected point and expecting to hit
 * the box there.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/display.h"
#include "platform/engine/physics.h"
#include "tests/support/world_fixture.h"

namespace enginetest {
namespace {

using engine::Camera;
using engine::GameObject;
using engine::Vector3;

// Compares by component within a thousandth, since the rotation and projection leave float
// rounding that an exact comparison would trip over.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what = "") {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

class CameraTest : public testsupport::WorldTest {
 protected:
  // Gives the view an aspect of 2, on which the expected half widths below depend.
  CameraTest() { engine::Screen::SetSize(800, 400); }

  // Ten units above the origin, looking straight down, forward on the screen being +z.
  Camera& TopDown(bool orthographic) {
    auto& go = GameObject::Create("camera");
    go.transform().localPosition = {0, 10, 0};
    // A quarter turn about x tips forward from +z to -y and up from +y to +z, while right stays
    // +x.
    go.transform().localEulerAngles = {90, 0, 0};
    auto& camera = go.AddComponent<Camera>();
    camera.orthographic = orthographic;
    // Both projections get their settings, so a test switches between them by the flag alone.
    camera.orthographicSize = 5;
    camera.fieldOfView = 90;
    return camera;
  }
};

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCameraElseTheFirstEnabledOne) {
  EXPECT_EQ(Camera::main(), nullptr);
  auto& first = GameObject::Create("first").AddComponent<Camera>();
  auto& tagged = GameObject::Create("tagged").AddComponent<Camera>();
  // Neither camera is tagged yet, so the one created first wins.
  EXPECT_EQ(Camera::main(), &first);
  tagged.gameObject().tag = "MainCamera";
  EXPECT_EQ(Camera::main(), &tagged);
  tagged.SetEnabled(false);
  EXPECT_EQ(Camera::main(), &first) << "a disabled camera is not the main one, tagged or not";
  // Deactivating the object takes its camera out as well. The tagged one is still disabled, so no
  // candidate is left.
  first.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, OrthographicViewportCornersSpanTheViewAtTheDistanceAsked) {
  Camera& camera = TopDown(true);
  // Half height 5, half width 10 (the screen is twice as wide as high); the screen's up is +z.
  ExpectNear(camera.ViewportToWorldPoint({0.5f, 0.5f, 10}), {0, 0, 0}, "centre");
  ExpectNear(camera.ViewportToWorldPoint({0, 0, 10}), {-10, 0, -5}, "bottom left");
  // Four units down from height 10 is y = 6. In this projection x and z do not depend on the
  // distance, so they are still half the width and half the height.
  ExpectNear(camera.ViewportToWorldPoint({1, 1, 4}), {10, 6, 5}, "top right, 4 units below the camera");
  ExpectNear(camera.ScreenToWorldPoint({800, 0, 10}), {10, 0, -5}, "bottom right in pixels");
}

struct RoundTrip {
  std::string name;
  bool orthographic;
  Vector3 world;
};

class CameraRoundTrip : public CameraTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(CameraRoundTrip, WorldToScreenAndBackGivesThePointAgain) {
  Camera& camera = TopDown(GetParam().orthographic);
  const Vector3 screen = camera.WorldToScreenPoint(GetParam().world);
  // The depth is measured along the view direction, not as the straight line to the point: (3, 1,
  // -2) lies 9 in front in both projections.
  EXPECT_NEAR(screen.z, 10 - GetParam().world.y, 1e-4f) << "z is the distance in front of the camera";
  ExpectNear(camera.ScreenToWorldPoint(screen), GetParam().world);
}

INSTANTIATE_TEST_SUITE_P(Views, CameraRoundTrip,
                         ::testing::Values(RoundTrip{"OrthographicCentre", true, {0, 0, 0}},
                                           RoundTrip{"OrthographicOffCentre", true, {3, 1, -2}},
                                           RoundTrip{"PerspectiveCentre", false, {0, 0, 0}},
                                           RoundTrip{"PerspectiveOffCentre", false, {3, 1, -2}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(CameraTest, PerspectiveViewWidensWithDistance) {
  Camera& camera = TopDown(false);
  // A 90 degree view: at 10 units the half height is 10.
  ExpectNear(camera.ViewportToWorldPoint({0.5f, 1, 10}), {0, 0, 10});
  // The inverse of the line above: the middle of 800 pixels across and the top edge of 400 up.
  ExpectNear(camera.WorldToScreenPoint({0, 0, 10}), {400, 400, 10});
}

TEST_F(CameraTest, ARayThroughAScreenPointMeetsTheBoxDrawnThere) {
  for (bool orthographic : {true, false}) {
    Camera& camera = TopDown(orthographic);
    auto& box = GameObject::Create("box");
    box.transform().localPosition = {4, 0, 2};
    box.AddComponent<engine::BoxCollider>();
    // The middle of the box's top face, half a unit above its centre. It is the face turned to the
    // camera, so the ray must meet it first.
    const Vector3 screen = camera.WorldToScreenPoint({4, 0.5f, 2});
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast(camera.ScreenPointToRay(screen), &hit)) << orthographic;
    EXPECT_EQ(&hit.collider->gameObject(), &box);
    ExpectNear(hit.point, {4, 0.5f, 2}, orthographic ? "orthographic" : "perspective");
    // Both objects go at once rather than at the end of a frame, as no frame is stepped here. A
    // box left over would stand in the way of the second round's ray.
    engine::Object::DestroyImmediate(&box);
    engine::Object::DestroyImmediate(&camera.gameObject());
  }
}

}  // namespace
}  // namespace enginetest
