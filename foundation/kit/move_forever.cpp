/*
 * Measures the limit once in Start, then each Update steps by speed times frame time: speed 2 over
 * 0.5 s moves 1 unit.
 */
#include "foundation/kit/move_forever.h"

#include "foundation/kit/missing_target.h"
#include "platform/engine/world.h"

namespace com::qor::standards {

void MoveForever::Start() {
  engine::Camera* camera = TargetOrStop(*this, cam, "cam");
  if (!camera) return;
  // A camera that moves or zooms later leaves this limit unchanged.
  worldWidth = camera->ViewportToWorldPoint({1, 1, 1}).x;
}

void MoveForever::Update() {
  auto& t = transform();
  t.localPosition.x += speed * engine::Time::deltaTime();
  if (t.position().x <= worldWidth) return;
  engine::GameObject* spawn = TargetOrStop(*this, spawnPos, "spawnPos");
  if (!spawn) return;
  t.localPosition.x = spawn->transform().localPosition.x;
}

}  // namespace com::qor::standards
