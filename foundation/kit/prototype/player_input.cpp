/*
 * Turns touch, joystick, keys and mouse into calls on the movement component found in Start. The
 * sources are checked in that order and do not exclude one another, so one frame can issue several
 * calls. Nothing is sent while input is off or the movement is missing.
 */
#include "foundation/kit/prototype/player_input.h"

#include "foundation/kit/prototype/player_movement.h"
#include "platform/engine/display.h"
#include "platform/engine/input.h"
#include "platform/engine/physics.h"

namespace com::qor::standards {

using engine::Input;
using engine::KeyCode;
using engine::Vector3;

void PlayerInput::Start() { movement = GetComponent<PlayerMovement>(); }

IMovement* PlayerInput::Movement() const { return engine::ComponentCast<IMovement>(movement.Get()); }

// Leaves point untouched and returns false when there is no main camera or the ray hits nothing.
bool PlayerInput::PointUnder(Vector3 screenPoint, Vector3& point) {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return false;
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(camera->ScreenPointToRay(screenPoint), &hit)) return false;
  point = hit.point;
  return true;
}

void PlayerInput::Update() {
  if (!canInput) return;
  IMovement* move = Movement();
  if (!move) return;
  Vector3 point;
  if (Input::touchCount() > 0) {
    const engine::Touch touch = Input::GetTouch(0);
    // Only the frame in which the first touch begins sets a target; holding or dragging does not
    // move it.
    if (touch.phase == engine::TouchPhase::Began && PointUnder({touch.position.x, touch.position.y, 0}, point))
      move->MoveTo(point);
  }
  if (VirtualJoystick* pad = joystick.Get(); pad && pad->inputDir.Magnitude() > 0) move->Move(pad->inputDir);
  // The keys only decide whether to steer; direction and strength come from the axes.
  if (Input::GetKey(KeyCode::A) || Input::GetKey(KeyCode::W) || Input::GetKey(KeyCode::S) || Input::GetKey(KeyCode::D))
    move->Move({Input::GetAxis("Horizontal"), 0, Input::GetAxis("Vertical")});
  if (Input::GetMouseButtonDown(0) && PointUnder(Input::mousePosition(), point)) move->MoveTo(point);
}

}  // namespace com::qor::standards
