#include "foundation/kit/spawn_cicle.h"

#include <cmath>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace com::qor::standards {

namespace {

// The engine's vector equality is approximate: within 1e-5 of each other.
bool ApproximatelyZero(engine::Vector3 v) { return v.x * v.x + v.y * v.y + v.z * v.z < 1e-10f; }

// The Euler angles of `first` followed by a turn of `own` about the object's own axes (z, x,
// then y, as every rotation of the engine): the columns of the composed rotation give its angles
// back.
engine::Vector3 TurnAboutOwnAxes(engine::Vector3 first, engine::Vector3 own) {
  constexpr float kDeg = 180.f / 3.14159265358979f;
  auto turn = [&](engine::Vector3 axis) { return engine::RotateByEuler(first, engine::RotateByEuler(own, axis)); };
  const engine::Vector3 right = turn({1, 0, 0}), up = turn({0, 1, 0}), forward = turn({0, 0, 1});
  const float sinX = engine::Mathf::Clamp(-forward.y, -1.f, 1.f);
  engine::Vector3 e;
  e.x = std::asin(sinX) * kDeg;
  if (std::abs(sinX) < 0.9999f) {
    e.y = std::atan2(forward.x, forward.z) * kDeg;
    e.z = std::atan2(right.y, up.y) * kDeg;
  } else {
    // Looking straight up or down: the turn about y and the roll are one; all of it goes to y.
    e.y = std::atan2(-right.z, right.x) * kDeg;
    e.z = 0;
  }
  return e;
}

std::string Seconds(float s) {
  std::string text = std::to_string(s);
  text.erase(text.find_last_not_of('0') + 1);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

SpawnCicle::SpawnCicle(engine::GameObject& parentObject, float start, float end, float interval,
                       engine::GameObject* original)
    : startTime(start),
      endTime(end),
      spawnTemplate(original),
      hasTemplate(original != nullptr),
      rate(interval),
      initialRate(interval),
      parent(&parentObject) {}

void SpawnCicle::StopWithWarning(std::string_view why) {
  if (!active) return;
  active = false;
  engine::Log::Warning("SpawnCicle from " + Seconds(startTime) + " s to " + Seconds(endTime) + " s stops: " +
                       std::string(why));
}

void SpawnCicle::Spawn(float deltaTime, engine::Vector3 spawnRadius, engine::Transform* lookAt, float randomAngle) {
  if (!active) return;
  engine::GameObject* parentObject = parent.Get();
  if (!parentObject) {
    StopWithWarning("its spawner's object was destroyed");
    return;
  }
  time += deltaTime;
  if (hordeTimer > 0) {
    hordeTimer -= deltaTime;
    if (hordeTimer <= 0) {
      hordeTimer = 0;
      rate = initialRate;
    }
  }
  if (startTime <= time && time <= endTime) {
    if (hasTemplate) {
      spawnTimer += deltaTime;
      if (spawnTimer >= rate) {
        engine::GameObject* original = spawnTemplate.Get();
        if (!original) {
          StopWithWarning("its template was destroyed");
          return;
        }
        SpawnCopy(*parentObject, *original, spawnRadius, lookAt, randomAngle);
        spawnTimer = 0;
        spawnCounter += 1;
      }
    } else if (!waveSignal) {
      waveSignal = true;
      parentObject->SendMessage("NewWave", {}, true);
    }
  }
  if (time >= endTime) active = false;
}

void SpawnCicle::SpawnCopy(engine::GameObject& parentObject, engine::GameObject& original, engine::Vector3 spawnRadius,
                           engine::Transform* lookAt, float randomAngle) {
  engine::GameObject& copy = engine::Object::Instantiate(original);
  engine::Vector3 position = parentObject.transform().position();
  if (!ApproximatelyZero(spawnRadius)) {
    // Drawn one after the other, x first, so a seeded run places its copies the same way.
    const float x = engine::Random::Range(-spawnRadius.x, spawnRadius.x);
    const float y = engine::Random::Range(-spawnRadius.y, spawnRadius.y);
    const float z = engine::Random::Range(-spawnRadius.z, spawnRadius.z);
    position = position + engine::Vector3{x, y, z};
  }
  copy.transform().SetPosition(position);
  copy.transform().SetParent(&parentObject.transform(), true);
  if (lookAt) copy.transform().LookAt(lookAt->position());
  if (randomAngle != 0) {
    const float aboutX = engine::Random::Range(-randomAngle, randomAngle);
    const float aboutY = engine::Random::Range(-randomAngle, randomAngle);
    copy.transform().localEulerAngles = TurnAboutOwnAxes(copy.transform().localEulerAngles, {aboutX, aboutY, 0});
  }
}

void SpawnCicle::Horde(float periodTime, float newRate) {
  hordeTimer = periodTime;
  rate = newRate;
}

}  // namespace com::qor::standards
