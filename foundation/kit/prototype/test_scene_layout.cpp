/*
 * Builds the prototype scene entirely in code, from two registered builders: one fills the ground
 * tile's template, the other sets up camera, player and interface and places a first copy of that
 * tile. The player's PlayerTeleport gets the same template, so later tiles match the first. Names,
 * tags and child order matter here, because other components look objects up by them.
 */
#include "foundation/kit/prototype/test_scene_layout.h"

#include <string>

#include "foundation/kit/prototype/player_collisions.h"
#include "foundation/kit/prototype/player_input.h"
#include "foundation/kit/prototype/player_movement.h"
#include "foundation/kit/prototype/player_teleport.h"
#include "foundation/kit/prototype/player_view.h"
#include "foundation/kit/prototype/teleport_trigger.h"
#include "foundation/kit/prototype/test_scene.h"
#include "foundation/kit/prototype/top_down_view.h"
#include "foundation/kit/prototype/virtual_joystick.h"
#include "platform/engine/display.h"
#include "platform/engine/physics.h"
#include "platform/engine/world.h"
#include "platform/ui/collider.h"
#include "platform/ui/label.h"
#include "platform/ui/screen_root.h"
#include "platform/ui/simple/graphic.h"
#include "platform/ui/tools.h"

namespace com::qor::standards {

namespace {

using engine::GameObject;
using engine::Vector3;
using Direction = TeleportTrigger::Direction;

constexpr float kTileSize = 5;
constexpr float kEdgeDepth = 0.5f;

// The position is local to `parent`, so the boxes move with their tile. The collider is returned
// for the caller to adjust, and its object is reached through it.
engine::BoxCollider& AddBox(GameObject& parent, std::string name, Vector3 position, Vector3 size) {
  auto& go = GameObject::Create(std::move(name), &parent);
  go.transform().localPosition = position;
  auto& box = go.AddComponent<engine::BoxCollider>();
  box.size = size;
  return box;
}

void BuildGround(GameObject& tile) {
  tile.SetName("Ground");
  tile.layer = engine::LayerMask::NameToLayer("Ground");
  // The floor's top is at height 0, where the character stands.
  auto& floor = tile.AddComponent<engine::BoxCollider>();
  // Centre -0.1 and thickness 0.2 put the floor between heights -0.2 and 0.
  floor.center = {0, -0.1f, 0};
  floor.size = {kTileSize, 0.2f, kTileSize};
  AddBox(tile, "Crate", {1.2f, 0.4f, 1.2f}, {0.8f, 0.8f, 0.8f});
  // The edges reach in half a unit, so a character coming onto the new tile 1.35 in from its
  // middle stands clear of them.
  const float edge = kTileSize * 0.5f - kEdgeDepth * 0.5f;
  struct Edge {
    const char* name;
    Direction dir;
    Vector3 position, size;
  };
  // With a tile of 5 and a depth of 0.5, `edge` is 2.5 - 0.25 = 2.25, so each trigger covers 2.0
  // to 2.5 from the middle. Up and Down lie along z, Right and Left along x.
  for (const Edge& e : {Edge{"EdgeUp", Direction::Up, {0, 1, edge}, {kTileSize, 2, kEdgeDepth}},
                        Edge{"EdgeRight", Direction::Right, {edge, 1, 0}, {kEdgeDepth, 2, kTileSize}},
                        Edge{"EdgeDown", Direction::Down, {0, 1, -edge}, {kTileSize, 2, kEdgeDepth}},
                        Edge{"EdgeLeft", Direction::Left, {-edge, 1, 0}, {kEdgeDepth, 2, kTileSize}}}) {
    auto& box = AddBox(tile, e.name, e.position, e.size);
    box.isTrigger = true;
    // TeleportTrigger passes its object's parent on as the tile to leave, so the edges must stay
    // direct children of the tile.
    box.gameObject().AddComponent<TeleportTrigger>().dir = e.dir;
  }
}

VirtualJoystick& AddJoystick(GameObject& root) {
  auto& pad = ui::Tools::AddWidget<ui::simple::Image>(root, "Joystick", 200, 200);
  pad.SetSprite("white");
  pad.SetColor({1, 1, 1, 0.25f});
  // VirtualJoystick reads this pivot to find the pad's middle. The anchors below, at 24 and 224,
  // keep the pad 200 by 200.
  pad.pivot = ui::Pivot::BottomLeft;
  // Above the world's sprites, which TopDownView draws at depths 0 to 4.
  pad.depth = 10;
  // Kept in the screen's bottom-left corner whatever the window's shape.
  pad.SetAnchor(&root, 0, 24, 0, 24, 0, 224, 0, 224);
  pad.gameObject().AddComponent<ui::BoxCollider>();
  auto& knob = ui::Tools::AddWidget<ui::simple::Image>(pad.gameObject(), "JoystickKnob", 80, 80);
  knob.SetSprite("white");
  knob.SetColor({1, 1, 1, 0.7f});
  knob.depth = 11;
  knob.SetAnchoredPosition({0, 0});
  // VirtualJoystick::Start takes the pad's first child as the knob, so nothing else may be added
  // to the pad before it.
  return pad.gameObject().AddComponent<VirtualJoystick>();
}

void BuildTestScene(engine::Scene&) {
  auto& cameraObject = GameObject::Create("Main Camera");
  cameraObject.tag = "MainCamera";
  cameraObject.transform().localPosition = {0, 10, 0};
  // Turned 90 degrees about x to look straight down, which puts world x and z on the screen.
  cameraObject.transform().localEulerAngles = {90, 0, 0};
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.orthographic = true;
  camera.orthographicSize = 4;
  camera.backgroundColor = {0.1f, 0.11f, 0.14f, 1};

  GameObject* groundTemplate = engine::Resources::Load(kGroundTemplate);
  // Without a template the scene still comes up, but with no ground under the player.
  if (groundTemplate) engine::Object::Instantiate(*groundTemplate).SetName("Ground");

  auto& player = GameObject::Create("Player");
  // TeleportTrigger reacts to this tag only; without it the edges would ignore the character.
  player.tag = "Player";
  auto& body = player.AddComponent<engine::CharacterController>();
  // Half the height of 2, so the feet are at the object's own height, 0, on the floor's top.
  body.center = {0, 1, 0};
  body.radius = 0.3f;
  body.height = 2;
  player.AddComponent<PlayerMovement>().speed = 3;
  auto& input = player.AddComponent<PlayerInput>();
  player.AddComponent<PlayerTeleport>().ground = engine::AssetRef<GameObject>(groundTemplate);
  player.AddComponent<PlayerCollisions>();
  player.AddComponent<PlayerView>();

  auto& root = ui::CreateScreenRoot(720);
  ui::Tools::AddChild(root, "TopDownView").AddComponent<TopDownView>();
  input.joystick = &AddJoystick(root);
  auto& hint = ui::Tools::AddWidget<ui::Label>(root, "Hint", 900, 40);
  hint.fontSize = 24;
  hint.depth = 12;
  hint.SetText("TestScene: the joystick, A W S D or a click walk; the yellow edges lead on");
  hint.transform().localPosition = {0, 330, 0};

  GameObject::Create("TestScene").AddComponent<TestScene>();
}

}  // namespace

// Both go together, since the scene's builder loads the tile by the name registered here.
void RegisterTestScene() {
  engine::Resources::Register(kGroundTemplate, BuildGround);
  engine::SceneManager::RegisterScene(kTestScene, BuildTestScene);
}

}  // namespace com::qor::standards
