/*
 * Builds a tile around one card widget and keeps its size, copy count and badges. Awake caches the
 * tile's own components, and InitCard then adds the card widget, anchors it to the tile and gives
 * it the card's visuals. Taps arrive at OnClickSelf, which passes the tile and its card to the
 * callback given to InitCard. The active state of the amount object doubles as the answer to
 * CanShowUse, so ShowAmount also decides whether the use action is offered.
 */
#include "collection/deck/deck_card.h"

#include <cstdio>

#include "battle/definitions/card_model.h"
#include "battle/widgets/action_card.h"
#include "battle/widgets/action_card_visual.h"
#include "foundation/services/audio/sound_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/tools.h"

void DeckCard::Awake() {
  ThisBoxCollider = GetComponent<ui::BoxCollider>();
  ThisAnimator = GetComponent<engine::Animator>();
  mWidget = GetComponent<ui::Widget>();
}

void DeckCard::SetCardID(int id) {
  _cardID = id;
  char name[32];
  std::snprintf(name, sizeof name, "DeckCard%02d", id);
  gameObject().SetName(name);
}

bool DeckCard::CanShowUse() const {
  const engine::GameObject* amount = amountObj.Get();
  return amount && amount->activeSelf();
}

std::string DeckCard::AmountText() const {
  const ui::Label* label = amountLabel.Get();
  return label ? label->text() : std::string();
}

// Id, size and callback are set before the card widget is made, so a failure further down leaves a
// tile that has its id but no finished card. Without a template or an ActionCard,
// CurrentActionCard stays null and OnClickSelf never calls the callback.
void DeckCard::InitCard(int id, int width, int height, std::function<void(DeckCard&, ActionCard&)> callback,
                        const VolumeNames& cardsVolume) {
  SetCardID(id);
  if (ui::Widget* widget = mWidget.Get()) widget->SetDimensions(width, height);
  OnClickedCard = std::move(callback);
  cardsVolumeSpriteNames = cardsVolume;

  engine::GameObject* original = cardWidgetTemplate.Get();
  if (!original) {
    engine::Log::Error("DeckCard " + name() + ": the tile has no card widget template");
    return;
  }
  engine::GameObject& card = ui::Tools::AddChild(gameObject(), *original);
  // Dragging on the card scrolls the collection.
  card.AddComponent<ui::DragScrollView>();
  if (auto* cardWidget = card.GetComponent<ui::Widget>()) {
    // The anchors are set to update on enable, which is why SetWidgetSize asks for an update
    // itself after a resize. The card's depth is one above the tile's, so it draws over the frame.
    cardWidget->updateAnchors = ui::Widget::AnchorUpdate::OnEnable;
    cardWidget->SetAnchor(&gameObject(), 0, 0, 0, 0, 1, 0, 1, 0);
    cardWidget->depth = mWidget ? mWidget->depth + 1 : cardWidget->depth;
  }
  CurrentActionCard = card.GetComponent<ActionCard>();
  ActionCard* actionCard = CurrentActionCard.Get();
  if (!actionCard) {
    engine::Log::Error("DeckCard " + name() + ": the card widget template carries no ActionCard");
    return;
  }
  CardModel* model = FindCardModel(id);
  if (!model) {
    engine::Log::Error("DeckCard " + name() + ": the catalogue has no card " + std::to_string(id));
    return;
  }
  actionCard->SetVisuals(*model);
  // Taps go to the tile, not to the card or its information button.
  actionCard->ToggleCardInteraction(false, false);
}

void DeckCard::OnClickSelf() {
  if (clickSound)
    if (auto* sound = SoundManager::Instance()) sound->PlaySound(clickSound, 2.f);
  // The first tap takes the new-card badge away, whether or not a callback is set.
  if (engine::GameObject* badge = newText.Get(); badge && badge->activeSelf()) badge->SetActive(false);
  if (OnClickedCard)
    if (ActionCard* card = CurrentActionCard.Get()) OnClickedCard(*this, *card);
}

// The tile is resized before the card's anchors are updated, because the card takes its size from
// the tile.
void DeckCard::SetWidgetSize(engine::GameObject* parent) {
  if (parent)
    if (const auto* parentWidget = parent->GetComponent<ui::Widget>())
      if (ui::Widget* widget = mWidget.Get()) widget->SetDimensions(parentWidget->width(), parentWidget->height());
  if (ActionCard* card = CurrentActionCard.Get()) {
    if (auto* cardWidget = card->GetComponent<ui::Widget>()) cardWidget->UpdateAnchors();
    if (ActionCardVisual* face = card->CardVisual()) face->AnchorToParent(false);
  }
}

void DeckCard::ShowAmount(bool active) {
  if (engine::GameObject* amount = amountObj.Get()) amount->SetActive(active);
  if (ui::Sprite* badge = cardsPackSprite.Get()) badge->gameObject().SetActive(active);
}

void DeckCard::UpdateAmount(int amount) {
  if (ui::Label* label = amountLabel.Get()) label->SetText(std::to_string(amount));
  ui::Sprite* badge = cardsPackSprite.Get();
  if (!badge) return;
  // The names start at 2 copies, so 3 copies use index 1. One copy, or 5 and more (5 - 2 = 3 is
  // past the last index), hides the badge, while the label still shows the number.
  const bool stacked = amount > 1 && amount - 2 < static_cast<int>(cardsVolumeSpriteNames.size());
  badge->gameObject().SetActive(stacked);
  if (stacked) badge->SetSpriteName(cardsVolumeSpriteNames[static_cast<std::size_t>(amount - 2)]);
}
