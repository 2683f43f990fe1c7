/*
 * Narrows what enters a tile's edge down to the player and passes its PlayerTeleport the direction
 * and the tile to leave.
 */
#include "foundation/kit/prototype/teleport_trigger.h"

#include "foundation/kit/prototype/player_teleport.h"
#include "platform/engine/log.h"

namespace com::qor::standards {

void TeleportTrigger::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().tag != "Player") return;
  auto* teleport = other.GetComponent<PlayerTeleport>();
  if (!teleport) {
    engine::Log::Warning("TeleportTrigger '" + name() + "': the player '" + other.name() +
                         "' has no PlayerTeleport; it stays where it is");
    return;
  }
  // The trigger sits on a child object of the tile.
  teleport->Teleport(dir, gameObject().parent());
}

}  // namespace com::qor::standards
