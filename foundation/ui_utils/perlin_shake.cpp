/*
 * Displaces the camera frame by frame in a coroutine and puts it back at the end. PlayShake
 * records the rest position and restarts the routine, Shake moves the camera, and Restore runs
 * from the routine's normal end or from OnDisable.
 */
#include "foundation/ui_utils/perlin_shake.h"

#include "foundation/ui_utils/ui_utils.h"
#include "platform/engine/world.h"

namespace {
struct InstanceTag;
engine::Handle<PerlinShake>& Instance() { return engine::WorldStatic<engine::Handle<PerlinShake>, InstanceTag>::Get(); }
}  // namespace

PerlinShake* PerlinShake::instance() { return Instance().Get(); }

void PerlinShake::Awake() { Instance() = this; }

void PerlinShake::PlayShake(float newDuration, float newSpeed, float newMagnitude) {
  duration = newDuration;
  speed = newSpeed;
  magnitude = newMagnitude;
  engine::Camera* camera = m_camera.Get();
  if (camera && !m_holdingRest) {
    m_rest = camera->transform().localPosition;
    m_holdingRest = true;
  }
  StopCoroutine(m_routine);
  m_routine = StartCoroutine(Shake());
}

engine::Routine PerlinShake::Shake() {
  float elapsed = 0;
  const float start = engine::Random::Range(-1000.f, 1000.f);
  // A duration of 0 or less skips the loop, so the division by it is not reached.
  while (elapsed < duration) {
    elapsed += engine::Time::deltaTime();
    const float progress = elapsed / duration;
    // At progress 0.75 the damper is 1 - (1.5 - 1) = 0.5. The last frame may overshoot progress 1,
    // and the clamp then holds the damper at 0.
    const float damper = 1.f - engine::Mathf::Clamp(2.f * progress - 1.f, 0.f, 1.f);
    const float a = start + speed * progress;
    float x = 2.f * Util::Noise::GetNoise(a, 0, 0) - 1.f;
    float y = 2.f * Util::Noise::GetNoise(0, a, 0) - 1.f;
    x *= magnitude * damper;
    y *= magnitude * damper;
    if (engine::Camera* camera = m_camera.Get()) camera->transform().localPosition = {x, y, m_rest.z};
    co_await engine::NextFrame{};
  }
  Restore();
}

void PerlinShake::Restore() {
  if (!m_holdingRest) return;
  if (engine::Camera* camera = m_camera.Get()) camera->transform().localPosition = m_rest;
  m_holdingRest = false;
}

void PerlinShake::OnDisable() { Restore(); }
