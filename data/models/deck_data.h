#pragma once
// The player's card collection: every owned card with its copies, the stored level of each card,
// the decks and the selected one. Also sends the card upgrade.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/models/card_data.h"
#include "platform/backend/document.h"
#include "platform/backend/request.h"
#include "platform/engine/event.h"

namespace Game::Backend::DataModels {

class DeckData {
 public:
  static constexpr int kMaxCardLevel = 29;
  static constexpr int kEmptySlot = -1;

  struct Deck {
    // Nine empty slots until the ids are given.
    Deck() : deckCardsId(9, kEmptySlot) {}
    Deck(std::optional<std::string> name, std::vector<int> cardIds)
        : DeckName(std::move(name)), deckCardsId(std::move(cardIds)) {}
    std::optional<std::string> DeckName;  // a deck sent without a name has none
    std::vector<int> deckCardsId;         // one id per slot, -1 for an empty slot
  };

  class CardLevel {
   public:
    CardLevel(int cardId, int level) : CardID(cardId) { SetLevel(level); }
    int CardID = 0;
    int Level() const { return m_level; }
    // Capped at 29; lower values, negative ones included, stay.
    void SetLevel(int level) { m_level = level > kMaxCardLevel ? kMaxCardLevel : level; }

   private:
    int m_level = 0;
  };

  // Replaces the selection, the owned cards and the decks, and the levels when the section
  // holds them.
  bool FromBackendData(std::string_view key, const backend::Document& data);

  // Raised by every parse that replaced the decks, with the decks held until then: a screen that
  // keeps edits not yet sent in these decks (the deck editor) carries them over the backend's copy.
  engine::Event<const std::vector<Deck>&> OnDecksReplaced;
  // Writes one position of a deck, as the deck editor does with each placement. A deck sent
  // shorter grows to the position with empty positions; false, with nothing changed, for a deck
  // that does not exist or a negative position.
  bool SetDeckCardId(int deck, int position, int cardId);

  int GetCardLevelById(int cardID) const;
  // The owned cards of a deck's slots, in slot order: an id in two slots yields its card twice,
  // an empty slot or an id not owned yields nothing, and so does a deck index out of range.
  std::vector<CardData> DeckCards(int deck) const;
  // The mean of (stored level + 1) over the selected deck's owned cards; 0 when it holds none.
  float GetCurrentDeckAverageLevel() const;

  // Asks the backend to upgrade a card; `onRefresh` runs once the reply has been applied. Every
  // other outcome (a refusal, a reply that could not be applied) runs `onError` instead, so a
  // caller that opened the loading popup can always close it: exactly one of the two runs.
  void ImproveCardRequest(int cardId, std::function<void()> onRefresh = {}, std::function<void()> onError = {});
  // The upgrade reply: the deck, then the balance, then the definition's level.
  bool OnImproveCardReply(int cardId, const backend::Reply& reply, const std::function<void()>& onRefresh,
                          const std::function<void()>& onError = {});

  int SelectedDeck() const { return m_selectedDeck; }
  const std::vector<Deck>& Decks() const { return m_decks; }
  const std::vector<CardData>& TotalCardsList() const { return m_totalCardsList; }
  const std::vector<CardLevel>& CardsLevels() const { return m_cardsLevels; }
  // The selected deck; an empty deck, with a logged error, when the selection names none.
  Deck CurrentDeck() const;

 private:
  int m_selectedDeck = 0;
  std::vector<Deck> m_decks;
  std::vector<CardData> m_totalCardsList;
  std::vector<CardLevel> m_cardsLevels;
};

}  // namespace Game::Backend::DataModels
