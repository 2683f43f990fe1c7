/*
 * Moves the character by sliding a new ground tile in under it. Teleport locks out further
 * teleports and input, starts CreateGround and destroys the old ground. The routine places the
 * tile at the offset, attaches the character, tweens the tile to the origin and then lifts both
 * locks.
 */
#include "foundation/kit/prototype/player_teleport.h"

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/tween/tween.h"

namespace com::qor::standards {

using engine::Vector3;

Vector3 PlayerTeleport::Offset(TeleportTrigger::Direction dir) {
  switch (dir) {
    case TeleportTrigger::Direction::Up: return {0, 0, 4.5f};
    case TeleportTrigger::Direction::Right: return {4.5f, 0, 0};
    case TeleportTrigger::Direction::Down: return {0, 0, -4.5f};
    case TeleportTrigger::Direction::Left: return {-4.5f, 0, 0};
  }
  // A value outside the four directions gives no offset.
  return {};
}

void PlayerTeleport::SetTeleporting(bool teleporting) {
  // PlayerInput hears "Teleporting" with whether input may go on.
  gameObject().BroadcastMessage("Teleporting", {!teleporting}, true);
}

void PlayerTeleport::Teleport(TeleportTrigger::Direction dir, engine::GameObject* currentGround) {
  if (!canTeleport) return;
  if (!ground.Get()) {
    engine::Log::Warning("PlayerTeleport on '" + name() + "': the ground template is missing; the teleport stops");
    return;
  }
  // Cleared before the routine starts, so a second trigger during the slide is ignored.
  canTeleport = false;
  SetTeleporting(true);
  StartCoroutine("CreateGround", CreateGround(Offset(dir)));
  if (currentGround) engine::Object::Destroy(currentGround);
}

engine::Routine PlayerTeleport::CreateGround(Vector3 pos) {
  engine::GameObject* original = ground.Get();
  if (!original) {
    // Checked by Teleport; the template can only have gone within this very call.
    engine::Log::Warning("PlayerTeleport on '" + name() + "': the ground template is missing; the teleport stops");
    canTeleport = true;
    SetTeleporting(false);
    co_return;
  }
  engine::GameObject& tile = engine::Object::Instantiate(*original);
  tile.transform().localPosition = pos;
  tile.transform().localEulerAngles = Vector3::Zero();
  transform().SetParent(&tile.transform(), true);
  // The character sits on the side it came from: for Right, 4.5 * -0.3 puts it at local x -1.35,
  // and the tile carries it along.
  transform().localPosition = pos * -0.3f;
  tween::Tween::MoveTo(tile, Vector3::Zero(), 0.5f, "easeInQuad");
  // The wait equals the tween's duration, so change both together or control returns before or
  // after the slide ends.
  co_await engine::WaitForSeconds(0.5f);
  canTeleport = true;
  SetTeleporting(false);
}

}  // namespace com::qor::standards
