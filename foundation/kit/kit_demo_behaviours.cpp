#include "foundation/kit/kit_demo_parts.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/kit/animate_tween_ui.h"
#include "foundation/kit/blob_shadow_behaviour.h"
#include "foundation/kit/email_validation.h"
#include "foundation/kit/follower_behaviour.h"
#include "foundation/kit/move_forever.h"
#include "foundation/kit/rotate.h"
#include "foundation/kit/sprite_sheet.h"
#include "platform/engine/display.h"
#include "platform/engine/legacy_animation.h"
#include "platform/engine/renderer.h"
#include "platform/ui/label.h"
#include "platform/ui/simple/graphic.h"
#include "platform/ui/tools.h"

// The small behaviours on "PanelBehaviours", in its left two thirds (panel x below 150; the
// spawner has the rest). The window draws widgets as upright rectangles and draws no meshes, so
// where a behaviour changes what it cannot show (a rotation, a material's texture offset) a
// readout of this file shows it: a dot going round the spinner, a highlight on the sprite sheet's
// cell.

namespace com::qor::standards {

namespace {

constexpr engine::Color kShapeColor{0.3f, 0.75f, 0.55f, 1.f};
constexpr engine::Color kDimColor{0.26f, 0.29f, 0.36f, 1.f};
constexpr engine::Color kMarkColor{0.95f, 0.7f, 0.2f, 1.f};
constexpr engine::Color kRefusedColor{0.9f, 0.4f, 0.35f, 1.f};
// The window's own background: the window takes its background from the first camera it finds,
// and the mover's camera is not meant to change it.
constexpr engine::Color kWindowBackground{0.11f, 0.12f, 0.15f, 1.f};
// The screen root's world units per interface pixel: the screen is two units high, 720 pixels.
constexpr float kWorldPerPixel = 2.f / 720.f;
constexpr float kRightEdge = 140;  // of this part of the panel, in panel units

ui::simple::Graphic& AddBox(engine::GameObject& parent, std::string name, float x, float y, int width, int height,
                            engine::Color color) {
  auto& box = ui::Tools::AddWidget<ui::simple::Graphic>(parent, std::move(name), width, height);
  box.SetColor(color);
  box.transform().localPosition = {x, y, 0};
  // Above the panel's background even as the first widget under an empty group.
  box.depth += 2;
  return box;
}

ui::Label& AddCaption(engine::GameObject& parent, std::string name, std::string text, float x, float y,
                      int width = 150, int size = 16) {
  auto& label = ui::Tools::AddWidget<ui::Label>(parent, std::move(name), width, size + 8);
  label.fontSize = size;
  label.SetText(std::move(text));
  label.transform().localPosition = {x, y, 0};
  label.depth += 2;
  return label;
}

// Puts a dot on a circle round the spinner at the spinner's angle, since the window does not
// draw rotations.
class SpinnerHand : public engine::Component {
 public:
  engine::Handle<engine::GameObject> spinner;
  float radius = 40;

  void LateUpdate() override {
    engine::GameObject* s = spinner.Get();
    if (!s) return;
    const float radians = s->transform().localEulerAngles.z * 3.14159265f / 180.f;
    transform().localPosition = {radius * std::cos(radians), radius * std::sin(radians), 0};
  }
};

// Moves a highlight over the cell of a 3 x 3 grid that the sheet's material shows.
class SheetCellMark : public engine::Component {
 public:
  std::shared_ptr<engine::Material> material;
  float cell = 26;
  engine::Handle<ui::Label> caption;

  void LateUpdate() override {
    if (!material) return;
    const engine::Vector2 offset = material->mainTextureOffset, scale = material->mainTextureScale;
    const int column = engine::Mathf::RoundToInt(offset.x / scale.x);
    const int rowFromTop = engine::Mathf::RoundToInt((1 - offset.y) / scale.y) - 1;
    transform().localPosition = {cell * static_cast<float>(column - 1), cell * static_cast<float>(1 - rowFromTop), 0};
    if (ui::Label* label = caption.Get()) label->SetText("Sprite sheet: cell " + std::to_string(rowFromTop * 3 + column + 1));
  }
};

void PlaceSpinner(engine::GameObject& panel) {
  auto& spinner = AddBox(panel, "RotateSpinner", -370, 110, 20, 20, kShapeColor);
  auto& rotate = spinner.gameObject().AddComponent<Rotate>();
  rotate.axis = {0, 0, 1};
  rotate.speed = 90;
  auto& hand = AddBox(spinner.gameObject(), "RotateHand", 40, 0, 14, 14, kMarkColor);
  hand.gameObject().AddComponent<SpinnerHand>().spinner = spinner.gameObject();
  AddCaption(panel, "RotateCaption", "Rotate, 90 a second", -360, 50);
}

void PlaceSpriteSheet(engine::GameObject& panel) {
  auto& sheet = ui::Tools::AddChild(panel, "SpriteSheet");
  sheet.transform().localPosition = {-200, 110, 0};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      AddBox(sheet, "SheetCell" + std::to_string(row * 3 + column + 1), 26.f * static_cast<float>(column - 1),
             26.f * static_cast<float>(1 - row), 22, 22, kDimColor);
  auto material = std::make_shared<engine::Material>("SheetMaterial");
  material->mainTexture = "explosion_sheet";
  sheet.AddComponent<engine::MeshRenderer>().SetSharedMaterial(material);
  sheet.AddComponent<engine::Animation>();
  auto& flipBook = sheet.AddComponent<SpriteSheet>();
  flipBook.fps = 4;
  flipBook.missingFrames = 1;
  flipBook.Build();

  auto& mark = AddBox(sheet, "SheetCellMark", 0, 0, 22, 22, kMarkColor);
  auto& follower = mark.gameObject().AddComponent<SheetCellMark>();
  follower.material = material;
  follower.caption = AddCaption(panel, "SpriteSheetCaption", "Sprite sheet", -200, 50);
}

// A ball bouncing on a clip made here, and its blob shadow shrinking as it rises.
void PlaceBouncingBall(engine::GameObject& panel) {
  auto& ground = ui::Tools::AddChild(panel, "Bounce");
  ground.transform().localPosition = {-60, 70, 0};
  auto& shadow = AddBox(ground, "BlobShadow", 0, 0, 50, 12, kDimColor);
  auto& ball = AddBox(ground, "Ball", 0, 20, 24, 24, kShapeColor);

  auto clip = std::make_shared<engine::AnimationClip>("Bounce");
  engine::AnimationCurve height;
  height.AddKey({0, 20, 0, 0});
  height.AddKey({0.6f, 100, 0, 0});
  height.AddKey({1.2f, 20, 0, 0});
  clip->SetCurve("", engine::AnimatedType::Transform, "localPosition.y", height);
  clip->wrapMode = engine::WrapMode::Loop;
  ball.gameObject().AddComponent<engine::Animation>().clip = clip;

  auto& blob = shadow.gameObject().AddComponent<trundlewick::BlobShadowBehaviour>();
  blob.target = ball.gameObject();
  // Distances are in world units, a 360th of the panel's height each: the shadow halves as the
  // ball climbs its 80 units.
  blob.multiplier = -0.5f / (80 * kWorldPerPixel);
  AddCaption(panel, "BounceCaption", "Blob shadow", -60, 50);
}

void PlaceEmailCheck(engine::GameObject& panel) {
  auto& list = ui::Tools::AddChild(panel, "EmailCheck");
  list.transform().localPosition = {60, 150, 0};
  list.AddComponent<AnimateTweenUI>();  // pops each time the panel opens
  AddCaption(list, "EmailTitle", "E-mail check", 0, 0, 160, 18);
  const std::vector<std::string> addresses = {"anna@example.com", "bo@mail.eu.info", "cy@192.168.0.1",
                                              "dee@example.email", "no-at.example.com", "x@256.1.1.1"};
  float y = -28;
  for (std::size_t i = 0; i < addresses.size(); ++i, y -= 24) {
    const bool valid = EmailValidation::validateEmail(addresses[i]);
    auto& line = AddCaption(list, "Email" + std::to_string(i + 1), addresses[i] + (valid ? " ok" : " no"), 0, y, 170, 15);
    line.SetColor(valid ? kShapeColor : kRefusedColor);
  }
}

// A box sliding right to the edge of this part of the panel and starting over, and a follower
// that trails it by its dead radius.
void PlaceMoverAndFollower(engine::GameObject& panel) {
  auto& track = ui::Tools::AddChild(panel, "MoverTrack");
  track.transform().localPosition = {0, -110, 0};
  AddBox(track, "MoverLane", -150, 0, 580, 4, kDimColor);
  auto& spawn = ui::Tools::AddChild(track, "MoverSpawn");
  spawn.transform().localPosition = {-420, 0, 0};

  // MoveForever turns back at the right edge of its camera's view; this camera's view ends
  // where this part of the panel does (the screen root puts the screen's centre at the origin).
  auto& cameraObject = engine::GameObject::Create("MoverCamera");
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.backgroundColor = kWindowBackground;
  // Disabled, so that it is never the main camera the touch routing and the prototype look
  // through; a camera maps viewport points to the world all the same.
  camera.SetEnabled(false);
  cameraObject.transform().localPosition = {kRightEdge * kWorldPerPixel - camera.aspect(), 0, -10};

  auto& mover = AddBox(track, "Mover", -420, 0, 24, 24, kShapeColor);
  auto& move = mover.gameObject().AddComponent<MoveForever>();
  move.cam = camera;
  move.spawnPos = spawn;
  move.speed = 160;  // local units, the panel's, a second
  AddCaption(track, "MoverCaption", "Move forever", -330, 26);

  auto& follower = AddBox(track, "Follower", -420, -50, 24, 24, kMarkColor);
  auto& follow = follower.gameObject().AddComponent<FollowerBehaviour>();
  follow.follow = mover.gameObject();
  follow.xDeadRadius = 60 * kWorldPerPixel;
  AddCaption(track, "FollowerCaption", "Follower, 60 units behind", -310, -76, 220);
}

}  // namespace

void PlaceBehaviourKit(engine::Scene&, engine::GameObject& panel) {
  PlaceSpinner(panel);
  PlaceSpriteSheet(panel);
  PlaceBouncingBall(panel);
  PlaceEmailCheck(panel);
  PlaceMoverAndFollower(panel);
}

}  // namespace com::qor::standards
