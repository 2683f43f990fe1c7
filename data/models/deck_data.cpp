/*
 * Holds the collection as separate lists of owned cards, decks and levels, joined only by card id
 * when a question is asked. FromBackendData replaces them in turn, each built aside first so that
 * a malformed element never leaves a list half filled. An upgrade goes out through
 * ImproveCardRequest, and its reply runs through the same parse before the level is passed on to
 * the card's definition.
 */
#include "data/models/deck_data.h"

#include <string>
#include <utility>

#include "data/local_game_data.h"
#include "data/section_reader.h"
#include "foundation/services/analytics/analytics_controller.h"
#include "platform/engine/log.h"

namespace Game::Backend::DataModels {

bool DeckData::FromBackendData(std::string_view key, const backend::Document& data) {
  SectionReader in("DeckData", key);
  auto s = in.Section(data, key);
  if (!s) return false;
  auto selected = in.Int(*s, "selectedDeck");
  if (!selected) return false;
  m_selectedDeck = *selected;

  auto cardElements = in.Records(*s, "allCards");
  if (!cardElements) return false;
  std::vector<CardData> cards;
  for (const auto& e : *cardElements) {
    auto id = in.Int(e, "cardID");
    if (!id) return false;
    auto amount = in.Int(e, "amount");
    if (!amount) return false;
    cards.emplace_back(*id, *amount);
  }
  m_totalCardsList = std::move(cards);

  auto deckElements = in.Records(*s, "decks");
  if (!deckElements) return false;
  std::vector<Deck> decks;
  for (const auto& e : *deckElements) {
    std::optional<std::string> name;
    if (e.Has("name")) {
      name = in.Text(e, "name");
      if (!name) return false;
    }
    auto ids = in.IntList(e, "cardData");
    if (!ids) return false;
    decks.emplace_back(std::move(name), std::move(*ids));
  }
  // The new decks are in place before the event is raised, so what a listener writes through
  // SetDeckCardId lands in them and not in the copy about to be dropped. The levels are read only
  // afterwards, so listeners still see the old ones.
  std::vector<Deck> previous = std::exchange(m_decks, std::move(decks));
  OnDecksReplaced.Raise(previous);

  // Without this key the held levels stay; an empty list clears them.
  if (s->Has("levels")) {
    auto levelElements = in.Records(*s, "levels");
    if (!levelElements) return false;
    std::vector<CardLevel> levels;
    for (const auto& e : *levelElements) {
      auto id = in.Int(e, "cardID");
      if (!id) return false;
      auto level = in.Int(e, "level");
      if (!level) return false;
      levels.emplace_back(*id, *level);
    }
    m_cardsLevels = std::move(levels);
  }
  return true;
}

bool DeckData::SetDeckCardId(int deck, int position, int cardId) {
  if (deck < 0 || deck >= static_cast<int>(m_decks.size())) return false;
  auto& ids = m_decks[static_cast<std::size_t>(deck)].deckCardsId;
  if (position < 0) return false;
  // In a deck of 3 ids, position 5 grows the list to 6: positions 3 and 4 become -1 and 5 takes
  // the card.
  if (position >= static_cast<int>(ids.size())) ids.resize(static_cast<std::size_t>(position) + 1, kEmptySlot);
  ids[static_cast<std::size_t>(position)] = cardId;
  return true;
}

int DeckData::GetCardLevelById(int cardID) const {
  // The first entry wins if an id is listed twice. A card with no entry counts as level 0, like
  // one never upgraded.
  for (const auto& l : m_cardsLevels)
    if (l.CardID == cardID) return l.Level();
  return 0;
}

std::vector<CardData> DeckData::DeckCards(int deck) const {
  std::vector<CardData> out;
  if (deck < 0 || deck >= static_cast<int>(m_decks.size())) return out;
  // The slots form the outer loop because the result must follow slot order, not the order of the
  // collection.
  for (int id : m_decks[static_cast<std::size_t>(deck)].deckCardsId)
    for (const auto& card : m_totalCardsList)
      if (card.CardID() == id) out.push_back(card);
  return out;
}

float DeckData::GetCurrentDeckAverageLevel() const {
  // Over the owned cards only: a deck with no owned card averages 0, never a division by zero.
  const auto cards = DeckCards(m_selectedDeck);
  if (cards.empty()) return 0.f;
  float sum = 0.f;
  // Stored levels start at 0, hence the + 1: levels 0 and 3 average (1 + 4) / 2 = 2.5. A card in
  // two slots counts twice.
  for (const auto& card : cards) sum += static_cast<float>(GetCardLevelById(card.CardID()) + 1);
  return sum / static_cast<float>(cards.size());
}

DeckData::Deck DeckData::CurrentDeck() const {
  if (m_selectedDeck < 0 || m_selectedDeck >= static_cast<int>(m_decks.size())) {
    engine::Log::Error("DeckData: the selected deck " + std::to_string(m_selectedDeck) + " is not among the " +
                       std::to_string(m_decks.size()) + " decks");
    return Deck();
  }
  // This is a copy, so changes to it do not reach the held decks; SetDeckCardId does that.
  return m_decks[static_cast<std::size_t>(m_selectedDeck)];
}

void DeckData::ImproveCardRequest(int cardId, std::function<void()> onRefresh, std::function<void()> onError) {
  backend::EventRequest(backend::events::kImproveCards)
      .Set(backend::events::attribute::kCardId, static_cast<std::int32_t>(cardId))
      .Send([this, cardId, onRefresh = std::move(onRefresh), onError = std::move(onError)](const backend::Reply& reply) {
        OnImproveCardReply(cardId, reply, onRefresh, onError);
      });
}

bool DeckData::OnImproveCardReply(int cardId, const backend::Reply& reply, const std::function<void()>& onRefresh,
                                  const std::function<void()>& onError) {
  const auto fail = [&] {
    if (onError) onError();
    return false;
  };
  if (reply.hasErrors) {
    engine::Log::Error(reply.text);
    return fail();
  }
  // The deck must be parsed first, since GetCardLevelById below has to return the level this reply
  // brought. If the balance then fails, onError runs although the new deck is already held.
  if (!FromBackendData("deck", reply.scriptData)) return fail();
  if (!LocalGameData::CurrencyData().FromBackendData("balance", reply.scriptData)) return fail();
  AnalyticsController::TrackImproveCards(cardId);
  const auto& lookup = DefinitionLookup::Get();
  // With no setCardLevel hook installed this step is skipped and the upgrade still succeeds; only
  // a hook that returns false counts as a failure.
  if (lookup.setCardLevel && !lookup.setCardLevel(cardId, GetCardLevelById(cardId))) {
    engine::Log::Error("DeckData: no card definition for the upgraded card " + std::to_string(cardId));
    return fail();
  }
  if (onRefresh) onRefresh();
  return true;
}

}  // namespace Game::Backend::DataModels
