// The touch panel of "KitDemo": a button and a slider that the touch controller's processors
// drive through rays from the scene's camera, and the accelerometer controller's reading.

#include <algorithm>
#include <cstdio>
#include <string>

#include "foundation/kit/accelerometer_controller.h"
#include "foundation/kit/button_touch_processor.h"
#include "foundation/kit/kit_demo_parts.h"
#include "foundation/kit/slider_processor.h"
#include "foundation/kit/touch_controller.h"
#include "platform/engine/display.h"
#include "platform/engine/gui.h"
#include "platform/engine/physics.h"
#include "platform/engine/world.h"
#include "platform/ui/label.h"
#include "platform/ui/simple/graphic.h"
#include "platform/ui/tools.h"

namespace com::qor::standards {

namespace {

constexpr engine::Color kIdle{0.3f, 0.45f, 0.7f, 1.f};
constexpr engine::Color kEntered{0.95f, 0.7f, 0.2f, 1.f};
constexpr engine::Color kTapped{0.36f, 0.73f, 0.39f, 1.f};
constexpr engine::Color kTrack{0.35f, 0.35f, 0.4f, 1.f};
// The renderer's own background, so the camera the rays need changes nothing on screen.
constexpr engine::Color kBackground{0.11f, 0.12f, 0.15f, 1.f};

ui::Label& AddText(engine::GameObject& parent, std::string name, std::string text, float x, float y, int size = 24) {
  auto& label = ui::Tools::AddWidget<ui::Label>(parent, std::move(name), 600, size + 12);
  label.fontSize = size;
  label.SetText(std::move(text));
  label.transform().localPosition = {x, y, 0};
  label.depth = 4;
  return label;
}

// A drawn area that rays of the physics layer can hit: its box is the widget's rectangle.
ui::simple::Image& AddTouchArea(engine::GameObject& parent, std::string name, const char* layer, float x, float y,
                                int width, int height, engine::Color color) {
  auto& image = ui::Tools::AddWidget<ui::simple::Image>(parent, std::move(name), width, height);
  image.SetSprite("white");
  image.SetColor(color);
  image.depth = 3;
  image.transform().localPosition = {x, y, 0};
  image.gameObject().layer = engine::LayerMask::NameToLayer(layer);
  image.gameObject().AddComponent<engine::BoxCollider>().size = {static_cast<float>(width),
                                                                 static_cast<float>(height), 1};
  return image;
}

// Shows each touch message by colour and caption.
class KitDemoTouchButton : public engine::Component {
 public:
  engine::Handle<ui::simple::Image> face;
  engine::Handle<ui::Label> caption;

  void OnTouchEnter(engine::Vector2) { Show(kEntered, "Entered"); }
  void OnTouchMoved(engine::Vector2) { Show(kEntered, "Held"); }
  void OnTap(engine::Vector2) { Show(kTapped, "Tapped"); }
  void OnTouchExit(engine::Vector2) {
    // A tap stays green until the next touch; a finger that slid off leaves the idle colour.
    if (m_shown != "Tapped") Show(kIdle, "Touch me");
  }
  static void DeclareMethods(engine::MethodTable& m) {
    m.Add("OnTouchEnter", &KitDemoTouchButton::OnTouchEnter);
    m.Add("OnTouchMoved", &KitDemoTouchButton::OnTouchMoved);
    m.Add("OnTap", &KitDemoTouchButton::OnTap);
    m.Add("OnTouchExit", &KitDemoTouchButton::OnTouchExit);
  }

 private:
  void Show(engine::Color color, std::string text) {
    if (auto* f = face.Get()) f->SetColor(color);
    if (auto* c = caption.Get()) c->SetText(text);
    m_shown = std::move(text);
  }
  std::string m_shown;
};

// A handle dragged along its track; its value is where it stands, 0 at the left end to 1.
class KitDemoTouchSlider : public engine::Component {
 public:
  engine::Handle<ui::simple::Image> track;
  engine::Handle<ui::Label> reading;

  float value() const { return m_value; }

  void Scroll(engine::Vector2 displacement) {
    float left = 0, right = 0;
    if (!TrackEnds(left, right)) return;
    engine::Vector3 at = transform().position();
    at.x = std::clamp(at.x + displacement.x, left, right);
    transform().SetPosition(at);
    m_value = right > left ? (at.x - left) / (right - left) : 0;
    Show(kEntered);
  }
  void Release(engine::Vector2) { Show(kIdle); }
  static void DeclareMethods(engine::MethodTable& m) {
    m.Add("Scroll", &KitDemoTouchSlider::Scroll);
    m.Add("Release", &KitDemoTouchSlider::Release);
  }

 private:
  bool TrackEnds(float& left, float& right) const {
    const auto* t = track.Get();
    if (!t) return false;
    engine::Vector3 position, scale;
    t->transform().GetPositionAndScale(position, scale);
    const float half = static_cast<float>(t->width()) * 0.5f * scale.x;
    left = position.x - half;
    right = position.x + half;
    return true;
  }
  void Show(engine::Color color) {
    if (auto* image = gameObject().GetComponent<ui::simple::Image>()) image->SetColor(color);
    char text[48];
    std::snprintf(text, sizeof text, "Slider: %.2f", static_cast<double>(m_value));
    if (auto* r = reading.Get()) r->SetText(text);
  }
  float m_value = 0;
};

// The accelerometer controller's reading of every frame.
class KitDemoAccelerometerReading : public engine::Component, public IAccelerometerProcesor {
 public:
  void Start() override { AccelerometerController::AddAccelerometerProcessor(this); }
  void Accelerate(engine::Vector3 a) override {
    char text[96];
    std::snprintf(text, sizeof text, "Accelerometer: (%.2f, %.2f, %.2f)", static_cast<double>(a.x),
                  static_cast<double>(a.y), static_cast<double>(a.z));
    if (auto* label = gameObject().GetComponent<ui::Label>()) label->SetText(text);
  }
};

}  // namespace

void PlaceTouchKit(engine::Scene&, engine::GameObject& panel) {
  // The rays start from this camera: it sees the interface's plane as the toolkit does (two world
  // units high, centred on the origin), from in front of it.
  auto& cameraObject = engine::GameObject::Create("TouchCamera");
  cameraObject.tag = "MainCamera";
  cameraObject.transform().localPosition = {0, 0, -10};
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.orthographic = true;
  camera.orthographicSize = 1;
  camera.backgroundColor = kBackground;

  engine::Texture::Register(TouchController::fingerTexturePath, {TouchController::fingerTexturePath, 48, 48});
  auto& controller = engine::GameObject::Create(TouchController::defaultName).AddComponent<TouchController>();
  controller.fingerRepresentation = *engine::Texture::Load(TouchController::fingerTexturePath);
  TouchController::AddTouchProcessor<ButtonTouchProcessor>(0);
  TouchController::AddTouchProcessor<SliderProcessor>(1);
  engine::GameObject::Create(AccelerometerController::defaultName).AddComponent<AccelerometerController>();

  auto& button = AddTouchArea(panel, "TouchButton", ButtonTouchProcessor::layerName, -220, 60, 260, 120, kIdle);
  auto& buttonCaption = AddText(button.gameObject(), "TouchButtonLabel", "Touch me", 0, 0);
  auto& buttonLogic = button.gameObject().AddComponent<KitDemoTouchButton>();
  buttonLogic.face = &button;
  buttonLogic.caption = &buttonCaption;

  auto& track = ui::Tools::AddWidget<ui::simple::Image>(panel, "SliderTrack", 320, 16);
  track.SetSprite("white");
  track.SetColor(kTrack);
  track.transform().localPosition = {200, 60, 0};
  auto& handle = AddTouchArea(panel, "SliderHandle", SliderProcessor::layerName, 40, 60, 44, 80, kIdle);
  auto& reading = AddText(panel, "SliderValue", "Slider: 0.00", 200, 0);
  auto& slider = handle.gameObject().AddComponent<KitDemoTouchSlider>();
  slider.track = &track;
  slider.reading = &reading;

  auto& accelerometer = AddText(panel, "AccelerometerReading", "Accelerometer: (0.00, 0.00, 0.00)", 0, -90);
  accelerometer.gameObject().AddComponent<KitDemoAccelerometerReading>();
  AddText(panel, "TouchHint", "Arrows or WASD tilt; hold left Control for a mirrored second finger", 0, -150, 20);
}

}  // namespace com::qor::standards
