#pragma once
// The mark an attack leaves on each target ("Effects/hit_*"). The attack instantiates it at the
// target's position; when that happens outside the interface (at a scene root) the mark moves
// under the first interface root, keeping its place, so it draws in interface pixels like the
// board. It removes itself after its lifetime of game time.

#include "platform/engine/object.h"
#include "platform/engine/routine.h"

class HitVisual : public engine::Component {
 public:
  float timeToDestroy = 0.4f;

  void Start() override;

 private:
  engine::Routine DestroyLater();
};
