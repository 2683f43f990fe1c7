#pragma once
// The prototype character's controls, read every frame while `canInput` holds: a touch that
// begins or a left click walks to the ground point under it, the on-screen joystick and the keys
// A, W, S and D steer. A teleport turns them off and on through the message "Teleporting".

#include "foundation/kit/prototype/i_movement.h"
#include "foundation/kit/prototype/virtual_joystick.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace com::qor::standards {

class PlayerInput : public engine::Component {
 public:
  engine::Handle<VirtualJoystick> joystick;
  // The IMovement on this object, found when it first runs.
  engine::Handle<engine::Component> movement;
  bool canInput = true;

  static void DeclareMethods(engine::MethodTable& m) { m.Add("Teleporting", &PlayerInput::Teleporting); }

  void Teleporting(bool check) { canInput = check; }

  void Start() override;
  void Update() override;

 private:
  IMovement* Movement() const;
  // The ground point under a screen point, seen from the main camera.
  static bool PointUnder(engine::Vector3 screenPoint, engine::Vector3& point);
};

}  // namespace com::qor::standards
