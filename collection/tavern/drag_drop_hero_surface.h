#pragma once
// One place of the hero team: the picture of the hero placed there and its information button.
// A surface that empties keeps the index of the hero it last held; only a full surface's index
// names a team hero.

#include <functional>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/button.h"
#include "platform/ui/event_delegate.h"
#include "platform/ui/pointer.h"

class HeroStats;

class DragDropHeroSurface : public engine::Component, public ui::PointerHandler {
 public:
  std::function<void(HeroStats&, bool showBuy)> OnShowDescription;
  // Raised on a tap and a swap; the tavern hides every surface's information button then.
  ui::LocalEvent<> onHideInfoButton;
  engine::Handle<engine::GameObject> heroVisual;
  engine::Handle<ui::Button> btnInfo;
  int PlayerHeroIndex = -1;

  engine::GameObject* HeroVisual() const { return heroVisual.Get(); }
  ui::Button* ButtonInfo() const { return btnInfo.Get(); }
  bool IsFull() const { return mIsFull; }
  // Emptying hides the picture and the information button.
  void SetIsFull(bool full);
  // The id of the hero on the surface, read from the owned heroes each time; -1 for an empty
  // surface or an index that names no owned hero.
  int HeroID() const;
  HeroStats* GetHeroStats() const;

  // The surface becomes full with the owned hero at `heroIndex`.
  void CreateHeroVisual(int heroIndex);
  // The two surfaces exchange pictures, hero indexes and full flags.
  void Swap(DragDropHeroSurface& other);
  void ShowDescription();

  void Start() override;
  void OnClick() override;

 private:
  bool mIsFull = false;
};
