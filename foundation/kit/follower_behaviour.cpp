#include "foundation/kit/follower_behaviour.h"

#include "foundation/kit/missing_target.h"

namespace com::qor::standards {

void FollowerBehaviour::Start() {
  engine::GameObject* followed = TargetOrStop(*this, follow, "follow");
  if (!followed) return;
  const engine::Vector3 own = transform().position(), target = followed->transform().position();
  zDistance = target.z - own.z;
  yDistance = own.y - target.y;
}

void FollowerBehaviour::LateUpdate() {
  engine::GameObject* followed = TargetOrStop(*this, follow, "follow");
  if (!followed) return;
  const engine::Vector3 own = transform().position(), target = followed->transform().position();

  float x = own.x;
  if (target.x > own.x + xDeadRadius) x = target.x - xDeadRadius;
  if (target.x < own.x - xDeadRadius) x = target.x + xDeadRadius;

  // The two height tests are not mirror images (the upper one adds yDistance to the followed
  // height, the lower one subtracts it from the follower's): kept as the kit has always moved.
  float y = own.y;
  if (target.y + yDistance > own.y + yDeadRadius) y = target.y - yDeadRadius + yDistance;
  if (target.y < own.y - yDistance - yDeadRadius) y = target.y + yDeadRadius + yDistance;

  transform().SetPosition({x, y, target.z - zDistance});
}

}  // namespace com::qor::standards
