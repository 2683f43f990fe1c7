#pragma once
// The local player's cards in a battle: the cyclic draw pile built from the selected deck, the
// hand of five slots, drawing by tapping an empty slot and on a timer, cost changes and discards
// ordered by card actions, the description shown while a card is dragged, the cards played (for
// the battle result) and the history strip of the opponent's cards.

#include <string>
#include <vector>

#include "platform/engine/asset_ref.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/realtime/network_behaviour.h"
#include "platform/realtime/network_view.h"
#include "platform/ui/grid.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"

class ActionCardVisual;
class ActionPointsHandler;
class CardModel;
class CardViewController;

class DeckManager : public realtime::NetworkBehaviour {
 public:
  static constexpr int kHandSize = 5;

  engine::Handle<ActionPointsHandler> apHandler;
  engine::Event<> OnCardUsed;
  engine::Handle<ui::Sprite> nextCardSprite;
  std::vector<engine::Handle<engine::GameObject>> cardsSlots;  // five slot buttons
  engine::AssetRef<engine::GameObject> cardVisual;             // face for an opponent's card
  engine::Handle<engine::GameObject> cardsContainer;
  engine::AssetRef<engine::GameObject> cardHistory;
  engine::Handle<ui::Grid> historyGrid;
  engine::Handle<ui::Sprite> nextCardProgressSprite;
  engine::Handle<engine::GameObject> descriptionBox;
  engine::Handle<ui::Label> cardTitle;
  std::vector<engine::Handle<engine::GameObject>> effectObjs;  // four rows
  std::vector<engine::Handle<ui::Label>> effectValues;
  std::vector<engine::Handle<ui::Sprite>> effectIcons;
  std::vector<engine::AssetRef<engine::GameObject>> deckCards;  // the draw pile
  std::vector<int> usedCardsIds;
  std::vector<engine::Handle<engine::GameObject>> handCards = std::vector<engine::Handle<engine::GameObject>>(kHandSize);
  std::vector<engine::Handle<ActionCardVisual>> cardsPool;
  int historyCount = 0;
  int mCardCount = -1;
  bool autoDrawCall = false;
  float autoDrawDelay = 5;
  float timeToDraw = 0;

  // The scene's hand, or null.
  static DeckManager* Find();

  int CardCount() const { return mCardCount; }
  void SetCardCount(int value);
  const std::vector<int>& UsedCardsIds() const { return usedCardsIds; }

  void StartDeck();
  void DrawNextCard(int cardID, bool canReduceAP, engine::GameObject* slot, bool autoDraw);
  void AddCardToDeck(int cardID);
  void DiscardCard(bool removeFromHand, int cardID);
  void ChangeCardAPCost(int amount, int cardID);
  void ChangeAllHandAPCost(int amount);
  void OnClickedCardSlot();
  void OnSelectedCard(CardModel* cardModel, CardViewController* card);
  void OnUsedCard(int cardID, int index);
  void ShowCardToOponent(int cardID);
  void RpcShowCardToOponent(int cardID);

  // The slot steps the Part names.
  void CreateCardGO(engine::GameObject& slot, engine::GameObject* card);
  void CheckNextCard();
  engine::GameObject* GetNextEmptySlot() const;
  int GetRandomCardID(const std::vector<CardModel*>& list) const;
  void DiscardingCard(const std::vector<CardModel*>& list, int cardID);
  void CheckCardPool(int index);
  void CardTweenFinished(ActionCardVisual& card);

  // The cards in the hand, by slot order (free slots left out).
  std::vector<CardModel*> HandCards() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void DeclareMethods(engine::MethodTable& m);

 private:
  bool SlotIsFree(std::size_t index) const;
  // The template of a card id for the pile, or null with a logged error; -1 (an empty place of
  // a deck) is null without one.
  engine::GameObject* CardTemplate(int cardID) const;
  // Re-tints the hand when points are held back or given back outside the meter's events.
  void CheckHandCosts();
  engine::Routine TakeNetworkObject();
  engine::Routine AutoDraw();
  engine::Routine ShowOpponentCard(engine::Handle<ActionCardVisual> face);

  engine::Handle<realtime::NetworkView> m_view;
  bool m_deckStarted = false;
};
