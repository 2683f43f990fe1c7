/*
 * Drives five small scene components and the camera follower on virtual time and checks the
 * transforms they leave behind. A test places objects, sets the component's fields, then advances
 * frames of a quarter second, because the components do their work inside a frame. Several of them
 * measure their starting distances in the first frame, so those tests run one frame before moving
 * or destroying the target. Fields and positions set before that frame are therefore part of the
 * setup, and changes made after it are what is being tested.
 */
#include <gtest/gtest.h>

#include "foundation/kit/blob_shadow_behaviour.h"
#include "foundation/kit/fit_screen.h"
#include "foundation/kit/follow_target.h"
#include "foundation/kit/follower_behaviour.h"
#include "foundation/kit/move_forever.h"
#include "foundation/kit/rotate.h"
#include "platform/engine/display.h"
#include "platform/engine/engine.h"
#include "tests/support/param_names.h"
#include "tests/support/world_fixture.h"

namespace kittest {
namespace {

using com::qor::standards::FitScreen;
using com::qor::standards::FollowerBehaviour;
using com::qor::standards::FollowTarget;
using com::qor::standards::MoveForever;
using com::qor::standards::Rotate;
using com::qor::trundlewick::BlobShadowBehaviour;
using engine::GameObject;
using engine::Vector3;

// A power of two, so adding it up frame after frame gives exact times and positions and most
// expectations can compare without a tolerance.
constexpr double kQuarterSecond = 0.25;

// The base of the parameterized fixtures below too, so they share its screen size and helpers.
class SmallBehaviours : public testsupport::WorldTest {
 protected:
  // GoogleTest builds a new fixture for each test, so a size set by one test is replaced here
  // before the next. The 16:9 shape matters to the MoveForever test, whose screen edge is derived
  // from it.
  SmallBehaviours() { engine::Screen::SetSize(1280, 720); }
  // The objects are created without a parent, so the local position given here is also the world
  // position that the tests read back.
  GameObject& Place(const char* name, Vector3 at) {
    auto& go = GameObject::Create(name);
    go.transform().localPosition = at;
    return go;
  }
  // The argument counts quarter-second frames, not seconds: Seconds(4) is one second of virtual
  // time.
  void Seconds(int quarters) { Step(quarters, kQuarterSecond); }
};

TEST_F(SmallBehaviours, RotateTurnsAboutEachNamedAxisAtItsSpeedWhateverTheAxisSizeOrSign) {
  auto& go = Place("Spinner", {});
  go.transform().localEulerAngles = {10, 20, 30};
  auto& rotate = go.AddComponent<Rotate>();
  // Just the fact that y is nonzero counts. One second at 90 turns y from 20 to 110, where using
  // the -5 as a factor or a sign would give another angle.
  rotate.axis = {0, -5, 0};
  rotate.speed = 90;
  Seconds(4);
  EXPECT_EQ(go.transform().localEulerAngles, (Vector3{10, 110, 30}));
}

TEST_F(SmallBehaviours, BlobShadowScalesWithTheChangeOfDistanceToItsCaster) {
  auto& caster = Place("Caster", {0, 3, 0});
  auto& shadow = Place("Shadow", {});
  shadow.transform().localScale = {2, 1, 2};
  auto& blob = shadow.AddComponent<BlobShadowBehaviour>();
  blob.target = caster;
  blob.multiplier = 0.5f;
  // The first frame takes the distance of 3 as the reference, so the scale is unchanged.
  Seconds(1);
  EXPECT_EQ(shadow.transform().localScale, (Vector3{2, 1, 2})) << "at the starting distance";

  // The distance grows from 3 to 5, and 2 times the multiplier 0.5 adds 1 to a factor of 1, so the
  // starting scale is doubled on each axis.
  caster.transform().localPosition = {0, 5, 0};
  Seconds(1);
  EXPECT_FLOAT_EQ(blob.currentDistance, 5);
  EXPECT_EQ(shadow.transform().localScale, (Vector3{4, 2, 4}));
}

TEST_F(SmallBehaviours, FollowTargetKeepsOneUnitBehindTheTargetInX) {
  auto& target = Place("Target", {5, 9, 9});
  auto& follower = Place("Follower", {0, 2, 3});
  follower.AddComponent<FollowTarget>().target = target;
  Seconds(1);
  // x is 5 - 1 = 4, while y and z stay the follower's own 2 and 3, not the target's 9 and 9.
  EXPECT_EQ(follower.transform().position(), (Vector3{4, 2, 3}));
}

// One position of the followed object and the camera x it should lead to. GoogleTest finds PrintTo
// through the argument's type and prints the name with it.
struct DeadZoneCase {
  const char* name;
  float followedX;
  float expectedX;
  friend void PrintTo(const DeadZoneCase& c, std::ostream* os) { *os << c.name; }
};

class FollowerDeadZone : public SmallBehaviours, public ::testing::WithParamInterface<DeadZoneCase> {};

TEST_P(FollowerDeadZone, StaysPutWithinTheRadiusThenTrailsByExactlyIt) {
  auto& followed = Place("Player", {0, 0, 10});
  auto& camera = Place("Camera", {0, 2, 0});
  auto& follower = camera.AddComponent<FollowerBehaviour>();
  follower.follow = followed;
  follower.xDeadRadius = 1;
  // This frame fixes the offsets: 10 in depth from the followed object's z, and 2 in height from
  // the camera's y.
  Seconds(1);
  EXPECT_FLOAT_EQ(follower.zDistance, 10);
  EXPECT_FLOAT_EQ(follower.yDistance, 2);

  // Moved after the offsets were measured, and in x alone, so y and z must come out unchanged.
  followed.transform().localPosition.x = GetParam().followedX;
  Seconds(1);
  EXPECT_EQ(camera.transform().position(), (Vector3{GetParam().expectedX, 2, 0}));
}

// Beyond the radius of 1 the camera trails by it: 3.5 - 1 = 2.5 on the right, -4 + 1 = -3 on the
// left. At exactly 1, staying and trailing both give 0, so there is no jump at the edge.
INSTANTIATE_TEST_SUITE_P(SmallBehaviours, FollowerDeadZone,
                         ::testing::Values(DeadZoneCase{"within to the right", 0.9f, 0},
                                           DeadZoneCase{"at the edge", 1, 0},
                                           DeadZoneCase{"beyond to the right", 3.5f, 2.5f},
                                           DeadZoneCase{"beyond to the left", -4, -3}),
                         testsupport::PrintedName());

TEST_F(SmallBehaviours, FollowerKeepsItsHeightWithinTheVerticalDeadZoneAndItsDepthBehind) {
  auto& followed = Place("Player", {0, 0, 10});
  auto& camera = Place("Camera", {0, 2, 0});
  auto& follower = camera.AddComponent<FollowerBehaviour>();
  follower.follow = followed;
  follower.yDeadRadius = 1;
  Seconds(1);
  // The rise of 0.5 is inside the radius, so the height stays 2. Depth has no dead zone here: 14
  // less the measured 10 gives 4.
  followed.transform().localPosition = {0, 0.5f, 14};
  Seconds(1);
  EXPECT_EQ(camera.transform().position(), (Vector3{0, 2, 4}));
  // The wanted height is now 3 + 2 = 5. The camera stops the radius of 1 short of it, at 4.
  followed.transform().localPosition = {0, 3, 14};
  Seconds(1);
  EXPECT_EQ(camera.transform().position(), (Vector3{0, 4, 4}));
}

TEST_F(SmallBehaviours, AFollowerWhoseTargetWasDestroyedStopsWithAWarning) {
  auto& followed = Place("Player", {0, 0, 10});
  auto& camera = Place("Camera", {0, 2, 0});
  auto& follower = camera.AddComponent<FollowerBehaviour>();
  follower.follow = followed;
  follower.xDeadRadius = 1;
  Seconds(1);
  engine::Object::Destroy(&followed);
  engine::LogCapture log;
  // Three frames, so that a warning repeated in each frame would show up in the count of one.
  // Disabling the component is what ends the updates.
  Seconds(3);
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning,
                      "FollowerBehaviour on \"Camera\": its follow is gone, so it stops"));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_FALSE(follower.enabled());
  EXPECT_EQ(camera.transform().position(), (Vector3{0, 2, 0}));
}

TEST_F(SmallBehaviours, TheOtherFollowersAlsoStopWhenTheirTargetIsGone) {
  auto& target = Place("Target", {});
  auto& a = Place("A", {}).AddComponent<FollowTarget>();
  a.target = target;
  auto& b = Place("B", {}).AddComponent<BlobShadowBehaviour>();
  b.target = target;
  // Both components need a frame with a live target first, so that what follows tests losing a
  // target rather than never having one.
  Seconds(1);
  engine::Object::Destroy(&target);
  engine::LogCapture log;
  Seconds(2);
  EXPECT_FALSE(a.enabled());
  EXPECT_FALSE(b.enabled());
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "BlobShadowBehaviour on \"B\": its target is gone, so it stops"));
}

struct ScreenCase {
  const char* name;
  int width, height;
  float expectedSize;
  friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }
};

class FitScreenSize : public SmallBehaviours, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(FitScreenSize, UsesThePortraitSizeOnlyOnAScreenNarrowerThanItIsHigh) {
  // Replaces the size from the fixture's constructor, and has to come before the frame in which
  // the component reads it.
  engine::Screen::SetSize(GetParam().width, GetParam().height);
  auto& go = Place("Backdrop", {});
  auto& fit = go.AddComponent<FitScreen>();
  fit.landscapeSize = 3;
  fit.portraitSize = 7;
  Seconds(1);
  const float s = GetParam().expectedSize;
  // The chosen size goes to x and y, and z is set to 0 rather than left at its old scale.
  EXPECT_EQ(go.transform().localScale, (Vector3{s, s, 0}));
}

// The square case pins the boundary: 1000 is not less than 1000, so it takes the landscape size 3.
INSTANTIATE_TEST_SUITE_P(SmallBehaviours, FitScreenSize,
                         ::testing::Values(ScreenCase{"portrait 1080 x 1920", 1080, 1920, 7},
                                           ScreenCase{"square", 1000, 1000, 3},
                                           ScreenCase{"landscape", 1920, 1080, 3}),
                         testsupport::PrintedName());

TEST_F(SmallBehaviours, MoveForeverWrapsToTheSpawnPointPastTheRightScreenEdge) {
  auto& cameraObject = Place("Main Camera", {0, 0, -10});
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  // An orthographic size is half the view's height, so at 1280 x 720 the right edge lies 1 * 16 /
  // 9, about 1.78, from the centre.
  camera.orthographicSize = 1;
  auto& spawn = Place("Spawn", {-3, 5, 5});
  auto& cloud = Place("Cloud", {0, 0.5f, 0});
  auto& mover = cloud.AddComponent<MoveForever>();
  mover.cam = camera;
  mover.spawnPos = spawn;
  mover.speed = 1;

  Seconds(1);
  EXPECT_NEAR(mover.worldWidth, 16 / 9.f, 1e-4) << "one unit in front, at the right edge";
  EXPECT_FLOAT_EQ(cloud.transform().localPosition.x, 0.25f);
  Seconds(6);  // x 1.75, still in view
  EXPECT_FLOAT_EQ(cloud.transform().localPosition.x, 1.75f);
  // The eighth frame moves the cloud to 2, past 1.78, and wraps it within the same frame. Just x
  // is taken from the spawn point: y stays 0.5 and z stays 0, although the spawn has 5 in both.
  Seconds(1);
  EXPECT_EQ(cloud.transform().localPosition, (Vector3{-3, 0.5f, 0}));
}

}  // namespace
}  // namespace kittest
