/*
 * Runs the deck editor: it makes tiles for the owned cards, lays them out for the chosen deck,
 * places and swaps cards, and sends the edits when the player leaves. Each placement is written to
 * the shared deck data at once, and ChangeDeck rebuilds the slots and the collection from that
 * data. When the deck is full, using a card starts a selection, in which its copies wait in the
 * selected grid until they are placed or the selection is cancelled. Leaving sends the changed
 * decks first, then the selected deck, and changes the scene only after both steps succeed.
 */
#include "collection/deck/deck_screen_controller.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "battle/definitions/card_model.h"
#include "collection/deck/card_options_handler.h"
#include "collection/deck/deck_card.h"
#include "collection/deck/deck_edits.h"
#include "collection/deck/deck_screen_manager.h"
#include "collection/deck/deck_screen_model.h"
#include "collection/deck/deck_screen_view.h"
#include "data/local_game_data.h"
#include "foundation/local_save/local_save_data.h"
#include "foundation/popups/modals.h"
#include "foundation/popups/popup_modal.h"
#include "platform/backend/request.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/panel.h"
#include "platform/ui/scroll_view.h"
#include "shell/heading/heading_ui.h"
#include "startup/scene_loader.h"

using Game::Backend::LocalGameData;
using Game::Backend::DataModels::DeckData;
namespace events = backend::events;

namespace {

DeckData& Decks() { return LocalGameData::DeckData(); }

// Also rejects negative indexes, so it must come before any indexing into the decks.
bool DeckExists(int deck) { return deck >= 0 && deck < static_cast<int>(Decks().Decks().size()); }

}  // namespace

// A slot counts as empty when this returns null. Children already destroyed but still listed are
// passed over, so they do not keep a slot occupied.
DeckCard* DeckScreenController::TileIn(const engine::GameObject& slot) {
  for (engine::GameObject* child : slot.children())
    if (child && !child->IsDestroyed())
      if (auto* tile = child->GetComponent<DeckCard>()) return tile;
  return nullptr;
}

void DeckScreenController::CloseOptions() {
  if (auto* m = manager())
    if (auto* model = m->model())
      if (auto* options = model->CardOptions()) options->DeactivateCardOptions();
}

// ---- start ---------------------------------------------------------------------------------------

void DeckScreenController::StartController() {
  // The coroutine first waits for the end of the frame, so the slots, tabs and callbacks below are
  // connected before any tile exists.
  StartCoroutine("InitCreateAllCards", InitCreateAllCards());
  slotsBtn.clear();
  for (std::size_t i = 0; i < slots.size(); ++i) {
    engine::GameObject* slot = slots[i].Get();
    ui::Button* button = slot ? slot->GetComponent<ui::Button>() : nullptr;
    if (!button) {
      engine::Log::Error("DeckScreenController: slot " + std::to_string(i) + " has no button");
      continue;
    }
    // The index is the place in slots, which OnClickedSlot looks up. It can differ from the place
    // in slotsBtn, since a slot without a button is skipped there.
    const int index = static_cast<int>(i);
    ui::EventDelegate::Set(button->onClick, ui::EventDelegate([this, index] { OnClickedSlot(index); }));
    // Slot buttons start disabled because a tap on a slot has a use only during a selection.
    button->SetIsEnabled(false);
    slotsBtn.emplace_back(*button);
  }
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    ui::Toggle* tab = tabs[i].Get();
    if (!tab) continue;
    // A tab of a deck the player does not have would show nothing.
    tab->gameObject().SetActive(DeckExists(static_cast<int>(i)));
    const int index = static_cast<int>(i);
    // The callback holds the tab by handle and looks it up on each change, so it does nothing once
    // the tab is gone.
    ui::EventDelegate::Set(tab->onChange, ui::EventDelegate([this, handle = tabs[i], index] {
                             if (ui::Toggle* t = handle.Get()) OnTabChange(*t, index);
                           }));
  }
  if (auto* m = manager())
    if (auto* model = m->model())
      if (auto* options = model->CardOptions()) options->OnUseCard = [this](DeckCard& tile) { OnClickUseCard(tile); };
  // The heading bar's back button is this screen's exit button.
  if (auto* heading = engine::Object::FindObjectOfType<HeadingUI>())
    heading->btnBackCallback = ui::EventDelegate([this] { ExitCheck(); });
}

engine::Routine DeckScreenController::InitCreateAllCards() {
  // The slots have their laid-out size only once the frame is over.
  co_await engine::WaitForEndOfFrame();
  // Everything is looked up after the wait, not before it, so the pointers are current when the
  // tiles are made.
  DeckScreenManager* m = manager();
  DeckScreenModel* model = m ? m->model() : nullptr;
  DeckScreenView* view = m ? m->view() : nullptr;
  engine::GameObject* first = slots.empty() ? nullptr : slots.front().Get();
  const ui::Widget* slotWidget = first ? first->GetComponent<ui::Widget>() : nullptr;
  if (!model || !view || !slotWidget) {
    engine::Log::Error("DeckScreenController: the screen lacks its model, its view or its slots");
    co_return;
  }
  // Tiles are made at the size of the first slot, and the collection's cells get the same size.
  const int width = slotWidget->width(), height = slotWidget->height();
  view->SetGridCellSize(width, height);

  // The list is copied here because the saved one is cleared once the badges are set.
  const std::vector<std::int32_t> newCards = LocalSaveData::LocalData().NewCardsID();
  int order = 0;
  for (const auto& owned : Decks().TotalCardsList()) {
    const CardModel* card = FindCardModel(owned.CardID());
    if (!card) {
      engine::Log::Error("DeckScreenController: the catalogue has no card " + std::to_string(owned.CardID()) +
                         ", so the collection leaves it out");
      continue;
    }
    // At most four tiles stand for a card: 6 owned copies give 4 tiles, 2 give 2. Each tile can
    // sit in one slot, so this also limits how often a deck can show the card.
    for (int k = 0; k < 4 && k < owned.CardAmount(); ++k) {
      engine::GameObject* tileObject = view->CreateCard(owned.CardID(), width, height, card->rarity);
      DeckCard* tile = tileObject ? tileObject->GetComponent<DeckCard>() : nullptr;
      if (!tile) continue;
      tile->creationOrder = order++;
      model->AllDeckCards().emplace_back(*tile);
      const bool isNew = std::find(newCards.begin(), newCards.end(), owned.CardID()) != newCards.end();
      if (engine::GameObject* badge = tile->NewText()) badge->SetActive(isNew);
    }
  }
  LocalSaveData::LocalData().ClearNewCards();
  // OnTabChange and KeepUnsentEdits leave the tiles alone until this is set, so it must come
  // before the OnTabChange call below.
  m_cardsCreated = true;

  int selected = Decks().SelectedDeck();
  if (!DeckExists(selected)) {
    engine::Log::Error("DeckScreenController: the selected deck " + std::to_string(selected) +
                       " is not among the player's decks; the first one is shown");
    selected = 0;
  }
  // With no decks at all, even index 0 fails and nothing is laid out.
  if (!DeckExists(selected)) co_return;
  if (selected < static_cast<int>(tabs.size()))
    if (ui::Toggle* tab = tabs[static_cast<std::size_t>(selected)].Get()) {
      tab->Set(true, false);
      // Called directly, so that showing the first deck does not depend on the toggle raising its
      // own change event.
      OnTabChange(*tab, selected);
      co_return;
    }
  // A deck without a tab of its own is still shown, just with no tab switched on.
  curDeck = selected;
  ChangeDeck(selected);
}

// ---- the shown deck ------------------------------------------------------------------------------

void DeckScreenController::OnTabChange(ui::Toggle& toggle, int i) {
  // The tab being switched off also reports a change; only the one switched on chooses the deck.
  if (!toggle.value() || !m_cardsCreated) return;
  curDeck = i;
  // An unfinished selection is given up first, so its copies are back in the collection before the
  // new deck is laid out.
  if (canAllocateCard) ResetSelectedGrid();
  ChangeDeck(i);
}

// Lays out a deck from scratch. All tiles start in one working list wherever they sit now; each
// filled position takes a tile from it for its slot, and the rest go back to the collection. That
// is how tiles of the deck shown before leave the slots. It moves the offered tiles as well, so a
// selection must be ended before this is called.
void DeckScreenController::ChangeDeck(int deckIndex) {
  DeckScreenManager* m = manager();
  DeckScreenModel* model = m ? m->model() : nullptr;
  DeckScreenView* view = m ? m->view() : nullptr;
  if (!model || !view || !DeckExists(deckIndex)) return;
  std::vector<DeckCard*> working;
  for (auto& handle : model->AllDeckCards())
    if (DeckCard* tile = handle.Get()) working.push_back(tile);

  const auto& ids = Decks().Decks()[static_cast<std::size_t>(deckIndex)].deckCardsId;
  for (std::size_t i = 0; i < ids.size() && i < slots.size(); ++i) {
    if (ids[i] == DeckData::kEmptySlot) continue;
    engine::GameObject* slot = slots[i].Get();
    if (!slot) continue;
    // From the end, so the tile left in the collection is the first one of its card.
    auto found = std::find_if(working.rbegin(), working.rend(), [&](DeckCard* t) { return t->CardID() == ids[i]; });
    if (found == working.rend()) continue;  // not owned, or listed more often than it has tiles
    DeckCard* tile = *found;
    tile->gameObject().SetActive(true);
    if (engine::GameObject* badge = tile->NewText(); badge && badge->activeSelf()) badge->SetActive(false);
    view->SetCardsView(*tile, *slot, true, false, true);
    // Converts the reverse iterator to a forward one for the same element: with 5 tiles and a
    // match at index 3, base() alone would point to index 4, and stepping on once first gives
    // index 3. Removing the tile keeps a second copy in the deck from taking it again.
    working.erase(std::next(found).base());
  }

  // What is left goes to the collection: one tile per card, showing the copies not in this deck.
  ui::Grid* grid = model->CardsGrid();
  // Groups keep the order of the working list. With 4 tiles of a card and 1 in the deck, the group
  // has 3: the first is shown with the amount 3 and the other two are inactive.
  std::vector<std::vector<DeckCard*>> groups;
  for (DeckCard* tile : working) {
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const std::vector<DeckCard*>& g) { return g.front()->CardID() == tile->CardID(); });
    if (group == groups.end())
      groups.push_back({tile});
    else
      group->push_back(tile);
  }
  for (const auto& group : groups)
    for (std::size_t k = 0; k < group.size(); ++k) {
      DeckCard* tile = group[k];
      // The inactive copies are moved too, since OnClickUseCard looks for them among the grid's
      // children.
      if (grid) view->SetCardsView(*tile, grid->gameObject(), false, true, false);
      tile->gameObject().SetActive(k == 0);
      if (k == 0) tile->UpdateAmount(static_cast<int>(group.size()));
    }
  // The deck's information and the table are updated last, once every tile has its place.
  view->UpdateDeckInfos(deckIndex);
  view->UpdateTableView();
  CloseOptions();
}

// ---- placing cards -------------------------------------------------------------------------------

engine::GameObject* DeckScreenController::GetNextEmptySlot() const {
  // Slots are tried in their listed order. Null means the deck is full, and OnClickUseCard then
  // starts a selection instead of placing the card.
  for (const auto& handle : slots)
    if (engine::GameObject* slot = handle.Get(); slot && !TileIn(*slot)) return slot;
  return nullptr;
}

void DeckScreenController::OnClickUseCard(DeckCard& deckCard) {
  // While the exit's answers are awaited, the deck must stay as it was sent.
  if (m_leaving) return;
  if (engine::GameObject* slot = GetNextEmptySlot()) {
    PlaceCard(deckCard, *slot);
    return;
  }
  DeckScreenManager* m = manager();
  DeckScreenModel* model = m ? m->model() : nullptr;
  DeckScreenView* view = m ? m->view() : nullptr;
  ui::Grid* cards = model ? model->CardsGrid() : nullptr;
  ui::Grid* selected = model ? model->SelectedGrid() : nullptr;
  if (!view || !cards || !selected) return;
  // The scroll position is kept before the selected grid replaces the collection, so that
  // PlaceCard and OnClickedOutside can bring the player back to it.
  if (ui::ScrollView* scroll = model->SView()) {
    _sViewLocalY = scroll->transform().localPosition.y;
    if (ui::Panel* panel = scroll->panel()) _sViewOffsetY = panel->clipOffset.y;
  }
  // The copies are gathered before any is moved, because moving a tile out of the grid changes the
  // children being walked.
  std::vector<DeckCard*> copies;
  for (engine::GameObject* child : cards->gameObject().children())
    if (DeckCard* tile = child->GetComponent<DeckCard>(); tile && tile->CardID() == deckCard.CardID())
      copies.push_back(tile);
  for (DeckCard* tile : copies) {
    // ChangeDeck left only the first copy active; here all of them are offered.
    tile->gameObject().SetActive(true);
    view->SetCardsView(*tile, selected->gameObject(), false, false, false);
    model->SelectedCards().emplace_back(*tile);
  }
  view->SetSlotsView(slotsBtn, true);
  view->ShowSelectedGrid();
  canAllocateCard = true;
}

// In selection mode a tile in a slot shakes and its collider is off, so the tap is not taken by
// the tile. Outside it the animation stops and the tile can be tapped again.
void DeckScreenController::ApplySlotState(DeckCard& tile, bool selectionMode) {
  if (engine::Animator* animator = tile.ThisAnimator.Get()) {
    animator->SetEnabled(selectionMode);
    if (selectionMode) animator->Play("CardShake");
  }
  if (ui::BoxCollider* collider = tile.ThisBoxCollider.Get()) collider->SetEnabled(!selectionMode);
}

// Puts a tile in a slot and records it in the shown deck. It serves both a direct use into an
// empty slot, when no copies are offered, and each step of a selection.
void DeckScreenController::PlaceCard(DeckCard& deckCard, engine::GameObject& slot) {
  DeckScreenManager* m = manager();
  DeckScreenModel* model = m ? m->model() : nullptr;
  DeckScreenView* view = m ? m->view() : nullptr;
  engine::Transform* holder = slot.transform().parent();
  if (!model || !view || !holder) return;
  // The position in the deck is the place of the slot's parent among its siblings, so the order of
  // these parents in the scene must match the order of slots that ChangeDeck fills.
  const int position = holder->GetSiblingIndex();
  // The data is written before the tile moves: if the position is refused, the tile stays where it
  // was.
  if (!Decks().SetDeckCardId(curDeck, position, deckCard.CardID())) {
    engine::Log::Error("DeckScreenController: deck " + std::to_string(curDeck) + " has no position " +
                       std::to_string(position));
    return;
  }
  view->SetCardsView(deckCard, slot, true, false, true);
  auto& selected = model->SelectedCards();
  if (!selected.empty()) {
    // The placed tile leaves the offer, along with handles to tiles that are gone. With 3 copies
    // offered, the first two placements leave 2 and then 1, so the selection goes on; the third
    // empties the list and the block below ends it.
    std::erase_if(selected, [&](const engine::Handle<DeckCard>& h) { return !h || h.Get() == &deckCard; });
    // Placed while copies are still offered: it shakes with the other tiles of the slots.
    ApplySlotState(deckCard, !selected.empty());
    if (ui::Grid* grid = model->SelectedGrid()) grid->Reposition();
    // Only the information is updated here, since a full ChangeDeck would pull the remaining
    // copies out of the selected grid.
    view->UpdateDeckInfos(curDeck);
  }
  // Reached after a direct placement and after the last offered copy. The rebuild corrects the
  // amounts and shows the next copy of the card in the collection.
  if (selected.empty()) {
    ResetSelectedGrid();
    ChangeDeck(curDeck);
    view->SViewPreviousPosition(_sViewLocalY, _sViewOffsetY);
  }
  CloseOptions();
}

// Places the first offered copy in the tapped slot and sends the card that was there back to the
// collection. Outside a selection the list is empty and the tap does nothing.
void DeckScreenController::OnClickedSlot(int slotIndex) {
  DeckScreenManager* m = manager();
  DeckScreenModel* model = m ? m->model() : nullptr;
  DeckScreenView* view = m ? m->view() : nullptr;
  if (!model || !view || m_leaving) return;
  auto& selected = model->SelectedCards();
  // Handles to tiles that are gone are dropped before the test, so the first one left can be used
  // without a check.
  std::erase_if(selected, [](const engine::Handle<DeckCard>& h) { return !h; });
  if (selected.empty() || slotIndex < 0 || slotIndex >= static_cast<int>(slots.size())) return;
  engine::GameObject* slot = slots[static_cast<std::size_t>(slotIndex)].Get();
  if (!slot) return;
  DeckCard* offered = selected.front().Get();
  if (DeckCard* old = TileIn(*slot)) {
    // The same card is already there, so a swap would use up an offered copy and change nothing.
    if (old->CardID() == offered->CardID()) return;
    // The replaced tile must stop shaking and take taps again before it returns to the collection.
    ApplySlotState(*old, false);
    if (ui::Grid* grid = model->CardsGrid()) view->SetCardsView(*old, grid->gameObject(), false, true, false);
    if (engine::Transform* holder = slot->transform().parent())
      Decks().SetDeckCardId(curDeck, holder->GetSiblingIndex(), DeckData::kEmptySlot);
  }
  PlaceCard(*offered, *slot);
}

// Ends a selection and returns the copies not placed to the collection. It does not restore
// amounts or hide the extra copies; its callers follow it with ChangeDeck for that.
void DeckScreenController::ResetSelectedGrid() {
  DeckScreenManager* m = manager();
  DeckScreenModel* model = m ? m->model() : nullptr;
  DeckScreenView* view = m ? m->view() : nullptr;
  canAllocateCard = false;
  if (!model || !view) return;
  view->SetSlotsView(slotsBtn, false);
  if (ui::Grid* selected = model->SelectedGrid()) {
    // A copy of the children is walked, because each tile moved to the collection leaves the
    // selected grid.
    const std::vector<engine::GameObject*> left = selected->gameObject().children();
    for (engine::GameObject* child : left)
      if (DeckCard* tile = child->GetComponent<DeckCard>())
        if (ui::Grid* cards = model->CardsGrid()) view->SetCardsView(*tile, cards->gameObject(), false, true, false);
  }
  model->SelectedCards().clear();
  view->HideSelectedGrid();
}

// Cancels a selection, keeping the copies already placed, and goes back to the earlier scroll
// position. Without a selection it only closes the options popup.
void DeckScreenController::OnClickedOutside() {
  if (canAllocateCard) {
    ResetSelectedGrid();
    ChangeDeck(curDeck);
    if (auto* m = manager())
      if (auto* view = m->view()) view->SViewPreviousPosition(_sViewLocalY, _sViewOffsetY);
  }
  CloseOptions();
}

// ---- edits the backend sends back ----------------------------------------------------------------

void DeckScreenController::KeepUnsentEdits(const std::vector<DeckData::Deck>& previous) {
  DeckScreenManager* m = manager();
  DeckScreenModel* model = m ? m->model() : nullptr;
  if (!model) return;
  // The previous decks hold the player's edits, and the reference copy shows which positions were
  // edited. If the copy has 5 and the player had put 9, then 9 is written over what the data holds
  // now; positions not edited keep the backend's value.
  DeckData& data = Decks();
  for (const auto& p : deck_edits::UnsentPositions(previous, model->ReferenceInitialDataDecks))
    data.SetDeckCardId(p.deck, p.position, p.cardId);
  // Before the tiles exist only the data needs correcting; InitCreateAllCards lays it out later.
  if (!m_cardsCreated) return;
  const auto& decks = data.Decks();
  if (!DeckExists(curDeck)) return;
  // Compared after the edits are written back, so a deck that differed only by those edits counts
  // as unchanged and is not rebuilt. A deck index past the previous list counts as changed, which
  // also keeps it from being used on that list.
  const bool shownChanged = curDeck >= static_cast<int>(previous.size()) ||
                            deck_edits::TenIds(decks[static_cast<std::size_t>(curDeck)]) !=
                                deck_edits::TenIds(previous[static_cast<std::size_t>(curDeck)]);
  if (shownChanged) {
    // The backend changed a position the player had not touched: the slots follow it.
    if (canAllocateCard) ResetSelectedGrid();
    ChangeDeck(curDeck);
  } else if (auto* view = m->view()) {
    // The cards are the same, but the deck's other information may have changed.
    view->UpdateDeckInfos(curDeck);
  }
}

// ---- requests ------------------------------------------------------------------------------------

void DeckScreenController::SetDeckNameRequest(const std::string& newName) {
  // The deck and a handle to this controller are kept for the reply, since the player may change
  // tabs or leave the screen before it comes.
  const int deck = curDeck;
  engine::Handle<DeckScreenController> self(*this);
  backend::EventRequest(events::kSetDeckName)
      .Set(events::attribute::kDeckIndex, static_cast<std::int32_t>(deck))
      .Set(events::attribute::kName, newName)
      .Send([self, deck](const backend::Reply& reply) {
        if (!reply.hasErrors) {
          Decks().FromBackendData(events::section::kDeck, reply.scriptData);
          return;
        }
        engine::Log::Error("DeckScreenController: the deck's new name was refused: " + reply.text);
        // The name field showed the new name at once; it shows the kept one again.
        DeckScreenController* controller = self.Get();
        // With another deck now on show, its name must not be replaced by this one's.
        if (!controller || controller->curDeck != deck) return;
        if (auto* m = controller->manager())
          if (auto* view = m->view()) view->UpdateDeckInfos(deck);
      });
}

// Sends all ten positions of one deck, with empty ones included. The same ids go along to
// OnDeckUpdateAnswered, so the reference copy records what was sent and not what the deck data
// holds by then.
void DeckScreenController::UpdateDeckRequest(int deckIndex) {
  if (!DeckExists(deckIndex)) return;
  const std::vector<int> ids = deck_edits::TenIds(Decks().Decks()[static_cast<std::size_t>(deckIndex)]);
  // Each answer takes one off this count, and the one that brings it to zero decides how the exit
  // goes on.
  ++m_pendingDeckUpdates;
  engine::Handle<DeckScreenController> self(*this);
  backend::EventRequest(events::kUpdateDeckIndexes)
      .Set(events::attribute::kDeckIndex, static_cast<std::int32_t>(deckIndex))
      .Set(events::attribute::kNewCards, std::vector<std::int32_t>(ids.begin(), ids.end()))
      .Send([self, deckIndex, ids](const backend::Reply& reply) {
        // A reply without errors still counts as refused if its deck data cannot be read.
        bool accepted = !reply.hasErrors;
        if (accepted)
          accepted = Decks().FromBackendData(events::section::kDeck, reply.scriptData);
        else
          engine::Log::Error("DeckScreenController: the update of deck " + std::to_string(deckIndex) +
                             " was refused: " + reply.text);
        // After a change of scene the reply only updates the deck model.
        if (DeckScreenController* controller = self.Get()) controller->OnDeckUpdateAnswered(deckIndex, ids, accepted);
      });
}

void DeckScreenController::OnDeckUpdateAnswered(int deckIndex, const std::vector<int>& sent, bool accepted) {
  if (accepted) {
    // The service holds these ids now: a later exit sends only what it still lacks.
    if (auto* m = manager())
      if (auto* model = m->model(); model && deckIndex < static_cast<int>(model->ReferenceInitialDataDecks.size()))
        model->ReferenceInitialDataDecks[static_cast<std::size_t>(deckIndex)].deckCardsId = sent;
  } else {
    m_exitRefused = true;
  }
  // Later answers are awaited even after a refusal. With three decks sent and the second refused,
  // the third answer brings the count to 0 and the exit stops; the two accepted decks are in the
  // reference copy, so the next try sends just the refused one.
  if (--m_pendingDeckUpdates > 0) return;
  if (m_exitRefused) {
    StopLeaving();
    return;
  }
  SendSelectedDeck();
}

// The last request of an exit, sent once no deck update is pending. The scene changes only if the
// reply has no errors and its deck data can be read; otherwise the player stays in the editor. The
// deck data is updated even if the controller is gone by then.
void DeckScreenController::SendSelectedDeck() {
  engine::Handle<DeckScreenController> self(*this);
  backend::EventRequest(events::kUpdateSelectedDeck)
      .Set(events::attribute::kDeckIndex, static_cast<std::int32_t>(curDeck))
      .Send([self](const backend::Reply& reply) {
        DeckScreenController* controller = self.Get();
        if (reply.hasErrors) {
          engine::Log::Error("DeckScreenController: the selected deck was refused: " + reply.text);
          if (controller) controller->StopLeaving();
          return;
        }
        const bool parsed = Decks().FromBackendData(events::section::kDeck, reply.scriptData);
        if (!controller) return;
        if (!parsed) {
          controller->StopLeaving();
          return;
        }
        Modals::CloseLoading();
        controller->ChangeScene();
      });
}

// Clears the whole state of an exit and closes the loading popup, so the player can edit and press
// the exit button again. The edits stay in the deck data.
void DeckScreenController::StopLeaving() {
  m_leaving = false;
  m_exitRefused = false;
  m_pendingDeckUpdates = 0;
  Modals::CloseLoading();
}

void DeckScreenController::ChangeScene() {
  SceneLoader* loader = SceneLoader::Instance();
  if (loader && loader->CanReturnToArena()) {
    // The permission is used up here, so a later exit goes to the main screen unless it is given
    // again.
    loader->SetCanReturnToArena(false);
    SceneLoader::Load(SceneLoader::sceneGameplay);
    return;
  }
  SceneLoader::Load(SceneLoader::sceneMainScreen);
}

// Runs for each press of the back button. The conditions that keep the player here come first, and
// nothing is sent until all of them have passed.
void DeckScreenController::ExitCheck() {
  if (Modals* modals = Modals::Instance(); modals && modals->IsLoading()) return;
  // The answers of an earlier press decide; a press meanwhile sends nothing twice.
  if (m_leaving) return;
  // During a selection the press only cancels it; a further press is needed to leave.
  if (canAllocateCard) {
    OnClickedOutside();
    return;
  }
  // The test looks for tiles in the slots, not at stored ids, so a position whose card has no tile
  // left to show also counts as empty.
  for (const auto& handle : slots)
    if (engine::GameObject* slot = handle.Get(); slot && !TileIn(*slot)) {
      Modals::ShowWarning(nullptr, LangKeys::CompleteDeck, LangKeys::Ok);
      return;
    }
  CloseOptions();
  Modals::ShowLoadingPopup();
  // Set before the first request, so that card uses, slot taps and further presses are ignored
  // until the answers are in.
  m_leaving = true;
  m_exitRefused = false;
  m_pendingDeckUpdates = 0;
  DeckScreenModel* model = manager() ? manager()->model() : nullptr;
  // Without a model there is no copy to compare with, so only the selected deck is sent.
  const std::vector<int> changed =
      model ? deck_edits::ChangedDecks(Decks().Decks(), model->ReferenceInitialDataDecks) : std::vector<int>{};
  for (int deck : changed) UpdateDeckRequest(deck);
  // With no deck changed, no answer would come to start the last request, so it is sent from here.
  if (m_pendingDeckUpdates == 0) SendSelectedDeck();
}
