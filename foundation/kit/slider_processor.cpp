/*
 * Follows each finger over the sliders and remembers in `touches` which one it holds. A movement
 * takes hold of the slider under the finger and scrolls it; leaving it, reaching another or
 * lifting goes through Release, which ends the hold.
 */
#include "foundation/kit/slider_processor.h"

#include "platform/engine/display.h"
#include "platform/engine/physics.h"

namespace com::qor::standards {

namespace {

// The drag's movement in the world, at the depth of the object's near face.
engine::Vector2 Displacement(engine::GameObject& object, engine::Vector2 position, engine::Vector2 delta) {
  engine::Camera* camera = engine::Camera::main();
  const auto* collider = object.GetComponent<engine::BoxCollider>();
  // Without a main camera or a box collider the movement counts as zero, but the message is still
  // sent.
  if (!camera || !collider) return {};
  const float depth = collider->bounds().min.z - camera->transform().position().z;
  const engine::Vector3 from = camera->ScreenToWorldPoint({position.x, position.y, depth});
  // Both points use the same depth, so their difference is the drag alone.
  const engine::Vector3 to = camera->ScreenToWorldPoint({position.x + delta.x, position.y + delta.y, depth});
  return {to.x - from.x, to.y - from.y};
}

}  // namespace

bool SliderProcessor::ProcessTouch(int fingerId, engine::Vector2 position, engine::Vector2 deltaPosition,
                                   engine::TouchPhase phase) {
  engine::RaycastHit hit;
  if (!RaycastLayer(position, layerName, &hit)) {
    // Off every slider: the held one lets go at once, before the finger lifts.
    Release(fingerId, position, deltaPosition);
    return false;
  }
  engine::GameObject& slider = hit.collider->gameObject();
  switch (phase) {
    case engine::TouchPhase::Moved: {
      auto entry = touches.find(fingerId);
      // The old slider is released before the entry is overwritten, or it would never get its
      // "Release".
      if (entry != touches.end() && entry->second.Get() != &slider) Release(fingerId, position, deltaPosition);
      touches[fingerId] = slider.handle();
      slider.SendMessage("Scroll", {Displacement(slider, position, deltaPosition)}, false);
      break;
    }
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Canceled:
      // A finger that never moved holds nothing, so a plain tap sends no message.
      Release(fingerId, position, deltaPosition);
      break;
    case engine::TouchPhase::Began:
    case engine::TouchPhase::Stationary:
      break;
  }
  return false;
}

void SliderProcessor::Release(int fingerId, engine::Vector2 position, engine::Vector2 deltaPosition) {
  auto entry = touches.find(fingerId);
  if (entry == touches.end()) return;
  engine::GameObject* held = entry->second.Get();
  // `held` is read first, because erasing invalidates `entry`. The hold is over before the message
  // goes out.
  touches.erase(entry);
  if (held) held->SendMessage("Release", {Displacement(*held, position, deltaPosition)}, false);
}

}  // namespace com::qor::standards
