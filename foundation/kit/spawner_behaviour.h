#pragma once
// A timed spawner for wave-based scenes: its cycles (pairs of `spawnTimes`, one interval of
// `spawnRates` and one entry of `templates` each) run from the spawner's start in scaled time,
// spawning copies under the spawner's object; a cycle without a template starts a new wave, which
// plays the wave text's default clip and tells the object named "GameController" "NewWave".
// The spawner is active until every cycle has ended.
//
// A cycle with a missing interval or template entry, or a time without its pair, is not built
// (with a logged error); a spawner whose point to follow was destroyed stops every cycle, with a
// logged warning, rather than turning copies towards nothing.

#include <memory>
#include <vector>

#include "foundation/kit/spawn_cicle.h"
#include "platform/engine/asset_ref.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"

namespace com::qor::standards {

class SpawnerBehaviour : public engine::Component {
 public:
  SpawnerBehaviour() = default;
  // A copy starts afresh: its cycles are built when it first runs.
  SpawnerBehaviour(const SpawnerBehaviour& other);

  std::vector<float> spawnTimes;
  std::vector<float> spawnRates;
  // Null entries make wave markers.
  std::vector<engine::AssetRef<engine::GameObject>> templates;
  engine::Vector3 spawnRadius;
  engine::Handle<engine::GameObject> pointToFollow;
  float randomAngle = 0;
  engine::Handle<engine::GameObject> newWaveText;
  std::vector<std::unique_ptr<SpawnCicle>> cicles;
  int activeCicles = 0;
  bool isActive = true;
  float dieTimer = 3;

  float TotalTime() const { return totalTime; }
  void SetTotalTime(float value) { totalTime = value; }

  // A horde on every cycle whose template is `spawnTemplate`.
  void BoostSpawn(engine::GameObject* spawnTemplate, float timeAmount, float newRate);
  void NewWave();
  void EndCicle(SpawnCicle* cicle);
  void Pause();
  void Resume();

  void Start() override;
  void Update() override;

  static void DeclareMethods(engine::MethodTable& m) {
    m.Add("NewWave", &SpawnerBehaviour::NewWave);
    m.Add("Pause", &SpawnerBehaviour::Pause);
    m.Add("Resume", &SpawnerBehaviour::Resume);
  }

 private:
  float totalTime = 0;
  bool m_followLost = false;
  // Set while NewWave tells "GameController": a spawner that sits on that object would hear its
  // own message again.
  bool m_announcing = false;
};

}  // namespace com::qor::standards
