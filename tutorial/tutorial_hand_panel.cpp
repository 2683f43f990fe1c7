#include "tutorial/tutorial_hand_panel.h"

#include "platform/engine/engine.h"
#include "platform/ui/panel.h"
#include "platform/ui/sprite.h"
#include "platform/ui/tools.h"
#include "platform/ui/tweener.h"
#include "tutorial/tutorial_controller.h"

namespace {

// Above the popups' panels: the hand points into dialogs too.
constexpr int kHandPanelDepth = 200;

void BuildHandPanel(engine::GameObject& root) {
  root.AddComponent<ui::Panel>().depth = kHandPanelDepth;
  auto& hand = ui::Tools::AddWidget<ui::Sprite>(root, "Hand", 96, 96);
  hand.SetSpriteName("tutorial_hand");
  // The rocking is switched on by each step that wants it.
  auto& rocking = hand.gameObject().AddComponent<ui::TweenRotation>();
  rocking.from = {0, 0, -12};
  rocking.to = {0, 0, 12};
  rocking.duration = 0.6f;
  rocking.style = ui::Tweener::Style::PingPong;
  rocking.method = ui::Tweener::Method::EaseInOut;
  rocking.SetEnabled(false);
}

}  // namespace

void RegisterTutorialHandPanelTemplate() {
  engine::Resources::Register(TutorialController::kHandPanelTemplate, BuildHandPanel);
}
