#pragma once
// A blob shadow that grows as its caster moves away from it (and shrinks as it comes closer):
// its scale is the starting scale times 1 plus the change of distance times `multiplier`.

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace com::qor::trundlewick {

class BlobShadowBehaviour : public engine::Component {
 public:
  engine::Handle<engine::GameObject> target;
  float multiplier = 1;
  // Measured at the first frame.
  float defaultDistance = 0;
  float currentDistance = 0;
  engine::Vector3 defaultScale;

  void Start() override;
  void Update() override;
};

}  // namespace com::qor::trundlewick
