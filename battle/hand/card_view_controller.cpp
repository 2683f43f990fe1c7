#include "battle/hand/card_view_controller.h"

#include "battle/definitions/card_model.h"
#include "battle/grid/slot.h"

void CardViewController::CheckAPCost(int) {}
void CardViewController::OnAPChanged() {}
void CardViewController::APCostChanged() {}
void CardViewController::SetPossibleTargets() {}
void CardViewController::HighlightSlots(bool) {}
void CardViewController::OnCardUsed(engine::GameObject*) {}
void CardViewController::ReturnToHand() {}
void CardViewController::DoAction(Slot*) {}
void CardViewController::ShowCardVisualEffect(Slot*) {}
void CardViewController::FadeCard() {}
void CardViewController::OnInputUp(engine::Vector2) {}
void CardViewController::OnInstantCardUsed() {}
void CardViewController::Start() {}
void CardViewController::OnDragDropStart() { ui::DragDropItem::OnDragDropStart(); }
void CardViewController::OnDragDropRelease(engine::GameObject* surface) { ui::DragDropItem::OnDragDropRelease(surface); }
engine::Routine CardViewController::FadeCardAndDestroy() { co_return; }
