#pragma once
// Slides its object to the right for ever: once past the right edge of what `cam` sees (one unit
// in front of it), the object jumps back to the x of `spawnPos`, keeping its y and z.

#include "platform/engine/display.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace com::qor::standards {

class MoveForever : public engine::Component {
 public:
  engine::Handle<engine::Camera> cam;
  float speed = 0;
  engine::Handle<engine::GameObject> spawnPos;
  // The world x of the right screen edge; measured at the first frame.
  float worldWidth = 0;

  void Start() override;
  void Update() override;
};

}  // namespace com::qor::standards
