/*
 * Runs team editing in the tavern: it fills the team surfaces and the card grid, follows a touch
 * from press to release, and keeps the faction the team counts as. During a drag, curSurface names
 * the team place picked up by OnInputDown, and curSelectedCard the grid card reported to
 * OnCardDragged. OnInputUp then swaps, places or returns a hero and clears both through
 * ResetReferences. Leaving goes through ExitCheck, which hands the current faction to the model
 * for saving.
 */
#include "collection/tavern/tavern_controller.h"

#include <algorithm>

#include "battle/definitions/hero_stats.h"
#include "collection/tavern/drag_drop_hero_card.h"
#include "collection/tavern/drag_drop_hero_surface.h"
#include "collection/tavern/faction_plate.h"
#include "collection/tavern/faction_table.h"
#include "collection/tavern/tavern_manager.h"
#include "collection/tavern/tavern_model.h"
#include "collection/tavern/tavern_view.h"
#include "collection/tavern/team_faction.h"
#include "data/local_game_data.h"
#include "foundation/popups/modals.h"
#include "foundation/popups/popup_modal.h"
#include "platform/engine/input.h"
#include "platform/engine/world.h"
#include "platform/ui/pointer.h"
#include "platform/ui/tweener.h"
#include "platform/ui/widget.h"
#include "shell/heading/heading_ui.h"

using Game::Backend::LocalGameData;

namespace {

constexpr float kSwapSeconds = 0.25f;

TavernView* ViewOf(TavernManager* m) { return m ? m->view() : nullptr; }
TavernModel* ModelOf(TavernManager* m) { return m ? m->model() : nullptr; }

// An id of -1 or one missing from the catalogue counts as NEUTRAL, so callers need no check of
// their own.
Faction FactionOfHero(int heroId) {
  const HeroStats* stats = heroId == -1 ? nullptr : FindHeroStats(heroId);
  return stats ? stats->faction : Faction::NEUTRAL;
}

void MovePicture(engine::GameObject* picture, engine::Vector3 to) {
  if (picture) ui::TweenPosition::Begin(*picture, kSwapSeconds, to, true);
}

}  // namespace

// The callbacks capture handles and look them up when they fire, so a click that arrives after an
// object is destroyed does nothing.
void TavernController::Start() {
  auto self = engine::Handle<TavernController>(this);
  for (auto& p : factionPlates)
    if (auto* plate = p.Get())
      if (auto* button = plate->GetComponent<ui::Button>())
        ui::EventDelegate::Set(button->onClick, ui::EventDelegate([self, p] {
                                 if (auto* c = self.Get(); c && p) c->OnClickFaction(*p.Get());
                               }));
  // A tab's position in the list is its faction's numeric value, so the tabs must be stored in
  // that order.
  for (int i = 0; i < static_cast<int>(tabs.size()); ++i)
    if (auto* tab = tabs[static_cast<std::size_t>(i)].Get())
      if (auto* button = tab->GetComponent<ui::Button>())
        ui::EventDelegate::Set(button->onClick, ui::EventDelegate([self, i] {
                                 if (auto* c = self.Get()) c->SetChangedTab(tavern::FactionAt(i));
                               }));
  // The heading bar's back button leaves through the team's save, as the exit does.
  if (auto* heading = engine::Object::FindObjectOfType<HeadingUI>())
    heading->btnBackCallback = ui::EventDelegate([self] {
      if (auto* c = self.Get()) c->ExitCheck();
    });
  // The team must be placed before the routine fills the grid, because the grid leaves out heroes
  // that are already on a surface.
  PopulateHeroesTeam();
  StartCoroutine(StartRoutine());
}

engine::Routine TavernController::StartRoutine() {
  co_await engine::WaitForEndOfFrame{};
  // The faction cards have to exist before the hero cards are added, since that step ends by
  // choosing a tab and showing only that tab's faction card.
  if (auto* view = ViewOf(manager())) view->CreateFactionsCard();
  PopulateHeroesCards(Faction::YELLOW);
  // ToggleTabs may have fallen back to another faction if the grid has no yellow card; on the
  // first play the yellow tab is shown regardless.
  if (LocalGameData::GeneralData().FirstPlay()) SetChangedTab(Faction::YELLOW);
}

void TavernController::PopulateHeroesTeam() {
  const auto& selected = LocalGameData::HeroData().SelectedIndexes();
  const int heroes = static_cast<int>(LocalGameData::HeroData().AllHeroes().size());
  auto view = engine::Handle<TavernView>(ViewOf(manager()));
  // Stops at the shorter of the two lists, so surplus surfaces or stored places are ignored.
  for (std::size_t i = 0; i < surfaces.size() && i < selected.size(); ++i) {
    const int k = selected[i];
    DragDropHeroSurface* surface = surfaces[i].Get();
    // An empty place, or one naming no owned hero, leaves its surface as it is.
    if (!surface || k < 0 || k >= heroes) continue;
    surface->CreateHeroVisual(k);
    surface->OnShowDescription = [view](HeroStats& stats, bool showBuy) {
      if (auto* v = view.Get()) v->OnShowDescription(stats, showBuy);
    };
  }
  CalculateFaction();
}

// Adds one card for each hero off the team, then opens the requested tab. It does not clear the
// grid, so a second call would add the cards again.
void TavernController::PopulateHeroesCards(Faction faction) {
  TavernView* view = ViewOf(manager());
  TavernModel* model = ModelOf(manager());
  if (!view || !model) return;
  // An unowned hero has no index in the owned list, so its card is created from the hero id with
  // index -1; owned heroes below use the index and leave the id at -1. On the first play unowned
  // heroes are left out.
  if (!LocalGameData::GeneralData().FirstPlay())
    for (int id : model->NotOwnedHeroes()) view->CreateCard(-1, id, false);
  for (int index : LocalGameData::HeroData().NotSelectedIndexes()) {
    // A hero on a surface (placed during the visit and not yet saved) is not listed twice.
    const bool onTeam = std::any_of(surfaces.begin(), surfaces.end(), [index](const auto& s) {
      return s && s->IsFull() && s->PlayerHeroIndex == index;
    });
    if (!onTeam) view->CreateCard(index, -1, true);
  }
  ToggleTabs(faction);
}

// Opens the wanted faction's tab if the grid has a card for it, otherwise the first faction that
// has one. With cards only for values 2 and 4, a request for 0 opens 2. If no card is left, the
// current view stays as it is.
void TavernController::ToggleTabs(Faction tabIndex) {
  std::array<bool, tavern::kFactionCount> present{};
  if (TavernView* view = ViewOf(manager()))
    if (engine::Transform* grid = view->GridTransform())
      for (auto* card : grid->gameObject().GetComponentsInChildren<DragDropHeroCard>(true)) {
        // A card that PlaceHeroOnTeam has just destroyed may still be found under the grid;
        // counting it could open a tab with nothing in it.
        if (card->IsDestroyed()) continue;
        if (HeroStats* stats = card->GetHeroStats()) present[static_cast<std::size_t>(stats->faction)] = true;
      }
  const auto index = static_cast<std::size_t>(tavern::FactionAt(static_cast<int>(tabIndex)));
  if (present[index]) {
    if (auto* tab = tabs[index].Get()) tab->Set(true);
    SetChangedTab(tabIndex);
    return;
  }
  if (auto* tab = tabs[index].Get()) tab->Set(false);
  const auto first = std::find(present.begin(), present.end(), true);
  if (first == present.end()) return;
  const auto f = static_cast<std::size_t>(first - present.begin());
  if (auto* tab = tabs[f].Get()) tab->Set(true);
  SetChangedTab(tavern::FactionAt(static_cast<int>(f)));
}

// Filters by switching objects on and off rather than rebuilding the grid, so changing tabs keeps
// the cards. A card whose hero is not in the catalogue is hidden on whichever tab is chosen.
void TavernController::SetChangedTab(Faction tab) {
  TavernView* view = ViewOf(manager());
  if (TavernModel* model = ModelOf(manager()))
    for (auto& h : model->heroesList) {
      engine::GameObject* go = h.Get();
      if (!go) continue;
      auto* card = go->GetComponent<DragDropHeroCard>();
      HeroStats* stats = card ? card->GetHeroStats() : nullptr;
      go->SetActive(stats && stats->faction == tab);
    }
  if (view) {
    for (auto& c : view->FactionCards())
      if (auto* card = c.Get()) card->gameObject().SetActive(card->Faction() == tab);
    view->ResizeItems();
    view->UpdateOrnaments(tab);
  }
  // The selected card may have just been hidden, so the selection is dropped with the tab change.
  curSelectedCard.Reset();
}

bool TavernController::PanelInfoShown() const {
  // The cast lets this const query call manager().
  auto* self = const_cast<TavernController*>(this);
  TavernView* view = ViewOf(self->manager());
  engine::GameObject* panel = view ? view->PanelInfo() : nullptr;
  return panel && panel->activeInHierarchy();
}

void TavernController::Update() {
  // While the information panel is open, touches belong to it and must not move heroes behind it.
  if (PanelInfoShown() || engine::Input::touchCount() == 0) return;
  switch (engine::Input::GetTouch(0).phase) {
    case engine::TouchPhase::Began: OnInputDown(); break;
    case engine::TouchPhase::Ended: OnInputUp(); break;
    default: OnHolding(); break;
  }
}

void TavernController::OnInputDown() {
  engine::GameObject* hit = ui::Camera::lastHit().object.Get();
  auto* surface = hit ? hit->GetComponent<DragDropHeroSurface>() : nullptr;
  // An empty place has nothing to pick up, and a card already being dragged keeps priority over a
  // surface under the finger.
  if (!surface || !surface->IsFull() || curSelectedCard) return;
  curSurface = surface;
  if (TavernView* view = ViewOf(manager())) view->ShowHeroFeedback(true, surface->transform().position(), surface->HeroID());
}

// Only marks the card and remembers it; nothing joins the team until the touch is released.
void TavernController::OnCardDragged(DragDropHeroCard& senderCard) {
  if (PanelInfoShown()) return;
  if (TavernView* view = ViewOf(manager())) view->CardSelectedFeedback(true, senderCard);
  curSelectedCard = senderCard;
}

void TavernController::OnHolding() {
  const auto& hit = ui::Camera::lastHit();
  engine::GameObject* collider = hit.object.Get();
  if (!collider) return;
  TavernView* view = ViewOf(manager());
  if (!view) return;
  // The floating picture follows the touch even where there is no surface below it.
  if (engine::GameObject* feedback = view->HeroFeedback(); feedback && feedback->activeSelf())
    feedback->transform().SetPosition(hit.point);
  if (collider->tag == "Surface") {
    // Crossing a surface without having picked anything up must not highlight it.
    if (!curSurface && !curSelectedCard) return;
    view->ShowHighlightedSurface(&collider->transform(), false);
  } else {
    view->ShowHighlightedSurface(nullptr, true);
  }
}

// The object under the finger at release decides the outcome. A team hero dropped on another
// surface changes places with it, one dropped on something that is not a surface returns to the
// grid, and one released on its own surface stays. With nothing under the finger, only the drag
// state is cleared.
void TavernController::OnInputUp() {
  TavernView* view = ViewOf(manager());
  if (view) {
    view->ShowHeroFeedback(false, {}, 1);
    view->ShowHighlightedSurface(nullptr, true);
  }
  if (engine::GameObject* collider = ui::Camera::lastHit().object.Get()) {
    DragDropHeroSurface* target = collider->GetComponent<DragDropHeroSurface>();
    if (DragDropHeroSurface* dragged = curSurface.Get()) {
      if (!target) {
        ReturnCardToGrid(*dragged);
      } else if (target != dragged) {
        engine::GameObject* draggedPicture = dragged->HeroVisual();
        engine::GameObject* targetPicture = target->HeroVisual();
        // Read before the animation starts, because moving the picture would change the position
        // that is needed here.
        const engine::Vector3 draggedAt = draggedPicture ? draggedPicture->transform().position() : dragged->transform().position();
        MovePicture(draggedPicture, target->transform().position());
        // A full target's picture glides to the dragged hero's place, while an empty target's
        // picture is simply set there.
        if (target->IsFull())
          MovePicture(targetPicture, dragged->transform().position());
        else if (targetPicture)
          targetPicture->transform().SetPosition(draggedAt);
        // The references change hands last: after the swap, each surface's HeroVisual is the
        // other's picture and the moves above would go the wrong way.
        SwapSurfaceRefs(*target, *dragged);
      }
    } else if (DragDropHeroCard* card = curSelectedCard.Get()) {
      if (target) {
        // PlaceHeroOnTeam accepts only an empty surface, so the present hero leaves first. That
        // step can reset curSelectedCard through ToggleTabs and SetChangedTab, which is why the
        // local card pointer is used from here on.
        if (target->IsFull()) ReturnCardToGrid(*target);
        PlaceHeroOnTeam(*card, *target);
        // The card has been destroyed by now, so it is dropped before ResetReferences can pass it
        // to the view.
        curSelectedCard.Reset();
      } else if (view) {
        view->CardSelectedFeedback(false, *card);
      }
    }
  }
  ResetReferences();
}

// The card's feedback is switched off while its handle is still set; resetting first would leave
// the card looking selected.
void TavernController::ResetReferences() {
  if (TavernView* view = ViewOf(manager())) {
    view->ShowHeroFeedback(false, {}, 1);
    view->ShowHighlightedSurface(nullptr, true);
    if (DragDropHeroCard* card = curSelectedCard.Get()) view->CardSelectedFeedback(false, *card);
  }
  curSurface.Reset();
  curSelectedCard.Reset();
}

// The surfaces trade contents before the panels are refreshed and listeners are told, so both see
// the new arrangement.
void TavernController::SwapSurfaceRefs(DragDropHeroSurface& current, DragDropHeroSurface& old) {
  current.Swap(old);
  // The pictures changed parents: each panel redraws what it now holds.
  for (auto& p : surfacesPanel)
    if (auto* panel = p.Get()) {
      panel->gameObject().SetActive(false);
      panel->gameObject().SetActive(true);
    }
  onHeroesSwap.Raise();
}

void TavernController::ReturnCardToGrid(DragDropHeroSurface& surface) {
  // Taken while the surface is still full, since an emptied surface reports -1 and the tab of the
  // wrong faction would open.
  const int heroId = surface.HeroID();
  if (TavernView* view = ViewOf(manager())) view->CreateCard(surface.PlayerHeroIndex, -1, true);
  // The new card is already in the grid, so its faction is found there and the player sees the
  // returned hero.
  ToggleTabs(FactionOfHero(heroId));
  surface.SetIsFull(false);
  // A team with a gap has no calculated faction, so the plates disappear until it is full again;
  // currentFaction keeps its last value.
  for (auto& p : factionPlates)
    if (auto* plate = p.Get()) plate->gameObject().SetActive(false);
}

// The surface stores the card's index in the owned list, not its hero id, so the card must belong
// to an owned hero. A full surface is left unchanged.
void TavernController::PlaceHeroOnTeam(DragDropHeroCard& card, DragDropHeroSurface& surface) {
  if (!surface.IsFull()) {
    // Read before the card is destroyed, because the tab to reopen depends on it.
    const Faction faction = FactionOfHero(card.HeroID());
    surface.CreateHeroVisual(card.PlayerHeroIndex());
    // Removed from the model's list before destruction, so later tab changes do not visit this
    // card.
    if (TavernModel* model = ModelOf(manager()))
      std::erase_if(model->heroesList, [&card](const auto& h) { return h.Get() == &card.gameObject(); });
    engine::Object::Destroy(&card.gameObject());
    ToggleTabs(faction);
  }
  CalculateFaction();
}

// A surface handle that points to nothing counts as not full, so after a true result the handles
// can be followed without another check.
bool TavernController::CheckIfTeamIsFull() const {
  return std::all_of(surfaces.begin(), surfaces.end(), [](const auto& s) { return s && s->IsFull(); });
}

void TavernController::CalculateFaction() {
  for (auto& p : factionPlates)
    if (auto* plate = p.Get()) plate->gameObject().SetActive(false);
  if (!CheckIfTeamIsFull()) return;
  // There is room for six heroes, so surfaces must not hold more than that.
  std::array<Faction, 6> team{};
  for (std::size_t i = 0; i < surfaces.size(); ++i) team[i] = FactionOfHero(surfaces[i]->HeroID());
  const tavern::TeamFaction result = tavern::CalculateTeamFaction(team);
  // The first result is shown as the selected plate and the rest as alternatives. Plates beyond
  // the number of results stay hidden.
  for (std::size_t i = 0; i < result.plates.size() && i < factionPlates.size(); ++i)
    if (auto* plate = factionPlates[i].Get()) plate->UpdateView(i == 0, result.plates[i]);
  currentFaction = result.current;
}

// The clicked plate and the first plate trade factions: with red first and blue clicked, the first
// becomes the selected blue plate and the clicked one turns red. A click on the first plate moves
// nothing.
void TavernController::OnClickFaction(FactionPlate& plate) {
  // Saved before UpdateView overwrites the clicked plate's faction, as the first plate needs it
  // afterwards.
  currentFaction = plate.Faction();
  FactionPlate* first = factionPlates.empty() ? nullptr : factionPlates.front().Get();
  if (!first || first == &plate) return;
  plate.UpdateView(false, first->Faction());
  first->UpdateView(true, currentFaction);
}

void TavernController::ExitCheck() {
  auto* modals = Modals::Instance();
  if (modals && modals->IsLoading()) return;
  const auto& selected = LocalGameData::HeroData().SelectedIndexes();
  // An empty list also counts as no stored team, because all_of holds when there is nothing to
  // test.
  const bool noStoredTeam = std::all_of(selected.begin(), selected.end(), [](int k) { return k == -1; });
  // Either condition keeps the player here with a warning: a gap among the surfaces, or a stored
  // selection without a single hero.
  if (!CheckIfTeamIsFull() || noStoredTeam) {
    Modals::ShowWarning({}, LangKeys::CompleteTeam, LangKeys::Ok);
    return;
  }
  SaveData();
}

// Passes on the faction last calculated or clicked; without a model nothing is saved.
void TavernController::SaveData() {
  if (TavernModel* model = ModelOf(manager())) model->SaveHeroesData(currentFaction, true, {});
}
