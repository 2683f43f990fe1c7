/*
 * Ends an effect's object after a wait, through one coroutine that both OnEnable and
 * BeginDestroySelf start.
 */
#include "foundation/scene/destroy_on_time.h"

#include "platform/engine/world.h"

void DestroyOnTime::OnEnable() {
  if (auto* p = particles.Get()) p->Play();
  StartCoroutine(DestroySelf());
}

void DestroyOnTime::BeginDestroySelf() { StartCoroutine(DestroySelf()); }

engine::Routine DestroyOnTime::DestroySelf() {
  co_await engine::WaitForSeconds(TimeToDestroy);
  if (!onlyDisable) {
    engine::Object::Destroy(&gameObject());
    co_return;
  }
  // Without particles there is nothing to fade, so the object is deactivated with no second wait.
  if (auto* p = particles.Get()) {
    p->Stop();
    co_await engine::WaitForSeconds(delayToStopParticle);
  }
  gameObject().SetActive(false);
}
