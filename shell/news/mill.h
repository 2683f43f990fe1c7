#pragma once
// The hub's mill: its sails turn slowly and without end. The turn follows the frame time but is
// applied only every 0.1 s, so the sails move in small steps rather than every frame.

#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace shell {

class Mill : public engine::Component {
 public:
  // Degrees per second about the object's own z axis, set on the layout.
  float millSpeed = 0;
  // Made with the component, reused by every step of the turn.
  engine::WaitForSeconds wait{0.1f};

  void Start() override;

 private:
  engine::Routine Turn();
};

// Builds the mill (tower and turning sails, with the Mill on the sails) into `parent` at
// `position`; returns the mill's root object, named "Mill".
engine::GameObject& BuildMill(engine::GameObject& parent, engine::Vector3 position = {});

}  // namespace shell
