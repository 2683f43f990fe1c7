#pragma once
// A card in battle, beside its model and its chain of actions: builds the card's face, greys it
// while the meter cannot pay it, shows its cost against its default, and runs the play: drag from
// the hand, the possible targets lit, release over a slot, the cost and target checked, the chain
// started. The card pays when its chain has ended, then fades and goes.

#include "platform/engine/asset_ref.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/engine/math.h"
#include "platform/ui/drag_drop.h"
#include "platform/ui/sprite.h"
#include "platform/ui/widget.h"

class ActionHandler;
class ActionPointsHandler;
class CardModel;
class Slot;

class CardViewController : public ui::DragDropItem {
 public:
  // The colours of a cost above and below the card's default.
  static constexpr engine::Color kRaisedCostColor{0.95f, 0.22f, 0.18f, 1.f};
  static constexpr engine::Color kLoweredCostColor{0.25f, 0.55f, 1.f, 1.f};

  engine::Handle<CardModel> model;
  bool isUserHuman = true;
  engine::Handle<ui::Widget> myWidget;
  engine::Handle<ui::Sprite> cardVisualSprite;
  engine::Handle<ActionPointsHandler> apHandler;
  engine::Handle<ActionHandler> actionHandler;
  engine::Handle<engine::GameObject> goVisual;
  bool isEquipmentCard = false;
  // Keeps the face template loaded as long as the card's template is: the model names it by a
  // weak handle, which the periodic unload of unused templates would leave empty.
  engine::AssetRef<engine::GameObject> faceTemplate;

  // Tints for `apValue` whole points (-1: the meter's points). Points a played card holds back
  // do not count: a card is grey when a drop now would be refused.
  void CheckAPCost(int apValue);
  void OnAPChanged();
  void APCostChanged();
  void SetPossibleTargets();
  void HighlightSlots(bool enable);
  void OnCardUsed(engine::GameObject* surface);
  void ReturnToHand();
  // Plays the card on `slot`, or without a slot when it is null.
  void DoAction(Slot* slot);
  void ShowCardVisualEffect(Slot* slot);
  void FadeCard();
  void OnInputUp(engine::Vector2 pos);
  void OnInstantCardUsed();

  // Whether the card has been played (its chain started); a played card is not dragged again.
  bool played() const { return m_played; }

  void Start() override;
  void OnDestroy() override;

 protected:
  void OnDragDropStart() override;
  void OnDragDropRelease(engine::GameObject* surface) override;

 private:
  // The first-run steps; run at the engine's first run, or earlier when the card is played
  // before it (the faction skill plays its card as the match starts).
  void Setup();
  void Tint(bool grey);
  void SetInteractive(bool on);
  engine::Routine FadeCardAndDestroy();

  bool m_setUp = false;
  bool m_played = false;
  bool m_fading = false;
  // What this card holds back on the meter until it pays.
  int m_reserved = 0;
};
