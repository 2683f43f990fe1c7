/*
 * Start settles the parent before it starts the countdown, and the countdown removes the whole
 * game object, not just this component.
 */
#include "battle/effects/hit_visual.h"

#include "platform/engine/world.h"
#include "platform/ui/root.h"

void HitVisual::Start() {
  if (!ui::Root::Find(gameObject())) {
    const auto roots = ui::Root::list();
    if (!roots.empty()) {
      transform().SetParent(&roots.front()->transform(), /*worldPositionStays=*/true);
      // Set after the move, so the mark takes the root's scale.
      transform().localScale = engine::Vector3::One();
    }
  }
  StartCoroutine(DestroyLater());
}

engine::Routine HitVisual::DestroyLater() {
  co_await engine::WaitForSeconds(timeToDestroy);
  engine::Object::Destroy(&gameObject());
}
