#include "battle/widgets/action_card_visual.h"

#include "battle/definitions/card_model.h"

engine::GameObject* ActionCardVisual::InfoIcon() const {
  auto* b = btnInfo.Get();
  return b ? &b->gameObject() : nullptr;
}
CardModel* ActionCardVisual::Card() const { return m_card.Get(); }
void ActionCardVisual::SetVisuals(CardModel&, bool, int) {}
void ActionCardVisual::UpdateLevel(int) {}
void ActionCardVisual::AnchorToParent(bool) {}
void ActionCardVisual::CheckCardParticles() {}
void ActionCardVisual::ChangeParticlesSortingOrder(int) {}
void ActionCardVisual::DeactivateRankVisuals() {}
void ActionCardVisual::ShowInfoButton() {}
void ActionCardVisual::ShowDescription() {}
void ActionCardVisual::Start() {}
