#pragma once
// What the tavern shows: the hero grid and its faction cards, the ornaments of the shown tab, the
// floating hero picture of a drag, the surfaces' highlights and information buttons, and the hero
// information panel.

#include <map>
#include <vector>

#include "battle/definitions/hero_stats.h"
#include "battle/widgets/hero_card.h"
#include "collection/tavern/drag_drop_hero_card.h"
#include "collection/tavern/drag_drop_hero_surface.h"
#include "collection/tavern/faction_card.h"
#include "collection/tavern/faction_description_handler.h"
#include "collection/tavern/tavern_element.h"
#include "foundation/faction.h"
#include "platform/engine/asset_ref.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/ui/grid.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/sprite.h"


class TavernView : public TavernElement {
 public:
  engine::AssetRef<engine::GameObject> dragDropCard;
  engine::AssetRef<engine::GameObject> heroCard;
  engine::AssetRef<engine::GameObject> factionCardTemplate;
  engine::Handle<engine::GameObject> heroFeedback;
  std::vector<engine::Handle<engine::GameObject>> surfaceHighlights;
  std::vector<engine::Handle<engine::GameObject>> surfaceInfoButtons;
  engine::Handle<ui::ScrollView> sView;
  engine::Handle<ui::Grid> svGrid;
  engine::Handle<FactionDescriptionHandler> factionDescription;
  std::vector<engine::Handle<ui::Sprite>> ornamentsSprites;
  engine::Handle<engine::GameObject> panelInfo;
  engine::Handle<engine::GameObject> heroContainer;
  // Computed once per visit from the scroll view's height.
  int newHeight = 0;

  engine::GameObject* HeroFeedback() const { return heroFeedback.Get(); }
  engine::GameObject* PanelInfo() const { return panelInfo.Get(); }
  engine::Transform* GridTransform() const { return svGrid ? &svGrid->transform() : nullptr; }
  const std::vector<engine::Handle<FactionCard>>& FactionCards() const { return factionCards; }

  void CreateFactionsCard();
  // An owned hero's card takes its owned-hero index; one not owned, its hero id.
  DragDropHeroCard* CreateCard(int heroIndex, int id, bool isOwned);
  void ResizeItems();
  void UpdateOrnaments(Faction faction);
  void ShowHeroFeedback(bool activate, engine::Vector3 position, int heroID);
  void CardSelectedFeedback(bool isSelected, DragDropHeroCard& card);
  // With `hideAll` every highlight goes; otherwise only the surface's own (its first child) shows.
  void ShowHighlightedSurface(engine::Transform* surface, bool hideAll);
  void OnShowDescription(HeroStats& stats, bool showBuy);
  HeroCard* CheckIfCardInstatiated(HeroStats& stats);
  // After a purchase: the grid is emptied and rebuilt once the team is saved, on the bought
  // hero's tab (`faction`).
  void ConfirmPurchase(Faction faction);
  void UpdateHeroesCards(Faction faction);
  void UpdateAllHeroCards();
  void HideInfoButtons();

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  std::map<int, engine::Handle<engine::GameObject>> heroesCardsPool;
  std::vector<engine::Handle<FactionCard>> factionCards;
  std::vector<engine::Handle<HeroCard>> _heroCardsList;
  engine::EventId m_improveId = 0;
  std::vector<std::pair<engine::Handle<DragDropHeroSurface>, engine::EventId>> m_hideIds;
};
