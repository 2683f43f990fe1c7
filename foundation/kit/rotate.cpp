/*
 * Keeps a running angle and writes it back on each Update, overriding rotations set elsewhere.
 */
#include "foundation/kit/rotate.h"

#include "platform/engine/world.h"

namespace com::qor::standards {

void Rotate::Start() { angle = transform().localEulerAngles; }

void Rotate::Update() {
  // Speed 90 over 0.02 s gives 1.8 degrees.
  const float turn = engine::Time::deltaTime() * speed;
  if (axis.x != 0) angle.x += turn;
  if (axis.y != 0) angle.y += turn;
  if (axis.z != 0) angle.z += turn;
  transform().localEulerAngles = angle;
}

}  // namespace com::qor::standards
