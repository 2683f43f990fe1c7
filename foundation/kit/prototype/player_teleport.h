#pragma once
// The prototype character's move onto a new ground tile. Teleport creates a tile from `ground` one
// step in the direction given, destroys the tile left and slides the new one, with the character
// on it, into the middle of the world in half a second; input is off meanwhile and a second
// teleport does nothing.

#include "foundation/kit/prototype/teleport_trigger.h"
#include "platform/engine/asset_ref.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace com::qor::standards {

class PlayerTeleport : public engine::Component {
 public:
  // The template of a ground tile.
  engine::AssetRef<engine::GameObject> ground;
  bool canTeleport = true;

  // Without a tile template to create (none set, or destroyed) the teleport stops there with a
  // warning: the current tile stays, and the character on it keeps its input.
  void Teleport(TeleportTrigger::Direction dir, engine::GameObject* currentGround);
  engine::Routine CreateGround(engine::Vector3 pos);

  // How far the new tile lies from the one left.
  static engine::Vector3 Offset(TeleportTrigger::Direction dir);

 private:
  void SetTeleporting(bool teleporting);
};

}  // namespace com::qor::standards
