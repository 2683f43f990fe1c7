/*
 * Shows one action card of the player's collection on a tile. SetVisuals stores the card, and
 * UpdateVisuals looks up its copies and level, gives the progress to the base class and the level
 * to the face. CardVisual makes the face on demand, so a refresh, a click or an interaction toggle
 * can be what creates it. The collider is known only after Awake.
 */
#include "battle/widgets/action_card.h"

#include <string>

#include "battle/definitions/card_model.h"
#include "battle/widgets/action_card_visual.h"
#include "battle/widgets/widget_layering.h"
#include "data/local_game_data.h"
#include "platform/engine/log.h"

using Game::Backend::LocalGameData;
using Game::Backend::DataModels::CardData;

ActionCardVisual* ActionCard::CardVisual() {
  if (ActionCardVisual* face = _cardVisual.Get()) return face;
  engine::GameObject* container = cardContainer.Get();
  engine::GameObject* original = cardVisual.Get();
  if (!container || !original) {
    // If the container is there, the template must be what is missing; if both are missing, the
    // container is named.
    engine::Log::Error("ActionCard " + name() + ": the face cannot be made, the tile has no " +
                       (container ? "face template" : "card container"));
    return nullptr;
  }
  engine::GameObject& face = battle::AddChildAbove(*container, *original);
  _cardVisual = face.GetComponent<ActionCardVisual>();
  if (!_cardVisual) engine::Log::Error("ActionCard " + name() + ": the face template carries no ActionCardVisual");
  return _cardVisual.Get();
}

void ActionCard::SetVisuals(CardModel& cardModel) {
  CurrentCardModel = cardModel;
  UpdateVisuals(false);
}

void ActionCard::UpdateVisuals(bool isLevelUpdate) {
  CardModel* model = CurrentCardModel.Get();
  if (!model) {
    engine::Log::Error("ActionCard " + name() + ": no card to show");
    return;
  }
  const auto& deck = LocalGameData::DeckData();
  const int id = model->CardID();
  const CardData* owned = nullptr;
  // A card absent from the collection leaves `owned` null and counts as 0 copies.
  for (const CardData& card : deck.TotalCardsList())
    if (card.CardID() == id) {
      owned = &card;
      break;
    }
  const int amount = owned ? owned->CardAmount() : 0;
  const int curLevel = deck.GetCardLevelById(id);

  int curProgress = 0, nextProgress = 0;
  // With four kept copies, 4 owned show no progress and 5 do. True also means `owned` is set,
  // since a missing card has amount 0, so the branch uses it unchecked.
  const bool hasSpareCopies = amount > CardData::kKeptCopies;
  if (hasSpareCopies) {
    curProgress = owned->GetUpgradableCardAmount();
    // A requirement the balance tables cannot give (logged by the model) shows no progress.
    nextProgress = owned->RequiredAmount().value_or(0);
  }
  // Ownership is always passed as true, so the base also refreshes the level-up marker for a card
  // without spare copies; its 0 of 0 progress then hides the marker.
  BaseVisuals(model->rarity, curProgress, nextProgress, curLevel, true);

  if (ui::Sprite* icon = cardAmountIcon.Get()) icon->gameObject().SetActive(hasSpareCopies);
  if (ui::Sprite* border = borderSprite.Get()) border->SetColor(hasSpareCopies ? kCopiesBorder : kNoCopiesBorder);

  ActionCardVisual* face = CardVisual();
  if (!face) return;
  if (isLevelUpdate)
    face->UpdateLevel(curLevel);
  else
    face->SetVisuals(*model, false, curLevel);
}

void ActionCard::ToggleCardInteraction(bool colliderActive, bool iconActive) {
  if (ui::BoxCollider* collider = _boxCollider.Get()) collider->SetEnabled(colliderActive);
  if (ActionCardVisual* face = CardVisual())
    if (engine::GameObject* icon = face->InfoIcon()) icon->SetActive(iconActive);
}

void ActionCard::OnClick() {
  if (ActionCardVisual* face = CardVisual()) face->ShowInfoButton();
}

void ActionCard::Awake() { _boxCollider = GetComponent<ui::BoxCollider>(); }

void ActionCard::DeclareMethods(engine::MethodTable& m) { m.Add("OnClick", &ActionCard::OnClick); }
