#include "battle/hand/deck_manager.h"

#include "battle/definitions/card_model.h"
#include "battle/hand/card_view_controller.h"
#include "battle/widgets/action_card_visual.h"
#include "platform/engine/world.h"

DeckManager* DeckManager::Find() { return engine::Object::FindObjectOfType<DeckManager>(); }
void DeckManager::SetCardCount(int value) { mCardCount = value; }
void DeckManager::StartDeck() {}
void DeckManager::DrawNextCard(int, bool, engine::GameObject*, bool) {}
void DeckManager::AddCardToDeck(int) {}
void DeckManager::DiscardCard(bool, int) {}
void DeckManager::ChangeCardAPCost(int, int) {}
void DeckManager::ChangeAllHandAPCost(int) {}
void DeckManager::OnClickedCardSlot() {}
void DeckManager::OnSelectedCard(CardModel*, CardViewController*) {}
void DeckManager::OnUsedCard(int, int) {}
void DeckManager::ShowCardToOponent(int) {}
void DeckManager::RpcShowCardToOponent(int) {}
void DeckManager::Awake() {}
void DeckManager::Start() {}
void DeckManager::Update() {}
void DeckManager::DeclareMethods(engine::MethodTable&) {}
