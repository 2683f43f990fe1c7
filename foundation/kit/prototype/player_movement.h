#pragma once
// The prototype character's walk. Move steps through the character controller, so walls stop it;
// MoveTo walks straight to a point on the ground by setting the position, as the prototype did,
// so nothing stops that walk.

#include "foundation/kit/prototype/i_movement.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/physics.h"

namespace com::qor::standards {

class PlayerMovement : public engine::Component, public IMovement {
 public:
  // Units per second.
  float speed = 5;
  engine::Handle<engine::CharacterController> controller;
  // The velocity after Move, the target point after MoveTo.
  engine::Vector3 moveVector;
  // The distance left to the target point, as measured at the start of the last step.
  float targetPos = 0;

  void Start() override;
  void Update() override;

  void Move(engine::Vector3 pos) override;
  void MoveTo(engine::Vector3 pos) override;

 private:
  bool m_warnedNoController = false;
};

}  // namespace com::qor::standards
