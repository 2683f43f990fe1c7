#include "foundation/kit/button_touch_processor.h"

#include "platform/engine/physics.h"

namespace com::qor::standards {

namespace {
void Send(engine::GameObject* target, const char* message, engine::Vector2 position) {
  if (target) target->SendMessage(message, {position}, false);
}
}  // namespace

bool ButtonTouchProcessor::ProcessTouch(int fingerId, engine::Vector2 position, engine::Vector2,
                                        engine::TouchPhase phase) {
  engine::RaycastHit hit;
  const bool hitSome = RaycastLayer(position, layerName, &hit);
  engine::GameObject* hitObject = hitSome ? &hit.collider->gameObject() : nullptr;
  const auto entry = touches.find(fingerId);
  switch (phase) {
    case engine::TouchPhase::Began:
      if (hitObject) TouchEnter(fingerId, *hitObject, position);
      break;
    case engine::TouchPhase::Moved:
    case engine::TouchPhase::Stationary:
      // The finger stays with what it entered, whichever button it is over now.
      if (hitObject && entry != touches.end()) Send(entry->second.Get(), "OnTouchMoved", position);
      break;
    case engine::TouchPhase::Ended:
      if (entry == touches.end()) break;
      Send(hitObject, "OnTap", position);
      // The tap's receiver may have destroyed things: look the entry up again.
      if (auto again = touches.find(fingerId); again != touches.end()) {
        engine::GameObject* entered = again->second.Get();
        touches.erase(again);
        Send(entered, "OnTouchExit", position);
      }
      break;
    case engine::TouchPhase::Canceled:
      // The system took the finger away; it may land again, and then replaces its entry.
      break;
  }
  return false;
}

void ButtonTouchProcessor::TouchEnter(int fingerId, engine::GameObject& hit, engine::Vector2 position) {
  if (auto entry = touches.find(fingerId); entry != touches.end()) {
    entry->second = hit.handle();
    return;
  }
  touches[fingerId] = hit.handle();
  hit.SendMessage("OnTouchEnter", {position}, false);
}

}  // namespace com::qor::standards
