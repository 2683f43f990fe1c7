#pragma once
// The motion of one procedural shape of an effect or a hit mark (there is no art): from the
// moment it is enabled it grows or shrinks, may fly off by an offset, and fades, all within its
// lifetime, on the game's clock.

#include "platform/engine/math.h"
#include "platform/engine/object.h"

class ShapeBurst : public engine::Component {
 public:
  float duration = 0.5f;
  float startScale = 0.5f;
  float endScale = 1.2f;
  // Added to the local position by the end; zero stays in place.
  engine::Vector3 travel;
  bool fade = true;

  void OnEnable() override;
};
