/*
 * StartEffect places the object, starts the optional move, sound and shake, and then the wait that
 * ends in DestroyThis. The grid index picks one entry from each pair of positions.
 */
#include "battle/effects/visual_effect.h"

#include "battle/effects/battle_sounds.h"
#include "foundation/ui_utils/perlin_shake.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/tween/tween.h"

void VisualEffect::StartEffect(int teamID) {
  if (teamID != 0 && teamID != 1) {
    engine::Log::Error("VisualEffect " + name() + ": grid index " + std::to_string(teamID) +
                       " is neither 0 (local) nor 1 (opponent); shown as the local grid's");
    teamID = 0;
  }
  const auto i = static_cast<std::size_t>(teamID);
  if (hasShakeScreen && !shakeAtEnd) Shake();
  if (isLocalStartPosition)
    transform().localPosition = startPosition[i];
  else
    transform().SetPosition(startPosition[i]);
  // Begun after the start position is set, so the move runs from there.
  if (tweenToEnd) {
    tween::Options move;
    move.time = tweenDuration;
    move.isLocal = isLocalEndPosition;
    tween::Tween::MoveTo(gameObject(), EndPosition[i], move);
  }
  if (!sfx.empty()) battle::PlayBattleSound(sfx, 1.f);
  StartCoroutine(DestroyLater());
}

void VisualEffect::DestroyThis() {
  // The late shake belongs to the removal itself, so calling DestroyThis before the time is up
  // still plays it.
  if (hasShakeScreen && shakeAtEnd) Shake();
  engine::Object::Destroy(&gameObject());
}

void VisualEffect::Shake() {
  // Without a shake instance the effect simply goes on unshaken.
  if (auto* shake = PerlinShake::instance()) shake->PlayShake(shakeDuration, shakeSpeed, shakeMagnitude);
}

engine::Routine VisualEffect::DestroyLater() {
  co_await engine::WaitForSeconds(timeToDestroy);
  DestroyThis();
}
