#pragma once
// The deck editor's controller: the six deck tabs, the ten slots, placing and swapping cards, the
// rename, and leaving. Every edit is written at once into the deck model, so the shown deck's
// positions always equal what its slots show.
//
// Leaving sends each changed deck and, once all of them were accepted, the selection; only the
// selection's acceptance changes the scene. A refused deck update or selection closes the
// loading popup and keeps the screen, and the next exit press sends again what the service still
// lacks.

#include <string>
#include <vector>

#include "collection/deck/deck_card.h"
#include "collection/deck/deck_screen_element.h"
#include "data/models/deck_data.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/ui/button.h"
#include "platform/ui/toggle.h"

class DeckScreenController : public DeckScreenElement {
 public:
  std::vector<engine::Handle<ui::Toggle>> tabs;
  // Slot i sits under the i-th child of one container: that child's place is the deck position.
  std::vector<engine::Handle<engine::GameObject>> slots;
  std::vector<engine::Handle<ui::Button>> slotsBtn;
  int curDeck = 0;
  bool canAllocateCard = false;
  float _sViewLocalY = 0;
  float _sViewOffsetY = 0;

  void StartController();
  engine::Routine InitCreateAllCards();
  void OnTabChange(ui::Toggle& toggle, int i);
  void ChangeDeck(int deckIndex);
  void OnClickUseCard(DeckCard& deckCard);
  engine::GameObject* GetNextEmptySlot() const;
  void PlaceCard(DeckCard& deckCard, engine::GameObject& slot);
  void OnClickedSlot(int slotIndex);
  void ResetSelectedGrid();
  void SetDeckNameRequest(const std::string& newName);
  void UpdateDeckRequest(int deckIndex);
  void ChangeScene();
  void ExitCheck();
  void OnClickedOutside();

  // A "deck" section replaced the decks while the screen is open: the positions the player
  // changed and has not sent yet are written back over the backend's copy, and the slots are
  // shown anew when the shown deck now holds something else.
  void KeepUnsentEdits(const std::vector<Game::Backend::DataModels::DeckData::Deck>& previous);

  // Whether an exit's requests are on their way (the exit button waits for their answers).
  bool IsLeaving() const { return m_leaving; }

 private:
  static DeckCard* TileIn(const engine::GameObject& slot);
  void CloseOptions();
  void OnDeckUpdateAnswered(int deckIndex, const std::vector<int>& sent, bool accepted);
  void SendSelectedDeck();
  void StopLeaving();
  void ApplySlotState(DeckCard& tile, bool selectionMode);

  bool m_cardsCreated = false;
  bool m_leaving = false;
  bool m_exitRefused = false;
  int m_pendingDeckUpdates = 0;
};
