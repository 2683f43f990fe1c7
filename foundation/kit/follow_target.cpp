/*
 * Update takes the target's x less one (5 gives 4) and keeps the object's own y and z; a null
 * target ends the step.
 */
#include "foundation/kit/follow_target.h"

#include "foundation/kit/missing_target.h"

namespace com::qor::standards {

void FollowTarget::Update() {
  engine::GameObject* followed = TargetOrStop(*this, target, "target");
  if (!followed) return;
  auto& t = transform();
  const engine::Vector3 own = t.position();
  const float targetX = followed->transform().position().x;
  if (own.x != targetX) t.SetPosition({targetX - 1, own.y, own.z});
}

}  // namespace com::qor::standards
