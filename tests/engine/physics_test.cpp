/*
 * Tests the physics queries and movement, along with the layer table, tag lookup and transform
 * directions, on small scenes built by Box and Body. Raycasts and CharacterController::Move give
 * their results at once, so those tests check them without running a frame. Trigger listeners are
 * told during a frame, so those tests move or place a body, call Step and then compare the lines
 * that TriggerLog wrote. Expected positions follow from half sizes: a body stops where its side
 * meets the face of a box.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/physics.h"
#include "tests/support/world_fixture.h"

namespace enginetest {
namespace {

using engine::BoxCollider;
using engine::CharacterController;
using engine::Collider;
using engine::CollisionFlags;
using engine::GameObject;
using engine::LayerMask;
using engine::Physics;
using engine::Ray;
using engine::RaycastHit;
using engine::Vector3;

// Compares axis by axis with a tolerance of 1e-4, since stopping points and directions come out of
// float arithmetic. `what` is printed with a failure.
void ExpectNear(Vector3 actual, Vector3 expected, const char* what = "") {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// The position is the centre of the box and the size is its full edge lengths, so size 2 at z 5
// covers z 4 to 6. A floor of height 1 centred at y -0.5 has its top at y 0.
GameObject& Box(const std::string& name, Vector3 position, Vector3 size, int layer = 0, bool trigger = false) {
  auto& go = GameObject::Create(name);
  go.transform().localPosition = position;
  go.layer = layer;
  auto& box = go.AddComponent<BoxCollider>();
  box.size = size;
  box.isTrigger = trigger;
  return go;
}

// A body one unit wide and two tall, standing with its feet at `feet`.
CharacterController& Body(Vector3 feet) {
  auto& go = GameObject::Create("body");
  go.tag = "Player";
  go.transform().localPosition = feet;
  auto& controller = go.AddComponent<CharacterController>();
  // Lifts the middle of the body one unit above its transform. With a height of two the
  // transform's position is then at the feet, which is what the tests compare.
  controller.center = {0, 1, 0};
  return controller;
}

// ---- layers ------------------------------------------------------------------------------------

TEST(LayerMask, NamesAndNumbersOfTheTableReadBothWays) {
  for (auto [name, layer] : std::vector<std::pair<std::string, int>>{
           {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5},
           {"Button", 8}, {"Slider", 9}, {"Ground", 10}}) {
    EXPECT_EQ(LayerMask::NameToLayer(name), layer) << name;
    EXPECT_EQ(LayerMask::LayerToName(layer), name) << name;
  }
  // An unknown name gives -1 and a number without a name gives an empty string, so callers can
  // tell both from an entry of the table.
  EXPECT_EQ(LayerMask::NameToLayer("Buttons"), -1);
  EXPECT_EQ(LayerMask::LayerToName(3), "");
  // A mask has one bit for each layer, here 256 + 512 = 768. Unknown names have to be left out
  // before the shift, because shifting by their -1 is undefined.
  EXPECT_EQ(LayerMask::GetMask({"Button", "Slider"}), (1 << 8) | (1 << 9));
  EXPECT_EQ(LayerMask::GetMask({"Button", "nothing"}), 1 << 8) << "an unknown name adds nothing";
}

// ---- rays --------------------------------------------------------------------------------------

using PhysicsRaycast = testsupport::WorldTest;

TEST_F(PhysicsRaycast, MeetsTheNearestBoxAndTellsWhereAndHowFar) {
  Box("far", {0, 0, 10}, {2, 2, 2});
  Box("near", {0, 0, 5}, {2, 2, 2});
  RaycastHit hit;
  // The direction has length 2 on purpose. The near box's face is at 5 - 1 = 4, and the distance
  // must come out as 4 world units, not as 2 lengths of the direction.
  ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 2}}, &hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "near");
  EXPECT_FLOAT_EQ(hit.distance, 4);
  ExpectNear(hit.point, {0, 0, 4});
  // The face is at distance 4, so a limit of 3.9 ends the ray just short of it.
  EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, &hit, 3.9f)) << "beyond the distance allowed";
  EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, -1}}, &hit)) << "behind the ray";
  EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 0}}, &hit)) << "a ray without a direction";
}

// One row of the mask table: `layer` is the layer the box is put on, `mask` is what the ray is
// given, and `hit` is the expected answer.
struct MaskCase {
  std::string name;
  std::string layer;
  int mask;
  bool hit;
};

class PhysicsRaycastMask : public testsupport::WorldTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(PhysicsRaycastMask, MeetsOnlyBoxesOnTheLayersOfTheMask) {
  const MaskCase& c = GetParam();
  Box("box", {0, 0, 5}, {2, 2, 2}, LayerMask::NameToLayer(c.layer));
  RaycastHit hit;
  // The box's face is 4 units away, far inside the limit of 100, so the mask alone decides the
  // answer.
  EXPECT_EQ(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, &hit, 100, c.mask), c.hit);
}

// The lambda turns each row's name into the test's name. GoogleTest needs these to be unique and
// made of letters and digits, so new rows must keep to that.
INSTANTIATE_TEST_SUITE_P(
    Layers, PhysicsRaycastMask,
    ::testing::Values(MaskCase{"DefaultMaskHitsDefault", "Default", Physics::kDefaultRaycastLayers, true},
                      MaskCase{"DefaultMaskHitsButton", "Button", Physics::kDefaultRaycastLayers, true},
                      MaskCase{"DefaultMaskSkipsIgnoreRaycast", "Ignore Raycast", Physics::kDefaultRaycastLayers,
                               false},
                      MaskCase{"ButtonMaskHitsButton", "Button", LayerMask::GetMask({"Button"}), true},
                      MaskCase{"ButtonMaskSkipsSlider", "Slider", LayerMask::GetMask({"Button"}), false},
                      MaskCase{"ButtonOrSliderMaskHitsSlider", "Slider", LayerMask::GetMask({"Button", "Slider"}),
                               true},
                      MaskCase{"EmptyMaskHitsNothing", "Default", 0, false}),
    [](const auto& info) { return info.param.name; });

// Every box that should be ignored lies nearer than the target at z 6, so a ray that stopped at
// one of them would report its name instead.
TEST_F(PhysicsRaycast, PassesThroughBoxesThatAreOffGoneOrAroundItsStart) {
  auto& disabled = Box("disabled", {0, 0, 2}, {1, 1, 1});
  disabled.GetComponent<BoxCollider>()->SetEnabled(false);
  Box("inactive", {0, 0, 3}, {1, 1, 1}).SetActive(false);
  // Destroy is followed by no Step here, so the box must drop out of raycasts as soon as it is
  // marked, not when a later frame removes it.
  engine::Object::Destroy(&Box("destroyed", {0, 0, 4}, {1, 1, 1}));
  Box("around the start", {0, 0, 0}, {1, 1, 1});
  Box("target", {0, 0, 6}, {1, 1, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, &hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "target");
}

TEST_F(PhysicsRaycast, BoxFollowsItsObjectsWorldPositionAndScale) {
  auto& parent = GameObject::Create("parent");
  parent.transform().localPosition = {10, 0, 0};
  parent.transform().localScale = {2, 2, 2};
  auto& child = Box("child", {0, 0, 2}, {1, 1, 1});
  // Passing false keeps the local values, which the parent then transforms: the centre goes to
  // {10, 0, 4} and the half size from 0.5 to 1. The near face is at z 3.
  child.transform().SetParent(&parent.transform(), false);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray{{10, 0, 0}, {0, 0, 1}}, &hit));
  EXPECT_FLOAT_EQ(hit.distance, 3) << "centre at z 4, one unit each side once scaled";
}

// ---- character controller ----------------------------------------------------------------------

struct WallCase {
  std::string name;
  Vector3 wall;     // the wall's centre; walls are 1 x 2 x 1, standing on the floor
  Vector3 motion;
  Vector3 stopsAt;  // the body's feet
};

class CharacterControllerWall : public testsupport::WorldTest, public ::testing::WithParamInterface<WallCase> {};

// The body is half a unit from centre to side and so is the wall. Against a wall at x 3 the face
// is at 2.5, and the feet stop at 2.5 - 0.5 = 2.
TEST_P(CharacterControllerWall, MovingAgainstABoxStopsAtItsFace) {
  const WallCase& c = GetParam();
  Box("floor", {0, -0.5f, 0}, {20, 1, 20});
  Box("wall", c.wall, {1, 2, 1});
  auto& body = Body({0, 0, 0});
  const CollisionFlags flags = body.Move(c.motion);
  ExpectNear(body.transform().position(), c.stopsAt);
  EXPECT_TRUE(HasFlag(flags, CollisionFlags::Sides));
  EXPECT_FALSE(HasFlag(flags, CollisionFlags::Below)) << "standing on the floor is not hitting it";
  body.Move(c.motion);
  const Vector3 wallFeet{c.wall.x, 0, c.wall.z};
  // Asks for no less distance instead of the same position, because the angled case may slide
  // further along the wall on the second push. The small allowance covers rounding.
  EXPECT_GE(Vector3::Distance(body.transform().position(), wallFeet), Vector3::Distance(c.stopsAt, wallFeet) - 1e-4f)
      << "a second push gets no nearer the wall";
}

// In the angled row the wall blocks x at 2 while the whole z motion of 0.5 still goes through, so
// one blocked axis must not cancel the other.
INSTANTIATE_TEST_SUITE_P(
    Directions, CharacterControllerWall,
    ::testing::Values(WallCase{"Right", {3, 1, 0}, {5, 0, 0}, {2, 0, 0}},
                      WallCase{"Left", {-3, 1, 0}, {-5, 0, 0}, {-2, 0, 0}},
                      WallCase{"Forward", {0, 1, 3}, {0, 0, 5}, {0, 0, 2}},
                      WallCase{"Back", {0, 1, -3}, {0, 0, -5}, {0, 0, -2}},
                      WallCase{"SlidesAlongAWallMetAtAnAngle", {3, 1, 0}, {5, 0, 0.5f}, {2, 0, 0.5f}}),
    [](const auto& info) { return info.param.name; });

// Uses TEST_F on the parameterised fixture, so it runs once and must not call GetParam, which has
// no value here.
TEST_F(CharacterControllerWall, WalksFreelyOverTheFloorAndThroughTriggers) {
  Box("floor", {0, -0.5f, 0}, {20, 1, 20});
  // Stands where the wall of the "Right" case stands, so being a trigger is what lets the body
  // through to x 5.
  Box("trigger", {3, 1, 0}, {1, 2, 1}, 0, true);
  auto& body = Body({0, 0, 0});
  EXPECT_EQ(body.Move({5, 0, 0}), CollisionFlags::None);
  ExpectNear(body.transform().position(), {5, 0, 0});
}

TEST_F(CharacterControllerWall, LandsOnTheFloorWhenMovingDown) {
  Box("floor", {0, -0.5f, 0}, {20, 1, 20});
  auto& body = Body({0, 1, 0});
  // The feet start one unit above the floor's top and ask for three units down, so the move is cut
  // short at y 0.
  EXPECT_TRUE(HasFlag(body.Move({0, -3, 0}), CollisionFlags::Below));
  EXPECT_TRUE(body.isGrounded());
  ExpectNear(body.transform().position(), {0, 0, 0});
}

TEST_F(CharacterControllerWall, ABoxItStartsInsideDoesNotHoldIt) {
  // The crate covers y 0.5 to 1.5 at the body's own place, so the two overlap before the move.
  // Blocking on that overlap would trap the body.
  Box("crate", {0, 1, 0}, {1, 1, 1});
  auto& body = Body({0, 0, 0});
  body.Move({3, 0, 0});
  ExpectNear(body.transform().position(), {3, 0, 0});
}

// ---- triggers ----------------------------------------------------------------------------------

class TriggerLog : public engine::Component, public engine::TriggerListener {
 public:
  // Points at the test's own vector and must be set before the first trigger hook, as both hooks
  // use it without a null check.
  std::vector<std::string>* lines = nullptr;
  void OnTriggerEnter(Collider& other) override { lines->push_back(name() + " enter " + other.name()); }
  void OnTriggerExit(Collider& other) override { lines->push_back(name() + " exit " + other.name()); }
};

using TriggerVolume = testsupport::WorldTest;

TEST_F(TriggerVolume, EnteringTellsBothSidesOnceAndLeavingTellsBothAgain) {
  std::vector<std::string> lines;
  auto& edge = Box("edge", {3, 1, 0}, {1, 2, 1}, 0, true);
  edge.AddComponent<TriggerLog>().lines = &lines;
  auto& body = Body({0, 0, 0});
  body.gameObject().AddComponent<TriggerLog>().lines = &lines;
  // The trigger covers x 2.5 to 3.5, so a body at x 3 is inside. Moving 0.2 more keeps it inside,
  // and the last move to 6.2 takes its side at 5.7 clear of it.
  body.Move({3, 0, 0});
  EXPECT_TRUE(lines.empty()) << "heard in the late step of the frame, not inside Move";
  Step();
  // The trigger's own listener is told before the body's, on entering and on leaving alike.
  EXPECT_EQ(lines, (std::vector<std::string>{"edge enter body", "body enter edge"}));
  body.Move({0.2f, 0, 0});
  Step(3);
  EXPECT_EQ(lines.size(), 2u) << "staying inside says nothing more";
  body.Move({3, 0, 0});
  Step();
  EXPECT_EQ(lines, (std::vector<std::string>{"edge enter body", "body enter edge", "edge exit body",
                                             "body exit edge"}));
}

TEST_F(TriggerVolume, ABodyPlacedInsideDirectlyIsSeenAtTheNextFrame) {
  std::vector<std::string> lines;
  Box("edge", {3, 1, 0}, {1, 2, 1}, 0, true).AddComponent<TriggerLog>().lines = &lines;
  Box("solid", {-3, 1, 0}, {1, 2, 1}).AddComponent<TriggerLog>().lines = &lines;
  auto& body = Body({0, 0, 0});
  Step();
  // Sets the position directly, without Move, so the overlap has to be noticed by the frame
  // itself. The solid box comes first to show that overlapping it reports nothing.
  body.transform().SetPosition({-3, 0, 0});
  Step();
  EXPECT_TRUE(lines.empty()) << "a solid box is not a trigger";
  body.transform().SetPosition({3, 0, 0});
  Step();
  EXPECT_EQ(lines, (std::vector<std::string>{"edge enter body"}));
}

TEST_F(TriggerVolume, ACopyOfABodyInsideEntersOnItsOwn) {
  std::vector<std::string> lines;
  Box("edge", {3, 1, 0}, {1, 2, 1}, 0, true).AddComponent<TriggerLog>().lines = &lines;
  auto& body = Body({3, 0, 0});
  Step();
  ASSERT_EQ(lines.size(), 1u);
  // The body being copied is already inside the trigger. Its copy must not take over that state,
  // or its own enter would be lost. The name is set before Step so that the line can tell the two
  // apart.
  engine::Object::Instantiate(body.gameObject()).SetName("copy");
  Step();
  EXPECT_EQ(lines, (std::vector<std::string>{"edge enter body", "edge enter copy"}));
}

// The trigger's side is told first and destroys the trigger during that call, so the round has to
// check that it still exists before telling the body.
TEST_F(TriggerVolume, ATriggerDestroyedByItsListenerEndsTheRoundQuietly) {
  struct Destroyer : engine::Component, engine::TriggerListener {
    int entered = 0;
    void OnTriggerEnter(Collider&) override {
      ++entered;
      engine::Object::DestroyImmediate(&gameObject());
    }
  };
  auto& edge = Box("edge", {3, 1, 0}, {1, 2, 1}, 0, true);
  auto& destroyer = edge.AddComponent<Destroyer>();
  // The reference cannot be used once the component is destroyed, while the handle can still be
  // asked and then tests false.
  engine::Handle<Destroyer> kept(destroyer);
  auto& body = Body({3, 0, 0});
  std::vector<std::string> lines;
  body.gameObject().AddComponent<TriggerLog>().lines = &lines;
  Step(2);
  EXPECT_FALSE(kept) << "the trigger is gone";
  EXPECT_TRUE(lines.empty()) << "the body hears nothing of a trigger that no longer exists";
}

// ---- tags --------------------------------------------------------------------------------------

using FindWithTag = testsupport::WorldTest;

// The parent has no tag but its child does, so the search must go on below objects that don't
// match. The inactive object and the one marked by Destroy are left out, the latter with no frame
// run in between.
TEST_F(FindWithTag, FindsActiveTaggedObjectsInTreeOrderAndSkipsTheRest) {
  auto& a = GameObject::Create("a");
  a.tag = "Player";
  auto& inactive = GameObject::Create("inactive");
  inactive.tag = "Player";
  inactive.SetActive(false);
  auto& parent = GameObject::Create("parent");
  auto& child = GameObject::Create("child", &parent);
  child.tag = "Player";
  auto& leaving = GameObject::Create("leaving");
  leaving.tag = "Player";
  engine::Object::Destroy(&leaving);
  GameObject::Create("other").tag = "Enemy";

  EXPECT_EQ(GameObject::FindWithTag("Player"), &a);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player"), (std::vector<GameObject*>{&a, &child}));
  EXPECT_EQ(GameObject::FindWithTag("Nobody"), nullptr);
}

// ---- transform directions ----------------------------------------------------------------------

using TransformDirections = testsupport::WorldTest;

TEST_F(TransformDirections, LookAtTurnsTheForwardAxisTowardsThePoint) {
  auto& go = GameObject::Create("looker");
  go.transform().localPosition = {1, 0, 1};
  // Seen from {1, 0, 1} these lie ahead, to the right, diagonally behind, straight down and at a
  // slant. Straight down matters because that direction is parallel to the up axis.
  for (Vector3 target : {Vector3{1, 0, 5}, Vector3{5, 0, 1}, Vector3{-3, 0, -3}, Vector3{1, -4, 1}, Vector3{4, 3, 5}}) {
    go.transform().LookAt(target);
    ExpectNear(go.transform().forward(), (target - Vector3{1, 0, 1}).Normalized());
  }
  // A quarter turn about x carries forward from +z to -y and up from +y to +z, and leaves right
  // where it was.
  go.transform().localEulerAngles = {90, 0, 0};
  ExpectNear(go.transform().forward(), {0, -1, 0}, "tipped down");
  ExpectNear(go.transform().up(), {0, 0, 1});
  ExpectNear(go.transform().right(), {1, 0, 0});
}

}  // namespace
}  // namespace enginetest
