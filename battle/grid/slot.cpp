#include "battle/grid/slot.h"

#include "battle/heroes/hero_controller.h"
#include "battle/heroes/hero_model.h"

HeroModel* Slot::heroModel() const {
  auto* c = heroController.Get();
  return c ? c->heroModel.Get() : nullptr;
}
void Slot::UpdateLifeBar() {}
void Slot::UpdateAttackBar(float) {}
void Slot::DisableLifeBar() {}
void Slot::EnableDisableAttackBar(bool) {}
void Slot::ShowCardFeedback(bool, bool) {}
void Slot::ActivateMouseOverEffect(bool) {}
void Slot::ToggleSwapFeedback(bool) {}
void Slot::ShowEquipment(const std::string&, bool) {}
void Slot::HideEquipment() {}
void Slot::EndGame() {}
void Slot::MouseOver() {}
void Slot::Press() {}
void Slot::OnMouseOut(engine::GameObject*) {}
void Slot::Release() {}
void Slot::SwapDone() {}
void Slot::HeroDead() {}
void Slot::Awake() {}
void Slot::Start() {}
void Slot::DeclareMethods(engine::MethodTable&) {}
engine::Routine Slot::EmptyFrontSwap(engine::Handle<Slot>) { co_return; }
