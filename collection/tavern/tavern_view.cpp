/*
 * Fills the grid with faction and hero cards, shows the drag feedback and highlights, and opens
 * the hero information panel. The cards report back through callbacks set here: drags go to the
 * controller, description requests to OnShowDescription. After a purchase the hero cards are
 * destroyed, the model saves the team, and its callback has the controller fill the team and the
 * grid again. The callbacks capture handles, so a call that arrives after its target is gone does
 * nothing. HeroCards made here are kept in one list, so that an improvement can refresh them
 * together.
 */
#include "collection/tavern/tavern_view.h"

#include <cmath>
#include <string>

#include "battle/definitions/hero_stats.h"
#include "battle/widgets/hero_card.h"
#include "battle/widgets/hero_card_visual.h"
#include "collection/hero_info/hero_description_handler.h"
#include "collection/tavern/drag_drop_hero_card.h"
#include "collection/tavern/drag_drop_hero_surface.h"
#include "collection/tavern/faction_card.h"
#include "collection/tavern/faction_description_handler.h"
#include "collection/tavern/faction_table.h"
#include "collection/tavern/tavern_controller.h"
#include "collection/tavern/tavern_manager.h"
#include "collection/tavern/tavern_model.h"
#include "data/catalogue/cached_resources.h"
#include "data/local_game_data.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/panel.h"
#include "platform/ui/tools.h"
#include "platform/ui/widget.h"

using Game::Backend::LocalGameData;

namespace {

// Rounds to the nearest integer, halves to even.
int RoundHalfEven(float value) { return static_cast<int>(std::nearbyint(value)); }

// Both helpers pass null along, so callers need a single test whether the manager or its part is
// absent.
TavernModel* ModelOf(TavernManager* m) { return m ? m->model() : nullptr; }
TavernController* ControllerOf(TavernManager* m) { return m ? m->controller() : nullptr; }

}  // namespace

// Subscribes to the description panel and to each surface, and keeps the ids for OnDisable. The
// model's description and the controller's surfaces must be set by now, as they are not looked at
// again until the next enable.
void TavernView::OnEnable() {
  HeroDescriptionHandler* description = nullptr;
  if (auto* model = ModelOf(manager())) description = model->HeroDescription();
  auto self = engine::Handle<TavernView>(this);
  if (description) {
    description->OnConfirmPurchase = [self](Faction faction) {
      if (auto* v = self.Get()) v->ConfirmPurchase(faction);
    };
    m_improveId = description->onImprove.Add([self] {
      if (auto* v = self.Get()) v->UpdateAllHeroCards();
    });
  }
  m_hideIds.clear();
  if (auto* controller = ControllerOf(manager()))
    for (auto& s : controller->surfaces)
      if (auto* surface = s.Get())
        m_hideIds.emplace_back(s, surface->onHideInfoButton.Add([self] {
          if (auto* v = self.Get()) v->HideInfoButtons();
        }));
}

void TavernView::OnDisable() {
  if (auto* model = ModelOf(manager()))
    if (auto* description = model->HeroDescription()) description->onImprove.Remove(m_improveId);
  // Each id belongs to one surface's event, so it is stored with that surface's handle. Surfaces
  // already gone are skipped.
  for (auto& [s, id] : m_hideIds)
    if (auto* surface = s.Get()) surface->onHideInfoButton.Remove(id);
  m_hideIds.clear();
}

void TavernView::Start() { heroesCardsPool.clear(); }

// Adds one card per faction, named by its number so that it sorts ahead of the hero cards. These
// cards are not put in the model's heroesList, so ConfirmPurchase leaves them in place.
void TavernView::CreateFactionsCard() {
  engine::GameObject* original = factionCardTemplate.Get();
  engine::Transform* grid = GridTransform();
  if (!original || !grid) {
    engine::Log::Error("TavernView: no faction card template or grid");
    return;
  }
  for (int f = 0; f < tavern::kFactionCount; ++f) {
    engine::GameObject& go = engine::Object::Instantiate(*original, grid);
    go.SetName(std::to_string(f));
    auto* card = go.GetComponent<FactionCard>();
    if (!card) continue;
    card->SetVisuals(f);
    auto description = factionDescription;
    card->onShowDescription = [description](Faction faction) {
      if (auto* d = description.Get()) d->ShowDescription(faction);
    };
    factionCards.emplace_back(card);
  }
}

// An owned hero is identified by heroIndex, the player's index, and one not owned by id; the other
// argument is ignored. Returns null when the template, the grid or the card component is absent.
DragDropHeroCard* TavernView::CreateCard(int heroIndex, int id, bool isOwned) {
  engine::GameObject* original = dragDropCard.Get();
  engine::Transform* grid = GridTransform();
  if (!original || !grid) {
    engine::Log::Error("TavernView: no grid card template or grid");
    return nullptr;
  }
  engine::GameObject& go = engine::Object::Instantiate(*original, grid);
  auto* card = go.GetComponent<DragDropHeroCard>();
  if (!card) {
    engine::Object::Destroy(&go);
    return nullptr;
  }
  auto self = engine::Handle<TavernView>(this);
  card->OnShowDescription = [self](HeroStats& stats, bool showBuy) {
    if (auto* v = self.Get()) v->OnShowDescription(stats, showBuy);
  };
  card->SetCanShowBuy(!isOwned);
  std::string prefix;
  if (isOwned) {
    card->SetPlayerHeroIndex(heroIndex);
    auto controller = engine::Handle<TavernController>(ControllerOf(manager()));
    card->OnDragged = [controller](DragDropHeroCard& dragged) {
      if (auto* c = controller.Get()) c->OnCardDragged(dragged);
    };
    prefix = "a_Hero";
  } else {
    // A hero that is not owned gets no OnDragged callback and is not interactable, so it cannot be
    // dragged to the team.
    card->SetHeroID(id);
    card->interactable = false;
    prefix = "b_Hero";
  }
  // HeroID() is read back from the card, so this must follow the branch that sets the hero. An
  // owned hero with id 12 becomes "a_Hero12", an unowned one with id 7 "b_Hero7".
  go.SetName(prefix + std::to_string(card->HeroID()));
  if (engine::GameObject* tile = heroCard.Get()) {
    engine::GameObject& widget = ui::Tools::AddChild(go, *tile);
    if (auto* hc = widget.GetComponent<HeroCard>()) {
      if (HeroStats* stats = card->GetHeroStats()) hc->SetVisuals(*stats, isOwned);
      _heroCardsList.emplace_back(hc);
    }
  }
  // ConfirmPurchase destroys the cards through this list; one left out would remain beside its
  // replacement.
  if (auto* model = ModelOf(manager())) model->heroesList.emplace_back(go);
  return card;
}

void TavernView::ResizeItems() {
  ui::Grid* grid = svGrid.Get();
  if (!grid) return;
  // Zero means not measured yet, so the size is worked out once and then kept. A view height of
  // 300 gives cards 190 high; 190 * 0.62 is 117.8, rounded to 118, plus 50 makes cells 168 wide.
  if (newHeight == 0) {
    ui::ScrollView* view = sView.Get();
    ui::Panel* panel = view ? view->panel() : nullptr;
    const float height = panel ? panel->GetViewSize().y : 300.f;
    newHeight = RoundHalfEven(height - 110.f);
    grid->cellWidth = static_cast<float>(RoundHalfEven(static_cast<float>(newHeight) * 0.62f) + 50);
  }
  engine::Transform& t = grid->transform();
  for (int i = 0; i < t.childCount(); ++i)
    if (auto* w = t.GetChild(i).gameObject().GetComponent<ui::Widget>()) w->SetHeight(newHeight);
  // Heights are set before the grid lays the cards out, and the scroll position is reset last so
  // that it goes by the new layout.
  grid->Reposition();
  if (auto* view = sView.Get()) view->ResetPosition();
}

void TavernView::UpdateOrnaments(Faction faction) {
  const std::string name = "ornament_" + tavern::LowerName(faction);
  for (auto& s : ornamentsSprites) {
    ui::Sprite* sprite = s.Get();
    if (!sprite) continue;
    sprite->SetSpriteName(name);
    // Takes the height from the atlas, since ornaments may differ between factions. If the atlas
    // has no such sprite, the old height stays.
    if (const auto* atlas = sprite->GetAtlasSprite()) sprite->SetHeight(atlas->height);
  }
}

// Position and hero id matter only when activating; hiding ignores both. Hero 7 shows the sprite
// "hero7".
void TavernView::ShowHeroFeedback(bool activate, engine::Vector3 position, int heroID) {
  engine::GameObject* feedback = heroFeedback.Get();
  if (!feedback) return;
  feedback->SetActive(activate);
  if (!activate) return;
  feedback->transform().SetPosition(position);
  if (auto* sprite = feedback->GetComponentInChildren<ui::Sprite>(true))
    sprite->SetSpriteName("hero" + std::to_string(heroID));
}

void TavernView::CardSelectedFeedback(bool isSelected, DragDropHeroCard& card) {
  for (auto* sprite : card.gameObject().GetComponentsInChildren<ui::Sprite>(true))
    sprite->SetAlpha(isSelected ? 0.5f : 1.f);
}

// Lights at most one surface, whose highlight must be its first child. With hideAll set, the
// surface is ignored and may be null; a null surface without hideAll leaves the current highlight
// on.
void TavernView::ShowHighlightedSurface(engine::Transform* surface, bool hideAll) {
  auto hide = [this] {
    for (auto& h : surfaceHighlights)
      if (auto* go = h.Get()) go->SetActive(false);
  };
  if (hideAll) {
    hide();
    return;
  }
  if (!surface || surface->childCount() == 0) return;
  engine::GameObject& first = surface->GetChild(0).gameObject();
  // Already lit, so repeated calls over the same surface during a drag change nothing.
  if (first.activeSelf()) return;
  hide();
  first.SetActive(true);
}

// Drops the controller's current drag references before the panel opens. The attack icon is taken
// from the card's face, so the card has to be found or created before ShowDescription is called.
void TavernView::OnShowDescription(HeroStats& stats, bool showBuy) {
  if (auto* controller = ControllerOf(manager())) controller->ResetReferences();
  HeroCard* card = CheckIfCardInstatiated(stats);
  if (auto* panel = panelInfo.Get()) panel->SetActive(true);
  std::string atkIcon;
  if (card)
    if (auto* face = card->GetHeroCardVisual(); face && face->AtkIcon()) atkIcon = face->AtkIcon()->spriteName;
  if (auto* model = ModelOf(manager()))
    if (auto* description = model->HeroDescription()) description->ShowDescription(stats, atkIcon, false, showBuy);
}

// Keeps one large card per hero id and shows only the requested one. Opening heroes 3, 5 and 3
// again creates two cards and reuses the first. Returns null when there is no tile template or
// container.
HeroCard* TavernView::CheckIfCardInstatiated(HeroStats& stats) {
  for (auto& [id, go] : heroesCardsPool)
    if (auto* g = go.Get()) g->SetActive(false);
  if (auto it = heroesCardsPool.find(stats.heroID); it != heroesCardsPool.end())
    if (auto* go = it->second.Get()) {
      go->SetActive(true);
      return go->GetComponent<HeroCard>();
    }
  engine::GameObject* tile = heroCard.Get();
  engine::GameObject* container = heroContainer.Get();
  if (!tile || !container) return nullptr;
  engine::GameObject& go = ui::Tools::AddChild(*container, *tile);
  // Also replaces an entry whose card has been destroyed, since the lookup above accepts live
  // objects only.
  heroesCardsPool[stats.heroID] = go.handle();
  auto* card = go.GetComponent<HeroCard>();
  if (card) {
    card->SetVisuals(stats, true);
    _heroCardsList.emplace_back(card);
  }
  return card;
}

// The cards are removed at once, but the grid is filled again only after the save succeeds. A
// refused save never runs the callback; its warning leads out of the screen instead.
void TavernView::ConfirmPurchase(Faction faction) {
  if (auto* model = ModelOf(manager())) {
    for (auto& h : model->heroesList)
      if (auto* go = h.Get()) engine::Object::Destroy(go);
    model->heroesList.clear();
    // The team keeps the faction its plates show: buying a hero changes neither the team nor
    // the player's choice among tied factions. The bought hero's faction only picks the tab.
    auto* controller = ControllerOf(manager());
    const Faction teamFaction = controller ? controller->currentFaction : LocalGameData::HeroData().ChosenFaction();
    auto self = engine::Handle<TavernView>(this);
    model->SaveHeroesData(teamFaction, false, [self, faction](Faction) {
      if (auto* v = self.Get()) v->UpdateHeroesCards(faction);
    });
  }
}

void TavernView::UpdateHeroesCards(Faction faction) {
  auto* controller = ControllerOf(manager());
  if (!controller) return;
  controller->PopulateHeroesTeam();
  controller->PopulateHeroesCards(faction);
}

// Destroyed cards, such as those removed by ConfirmPurchase, remain in the list until this call.
// They have to be erased first because the loop uses every handle unchecked.
void TavernView::UpdateAllHeroCards() {
  std::erase_if(_heroCardsList, [](const engine::Handle<HeroCard>& h) { return !h || h->IsDestroyed(); });
  for (auto& h : _heroCardsList) h->UpdateVisuals(true, true);
}

// Runs when any surface raises onHideInfoButton and hides the buttons of all surfaces, including
// the one that raised it.
void TavernView::HideInfoButtons() {
  for (auto& b : surfaceInfoButtons)
    if (auto* go = b.Get()) go->SetActive(false);
}
