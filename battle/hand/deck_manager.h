#pragma once
// The local player's cards in a battle: the cyclic draw pile built from the selected deck, the
// hand of five slots, drawing by tapping an empty slot and on a timer, cost changes and discards
// ordered by card actions, the description shown while a card is dragged, the cards played (for
// the battle result) and the history strip of the opponent's cards.

#include <vector>

#include "platform/engine/asset_ref.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/realtime/network_behaviour.h"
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

  void Awake() override;
  void Start() override;
  void Update() override;

  static void DeclareMethods(engine::MethodTable& m);
};
