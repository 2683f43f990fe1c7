#pragma once
// What the window shows of the prototype's world: the window draws the interface only, so this
// keeps one plain sprite under its object for every enabled box and character controller, placed
// where the main camera sees it from above (ground and other solid boxes below, triggers over them
// half seen through, characters on top with a mark on the side they face). Sprites of colliders
// gone or switched off are removed.

#include <utility>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/physics.h"

namespace com::qor::standards {

class TopDownView : public engine::Component {
 public:
  TopDownView() = default;
  // A copy draws its own sprites.
  TopDownView(const TopDownView& other) : Component(other) {}

  void LateUpdate() override;

 private:
  struct Shown {
    engine::Handle<engine::Collider> collider;
    engine::Handle<engine::GameObject> sprite;
  };
  engine::GameObject& SpriteFor(engine::Collider& collider);
  std::vector<Shown> m_shown;
};

}  // namespace com::qor::standards
