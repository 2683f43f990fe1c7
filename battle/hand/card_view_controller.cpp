/*
 * Carries one card from the hand to its effect. Setup, run once by whichever entry point comes
 * first, finds the parts on the same object and listens to the model and, for a human's card, to
 * the end of the chain. A drag then lists and lights the targets, the release passes the checks of
 * OnCardUsed, and DoAction reserves the cost, tells the deck and starts the chain. The chain's end
 * comes back as FadeCard, which turns the reserve into a payment. m_setUp and m_fading keep setup
 * and payment from running twice, and m_played turns away further drops.
 */
#include "battle/hand/card_view_controller.h"

#include <string>

#include "battle/actions/action_equipment.h"
#include "battle/actions/action_handler.h"
#include "battle/definitions/card_model.h"
#include "battle/effects/battle_effects_handler.h"
#include "battle/grid/slot.h"
#include "battle/grid/target_manager.h"
#include "battle/heroes/hero_model.h"
#include "battle/meter/action_points_handler.h"
#include "battle/widgets/action_card_visual.h"
#include "foundation/ui_utils/ui_utils.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/collider.h"
#include "platform/ui/label.h"
#include "platform/ui/pointer.h"
#include "platform/ui/tweener.h"

namespace {

constexpr float kReturnSeconds = 0.2f;
constexpr float kFadeSeconds = 0.4f;
constexpr float kFadeScale = 1.6f;

// An empty slot and a slot without a hero count as not alive, so callers may pass null.
bool Alive(const Slot* slot) {
  const HeroModel* hero = slot ? slot->heroModel() : nullptr;
  return hero && !hero->isDead();
}

}  // namespace

void CardViewController::Start() {
  Setup();
  ui::DragDropItem::Start();
}

void CardViewController::Setup() {
  // The flag is set before the work, so a card without a model logs its error once and later calls
  // return at once.
  if (m_setUp) return;
  m_setUp = true;
  // A true value set on the template stays.
  if (GetComponent<ActionEquipment>()) isEquipmentCard = true;
  model = GetComponent<CardModel>();
  CardModel* card = model.Get();
  if (!card) {
    engine::Log::Error("The card '" + name() + "' has no card model beside its controller; it cannot be played");
    return;
  }
  // The listeners hold a handle instead of the bare pointer and do nothing once the controller is
  // gone.
  engine::Handle<CardViewController> self(this);
  card->OnApCostChanged.Add([self] { if (auto* c = self.Get()) c->OnAPChanged(); }, this);

  engine::GameObject* face = card->CardVisual();
  if (!face) face = faceTemplate.Get();
  if (face) {
    engine::GameObject& copy = engine::Object::Instantiate(*face, &transform());
    goVisual = copy.handle();
    if (auto* visual = copy.GetComponent<ActionCardVisual>()) visual->SetVisuals(*card, true, 0);
    cardVisualSprite = copy.GetComponent<ui::Sprite>();
  } else {
    engine::Log::Error("The card " + std::to_string(card->CardID()) + " has no face template; it shows nothing");
  }
  // The same event has two listeners: the earlier one weighs the tint again, this one rewrites the
  // number on the face built above.
  card->OnApCostChanged.Add([self] { if (auto* c = self.Get()) c->APCostChanged(); }, this);

  actionHandler = GetComponent<ActionHandler>();
  apHandler = ActionPointsHandler::instance();

  myWidget = GetComponent<ui::Widget>();
  if (ui::Widget* widget = myWidget.Get()) {
    engine::GameObject* parent = gameObject().parent();
    if (const ui::Widget* slot = parent ? parent->GetComponent<ui::Widget>() : nullptr)
      widget->SetDimensions(slot->width(), slot->height());
  }

  // The computer's cards get neither the fade nor the cost tint; FadeCard refuses them as well.
  if (card->isHuman) {
    if (ActionHandler* chain = actionHandler.Get())
      chain->OnActionOver.Add([self] { if (auto* c = self.Get()) c->FadeCard(); }, this);
    if (ActionPointsHandler* meter = apHandler.Get()) CheckAPCost(meter->currentAPValue);
  }

  // A copy made outside a battle (a screen showing the card) has no effects to get ready.
  if (engine::Object::FindObjectOfType<BattleEffectsHandler>())
    for (const auto& effect : card->visualEffects)
      if (engine::GameObject* e = effect.Get()) BattleEffectsHandler::PreloadEffect(e->name());
}

void CardViewController::OnDestroy() {
  // A card that goes before it pays (the battle ends under it) gives back what it held.
  if (ActionPointsHandler* meter = apHandler.Get()) {
    // The amount is 0 for a card that reserved nothing or has already paid, so nothing is given
    // back twice.
    meter->ReleaseAP(m_reserved);
    // The deck manager added this listener when it dealt the card, with the controller as its key.
    meter->OnAPGained.RemoveAll(this);
  }
  m_reserved = 0;
}

// ---- tint and cost ------------------------------------------------------------------------------

void CardViewController::CheckAPCost(int apValue) {
  const CardModel* card = model.Get();
  if (!card) return;
  const ActionPointsHandler* meter = apHandler.Get();
  int points = 0;
  // A value passed in is the meter's raw figure, so the reserve is taken off here: 5 points with 2
  // held back leave 3, and a card costing 4 greys. A negative value reads the available points,
  // cut to whole ones: 3.7 counts as 3.
  if (apValue < 0)
    points = meter ? engine::Mathf::FloorToInt(meter->AvailableAP()) : 0;
  else
    points = apValue - (meter ? meter->ReservedAP() : 0);
  Tint(points < card->apCost());
}

void CardViewController::OnAPChanged() { CheckAPCost(-1); }

void CardViewController::Tint(bool grey) {
  // Colours do not pass down the face's tree: the root sprite and every sprite under it take the
  // tint, so the whole face greys.
  if (engine::GameObject* face = goVisual.Get())
    Util::UIUtils::SetSpritesColor(*face, grey ? Util::UIUtils::kGrayColor : engine::Color{1, 1, 1, 1});
}

void CardViewController::APCostChanged() {
  const CardModel* card = model.Get();
  engine::GameObject* face = goVisual.Get();
  ActionCardVisual* visual = face ? face->GetComponent<ActionCardVisual>() : nullptr;
  ui::Label* label = visual ? visual->ManaLabel() : nullptr;
  if (!card || !label) return;
  label->SetText(std::to_string(card->apCost()));
  // Back at its default the cost keeps the colour of its last change.
  if (card->apCost() > card->defaultApCost) label->SetColor(kRaisedCostColor);
  else if (card->apCost() < card->defaultApCost) label->SetColor(kLoweredCostColor);
}

// ---- the drag -----------------------------------------------------------------------------------

void CardViewController::OnDragDropStart() {
  Setup();
  // The list must be filled before the lights go on, because HighlightSlots reads it.
  SetPossibleTargets();
  HighlightSlots(true);
  if (CardModel* card = model.Get()) card->OnClicked.Raise(card, this);
  ui::DragDropItem::OnDragDropStart();
}

void CardViewController::OnDragDropRelease(engine::GameObject* surface) {
  ui::DragDropItem::OnDragDropRelease(surface);
  // Released over nothing is a refused play like any other: back to the slot, lights off.
  if (surface)
    OnCardUsed(surface);
  else
    ReturnToHand();
}

void CardViewController::SetPossibleTargets() {
  CardModel* card = model.Get();
  if (!card) return;
  card->possibleTargets.clear();
  // The computer's cards see the board from the other side.
  const bool isEnemyHero = (card->teamTarget == TeamType::ENEMY) != !card->isHuman;
  for (Slot* slot : TargetManager::GetTargets(card->targetType, isEnemyHero, 0, false, isUserHuman)) {
    // The selection was asked to keep dead heroes, so a targetable card drops them here, along
    // with heroes that take no equipment when the card is equipment. Other card types keep the
    // whole selection.
    if (card->cardType == CardType::TARGETABLE) {
      if (!Alive(slot)) continue;
      if (isEquipmentCard && slot->heroModel()->cannotBeEquiped()) continue;
    }
    card->possibleTargets.emplace_back(slot);
  }
}

void CardViewController::HighlightSlots(bool enable) {
  const CardModel* card = model.Get();
  if (enable) {
    if (!card) return;
    for (const auto& target : card->possibleTargets)
      if (auto* slot = dynamic_cast<Slot*>(target.Get()); Alive(slot)) slot->ShowCardFeedback(card->negativeHighlight, true);
    return;
  }
  // Switching off ignores the target list and clears both kinds of highlight on both teams, so it
  // also works when the list is empty or has changed since the lights went on.
  for (const auto& grid : {TargetManager::GetAllies(), TargetManager::GetEnemies()})
    for (Slot* slot : grid) {
      if (!slot) continue;
      slot->ShowCardFeedback(false, false);
      slot->ShowCardFeedback(true, false);
    }
}

void CardViewController::OnCardUsed(engine::GameObject* surface) {
  Setup();
  CardModel* card = model.Get();
  // A card already played is not sent back to the hand: its chain is running and its place may
  // hold the next card.
  if (!card || m_played) return;
  ActionPointsHandler* meter = apHandler.Get();
  // The fraction counts for nothing here too: 3.7 points do not pay a cost of 4, which agrees with
  // the grey tint.
  if (!meter || meter->AvailableAP() < static_cast<float>(card->apCost())) {
    if (meter) meter->FlashNotEnoughAP();
    ReturnToHand();
    return;
  }
  ActionHandler* chain = actionHandler.Get();
  if (!chain || chain->actions.empty()) {
    // Content whose actions failed to load: the card stays in the hand rather than vanish for
    // nothing.
    engine::Log::Error("The card " + std::to_string(card->CardID()) + " has no actions to play; it stays in the hand");
    ReturnToHand();
    return;
  }
  // The surface may be a child of the slot, so the search goes up through its parents. An instant
  // card must land on a slot as well, but which one makes no difference.
  Slot* slot = surface ? surface->GetComponentInParent<Slot>() : nullptr;
  if (!slot) {
    ReturnToHand();
    return;
  }
  if (card->cardType == CardType::INSTANT) {
    DoAction(nullptr);
    return;
  }
  // Asked again at the drop, since a hero listed when the drag began may have died before the
  // release.
  if (!Alive(slot)) {
    ReturnToHand();
    return;
  }
  // A card for both teams takes any living slot; the others need a slot from the list made by
  // SetPossibleTargets.
  if (card->teamTarget != TeamType::ALL) {
    bool listed = false;
    for (const auto& target : card->possibleTargets) listed = listed || target.Get() == slot;
    if (!listed) {
      ReturnToHand();
      return;
    }
  }
  DoAction(slot);
}

void CardViewController::ReturnToHand() {
  HighlightSlots(false);
  ui::TweenPosition::Begin(gameObject(), kReturnSeconds, engine::Vector3{0, 0, 0});
}

void CardViewController::SetInteractive(bool on) {
  interactable = on;
  // The true argument takes in inactive children, so a part of the face shown later does not bring
  // back a live collider.
  for (auto* collider : gameObject().GetComponentsInChildren<ui::BoxCollider>(true)) collider->SetEnabled(on);
}

// ---- the play -----------------------------------------------------------------------------------

void CardViewController::DoAction(Slot* slot) {
  Setup();
  CardModel* card = model.Get();
  if (!card) return;
  // Out of the hand now: a second drag of the same card while its actions run would play it
  // again and free the slot of the card dealt after it.
  m_played = true;
  SetInteractive(false);
  if (card->isHuman) {
    // Reserved before OnCardUsed is raised, because the deck manager weighs the rest of the hand
    // against the meter inside that event. The amount is kept, so the release gives back the same
    // number even if the card's cost changes meanwhile.
    if (ActionPointsHandler* meter = apHandler.Get()) {
      m_reserved = card->apCost();
      meter->ReserveAP(m_reserved);
    }
  }
  engine::Handle<Slot> target(slot);
  if (!card->OnCardUsed.Empty()) {
    // The card leaves its slot, keeping its place on screen, before the event is raised: the deck
    // manager may deal the next card into that slot during the call.
    engine::Transform* handSlot = transform().parent();
    transform().SetParent(handSlot ? handSlot->parent() : nullptr, true);
    card->OnCardUsed.Raise(card->CardID(), card->SlotIndex());
  }
  if (ActionHandler* chain = actionHandler.Get()) {
    chain->isHuman = card->isHuman;
    chain->StartAction(card->isHuman, target.Get());
  } else {
    engine::Log::Error("The card " + std::to_string(card->CardID()) + " has no action chain to start");
  }
  ShowCardVisualEffect(target.Get());
}

void CardViewController::ShowCardVisualEffect(Slot* slot) {
  const CardModel* card = model.Get();
  if (!card) return;
  // Without a slot the effect goes to index 0 of side 1 for an ally card, and of side 2 for any
  // other team target.
  const int side = slot ? slot->teamID : (card->teamTarget == TeamType::ALLY ? 1 : 2);
  const int index = slot ? slot->SlotID : 0;
  for (const auto& effect : card->visualEffects)
    if (engine::GameObject* e = effect.Get()) BattleEffectsHandler::SendEffect(e->name(), side, index);
}

void CardViewController::FadeCard() {
  const CardModel* card = model.Get();
  // The chain may report its end more than once; the flag lets the card pay a single time.
  if (!card || !card->isHuman || m_fading) return;
  m_fading = true;
  StartCoroutine("FadeCardAndDestroy", FadeCardAndDestroy());
}

engine::Routine CardViewController::FadeCardAndDestroy() {
  HighlightSlots(false);
  const CardModel* card = model.Get();
  // The reserve is lifted before the cost is taken, or it would count twice. With 8 points and a
  // cost of 3, 5 were free during the play; the release makes it 8 and the payment 5 again.
  // Clearing m_reserved leaves OnDestroy nothing to release.
  if (ActionPointsHandler* meter = apHandler.Get()) {
    meter->ReleaseAP(m_reserved);
    m_reserved = 0;
    meter->AddAP(-(card ? card->apCost() : 0));
  }
  tween::Tween::ScaleTo(gameObject(), transform().localScale * kFadeScale, kFadeSeconds);
  if (myWidget) ui::TweenAlpha::Begin(gameObject(), kFadeSeconds, 0.f);
  if (card && card->PersistentEffect) {
    // Its actions live on this object and go on; the card itself is done.
    SetInteractive(false);
    co_return;
  }
  // The wait matches the length of both tweens, so the object goes when they are through.
  co_await engine::WaitForSeconds(kFadeSeconds);
  engine::Object::Destroy(&gameObject());
}

// ---- entry points the templates may bind ---------------------------------------------------------

void CardViewController::OnInputUp(engine::Vector2 pos) {
  // A hit passes the same checks as a dropped card; a miss changes nothing.
  if (engine::GameObject* hit = ui::Camera::Raycast(pos)) OnCardUsed(hit);
}

void CardViewController::OnInstantCardUsed() { DoAction(nullptr); }
