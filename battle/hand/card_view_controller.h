#pragma once
// A card in battle, beside its model and its chain of actions: builds the card's face, greys it
// while the meter cannot pay it, shows its cost against its default, and runs the play: drag from
// the hand, the possible targets lit, release over a slot, the cost and target checked, the chain
// started. The card pays when its chain has ended, then fades and goes.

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
  engine::Handle<CardModel> model;
  bool isUserHuman = true;
  engine::Handle<ui::Widget> myWidget;
  engine::Handle<ui::Sprite> cardVisualSprite;
  engine::Handle<ActionPointsHandler> apHandler;
  engine::Handle<ActionHandler> actionHandler;
  engine::Handle<engine::GameObject> goVisual;
  bool isEquipmentCard = false;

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

  void Start() override;

 protected:
  void OnDragDropStart() override;
  void OnDragDropRelease(engine::GameObject* surface) override;

 private:
  engine::Routine FadeCardAndDestroy();
};
