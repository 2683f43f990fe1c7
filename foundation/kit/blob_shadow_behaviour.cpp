/*
 * Records a starting distance and scale in Start, which Update then uses to rescale the shadow
 * every frame.
 */
#include "foundation/kit/blob_shadow_behaviour.h"

#include "foundation/kit/missing_target.h"

namespace com::qor::trundlewick {

namespace {
float DistanceBetween(engine::GameObject& a, engine::GameObject& b) {
  return (a.transform().position() - b.transform().position()).Magnitude();
}
}  // namespace

void BlobShadowBehaviour::Start() {
  engine::GameObject* caster = standards::TargetOrStop(*this, target, "target");
  if (!caster) return;
  defaultDistance = DistanceBetween(*caster, gameObject());
  defaultScale = transform().localScale;
}

void BlobShadowBehaviour::Update() {
  engine::GameObject* caster = standards::TargetOrStop(*this, target, "target");
  if (!caster) return;
  currentDistance = DistanceBetween(*caster, gameObject());
  // Works from the starting scale, so changes never accumulate: with multiplier 1, going from
  // distance 2 to 3 gives (3 - 2) * 1 + 1, twice the size.
  transform().localScale = defaultScale * ((currentDistance - defaultDistance) * multiplier + 1);
}

}  // namespace com::qor::trundlewick
