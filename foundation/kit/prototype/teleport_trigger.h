#pragma once
// One of a ground tile's four edge triggers: the character walking into it is teleported onto a
// new tile in the trigger's direction, the trigger's parent being the tile it leaves.

#include "platform/engine/object.h"
#include "platform/engine/physics.h"

namespace com::qor::standards {

class TeleportTrigger : public engine::Component, public engine::TriggerListener {
 public:
  enum class Direction { Up = 0, Right = 1, Down = 2, Left = 3 };

  Direction dir = Direction::Up;

  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace com::qor::standards
