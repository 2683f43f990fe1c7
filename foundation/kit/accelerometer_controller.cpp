/*
 * Takes one reading per frame and passes it to the registered listeners held by a single
 * controller, found or created on demand. Adding and removing are static calls that reach that
 * controller, while LateUpdate drops destroyed listeners, takes the reading and walks the list. A
 * pause, a one-frame skip request or a block keeps the reading from listeners.
 */
#include "foundation/kit/accelerometer_controller.h"

#include <algorithm>

#include "platform/engine/display.h"
#include "platform/engine/input.h"
#include "platform/engine/world.h"

namespace com::qor::standards {

namespace {

struct CachedController {
  engine::Handle<AccelerometerController> controller;
};

bool OnPhone() {
  const auto platform = engine::Application::platform();
  return platform == engine::RuntimePlatform::Android || platform == engine::RuntimePlatform::IPhonePlayer;
}

// The flag is needed because the handle is empty both for a plain listener and for a destroyed
// component; only the latter counts as gone.
bool Gone(const AccelerometerController::Listener& l) { return l.isComponent && !l.component.Get(); }

}  // namespace

AccelerometerController& AccelerometerController::instance() {
  auto& cached = engine::WorldStatic<CachedController>::Get().controller;
  if (AccelerometerController* c = cached.Get()) return *c;
  if (auto* found = engine::Object::FindObjectOfType<AccelerometerController>()) {
    cached = found;
    return *found;
  }
  auto& controller = engine::GameObject::Create(defaultName).AddComponent<AccelerometerController>();
  cached = &controller;
  return controller;
}

void AccelerometerController::AddAccelerometerProcessor(IAccelerometerProcesor* processor) {
  if (!processor) return;
  auto& list = instance().processors;
  if (std::any_of(list.begin(), list.end(), [&](const Listener& l) { return l.processor == processor; })) return;
  Block();
  auto* component = dynamic_cast<engine::Component*>(processor);
  list.push_back({processor, engine::Handle<engine::Component>(component), component != nullptr});
  UnBlock();
}

void AccelerometerController::RemoveAccelerometerProcessor(IAccelerometerProcesor* processor) {
  auto& list = instance().processors;
  auto it = std::find_if(list.begin(), list.end(), [&](const Listener& l) { return l.processor == processor; });
  if (it == list.end()) return;
  Block();
  list.erase(it);
  UnBlock();
}

// Turns only x and y; z passes through. In LandscapeLeft a device reading of (0, -1, 0) becomes
// (1, 0, 0).
engine::Vector3 AccelerometerController::TurnToScreen(engine::Vector3 a) {
  switch (engine::Screen::orientation()) {
    case engine::ScreenOrientation::PortraitUpsideDown: return {-a.x, -a.y, a.z};
    case engine::ScreenOrientation::LandscapeLeft: return {-a.y, a.x, a.z};
    case engine::ScreenOrientation::LandscapeRight: return {a.y, -a.x, a.z};
    default: return a;
  }
}

engine::Vector3 AccelerometerController::Reading() {
  if (OnPhone()) return TurnToScreen(engine::Input::acceleration());
  return {2 * engine::Input::GetAxis("Horizontal"), 2 * engine::Input::GetAxis("Vertical"), 0};
}

void AccelerometerController::Awake() { engine::Input::SetMultiTouchEnabled(true); }

void AccelerometerController::LateUpdate() {
  if (engine::Time::timeScale() <= 0) {
    // A paused frame uses up a skip request too, so the request does not swallow the first frame
    // after the pause.
    ignoreAccelUntilNextFrame = false;
    return;
  }
  if (ignoreAccelUntilNextFrame) {
    ignoreAccelUntilNextFrame = false;
    return;
  }
  std::erase_if(processors, Gone);
  const engine::Vector3 reading = Reading();
  // Changing the list from inside Accelerate is outside the contract; walking a copy keeps such a
  // change from breaking the walk.
  const std::vector<Listener> listeners = processors;
  for (const Listener& l : listeners) {
    // Tested before each call, so a block raised inside one Accelerate stops the rest of the walk.
    if (processBlocked) break;
    // Checked again because an earlier listener in this walk may have destroyed this one, which
    // the copy still holds.
    if (Gone(l)) continue;
    l.processor->Accelerate(reading);
  }
}

}  // namespace com::qor::standards
