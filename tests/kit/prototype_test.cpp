// The top-down movement prototype on virtual time: the character's walk against boxes and to a
// tapped point, the joystick, the teleport onto a new tile, and colours in the preference store.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/kit/prototype/player_input.h"
#include "foundation/kit/prototype/player_movement.h"
#include "foundation/kit/prototype/player_teleport.h"
#include "foundation/kit/prototype/preference_store_extension.h"
#include "foundation/kit/prototype/teleport_trigger.h"
#include "foundation/kit/prototype/test_scene.h"
#include "foundation/kit/prototype/test_scene_layout.h"
#include "foundation/kit/prototype/virtual_joystick.h"
#include "platform/engine/physics.h"
#include "platform/ui/simple/graphic.h"
#include "tests/kit/kit_fixture.h"

namespace kittest {
namespace {

using com::qor::standards::PlayerInput;
using com::qor::standards::PlayerMovement;
using com::qor::standards::PlayerTeleport;
using com::qor::standards::PreferenceStoreExtension;
using com::qor::standards::TeleportTrigger;
using com::qor::standards::VirtualJoystick;
using engine::GameObject;
using engine::Vector3;
using Direction = TeleportTrigger::Direction;

// Tests a small top-down game on virtual time: a character is placed in a bare world and steered
// by direct moves, taps, a joystick or keys, and its position is read after a known number of
// frames. The distances expected follow from speed times time, at 60 frames a second unless a step
// gives its own length. Touching a tile's edge replaces the tile, switches input off and slides
// the new tile, with the player on it, to the middle. The last tests need no character and store
// colours as preferences. Vectors are compared to within 0.001 on each axis.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what = "") {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

class PrototypeTest : public KitTest {
 protected:
  // The character as the test scene places it: a body 0.6 wide and 2 tall with its feet at the
  // origin, walking at `speed`.
  GameObject& MakePlayer(float speed = 2) {
    auto& player = GameObject::Create("Player");
    // The tag matters: the tile's edges teleport only an object that carries it.
    player.tag = "Player";
    auto& body = player.AddComponent<engine::CharacterController>();
    body.center = {0, 1, 0};
    body.radius = 0.3f;
    player.AddComponent<PlayerMovement>().speed = speed;
    player.AddComponent<PlayerInput>();
    return player;
  }
  PlayerMovement& Movement(GameObject& player) { return *player.GetComponent<PlayerMovement>(); }

  // The main camera, ten units up looking down, seeing 8 units of the world from bottom to top.
  void MakeCamera() {
    auto& go = GameObject::Create("Main Camera");
    // The tap test gets its camera from Camera::main(), which goes by this tag.
    go.tag = "MainCamera";
    go.transform().localPosition = {0, 10, 0};
    go.transform().localEulerAngles = {90, 0, 0};
    // Half of the height seen, so 4 gives the 8 units from bottom to top.
    go.AddComponent<engine::Camera>().orthographicSize = 4;
  }

  // The joystick's pad, 200 x 200 with its bottom-left corner at the screen's middle (640, 360),
  // and its knob.
  VirtualJoystick& MakeJoystick() {
    auto& pad = GameObject::Create("Joystick", &root());
    auto& image = pad.AddComponent<ui::simple::Image>();
    image.SetDimensions(200, 200);
    // With its corner at the screen's middle and 200 pixels a side, the pad has its own middle at
    // (740, 460), where the tests begin their drags.
    image.pivot = ui::Pivot::BottomLeft;
    pad.AddComponent<ui::BoxCollider>();
    // Knob() takes the pad's first child, so no other child may be made before this one.
    auto& knob = GameObject::Create("Knob", &pad).AddComponent<ui::simple::Image>();
    knob.SetDimensions(60, 60);
    knob.SetAnchoredPosition({0, 0});
    return pad.AddComponent<VirtualJoystick>();
  }
  ui::simple::Image& Knob(VirtualJoystick& joystick) {
    return *joystick.gameObject().children().front()->GetComponent<ui::simple::Image>();
  }

  // The mouse as the window feeds it: pressed, moved and released over frames.
  void Press(engine::Vector2 at) {
    // Each of these three helpers steps a frame of its own, so that press, movement and release
    // reach the game one after another and not all in one frame.
    engine::InputFeed::MouseMove(at);
    engine::InputFeed::MouseDown(0, at);
    Step();
  }
  void MoveMouse(engine::Vector2 at) {
    engine::InputFeed::MouseMove(at);
    Step();
  }
  void Release(engine::Vector2 at) {
    engine::InputFeed::MouseUp(0, at);
    Step();
  }
};

// ---- walking -----------------------------------------------------------------------------------

TEST_F(PrototypeTest, MovingAgainstABoxStopsAtItsFace) {
  auto& player = MakePlayer(2);
  auto& wall = GameObject::Create("Wall");
  wall.transform().localPosition = {2, 1, 0};
  wall.AddComponent<engine::BoxCollider>().size = {1, 2, 4};
  Step();
  // Sixty frames at speed 2 would carry the character 2 units. The wall, centred at 2 and 1 wide,
  // has its face at 1.5, and the body's radius of 0.3 stops it at 1.5 - 0.3 = 1.2 well before
  // that.
  for (int i = 0; i < 60; ++i) {
    Movement(player).Move({1, 0, 0});
    Step();
  }
  ExpectNear(player.transform().position(), {1.2f, 0, 0}, "the body's side stays on the wall's face at 1.5");
  EXPECT_FLOAT_EQ(player.transform().localEulerAngles.y, 90) << "it faces the way it was pushed";
}

TEST_F(PrototypeTest, ATapWalksToThePointAtHeightZeroAndTakesItsLastStepWithinHalfAUnit) {
  MakeCamera();
  auto& ground = GameObject::Create("Ground");
  // One unit thick and lowered by half a unit, so the top lies at height 0, level with the
  // character's feet.
  ground.AddComponent<engine::BoxCollider>().size = {30, 1, 30};
  ground.transform().localPosition = {0, -0.5f, 0};
  auto& player = MakePlayer(2);
  Step();
  // Projects the target to the screen and taps there, so the way back from the screen to the
  // ground must give the same point. The depth in the third component is not needed.
  const Vector3 screen = engine::Camera::main()->WorldToScreenPoint({10, 0, 0});
  Press({screen.x, screen.y});
  Release({screen.x, screen.y});
  auto& movement = Movement(player);
  ExpectNear(movement.moveVector, {10, 0, 0}, "the ground's top is at height 0");
  EXPECT_FLOAT_EQ(player.transform().localEulerAngles.y, 90) << "turned towards the point";

  // 0.25 a frame at 8 frames a second, until the frame that begins within 0.5 of the point has
  // taken its step.
  std::vector<float> stepStarts;  // the distance left at the start of each frame that stepped
  for (int frame = 0; frame < 100; ++frame) {
    const float x = player.transform().position().x;
    // An eighth of a second at speed 2 is 0.25 units, and both numbers are exact in binary.
    Step(1, 0.125);
    const float now = player.transform().position().x;
    // The first frame without movement ends the walk. Comparing floats exactly works here because
    // a character at rest keeps its value unchanged. At 0.25 a step, 40 steps cover the 10 units,
    // so 100 frames are more than enough.
    if (now == x) break;
    EXPECT_NEAR(now - x, 0.25f, 1e-4f) << "frame " << frame;
    // Measured from the position before the step and only when there was one, so the last entry
    // belongs to the last step taken.
    stepStarts.push_back(10 - x);
  }
  ASSERT_GE(stepStarts.size(), 2u);
  EXPECT_LE(stepStarts.back(), 0.5f) << "the last step began within half a unit";
  EXPECT_GT(stepStarts[stepStarts.size() - 2], 0.5f) << "every step before it began farther out";
  Step(10);
  // The walk does not end exactly on the point. If the last step began 0.4 away, for example, the
  // character stops at 10 - 0.4 + 0.25 = 9.85.
  EXPECT_NEAR(player.transform().position().x, 10 - stepStarts.back() + 0.25f, 1e-4f) << "and it stays there";
  EXPECT_FLOAT_EQ(player.transform().position().y, 0);
}

// ---- joystick ----------------------------------------------------------------------------------

struct JoystickCase {
  std::string name;
  engine::Vector2 drag;  // from the pad's middle, in screen pixels
  // The drag divided by half the pad's size, 100 pixels, with the screen's up turned into the
  // world's forward, z. A drag of (-50, -25) becomes (-0.5, 0, -0.25).
  Vector3 inputDir;
};

class VirtualJoystickDrag : public PrototypeTest, public ::testing::WithParamInterface<JoystickCase> {};

TEST_P(VirtualJoystickDrag, PointsFromThePadsMiddleTowardsThePointerAtMostOneLong) {
  auto& joystick = MakeJoystick();
  Step();
  const engine::Vector2 middle{740, 460};
  Press(middle);
  MoveMouse(middle + GetParam().drag);
  ExpectNear(joystick.inputDir, GetParam().inputDir);
  EXPECT_LE(joystick.inputDir.Magnitude(), 1.0001f);
  // The knob moves the direction times 200 / 3 pixels, so halfway right puts it at about 33.3.
  EXPECT_NEAR(Knob(joystick).anchoredPosition().x, joystick.inputDir.x * 200 / 3, 1e-3f) << "a third of the way out";
  EXPECT_NEAR(Knob(joystick).anchoredPosition().y, joystick.inputDir.z * 200 / 3, 1e-3f);
  Release(middle + GetParam().drag);
  EXPECT_EQ(joystick.inputDir, Vector3::Zero()) << "released wherever the pointer is";
  EXPECT_EQ(Knob(joystick).anchoredPosition(), (engine::Vector2{0, 0}));
}

// A direction longer than one is shortened and keeps its angle: (160, 160) would be 1.6 on both
// axes and becomes 0.70711 on both. A drag of exactly 100 pixels is already one long and stays as
// it is.
INSTANTIATE_TEST_SUITE_P(
    Drags, VirtualJoystickDrag,
    ::testing::Values(JoystickCase{"HalfwayRight", {50, 0}, {0.5f, 0, 0}},
                      JoystickCase{"ToTheTopEdge", {0, 100}, {0, 0, 1}},
                      JoystickCase{"DownLeft", {-50, -25}, {-0.5f, 0, -0.25f}},
                      JoystickCase{"BeyondTheCornerIsOneLong", {160, 160}, {0.70711f, 0, 0.70711f}},
                      JoystickCase{"FarOutsideThePadIsOneLong", {-400, 0}, {-1, 0, 0}}),
    [](const auto& info) { return info.param.name; });

TEST_F(PrototypeTest, TheJoystickSteersTheCharacterAndItsMiddleIsADeadZone) {
  auto& joystick = MakeJoystick();
  auto& player = MakePlayer(2);
  player.GetComponent<PlayerInput>()->joystick = &joystick;
  Step();
  const engine::Vector2 middle{740, 460};
  Press(middle);
  Step(10);
  ExpectNear(player.transform().position(), {0, 0, 0}, "the pad's middle gives no direction");
  MoveMouse(middle + engine::Vector2{0, 100});
  // Read after the frame MoveMouse has stepped, in which the character may already have moved, so
  // that the distance covers just the 30 frames that follow.
  const float z = player.transform().position().z;
  Step(30);
  EXPECT_NEAR(player.transform().position().z - z, 1.f, 1e-3f) << "up the screen is forward, at speed 2 for 0.5 s";
  EXPECT_NEAR(player.transform().localEulerAngles.y, 0, 1e-4f);
  Release(middle);
  // Taken after the release has had its frame, so a last step in that frame does not count as
  // movement.
  const Vector3 stopped = player.transform().position();
  Step(10);
  ExpectNear(player.transform().position(), stopped, "released, it stops");
}

TEST_F(PrototypeTest, KeysSteerUntilTeleportingTurnsInputOff) {
  auto& player = MakePlayer(2);
  Step();
  // The key is not released in this test, so the character walks again as soon as input comes
  // back.
  engine::InputFeed::KeyDown(engine::KeyCode::D);
  // While the axis rises over a third of a second its mean is one half, which gives 2 x 1/3 x 1/2
  // = 1/3 of a unit. The remaining sixth of a second at full speed gives another third.
  Step(30);
  // The axis eases in over its first third of a second: 2/3 of a unit in 0.5 s at speed 2.
  EXPECT_NEAR(player.transform().position().x, 2.f / 3.f, 0.05f) << "D is right";
  // The argument says whether input is allowed, not whether a teleport is running: false switches
  // it off and true switches it on again.
  player.BroadcastMessage("Teleporting", {false});
  const Vector3 held = player.transform().position();
  Step(30);
  ExpectNear(player.transform().position(), held, "no input while teleporting");
  player.BroadcastMessage("Teleporting", {true});
  Step(30);
  // Half a second at full speed is one unit, so 0.9 leaves some room.
  EXPECT_GT(player.transform().position().x, held.x + 0.9f);
}

// ---- teleport ----------------------------------------------------------------------------------

class PlayerTeleportTest : public PrototypeTest {
 protected:
  // Registers the test scene first, because the ground template is loaded and dereferenced right
  // after it. The first tile is an instance of that template, while the teleport is given the
  // template itself to make new tiles from.
  PlayerTeleportTest() {
    com::qor::standards::RegisterTestScene();
    tile_ = &engine::Object::Instantiate(*engine::Resources::Load(com::qor::standards::kGroundTemplate));
    player_ = &MakePlayer(2);
    player_->AddComponent<PlayerTeleport>().ground =
        engine::AssetRef<GameObject>(engine::Resources::Load(com::qor::standards::kGroundTemplate));
  }
  PlayerTeleport& Teleport() { return *player_->GetComponent<PlayerTeleport>(); }
  // Looks only at the Up edge, so a tile with four edges is counted once. A tile already destroyed
  // but still found by the search is left out.
  static std::vector<GameObject*> Tiles() {
    std::vector<GameObject*> tiles;
    for (auto* trigger : engine::Object::FindObjectsOfType<TeleportTrigger>())
      if (GameObject* tile = trigger->gameObject().parent();
          trigger->dir == Direction::Up && tile && !tile->IsDestroyed())
        tiles.push_back(tile);
    return tiles;
  }

  GameObject* tile_ = nullptr;
  GameObject* player_ = nullptr;
};

TEST_F(PlayerTeleportTest, WalkingThroughTheRightEdgeMovesThePlayerOnceOntoANewTileThatSlidesToTheMiddle) {
  Step();
  // Unlike the plain pointer, a handle tests false once its object is gone, so it can be checked
  // after the teleport.
  engine::Handle<GameObject> oldTile(tile_);
  // With a radius of 0.3 the body reaches from 1.8 to 2.4 and so overlaps the edge.
  player_->transform().SetPosition({2.1f, 0, 0});  // into the right edge, 2.0 to 2.5
  Step();
  ASSERT_FALSE(Teleport().canTeleport);
  EXPECT_FALSE(player_->GetComponent<PlayerInput>()->canInput);
  EXPECT_FALSE(oldTile) << "the tile left is destroyed";
  ASSERT_EQ(Tiles().size(), 1u);
  GameObject* tile = Tiles().front();
  ExpectNear(tile->transform().position(), {4.5f, 0, 0}, "the new tile, one step right");
  // As a child of the tile the player is carried along by the slide, with no movement of its own.
  EXPECT_EQ(player_->parent(), tile);
  // In the world this is 4.5 - 1.35 = 3.15. Once the tile has reached 0, the player stands at
  // -1.35.
  ExpectNear(player_->transform().localPosition, {-1.35f, 0, 0}, "on the side towards the old tile");

  // Asks for a second teleport directly while the first is still sliding; canTeleport is false at
  // this time, and the tile count must not change.
  Teleport().Teleport(Direction::Up, tile);
  Step();
  EXPECT_EQ(Tiles().size(), 1u) << "a second edge touched during the slide does nothing";

  // With the single frame stepped above these make 30, half a second since the new tile was seen
  // at 4.5.
  Step(29);
  ExpectNear(tile->transform().position(), {0, 0, 0}, "after 0.5 s the tile is in the middle");
  ExpectNear(player_->transform().position(), {-1.35f, 0, 0});
  EXPECT_TRUE(Teleport().canTeleport);
  EXPECT_TRUE(player_->GetComponent<PlayerInput>()->canInput) << "input works again";
  EXPECT_EQ(Tiles().size(), 1u);
}

struct EdgeCase {
  std::string name;
  Direction dir;
  // Where the new tile's centre lies before it slides: 4.5 units from the old one, along z for Up
  // and Down and along x for Left and Right.
  Vector3 offset;
};

class PlayerTeleportEdge : public PlayerTeleportTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(PlayerTeleportEdge, TheNewTileLiesOneStepInTheEdgesDirection) {
  Step();
  Teleport().Teleport(GetParam().dir, tile_);
  // No frame is stepped between the call and this check, so the new tile is still at its full
  // offset. The old one may still be waiting for its removal, and Tiles() leaves it out.
  ASSERT_EQ(Tiles().size(), 1u) << "the tile left is on its way out";
  ExpectNear(Tiles().front()->transform().position(), GetParam().offset);
  // The player stands 1.35 short of the new tile's centre, on the side it came from: 4.5 - 1.35 =
  // 3.15, which is 0.7 of the offset.
  ExpectNear(player_->transform().position(), GetParam().offset * 0.7f);
}

INSTANTIATE_TEST_SUITE_P(Edges, PlayerTeleportEdge,
                         ::testing::Values(EdgeCase{"Up", Direction::Up, {0, 0, 4.5f}},
                                           EdgeCase{"Right", Direction::Right, {4.5f, 0, 0}},
                                           EdgeCase{"Down", Direction::Down, {0, 0, -4.5f}},
                                           EdgeCase{"Left", Direction::Left, {-4.5f, 0, 0}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(PlayerTeleportTest, WithoutItsGroundTemplateATeleportStopsWithAWarningAndKeepsTheTile) {
  Teleport().ground.Reset();
  engine::LogCapture log;
  Step();
  player_->transform().SetPosition({2.1f, 0, 0});
  Step(2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the ground template is missing; the teleport stops"));
  ASSERT_EQ(Tiles().size(), 1u);
  EXPECT_EQ(Tiles().front(), tile_) << "the tile stays";
  // The player was not attached to any tile before the teleport gave up.
  EXPECT_EQ(player_->parent(), nullptr);
  // A teleport that stops early has to open both gates again, or the player could neither walk nor
  // teleport any more.
  EXPECT_TRUE(Teleport().canTeleport);
  EXPECT_TRUE(player_->GetComponent<PlayerInput>()->canInput);
}

TEST_F(PlayerTeleportTest, OnlyThePlayerIsTeleportedAndAPlayerWithoutATeleportIsWarnedOf) {
  auto& stranger = GameObject::Create("Stranger");
  stranger.AddComponent<engine::CharacterController>().center = {0, 1, 0};
  // Begins out beyond the left edge, so that the move to -2.1 enters it.
  stranger.transform().localPosition = {-3, 0, 0};
  Step();
  stranger.transform().SetPosition({-2.1f, 0, 0});
  Step();
  EXPECT_EQ(Tiles().front(), tile_) << "an untagged body passes the edge";
  stranger.tag = "Player";
  engine::LogCapture log;
  // Takes the body out of the edge first, so the next move enters it anew, this time with the tag.
  stranger.transform().SetPosition({0, 0, 0});
  Step();
  stranger.transform().SetPosition({-2.1f, 0, 0});
  Step();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "has no PlayerTeleport"));
  EXPECT_EQ(Tiles().front(), tile_);
}

// ---- colours in the preference store -----------------------------------------------------------

struct ColorCase {
  std::string name;
  // When false nothing is written, and the stored colour of the case goes unused.
  bool store;
  engine::Color stored;
  engine::Color expected;
};

class PreferenceStoreColor : public testsupport::WorldTest, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(PreferenceStoreColor, ReadsBackWhatWasStoredAcrossLaunchesElseTheDefault) {
  const engine::Color fallback{0.1f, 0.2f, 0.3f, 0.4f};
  if (GetParam().store) PreferenceStoreExtension::SetColor("tint", GetParam().stored);
  // Starts anew between writing and reading, so the colour has to come from what was saved and not
  // from memory.
  Relaunch();
  EXPECT_EQ(PreferenceStoreExtension::GetColor("tint", fallback), GetParam().expected);
}

// An alpha of -1 counts as never written, so even a stored {1, 1, 1, -1} gives the default. A
// clear colour with alpha 0 is a real value and comes back as it was.
INSTANTIATE_TEST_SUITE_P(
    Colors, PreferenceStoreColor,
    ::testing::Values(ColorCase{"NeverWritten", false, {}, {0.1f, 0.2f, 0.3f, 0.4f}},
                      ColorCase{"Stored", true, {0.25f, 0.5f, 0.75f, 1}, {0.25f, 0.5f, 0.75f, 1}},
                      ColorCase{"StoredClear", true, {0, 0, 0, 0}, {0, 0, 0, 0}},
                      ColorCase{"AlphaMinusOneReadsAsTheDefault", true, {1, 1, 1, -1}, {0.1f, 0.2f, 0.3f, 0.4f}}),
    [](const auto& info) { return info.param.name; });

// A plain test on the parameterised fixture, so GetParam must not be called in it. It fixes the
// four key names, on which reading colours saved earlier depends.
TEST_F(PreferenceStoreColor, FourFloatsGoUnderTheKeyWithTheChannelsNames) {
  PreferenceStoreExtension::SetColor("tint", {0.25f, 0.5f, 0.75f, 1});
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("tint_red"), 0.25f);
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("tint_green"), 0.5f);
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("tint_blue"), 0.75f);
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("tint_alpha"), 1);
}

}  // namespace
}  // namespace kittest
