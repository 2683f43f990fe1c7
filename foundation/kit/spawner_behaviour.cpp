/*
 * Builds one SpawnCicle for each usable pair of spawn times in Start, then drives them from Update
 * with the frame time and the followed object's transform. NewWave plays the wave text's animation
 * and passes the message on to the controller object. Start has to run before Update, because
 * Update compares the ended cycles with the count that Start stored.
 */
#include "foundation/kit/spawner_behaviour.h"

#include <string>

#include "platform/engine/legacy_animation.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace com::qor::standards {

// The cycles, their count and the two private flags are left at their defaults: the cycles are
// held by unique_ptr and belong to the source's own object.
SpawnerBehaviour::SpawnerBehaviour(const SpawnerBehaviour& other)
    : engine::Component(other),
      spawnTimes(other.spawnTimes),
      spawnRates(other.spawnRates),
      templates(other.templates),
      spawnRadius(other.spawnRadius),
      pointToFollow(other.pointToFollow),
      randomAngle(other.randomAngle),
      newWaveText(other.newWaveText),
      isActive(other.isActive),
      dieTimer(other.dieTimer),
      totalTime(other.totalTime) {}

void SpawnerBehaviour::Start() {
  const std::size_t times = spawnTimes.size();
  if (times % 2 != 0)
    engine::Log::Error("SpawnerBehaviour on '" + name() + "': the last of its " + std::to_string(times) +
                       " spawn times has no end; that cycle is not built");
  cicles.clear();
  cicles.reserve((times + 1) / 2);
  // Only complete pairs are visited: with 5 times, j takes 0 and 1 (indices 0 to 3) and the fifth
  // time is left out.
  for (std::size_t j = 0; 2 * j + 1 < times; ++j) {
    if (j >= spawnRates.size() || j >= templates.size()) {
      engine::Log::Error("SpawnerBehaviour on '" + name() + "': cycle " + std::to_string(j) +
                         " has no spawn rate or template entry; it and the later ones are not built");
      // Later indices would run past the same list too, so nothing after this one could be built.
      break;
    }
    const float start = spawnTimes[2 * j], end = spawnTimes[2 * j + 1];
    cicles.push_back(std::make_unique<SpawnCicle>(gameObject(), start, end, spawnRates[j], templates[j].Get()));
    // The total only grows here, so a larger value set beforehand stays.
    if (end > totalTime) totalTime = end;
  }
  // This is the number built, not the number still running; Update does not lower it.
  activeCicles = static_cast<int>(cicles.size());
}

void SpawnerBehaviour::Update() {
  const float dt = engine::Time::deltaTime();
  engine::Transform* lookAt = nullptr;
  if (engine::GameObject* target = pointToFollow.Get()) {
    lookAt = &target->transform();
  } else if (pointToFollow.assigned() && !m_followLost) {
    // A handle that was never assigned does not get here; its cycles run on with a null lookAt.
    // The flag keeps the warning to one, and stopping before the loop below means no copy spawns
    // without its target.
    m_followLost = true;
    engine::Log::Warning("SpawnerBehaviour on '" + name() + "': the point to follow was destroyed; the spawner stops");
    for (auto& cicle : cicles) cicle->Stop();
  }
  // A cycle that ends inside its own Spawn is counted from the next frame on. With no cycles
  // built, 0 >= 0 makes the spawner inactive on its first Update.
  int ended = 0;
  for (auto& cicle : cicles) {
    if (cicle->Active())
      cicle->Spawn(dt, spawnRadius, lookAt, randomAngle);
    else
      ++ended;
  }
  if (ended >= activeCicles)
    isActive = false;
  else if (isActive)
    return;
  if (!isActive) {
    dieTimer -= dt;
    // What an expired spawner does is left open; it only marks itself inactive again.
    if (dieTimer <= 0) isActive = false;
  }
}

void SpawnerBehaviour::BoostSpawn(engine::GameObject* spawnTemplate, float timeAmount, float newRate) {
  // Matching is by pointer, so a null argument selects the cycles whose Template() is null, wave
  // markers included.
  for (auto& cicle : cicles)
    if (cicle->Template() == spawnTemplate) cicle->Horde(timeAmount, newRate);
}

void SpawnerBehaviour::NewWave() {
  if (m_announcing) return;
  if (engine::GameObject* text = newWaveText.Get()) {
    // A missing text or animation is only logged; the controller is still told about the wave.
    if (auto* animation = text->GetComponent<engine::Animation>())
      animation->Play();
    else
      engine::Log::Warning("SpawnerBehaviour on '" + name() + "': the wave text has no animation to play");
  } else {
    engine::Log::Warning("SpawnerBehaviour on '" + name() + "': no wave text to animate");
  }
  engine::GameObject* controller = engine::GameObject::Find("GameController");
  if (!controller) {
    engine::Log::Error("SpawnerBehaviour on '" + name() + "': no object named GameController hears the new wave");
    return;
  }
  // The destructor clears the flag however the scope is left, so a later wave is not swallowed by
  // the guard at the top.
  struct Announcing {
    bool& flag;
    explicit Announcing(bool& f) : flag(f) { flag = true; }
    ~Announcing() { flag = false; }
  } announcing(m_announcing);
  controller->SendMessage("NewWave", {}, true);
}

void SpawnerBehaviour::EndCicle(SpawnCicle*) {}
void SpawnerBehaviour::Pause() {}
void SpawnerBehaviour::Resume() {}

}  // namespace com::qor::standards
