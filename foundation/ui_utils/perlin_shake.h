#pragma once
// The camera shake of battle effects: the camera's local x and y follow smooth noise at full
// strength for the first half of the shake and fade out over the second half.
//
// Overlapping shakes: a shake started while another runs takes over from it, but the camera's rest
// position stays the one it had before the first of them began, and that is where the last shake
// puts it back. (Remembering the displaced position at each new start would leave the camera off
// centre for good after two quick hits.) A shake cut short by the component's deactivation also
// puts the camera back.

#include "platform/engine/display.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

class PerlinShake : public engine::Component {
 public:
  float duration = 0.5f;
  float speed = 1.f;
  float magnitude = 0.1f;
  engine::Handle<engine::Camera> m_camera;
  bool test = false;  // read by nothing

  // The shake component created last in this world.
  static PerlinShake* instance();

  void PlayShake(float newDuration, float newSpeed, float newMagnitude);
  bool isShaking() const { return m_routine.IsRunning(); }

  void Awake() override;
  void OnDisable() override;

 private:
  engine::Routine Shake();
  void Restore();

  engine::RoutineHandle m_routine;
  engine::Vector3 m_rest;
  bool m_holdingRest = false;  // m_rest is the position a shake must restore
};
