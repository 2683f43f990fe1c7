#pragma once
// The tavern's input and flow: the screen's start, the touch handling beside the drag item's
// start (places, swaps, returns), the faction tabs, the faction plates and leaving.

#include <array>
#include <vector>

#include "collection/tavern/drag_drop_hero_card.h"
#include "collection/tavern/drag_drop_hero_surface.h"
#include "collection/tavern/faction_plate.h"
#include "collection/tavern/tavern_element.h"
#include "foundation/faction.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/ui/button.h"
#include "platform/ui/event_delegate.h"
#include "platform/ui/panel.h"
#include "platform/ui/toggle.h"


class TavernController : public TavernElement {
 public:
  // Raised after two surfaces exchanged their heroes.
  ui::LocalEvent<> onHeroesSwap;
  std::array<engine::Handle<DragDropHeroSurface>, 6> surfaces;
  std::array<engine::Handle<ui::Toggle>, 6> tabs;  // by Faction value
  std::vector<engine::Handle<ui::Panel>> surfacesPanel;
  std::vector<engine::Handle<FactionPlate>> factionPlates;  // plate 0 is the selected one
  Faction currentFaction = Faction::NEUTRAL;
  engine::Handle<DragDropHeroSurface> curSurface;
  engine::Handle<DragDropHeroCard> curSelectedCard;

  const std::array<engine::Handle<DragDropHeroSurface>, 6>& Surfaces() const { return surfaces; }

  void PopulateHeroesTeam();
  void PopulateHeroesCards(Faction faction);
  void ToggleTabs(Faction tabIndex);
  void SetChangedTab(Faction tab);
  void OnCardDragged(DragDropHeroCard& senderCard);
  void ResetReferences();
  void PlaceHeroOnTeam(DragDropHeroCard& senderCard, DragDropHeroSurface& newSurface);
  void ReturnCardToGrid(DragDropHeroSurface& surface);
  void SwapSurfaceRefs(DragDropHeroSurface& curSurface, DragDropHeroSurface& oldSurface);
  bool CheckIfTeamIsFull() const;
  void CalculateFaction();
  void OnClickFaction(FactionPlate& factionPlate);
  void ExitCheck();
  void SaveData();

  void Start() override;
  void Update() override;

 private:
  engine::Routine StartRoutine();
  void OnInputDown();
  void OnHolding();
  void OnInputUp();
  bool PanelInfoShown() const;
};
