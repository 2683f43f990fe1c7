#include "shell/news/mill.h"

#include "platform/engine/world.h"
#include "platform/ui/ui.h"
#include "shell/heading/layout_parts.h"

namespace shell {

namespace {
// A sail's turn takes half a minute, calm enough to sit behind the hub's buttons; negative, so
// the sails turn clockwise as seen on the screen.
constexpr float kMillSpeed = -12.f;
}  // namespace

void Mill::Start() { StartCoroutine("Turn", Turn()); }

engine::Routine Mill::Turn() {
  while (true) {
    transform().localEulerAngles.z += millSpeed * engine::Time::deltaTime();
    co_await wait;
  }
}

engine::GameObject& BuildMill(engine::GameObject& parent, engine::Vector3 position) {
  auto& mill = layout::Child(parent, "Mill", position);
  auto& tower = layout::AddSprite(mill, "Tower", "mill_tower", 120, 180, {0, -60, 0});
  auto& sails = layout::AddSprite(mill, "Sails", "mill_sails", 200, 200, {0, 30, 0}, tower.depth + 1);
  sails.gameObject().AddComponent<Mill>().millSpeed = kMillSpeed;
  return mill;
}

}  // namespace shell
