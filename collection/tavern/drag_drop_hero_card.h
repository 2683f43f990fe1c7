#pragma once
// One card of the tavern's hero grid: a hero card the player drags onto the team (owned heroes
// only) or taps for the hero information panel. It tells the tavern when a drag starts; where
// the drag ends is the tavern's touch handling.

#include <functional>

#include "platform/engine/handle.h"
#include "platform/services/audio.h"
#include "platform/ui/drag_drop.h"

class HeroStats;

class DragDropHeroCard : public ui::DragDropItem {
 public:
  std::function<void(DragDropHeroCard&)> OnDragged;
  std::function<void(HeroStats&, bool showBuy)> OnShowDescription;
  services::AudioClipRef clickSound;  // set in the template

  int PlayerHeroIndex() const { return playerHeroIndex; }
  void SetPlayerHeroIndex(int index) { playerHeroIndex = index; }
  // For an owned hero the id is read from the owned heroes once and kept: a card keeps its hero
  // even when the owned list is re-read under it. -1 when neither is known (or the index names
  // no owned hero).
  int HeroID();
  void SetHeroID(int id) { heroID = id; }
  // The catalogue's definition of the card's hero, or null.
  HeroStats* GetHeroStats();
  bool CanShowBuy() const { return canShowBuy; }
  void SetCanShowBuy(bool value) { canShowBuy = value; }

  // The tap: the click sound and the description action.
  void ShowDescription();
  void OnClick() override { ShowDescription(); }

 protected:
  void OnDragDropStart() override;

 private:
  int heroID = -1;
  int playerHeroIndex = -1;
  bool canShowBuy = false;
};
