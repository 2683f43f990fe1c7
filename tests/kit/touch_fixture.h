#pragma once
// Touch routing on virtual time: a 1280 x 720 screen seen by an orthographic camera two world
// units high (360 pixels a unit, the origin at the screen's centre), boxes on the physics layers
// that rays hit, and a record of every message the boxes hear. A test may run on a phone, where
// the controller reads the fed fingers, or on the desktop, where it reads the mouse.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/display.h"
#include "platform/engine/physics.h"
#include "tests/support/world_fixture.h"

namespace kittest {

// Notes every touch and slider message as "Box.Message".
class MessageLog : public engine::Component {
 public:
  std::vector<std::string>* log = nullptr;
  std::vector<engine::Vector2> arguments;

  void OnTouchEnter(engine::Vector2 p) { Note("OnTouchEnter", p); }
  void OnTouchMoved(engine::Vector2 p) { Note("OnTouchMoved", p); }
  void OnTap(engine::Vector2 p) { Note("OnTap", p); }
  void OnTouchExit(engine::Vector2 p) { Note("OnTouchExit", p); }
  void Scroll(engine::Vector2 d) { Note("Scroll", d); }
  void Release(engine::Vector2 d) { Note("Release", d); }
  static void DeclareMethods(engine::MethodTable& m) {
    m.Add("OnTouchEnter", &MessageLog::OnTouchEnter);
    m.Add("OnTouchMoved", &MessageLog::OnTouchMoved);
    m.Add("OnTap", &MessageLog::OnTap);
    m.Add("OnTouchExit", &MessageLog::OnTouchExit);
    m.Add("Scroll", &MessageLog::Scroll);
    m.Add("Release", &MessageLog::Release);
  }

 private:
  void Note(const char* message, engine::Vector2 argument) {
    if (log) log->push_back(name() + "." + message);
    arguments.push_back(argument);
  }
};

class TouchTest : public testsupport::WorldTest {
 protected:
  ~TouchTest() override {
    if (phoneLog_)
      for (const auto& e : phoneLog_->Entries())
        if (e.level == engine::LogLevel::Exception || e.text.rfind("engine invariant broken", 0) == 0)
          ADD_FAILURE() << e.text;
    phoneLog_.reset();
    phoneScope_.reset();
    phone_.reset();
  }

  // From here on the test runs in a world of a phone (the desktop world stays behind, unused).
  void UsePhone() {
    auto settings = testsupport::TestSettings(dir_.path(), "phone");
    settings.platform = engine::RuntimePlatform::Android;
    phone_ = std::make_unique<engine::World>(settings);
    phoneScope_ = std::make_unique<engine::World::Scope>(*phone_);
    phoneLog_ = std::make_unique<engine::LogCapture>();
  }

  void Frame(int frames = 1) { (phone_ ? *phone_ : world()).StepFrames(frames); }

  // The camera and the screen; call once the world is chosen.
  void SetUpView() {
    engine::Screen::SetSize(1280, 720);
    auto& camera = engine::GameObject::Create("Camera");
    camera.tag = "MainCamera";
    camera.transform().localPosition = {0, 0, -10};
    camera.AddComponent<engine::Camera>().orthographicSize = 1;
  }

  // A box 0.2 units (72 pixels) wide centred on screen point (x, y), on the layer.
  MessageLog& AddBox(const std::string& name, const char* layer, float x, float y) {
    auto& box = engine::GameObject::Create(name);
    box.layer = engine::LayerMask::NameToLayer(layer);
    box.transform().localPosition = {(x - 640) / 360, (y - 360) / 360, 0};
    box.AddComponent<engine::BoxCollider>().size = {0.2f, 0.2f, 0.2f};
    auto& messages = box.AddComponent<MessageLog>();
    messages.log = &log_;
    return messages;
  }

  std::vector<std::string> log_;
  std::unique_ptr<engine::World> phone_;
  std::unique_ptr<engine::World::Scope> phoneScope_;
  std::unique_ptr<engine::LogCapture> phoneLog_;
};

}  // namespace kittest
