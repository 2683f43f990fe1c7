/*
 * Draws the deck editor from the stored decks and the model's grids, which it reaches through the
 * manager on each call. The sizes come first: SetGridCellSize fixes the cells and the background's
 * base height, from which ResizeCardsBG later works. CreateCard puts tiles under the collection
 * grid, SetCardsView moves them, and UpdateDeckInfos refreshes the figures and then the
 * backgrounds. The name field serves as label and input at once, so a refresh leaves it alone
 * while the player is typing.
 */
#include "collection/deck/deck_screen_view.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "battle/definitions/card_model.h"
#include "collection/deck/card_options_handler.h"
#include "collection/deck/deck_screen_controller.h"
#include "collection/deck/deck_screen_manager.h"
#include "collection/deck/deck_screen_model.h"
#include "data/local_game_data.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/panel.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/tools.h"

using Game::Backend::LocalGameData;
using Game::Backend::DataModels::DeckData;

namespace {

DeckScreenModel* ModelOf(DeckScreenManager* manager) { return manager ? manager->model() : nullptr; }

}  // namespace

// The array holds copies in the order of the rarity values, so a change to one of the four name
// sets shows only after another call.
void DeckScreenView::BuildVolumes() {
  cardsVolumes = {cardsVolumeCommon, cardsVolumeRare, cardsVolumeUltra, cardsVolumeLegendary};
}

void DeckScreenView::Start() {
  if (ui::Button* edit = editBtn.Get())
    ui::EventDelegate::Set(edit->onClick, ui::EventDelegate([this] { OnClickedEditName(); }));
  if (ui::InputField* input = deckNameInput.Get())
    ui::EventDelegate::Set(input->onSubmit, ui::EventDelegate([this] { OnDeckNameSubmitted(); }));
  BuildVolumes();
}

// Call this before ResizeCardsBG has stretched the backgrounds: the first one's current height
// becomes the base for all later resizing, and a stretched height would be counted twice. The cell
// is the tile plus a gap, so a tile of 200 by 260 gets a cell of 280 by 320.
void DeckScreenView::SetGridCellSize(int width, int height) {
  DeckScreenModel* model = ModelOf(manager());
  if (!model) return;
  for (ui::Grid* grid : {model->CardsGrid(), model->SelectedGrid()}) {
    if (!grid) continue;
    grid->cellWidth = static_cast<float>(width + 80);
    grid->cellHeight = static_cast<float>(height + 60);
  }
  if (!cardBgs.empty())
    if (ui::Widget* first = cardBgs.front().Get()) _cardBgStartHeight = first->height();
}

engine::GameObject* DeckScreenView::CreateCard(int id, int width, int height, Rarity cardRarity) {
  DeckScreenModel* model = ModelOf(manager());
  engine::GameObject* original = deckCardTemplate.Get();
  ui::Grid* grid = model ? model->CardsGrid() : nullptr;
  if (!original || !grid) {
    engine::Log::Error("DeckScreenView: no tile can be made without " +
                       std::string(original ? "the collection grid" : "the tile template"));
    return nullptr;
  }
  // A tile may be asked for before Start has run, when the names are still empty.
  if (cardsVolumes[0][0].empty()) BuildVolumes();
  engine::GameObject& tile = ui::Tools::AddChild(grid->gameObject(), *original);
  DeckCard* deckCard = tile.GetComponent<DeckCard>();
  if (!deckCard) {
    engine::Log::Error("DeckScreenView: the tile template carries no DeckCard");
    return &tile;
  }
  const int rarity = static_cast<int>(cardRarity);
  // A rarity outside 0 to 3 takes the names at index 0, the common ones, instead of reading past
  // the array.
  const DeckCard::VolumeNames& volumes =
      cardsVolumes[static_cast<std::size_t>(rarity >= 0 && rarity < 4 ? rarity : 0)];
  // The tile keeps a handle and not a pointer, so a tap after the popup is gone does nothing.
  engine::Handle<CardOptionsHandler> options = model->_cardOptionsHandler;
  deckCard->InitCard(
      id, width, height,
      [options](DeckCard& card, ActionCard& actionCard) {
        if (CardOptionsHandler* handler = options.Get()) handler->ShowOptions(card, actionCard);
      },
      volumes);
  return &tile;
}

void DeckScreenView::SetCardsView(DeckCard& deckCard, engine::GameObject& newParent, bool setSize, bool showAmount,
                                  bool resetPos) {
  engine::Transform& t = deckCard.transform();
  t.SetParent(&newParent.transform(), false);
  t.localEulerAngles = {};
  deckCard.ShowAmount(showAmount);
  // With setSize the new parent gives the size; otherwise the tile is passed null.
  deckCard.SetWidgetSize(setSize ? &newParent : nullptr);
  if (resetPos) t.localPosition = {};
}

void DeckScreenView::UpdateDeckInfos(int curDeck) {
  const DeckData& data = LocalGameData::DeckData();
  const auto& decks = data.Decks();
  if (curDeck < 0 || curDeck >= static_cast<int>(decks.size())) {
    engine::Log::Error("DeckScreenView: there is no deck " + std::to_string(curDeck) + " to show");
    return;
  }
  const DeckData::Deck& deck = decks[static_cast<std::size_t>(curDeck)];
  // The name field shows what the player types while the input is selected.
  ui::InputField* input = deckNameInput.Get();
  if (ui::Label* name = deckName.Get(); name && !(input && input->isSelected())) name->SetText(deck.DeckName.value_or(""));
  int filled = 0;
  // Each comparison adds 0 or 1, and positions past the tenth are not counted: eight cards and two
  // empty slots show "8/10".
  for (std::size_t i = 0; i < deck.deckCardsId.size() && i < 10; ++i) filled += deck.deckCardsId[i] != DeckData::kEmptySlot;
  if (ui::Label* amount = cardsAmount.Get()) amount->SetText(std::to_string(filled) + "/10");
  // The average over a full deck of ten, however many positions are filled.
  int cost = 0;
  // An entry whose model is no CardModel adds nothing to the cost.
  for (const auto& card : data.DeckCards(curDeck))
    if (const auto* model = dynamic_cast<const CardModel*>(card.Model().Get())) cost += model->apCost();
  char text[32];
  // Ten is a fixed divisor: cards costing 37 in total show "3.7", and a deck of five cards costing
  // 4 each shows "2.0", not "4.0".
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(cost) / 10.0);
  if (ui::Label* mana = manaCost.Get()) mana->SetText(text);
  ResizeCardsBG();
}

void DeckScreenView::ResizeCardsBG() {
  DeckScreenModel* model = ModelOf(manager());
  ui::Grid* grid = model ? model->CardsGrid() : nullptr;
  if (!grid) return;
  // The rows the player sees: the hidden copies of a card take no cell.
  const int shown = static_cast<int>(grid->GetChildList().size());
  int height = _cardBgStartHeight;
  // The base height already covers the first row of four, and each further row, even a part of
  // one, adds a cell. With a base of 300 and cells of 320, four tiles keep 300, five give 620 and
  // nine give 300 + 320 * 2 = 940.
  if (shown >= kCardsPerRow + 1)
    height += static_cast<int>(std::floor(grid->cellHeight)) * ((shown - 1) / kCardsPerRow);
  for (auto& bg : cardBgs)
    if (ui::Widget* widget = bg.Get()) widget->SetHeight(height);
  grid->Reposition();
}

// Swaps the collection for the selection inside the same table, so the table is laid out last,
// once both have their new state.
void DeckScreenView::ShowSelectedGrid() {
  DeckScreenModel* model = ModelOf(manager());
  if (!model) return;
  if (ui::ScrollView* view = model->SView()) view->ResetPosition();
  if (ui::Grid* grid = model->SelectedGrid()) {
    grid->gameObject().SetActive(true);
    grid->Reposition();
  }
  if (engine::GameObject* panel = cardsPanel.Get()) panel->SetActive(false);
  UpdateTableView();
}

// The table is not laid out here; the caller follows with UpdateTableView or SViewPreviousPosition
// where the layout must catch up.
void DeckScreenView::HideSelectedGrid() {
  DeckScreenModel* model = ModelOf(manager());
  if (ui::Grid* grid = model ? model->SelectedGrid() : nullptr) grid->gameObject().SetActive(false);
  if (engine::GameObject* panel = cardsPanel.Get()) panel->SetActive(true);
}

// Active means the slots wait for a choice: their buttons work and their tiles shake. Inactive
// gives the taps back to the tiles.
void DeckScreenView::SetSlotsView(const std::vector<engine::Handle<ui::Button>>& slots, bool isActive) {
  for (const auto& handle : slots) {
    ui::Button* button = handle.Get();
    if (!button) continue;
    button->SetIsEnabled(isActive);
    for (engine::GameObject* child : button->gameObject().children()) {
      DeckCard* tile = child->GetComponent<DeckCard>();
      if (!tile) continue;
      if (engine::Animator* animator = tile->ThisAnimator.Get()) {
        animator->SetEnabled(isActive);
        if (isActive) animator->Play("CardShake");
      }
      // Tile and slot take taps in turn, so the tile's collider is off while the slot's button is
      // on.
      if (ui::BoxCollider* collider = tile->ThisBoxCollider.Get()) collider->SetEnabled(!isActive);
      // The shake can stop in mid-swing, so the tile is set upright after its animator is off.
      if (!isActive) tile->transform().localEulerAngles = {};
    }
  }
}

void DeckScreenView::UpdateTableView() {
  ui::Table* t = table.Get();
  if (!t) return;
  t->Reposition();
  // Switching the table off and on lays its widgets out anew.
  t->gameObject().SetActive(false);
  t->gameObject().SetActive(true);
}

// Takes the scroll view back to a saved place. The view's height and the panel's clip offset must
// come from the same moment, or the visible window would no longer match the moved content; x and
// z stay as they are.
void DeckScreenView::SViewPreviousPosition(float sViewLocalY, float sViewOffsetY) {
  DeckScreenModel* model = ModelOf(manager());
  if (ui::ScrollView* view = model ? model->SView() : nullptr) {
    engine::Transform& t = view->transform();
    t.localPosition = {t.localPosition.x, sViewLocalY, t.localPosition.z};
    if (ui::Panel* panel = view->panel()) panel->clipOffset = {panel->clipOffset.x, sViewOffsetY};
  }
  if (ui::Table* t = table.Get()) t->Reposition();
}

void DeckScreenView::OnClickedEditName() {
  ui::InputField* input = deckNameInput.Get();
  if (!input) return;
  input->SetSelected(true);
  const ui::Label* name = deckName.Get();
  // The text is copied from the label, so editing starts from the shown name, or from an empty
  // text without a label.
  input->SetValue(name ? name->text() : std::string());
}

void DeckScreenView::OnDeckNameSubmitted() {
  ui::InputField* input = deckNameInput.Get();
  if (!input) return;
  const std::string value = input->value();
  if (value.empty()) {
    // Nothing to send: the player goes on typing.
    input->SetSelected(true);
    return;
  }
  // The new name shows at once, before the controller sends its request; deselecting then lets
  // UpdateDeckInfos write the label again.
  if (ui::Label* name = deckName.Get()) name->SetText(value);
  input->SetSelected(false);
  if (auto* m = manager())
    if (auto* controller = m->controller()) controller->SetDeckNameRequest(value);
}
