#include "foundation/kit/prototype/player_movement.h"

#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace com::qor::standards {

using engine::Vector3;

void PlayerMovement::Start() { controller = GetComponent<engine::CharacterController>(); }

void PlayerMovement::Move(Vector3 pos) {
  moveVector = pos * speed;
  if (moveVector != Vector3::Zero()) transform().localEulerAngles = engine::EulerLookingAlong(moveVector);
  engine::CharacterController* body = controller.Get();
  if (!body) {
    if (!m_warnedNoController)
      engine::Log::Warning("PlayerMovement on '" + name() + "' has no character controller to move through");
    m_warnedNoController = true;
    return;
  }
  body->Move(moveVector * engine::Time::deltaTime());
}

void PlayerMovement::MoveTo(Vector3 pos) {
  moveVector = {pos.x, 0, pos.z};
  targetPos = Vector3::Distance(moveVector, transform().position());
  transform().LookAt(moveVector);
}

void PlayerMovement::Update() {
  // The test reads the distance of the step before, so the last step is taken in the first frame
  // that begins within half a unit of the point.
  if (targetPos <= 0.5f) return;
  const Vector3 at = transform().position();
  targetPos = Vector3::Distance(moveVector, at);
  transform().SetPosition(Vector3::MoveTowards(at, moveVector, speed * engine::Time::deltaTime()));
}

}  // namespace com::qor::standards
