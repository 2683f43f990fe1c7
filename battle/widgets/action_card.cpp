#include "battle/widgets/action_card.h"

#include "battle/definitions/card_model.h"
#include "battle/widgets/action_card_visual.h"

ActionCardVisual* ActionCard::CardVisual() { return _cardVisual.Get(); }
void ActionCard::SetVisuals(CardModel&) {}
void ActionCard::UpdateVisuals(bool) {}
void ActionCard::ToggleCardInteraction(bool, bool) {}
void ActionCard::OnClick() {}
void ActionCard::Awake() {}
void ActionCard::DeclareMethods(engine::MethodTable&) {}
