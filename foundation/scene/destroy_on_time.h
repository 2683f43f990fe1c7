#pragma once
// A timed end for effect objects: each time the object is enabled it plays its particles and,
// `TimeToDestroy` seconds of game time later, destroys the object or (with `onlyDisable`) stops
// the particles, lets them fade for `delayToStopParticle` seconds and deactivates it, so a pooled
// effect replays its particles and its timer each time it is enabled again.

#include "platform/engine/animation.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

class DestroyOnTime : public engine::Component {
 public:
  float TimeToDestroy = 0;
  bool onlyDisable = true;
  engine::Handle<engine::ParticleSystem> particles;
  float delayToStopParticle = 0;

  // Starts the same timer on demand (an animation event or a control may bind it); it runs beside
  // one already running.
  void BeginDestroySelf();

  static void DeclareMethods(engine::MethodTable& m) { m.Add("BeginDestroySelf", &DestroyOnTime::BeginDestroySelf); }

  void OnEnable() override;

 private:
  engine::Routine DestroySelf();
};
