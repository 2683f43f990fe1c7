#pragma once
// One cycle of a spawner: a window of time, counted from the spawner's start, in which copies of
// one template are spawned around the spawner at an interval; a cycle without a template marks
// the start of a wave instead, telling the spawner's object "NewWave" once. A horde shortens the
// interval for a while. (The name's spelling is the kit's own.)

#include <string_view>

#include "platform/engine/asset_ref.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace com::qor::standards {

class SpawnCicle {
 public:
  // `spawnTemplate` null makes the cycle a wave marker.
  SpawnCicle(engine::GameObject& parent, float startTime, float endTime, float rate, engine::GameObject* spawnTemplate);

  // One frame of the cycle: at most one copy, placed at random in the box of half-extent
  // `spawnRadius` around the parent, facing `lookAt` when given and turned by up to
  // `randomAngle` degrees about its own x and y axes. A cycle whose template or parent was
  // destroyed stops, with a logged warning.
  void Spawn(float deltaTime, engine::Vector3 spawnRadius, engine::Transform* lookAt, float randomAngle);
  // Spawns every `rate` seconds for `periodTime` seconds, then at the initial interval again.
  void Horde(float periodTime, float rate);
  // Ends the cycle now; what stopped it says why in the log.
  void Stop() { active = false; }

  bool Active() const { return active; }
  float SpawnCounter() const { return spawnCounter; }
  engine::GameObject* Template() const { return spawnTemplate.Get(); }
  float Rate() const { return rate; }
  float StartTime() const { return startTime; }
  float EndTime() const { return endTime; }

 private:
  void StopWithWarning(std::string_view why);
  void SpawnCopy(engine::GameObject& parentObject, engine::GameObject& original, engine::Vector3 spawnRadius,
                 engine::Transform* lookAt, float randomAngle);

  float startTime;
  float endTime;
  // "template" in the kit; a held reference, so an unload of unused templates cannot free it.
  engine::AssetRef<engine::GameObject> spawnTemplate;
  // Whether a template was given: one destroyed since must not turn the cycle into a wave marker.
  bool hasTemplate;
  float rate;
  float initialRate;
  float time = 0;
  float spawnTimer = 0;
  float hordeTimer = 0;
  engine::Handle<engine::GameObject> parent;
  float spawnCounter = 0;
  bool waveSignal = false;
  bool active = true;
};

}  // namespace com::qor::standards
