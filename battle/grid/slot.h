#pragma once
// One cell of a team grid: its index and team, the hero standing on it and its column partners,
// the hero's life and attack bars, the equipment icon, the highlights of card play and swaps, and
// the swap gesture with the automatic swaps that keep a living hero in front of every column.

#include <string>
#include <vector>

#include "platform/engine/animation.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/ui/sprite.h"

class ActionPointsHandler;
class HeroController;
class HeroModel;

class Slot : public engine::Component {
 public:
  // Raised after the hero on this slot has died (its death animation has ended).
  engine::Event<> onSlotHeroDead;
  int SlotID = 0;  // 0-2 front row, 3-5 back row
  int teamID = 1;  // 1 the local team, 2 the opposing one
  engine::Handle<Slot> frontSlot, backSlot;  // the column partners
  engine::Handle<HeroController> heroController;
  // A hero arriving on this slot by a swap, taken over by SwapDone.
  engine::Handle<HeroController> heroToSwap;
  engine::Handle<engine::GameObject> mouseOverEffect, swapFeedback, cardFeedback, negativeCardFeedback;
  // The two bar styles: straight and circular.
  std::vector<engine::Handle<ui::Sprite>> attackUI, attackUICircle;
  engine::Handle<engine::GameObject> attackCanvas;
  std::vector<engine::Handle<ui::Sprite>> lifeUI, lifeUICircle;
  engine::Handle<ui::Sprite> equipment, equipmentVisual;
  engine::Handle<engine::Animator> equipmentAnimator;
  // The slot belongs to the local team and takes part in the swap gesture.
  bool isMine = false;
  // The slots the computer opponent may swap the hero standing here to.
  std::vector<int> possibleSwipeID;
  engine::Handle<ActionPointsHandler> apHandler;
  std::vector<engine::Handle<ui::Sprite>> currentAttackUI, currentLifeUI;
  bool m_gameEnded = false;

  // The standing hero's model, or null.
  HeroModel* heroModel() const;
  // The slot this one faces: its frontSlot as the scene set it; without one, the opposing grid's
  // front-row slot of the same column, across the middle.
  Slot* FacedSlot() const;

  // ---- bars and highlights
  void UpdateLifeBar();
  void UpdateAttackBar(float value);
  void DisableLifeBar();
  void EnableDisableAttackBar(bool shouldEnable);
  void ShowCardFeedback(bool isNegativeFeedback, bool active);
  void ActivateMouseOverEffect(bool toEnable);
  void ToggleSwapFeedback(bool isEnabled);
  void ShowEquipment(const std::string& sprite, bool animate);
  void HideEquipment();
  void EndGame();

  // ---- the swap gesture (bound to the slot's pointer events) and the automatic swaps
  void MouseOver();
  void Press();
  void OnMouseOut(engine::GameObject* dragged);
  // OnMouseOut for bindings by name, which carry no object.
  void MouseOut() { OnMouseOut(nullptr); }
  void Release();
  // Called by the hero view when a swap's move onto this slot ends.
  void SwapDone();
  // Called by the hero view when the death animation of this slot's hero ends.
  void HeroDead();

  void Awake() override;
  void Start() override;

  static void DeclareMethods(engine::MethodTable& m);

 private:
  engine::Routine EmptyFrontSwap(engine::Handle<Slot> slot);
};
