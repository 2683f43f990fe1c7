#include "shell/news/mill.h"

#include "platform/engine/world.h"
#include "platform/ui/ui.h"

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
  auto& mill = ui::Tools::AddChild(parent, "Mill");
  mill.transform().localPosition = position;
  auto& tower = ui::Tools::AddWidget<ui::Sprite>(mill, "Tower", 120, 180);
  tower.SetSpriteName("mill_tower");
  tower.transform().localPosition = {0, -60, 0};
  auto& sails = ui::Tools::AddWidget<ui::Sprite>(mill, "Sails", 200, 200);
  sails.SetSpriteName("mill_sails");
  sails.depth = tower.depth + 1;
  sails.transform().localPosition = {0, 30, 0};
  sails.gameObject().AddComponent<Mill>().millSpeed = kMillSpeed;
  return mill;
}

}  // namespace shell
