#pragma once
// A flip-book for a texture laid out as `rows` x `columns` cells, read row by row from the top
// left, at `fps` cells a second; the last row may lack `missingFrames` cells. Build() makes the
// clip (stepped keys on the material's texture offset) and makes it the object's default clip
// under the name "Animation"; it needs the object's renderer, with a shared material, and its
// Animation.

#include "platform/engine/legacy_animation.h"
#include "platform/engine/object.h"

namespace com::qor::standards {

class SpriteSheet : public engine::Component {
 public:
  float fps = 12;
  int rows = 3;
  int columns = 3;
  int missingFrames = 0;
  engine::WrapMode wrapMode = engine::WrapMode::Loop;

  // Logs an error and changes nothing when a piece is missing or the layout has no cells.
  void Build();

  static void DeclareMethods(engine::MethodTable& methods);
};

}  // namespace com::qor::standards
