/*
 * Ties the deck editor to the stored decks. While enabled, it passes the decks from before a
 * replacement to the controller, which it looks up at call time; at start it takes the reference
 * copy and then starts the controller.
 */
#include "collection/deck/deck_screen_model.h"

#include "collection/deck/deck_edits.h"
#include "collection/deck/deck_screen_controller.h"
#include "collection/deck/deck_screen_manager.h"
#include "battle/definitions/card_model.h"
#include "data/local_game_data.h"

using Game::Backend::LocalGameData;
using Game::Backend::DataModels::DeckData;

void DeckScreenModel::OnEnable() {
  LocalGameData::DeckData().OnDecksReplaced.Add(
      [this](const std::vector<DeckData::Deck>& previous) {
        if (auto* m = manager())
          if (auto* controller = m->controller()) controller->KeepUnsentEdits(previous);
      },
      this);
}

// The handler captures a raw this, so it must go before the model does; RemoveAll finds it by the
// owner given to Add.
void DeckScreenModel::OnDisable() { LocalGameData::DeckData().OnDecksReplaced.RemoveAll(this); }

void DeckScreenModel::Start() {
  ReferenceInitialDataDecks = deck_edits::Snapshot(LocalGameData::DeckData().Decks());
  if (auto* m = manager())
    if (auto* controller = m->controller()) controller->StartController();
}

void DeckScreenModel::RefreshCardLevel(int cardId) {
  for (const auto& handle : _allDeckCards) {
    DeckCard* tile = handle.Get();
    if (!tile) continue;
    ActionCard* card = tile->CurrentActionCard.Get();
    CardModel* shown = card ? card->CurrentCardModel.Get() : nullptr;
    if (shown && shown->CardID() == cardId) card->UpdateVisuals(true);
  }
}
