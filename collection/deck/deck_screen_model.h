#pragma once
// The deck editor's model: the collection's scroll view and grids, the tiles, and the copy of the
// decks taken when the screen opened, against which leaving finds the decks to send. Its start is
// the screen's start. While the screen is open it carries the player's unsent edits over every
// "deck" section the backend sends (a rename's reply, a card upgrade). After an upgrade made in the
// card description popup it redraws every tile of that card.

#include <vector>

#include "collection/deck/card_options_handler.h"
#include "collection/deck/deck_card.h"
#include "collection/deck/deck_screen_element.h"
#include "data/models/deck_data.h"
#include "platform/engine/handle.h"
#include "platform/ui/grid.h"
#include "platform/ui/scroll_view.h"
#include "shell/card_description/show_card_description.h"

class DeckScreenModel : public DeckScreenElement, public UpgradedCardTiles {
 public:
  engine::Handle<CardOptionsHandler> _cardOptionsHandler;
  engine::Handle<ui::ScrollView> _sView;
  engine::Handle<ui::Grid> _cardsGrid;
  engine::Handle<ui::Grid> _selectedGrid;

  CardOptionsHandler* CardOptions() const { return _cardOptionsHandler.Get(); }
  ui::ScrollView* SView() const { return _sView.Get(); }
  ui::Grid* CardsGrid() const { return _cardsGrid.Get(); }
  ui::Grid* SelectedGrid() const { return _selectedGrid.Get(); }
  std::vector<engine::Handle<DeckCard>>& SelectedCards() { return _selectedCards; }
  std::vector<engine::Handle<DeckCard>>& AllDeckCards() { return _allDeckCards; }

  std::vector<Game::Backend::DataModels::DeckData::Deck> ReferenceInitialDataDecks;

  // Every tile showing the card (in the collection, the deck's slots and the selection) shows
  // its new level and copies.
  void RefreshCardLevel(int cardId) override;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  std::vector<engine::Handle<DeckCard>> _selectedCards;
  std::vector<engine::Handle<DeckCard>> _allDeckCards;
};
