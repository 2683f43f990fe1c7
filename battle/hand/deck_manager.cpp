/*
 * Runs the player's pile and hand and shows the cards the opponent plays. StartDeck fills and
 * shuffles a pile of templates, deals a copy into each slot and starts the draw timer; dealing
 * moves a cursor round the pile and takes nothing out of it. handCards, not the slots' children,
 * says which places are taken. A played card returns through OnUsedCard, which frees its place,
 * sends its id to the other player and makes up a draw the full hand had held back. On the
 * receiving side the id leads to a pooled face that flies to the history strip and leaves an icon
 * there.
 */
#include "battle/hand/deck_manager.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "battle/actions/schedule.h"
#include "battle/definitions/card_model.h"
#include "battle/fsm/match_fsm.h"
#include "battle/hand/card_view_controller.h"
#include "battle/meter/action_points_handler.h"
#include "battle/net/peer_message.h"
#include "battle/widgets/action_card_visual.h"
#include "data/catalogue/cached_resources.h"
#include "data/constants/zunt_url.h"
#include "data/local_game_data.h"
#include "foundation/singleton/list_extensions.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/collider.h"
#include "platform/ui/event_delegate.h"
#include "platform/ui/localization.h"
#include "platform/ui/tweener.h"
#include "tutorial/tutorial_manager.h"

using Game::Backend::LocalGameData;

namespace {

constexpr int kDescriptionRows = 4;
// Parts up to this one fill the pile and deal the cards from their own scripts.
constexpr int kLastScriptedTutorialPart = 3;
// The timer and its progress bar advance in steps of this length.
constexpr float kAutoDrawTick = 0.5f;
// The opponent's card: shown, then after a pause shrunk and flown to the history strip.
constexpr float kOpponentCardPause = 0.5f;
constexpr float kOpponentCardFlight = 0.3f;
constexpr float kOpponentCardScale = 0.45f;
constexpr float kHistoryDrop = 320.f;
// The strip is trimmed in blocks: the eleventh icon makes the first five go, which leaves six.
constexpr std::size_t kHistoryLimit = 10;
constexpr std::size_t kHistoryTrim = 5;
constexpr const char* kNotFound = "CARD NOT FOUND...";

TutorialController* Tutorial() {
  TutorialManager* manager = TutorialManager::Instance();
  return manager ? manager->controller.Get() : nullptr;
}

// While this is true the tutorial supplies the cards, and the deck does not wait for the match's
// state machine.
bool FirstPlay() { return LocalGameData::GeneralData().FirstPlay(); }

// The shortest decimal text that reads back as the same float ("12", "12.5").
std::string Shortest(float value) {
  // The shortest form of a float needs at most a sign, nine digits, a point and a four-character
  // exponent, 15 in all, so the conversion cannot run out of room. It writes no closing zero,
  // hence the length taken from the end pointer.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

DeckManager* DeckManager::Find() { return engine::Object::FindObjectOfType<DeckManager>(); }

void DeckManager::SetCardCount(int value) {
  // The cursor wraps at the end of the pile: with 8 cards, 7 stays and 8 becomes 0. An empty pile
  // turns every value from 0 up into 0.
  mCardCount = value >= static_cast<int>(deckCards.size()) ? 0 : value;
}

// ---- starting -----------------------------------------------------------------------------------

void DeckManager::Awake() {
  if (!apHandler) apHandler = ActionPointsHandler::instance();
  // On a first play the start comes from TakeNetworkObject or from the tutorial's scripts, so no
  // listener is added.
  if (FirstPlay()) return;
  if (MatchFSM* fsm = MatchFSM::Find()) {
    engine::Handle<DeckManager> self(this);
    fsm->onPreMatch.Add([self] { if (auto* d = self.Get()) d->StartDeck(); }, this);
  } else {
    engine::Log::Error("DeckManager: the scene has no match state machine; the deck never starts");
  }
}

void DeckManager::OnDestroy() {
  // The state machine may outlive this object, so the listener is taken back.
  if (MatchFSM* fsm = MatchFSM::Find()) fsm->onPreMatch.RemoveAll(this);
}

void DeckManager::Start() { StartCoroutine("TakeNetworkObject", TakeNetworkObject()); }

engine::Routine DeckManager::TakeNetworkObject() {
  co_await engine::WaitForSeconds(0.1f);
  // Until this runs m_view is empty; ShowCardToOponent then asks for the view itself.
  m_view = networkView();
  if (!FirstPlay()) co_return;
  const TutorialController* tutorial = Tutorial();
  // Parts 4 and up start the deck here; the earlier ones are left to their scripts.
  if (tutorial && tutorial->CurrentTutorialPart() > kLastScriptedTutorialPart) StartDeck();
}

engine::GameObject* DeckManager::CardTemplate(int cardID) const {
  // The id -1 gives no card and logs nothing, unlike an unknown id.
  if (cardID == -1) return nullptr;
  const std::string path = "Cards/Card" + std::to_string(cardID);
  // Checked first, so an unknown id costs one error of ours and no load.
  engine::GameObject* card = engine::Resources::Exists(path) ? engine::Resources::Load(path) : nullptr;
  // A template without a model is refused as well: the preview, the search by id and the discards
  // all read the model.
  if (!card || !card->GetComponent<CardModel>()) {
    engine::Log::Error("DeckManager: the card " + std::to_string(cardID) + " has no template; it joins no pile");
    return nullptr;
  }
  return card;
}

void DeckManager::StartDeck() {
  if (m_deckStarted) {
    engine::Log::Warning("DeckManager: the deck has already started; it is not built again");
    return;
  }
  m_deckStarted = true;
  std::vector<int> ids;
  if (FirstPlay()) {
    if (const TutorialController* tutorial = Tutorial()) ids = tutorial->initialCards;
  } else {
    ids = LocalGameData::DeckData().CurrentDeck().deckCardsId;
  }
  // Ids without a template are skipped, so the pile can be shorter than the list it came from.
  for (int id : ids)
    if (engine::GameObject* card = CardTemplate(id)) deckCards.emplace_back(card);
  com::qor::standards::ListExtensions::Shuffle(deckCards);

  engine::Log::Info("DeckManager: the pile holds " + std::to_string(deckCards.size()) + " cards");
  for (auto& slotHandle : cardsSlots) {
    engine::GameObject* slot = slotHandle.Get();
    if (!slot) continue;
    if (auto* button = slot->GetComponent<ui::Button>())
      ui::EventDelegate::Set(button->onClick, ui::EventDelegate(this, "OnClickedCardSlot"));
    if (!deckCards.empty()) CreateCardGO(*slot, nullptr);
  }
  // Called after the dealing, since the preview depends on where the cursor stopped.
  CheckNextCard();
  // One place for each card of the catalogue; the faces are made when they are first needed.
  cardsPool.assign(CachedResources::GetCachedCards().size(), {});
  // Started last, so the first tick finds the pile and the hand in place.
  StartCoroutine("AutoDraw", AutoDraw());
}

// ---- dealing ------------------------------------------------------------------------------------

bool DeckManager::SlotIsFree(std::size_t index) const {
  // An index past the end is not free. This also covers a sibling index of -1, which becomes a
  // huge number when cast.
  if (index >= handCards.size()) return false;
  const engine::GameObject* card = handCards[index].Get();
  return !card || card->IsDestroyed();
}

void DeckManager::CreateCardGO(engine::GameObject& slot, engine::GameObject* card) {
  // Null means the next card of the pile and moves the cursor. A template passed in leaves the
  // cursor, and so the preview, where it was.
  if (!card) {
    if (deckCards.empty()) return;
    SetCardCount(CardCount() + 1);
    card = deckCards[static_cast<std::size_t>(CardCount())].Get();
  }
  // The slot's position among its siblings is its place in the hand. GetNextEmptySlot and
  // OnClickedCardSlot go by the position in cardsSlots instead, so the two orders must agree,
  // starting at 0.
  const int index = slot.transform().GetSiblingIndex();
  if (!card || index < 0 || index >= kHandSize) {
    engine::Log::Error("DeckManager: nothing dealt into '" + slot.name() + "'");
    return;
  }
  engine::GameObject& copy = engine::Object::Instantiate(*card, &slot.transform());
  engine::Handle<DeckManager> self(this);
  if (CardModel* model = copy.GetComponent<CardModel>()) {
    model->OnCardUsed.Add([self](int id, int at) { if (auto* d = self.Get()) d->OnUsedCard(id, at); }, this);
    model->OnClicked.Add([self](CardModel* m, CardViewController* c) { if (auto* d = self.Get()) d->OnSelectedCard(m, c); },
                         this);
    // The card hands this index back when it is played, and OnUsedCard and DiscardingCard free
    // that place with it.
    model->SetSlotIndex(index);
  }
  if (auto* view = copy.GetComponent<CardViewController>())
    if (ActionPointsHandler* meter = apHandler.Get()) {
      // The listener is filed under the card's controller, not under this object, because the
      // controller removes it in its own OnDestroy.
      engine::Handle<CardViewController> listener(view);
      meter->OnAPGained.Add([listener](int points) { if (auto* c = listener.Get()) c->CheckAPCost(points); }, view);
    }
  handCards[static_cast<std::size_t>(index)] = copy.handle();
}

void DeckManager::CheckNextCard() {
  ui::Sprite* preview = nextCardSprite.Get();
  if (!preview) return;
  if (deckCards.empty()) {
    preview->gameObject().SetActive(false);
    return;
  }
  // Wraps like SetCardCount but does not move the cursor: at 7 of 8 cards the next is 8, so the
  // preview shows card 0. This must run after each change to the pile or the cursor, or the
  // preview shows the wrong card.
  std::size_t next = static_cast<std::size_t>(CardCount() + 1);
  if (CardCount() + 1 < 0 || next >= deckCards.size()) next = 0;
  const engine::GameObject* card = deckCards[next].Get();
  const CardModel* model = card ? card->GetComponent<CardModel>() : nullptr;
  preview->gameObject().SetActive(true);
  preview->SetSpriteName(model ? model->SpriteName() : std::string());
}

engine::GameObject* DeckManager::GetNextEmptySlot() const {
  for (std::size_t k = 0; k < cardsSlots.size() && k < handCards.size(); ++k)
    if (SlotIsFree(k)) return cardsSlots[k].Get();
  return nullptr;
}

void DeckManager::DrawNextCard(int cardID, bool canReduceAP, engine::GameObject* slot, bool autoDraw) {
  ActionPointsHandler* meter = apHandler.Get();
  // A draw not made by the timer needs one whole point available, even when canReduceAP is false
  // and nothing is charged.
  if (!autoDraw && (!meter || meter->AvailableAP() < 1.f)) return;
  engine::GameObject* target = slot;
  // A slot asked for but taken cancels the draw; it does not fall to another slot. The search for
  // a free one is for calls that name no slot.
  if (target && !SlotIsFree(static_cast<std::size_t>(target->transform().GetSiblingIndex()))) target = nullptr;
  else if (!target) target = GetNextEmptySlot();
  if (deckCards.empty() || !target) {
    // The timer ran out with no place to deal into: the draw is owed, and OnUsedCard makes it up
    // when a card leaves the hand.
    if (autoDraw) autoDrawCall = true;
    return;
  }
  if (cardID < 0) {
    CreateCardGO(*target, nullptr);
    // Any draw from the pile's order starts the wait afresh, a paid one as well as the timer's
    // own.
    timeToDraw = 0;
    if (canReduceAP && meter) meter->AddAP(-1);
  } else {
    engine::GameObject* chosen = nullptr;
    // The first template with this id is dealt. It stays in the pile, and neither the cursor, the
    // timer nor the points change.
    for (const auto& card : deckCards) {
      const engine::GameObject* go = card.Get();
      const CardModel* model = go ? go->GetComponent<CardModel>() : nullptr;
      if (model && model->CardID() == cardID) {
        chosen = card.Get();
        break;
      }
    }
    if (!chosen) {
      engine::Log::Warning(kNotFound);
      return;
    }
    CreateCardGO(*target, chosen);
  }
  CheckNextCard();
}

void DeckManager::OnClickedCardSlot() {
  ui::Button* button = ui::Button::current();
  if (!button) return;
  engine::GameObject& slot = button->gameObject();
  for (std::size_t k = 0; k < cardsSlots.size(); ++k)
    if (cardsSlots[k].Get() == &slot) {
      // A tap on an empty slot buys a card for one point; a tap on a taken slot does nothing.
      if (SlotIsFree(k)) DrawNextCard(-1, true, &slot, false);
      return;
    }
}

engine::Routine DeckManager::AutoDraw() {
  battle::Schedule schedule;
  while (true) {
    co_await schedule.Next(kAutoDrawTick);
    timeToDraw += kAutoDrawTick;
    // With a delay of 5, three ticks fill 1.5 / 5 = 0.3 of the bar. A delay of 0 or less shows it
    // full and avoids the division.
    if (ui::Sprite* progress = nextCardProgressSprite.Get())
      progress->SetFillAmount(autoDrawDelay > 0 ? timeToDraw / autoDrawDelay : 1.f);
    // With a full hand the time keeps growing and this call repeats at each tick, until a place is
    // free or a played card resets the time.
    if (timeToDraw >= autoDrawDelay) DrawNextCard(-1, false, nullptr, true);
  }
}

void DeckManager::OnDisable() { StopCoroutine("AutoDraw"); }

// ---- the pile and the hand changed by card actions ------------------------------------------------

void DeckManager::AddCardToDeck(int cardID) {
  engine::GameObject* card = CardTemplate(cardID);
  if (!card) return;
  // The cursor stays where it is; what changes is the order of the cards around it.
  deckCards.emplace_back(card);
  com::qor::standards::ListExtensions::Shuffle(deckCards);
  // The shuffle moved what comes next.
  CheckNextCard();
}

std::vector<CardModel*> DeckManager::HandCards() const {
  std::vector<CardModel*> out;
  // Free places are left out, so a position in the result is not a place in the hand; use the
  // card's SlotIndex for that.
  for (std::size_t k = 0; k < handCards.size(); ++k)
    if (!SlotIsFree(k))
      if (auto* model = handCards[k]->GetComponent<CardModel>()) out.push_back(model);
  return out;
}

int DeckManager::GetRandomCardID(const std::vector<CardModel*>& list) const {
  // The value -1 tells DiscardCard that there is nothing to choose from. A card that is in the
  // list twice has two chances.
  if (list.empty()) return -1;
  return list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))]->CardID();
}

void DeckManager::DiscardingCard(const std::vector<CardModel*>& list, int cardID) {
  for (CardModel* card : list) {
    // Every copy with the id goes, not just the first one found.
    if (card->CardID() != cardID) continue;
    const int at = card->SlotIndex();
    // The place is emptied at once, so it can be dealt into without waiting for the object to go.
    if (at >= 0 && at < kHandSize) handCards[static_cast<std::size_t>(at)].Reset();
    engine::Object::Destroy(&card->gameObject());
  }
}

void DeckManager::DiscardCard(bool removeFromHand, int cardID) {
  const std::vector<CardModel*> hand = HandCards();
  int id = cardID;
  // Without removeFromHand the card leaves the pile for good and its copies leave the hand too.
  // With it the hand alone loses the card, and the template in the pile can be dealt again.
  if (!removeFromHand) {
    if (id == -1) {
      std::vector<CardModel*> pile;
      for (const auto& card : deckCards)
        if (engine::GameObject* go = card.Get())
          if (auto* model = go->GetComponent<CardModel>()) pile.push_back(model);
      id = GetRandomCardID(pile);
      if (id == -1) return;
    }
    DiscardingCard(hand, id);
    // Entries whose template or model is gone are swept out in the same pass.
    std::erase_if(deckCards, [id](const engine::AssetRef<engine::GameObject>& card) {
      const engine::GameObject* go = card.Get();
      const CardModel* model = go ? go->GetComponent<CardModel>() : nullptr;
      return !model || model->CardID() == id;
    });
    // The pile may now end before the cursor. With the cursor at 6 and 6 cards left, the next
    // would be 7, so both the preview and the next deal go to 0.
    CheckNextCard();
    return;
  }
  if (id == -1) {
    id = GetRandomCardID(hand);
    if (id == -1) return;
  }
  DiscardingCard(hand, id);
}

void DeckManager::ChangeCardAPCost(int amount, int cardID) {
  const std::vector<CardModel*> hand = HandCards();
  CardModel* card = nullptr;
  // A negative id picks a random card of the hand; an empty hand ends in the warning below.
  if (cardID < 0) {
    if (!hand.empty()) card = hand[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(hand.size())))];
  } else {
    for (CardModel* c : hand)
      if (c->CardID() == cardID) {
        card = c;
        break;
      }
  }
  if (!card) {
    engine::Log::Warning(kNotFound);
    return;
  }
  // The amount is taken off: 2 makes a card of cost 5 cost 3, and -1 makes it cost 6. The change
  // reaches the face and the tint through the model's event.
  card->SetApCost(card->apCost() - amount);
}

void DeckManager::ChangeAllHandAPCost(int amount) {
  for (CardModel* card : HandCards()) card->SetApCost(card->apCost() - amount);
}

// ---- a card of the hand dragged and played --------------------------------------------------------

void DeckManager::OnSelectedCard(CardModel* cardModel, CardViewController*) {
  if (!cardModel) return;
  if (engine::GameObject* box = descriptionBox.Get()) box->SetActive(true);
  if (ui::Label* title = cardTitle.Get()) title->SetText(cardModel->cardName());
  const auto& rows = cardModel->cardEffectDatas;
  const float level = static_cast<float>(cardModel->level);
  for (int i = 0; i < kDescriptionRows; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    // A row past the end of the card's data is hidden like one without an effect, so nothing from
    // the card shown before stays visible.
    const bool shown = k < rows.size() && rows[k].CardEffect() != CardEffects::None;
    engine::GameObject* row = k < effectObjs.size() ? effectObjs[k].Get() : nullptr;
    if (row) row->SetActive(shown);
    if (!shown) continue;
    const CardEffectData& data = rows[k];
    // The row's value at the card's level, cut to one decimal.
    const float base = std::floor((data.LevelMultiplier() * level + 1.f) * static_cast<float>(data.EffectValue()));
    // For a value of 15 at level 2 with a multiplier of 0.25, the base is 1.5 * 15 = 22.5, cut to
    // 22. An addition of 0.125 per level makes 22.25, shown as 22.2. Both cuts go downwards, so
    // -1.25 would become -1.3.
    const float value = std::floor((data.LevelAddition() * level + base) * 10.f) / 10.f;
    std::string text;
    // A zero is not printed: the row shows a dash, or its condition text alone when it has one.
    if (data.ConditionText().empty()) {
      text = value == 0.f ? "-" : Shortest(value);
    } else {
      const std::string condition = ui::Localization::Get(data.ConditionText());
      text = value == 0.f ? condition : Shortest(value) + " " + condition;
    }
    if (ui::Label* label = k < effectValues.size() ? effectValues[k].Get() : nullptr) label->SetText(text);
    // The effect's number is the index into the sprite names; one beyond the table leaves the icon
    // as it was.
    const auto kind = static_cast<std::size_t>(data.CardEffect());
    if (ui::Sprite* icon = k < effectIcons.size() ? effectIcons[k].Get() : nullptr; icon && kind < ZuntURL::cardEffectSpriteNames.size())
      icon->SetSpriteName(std::string(ZuntURL::cardEffectSpriteNames[kind]));
  }
}

void DeckManager::Update() {
  if (engine::Input::touchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Ended)
    if (engine::GameObject* box = descriptionBox.Get()) box->SetActive(false);
}

void DeckManager::CheckHandCosts() {
  // The -1 makes each view read the meter itself, as no new points value comes with this call.
  for (CardModel* card : HandCards())
    if (auto* view = card->GetComponent<CardViewController>()) view->CheckAPCost(-1);
}

void DeckManager::OnUsedCard(int cardID, int index) {
  usedCardsIds.push_back(cardID);
  // Emptied before the draw below, which would otherwise find the hand still full.
  if (index >= 0 && index < kHandSize) handCards[static_cast<std::size_t>(index)].Reset();
  ShowCardToOponent(cardID);
  OnCardUsed.Raise();
  // The played card now holds its cost back: what the rest of the hand can pay has changed
  // although the meter's points have not.
  CheckHandCosts();
  // Makes up the draw the timer could not place. It is free but goes in as a manual draw, so it
  // needs a point left after the played card's reserve; without one the player waits for the
  // timer, which starts again from 0.
  if (autoDrawCall) {
    timeToDraw = 0;
    autoDrawCall = false;
    DrawNextCard(-1, false, nullptr, false);
  }
}

// ---- the opponent's cards ---------------------------------------------------------------------------

void DeckManager::ShowCardToOponent(int cardID) {
  realtime::NetworkView* view = m_view.Get();
  if (!view) view = networkView();
  // Outside a room, or without a network id, there is nobody to show the card to, and the play
  // goes on locally.
  if (!view || view->viewID() == 0 || !realtime::Network::inRoom()) return;
  view->RPC("RpcShowCardToOponent", realtime::RpcTarget::Others, cardID);
}

void DeckManager::RpcShowCardToOponent(int cardID) {
  const battle::PeerMessage guard("DeckManager", "RpcShowCardToOponent");
  const int cards = static_cast<int>(CachedResources::GetCachedCards().size());
  // The id comes from the other player's game and becomes an index below, so its range is checked
  // first.
  if (!guard.InRange(cardID, 1, cards, "card id")) return;
  CardModel* card = FindCardModel(cardID);
  if (!card) {
    guard.Drop("the catalogue has no card " + std::to_string(cardID));
    return;
  }
  // Ids start at 1 and the pool at 0: card 12 has its face at place 11.
  CheckCardPool(cardID - 1);
  const std::size_t at = static_cast<std::size_t>(cardID - 1);
  // The place is still empty when CheckCardPool could not make a face; it has logged the reason.
  ActionCardVisual* face = at < cardsPool.size() ? cardsPool[at].Get() : nullptr;
  if (!face) return;
  StartCoroutine(ShowOpponentCard(face));
}

void DeckManager::CheckCardPool(int index) {
  if (index < 0) return;
  const std::size_t at = static_cast<std::size_t>(index);
  // A card shown before the deck started (or a catalogue that grew) still finds its place.
  if (cardsPool.size() <= at) cardsPool.resize(std::max(CachedResources::GetCachedCards().size(), at + 1));
  ActionCardVisual* face = cardsPool[at].Get();
  if (!face) {
    engine::GameObject* original = cardVisual.Get();
    engine::GameObject* container = cardsContainer.Get();
    CardModel* card = FindCardModel(index + 1);
    if (!original || !container || !card) {
      engine::Log::Error("DeckManager: the opponent's card " + std::to_string(index + 1) + " cannot be shown");
      return;
    }
    engine::GameObject& copy = engine::Object::Instantiate(*original, &container->transform());
    face = copy.GetComponent<ActionCardVisual>();
    if (!face) {
      engine::Log::Error("DeckManager: the opponent's card face template has no card face");
      engine::Object::Destroy(&copy);
      return;
    }
    face->SetVisuals(*card, true, 0);
    // Shown over the board, it only shows: a card the player drops there still finds the slot
    // below, and its information button stays shut.
    for (auto* collider : copy.GetComponentsInChildren<ui::BoxCollider>(true)) collider->SetEnabled(false);
    // Stored only once the face is complete, so a failed attempt is made again the next time the
    // card comes.
    cardsPool[at] = face;
  }
  // Anchored to its parent, a face would stay pinned where it was shown; it takes the size the
  // anchors gave it and then flies free, the first time as every later one.
  engine::GameObject& go = face->gameObject();
  // A face from an earlier showing was switched off when its flight ended.
  go.SetActive(true);
  if (auto* widget = go.GetComponent<ui::Widget>()) {
    widget->UpdateAnchors();
    widget->ResetAnchors();
  }
  // The last flight left the face small and away from the centre; both are put back before the
  // next one.
  go.transform().localPosition = engine::Vector3::Zero();
  go.transform().localScale = engine::Vector3::One();
}

engine::Routine DeckManager::ShowOpponentCard(engine::Handle<ActionCardVisual> face) {
  // The face is held by a handle and looked up again after the wait, since it may be destroyed in
  // between.
  if (ActionCardVisual* f = face.Get()) {
    engine::GameObject& go = f->gameObject();
    auto& scale = ui::TweenScale::Begin(go, kOpponentCardFlight, engine::Vector3{kOpponentCardScale, kOpponentCardScale, 1});
    scale.delay = kOpponentCardPause;
    scale.method = ui::Tweener::Method::EaseOut;
    // Used when the strip or one of the two parents above it is missing: the face then just drops
    // by 320.
    engine::Vector3 to{0, -kHistoryDrop, 0};
    engine::Transform* strip = historyGrid ? &historyGrid->transform() : nullptr;
    engine::Transform* parent = strip ? strip->parent() : nullptr;
    // The goal lies 320 below the strip's grandparent: from (100, 400, 0) the face flies to (100,
    // 80, 0).
    if (engine::Transform* grand = parent ? parent->parent() : nullptr) to = grand->localPosition - engine::Vector3{0, kHistoryDrop, 0};
    auto& move = ui::TweenPosition::Begin(go, kOpponentCardFlight, to);
    move.delay = kOpponentCardPause;
    move.method = ui::Tweener::Method::EaseOut;
  }
  // Both tweens start after the pause and run side by side, so 0.5 + 0.3 = 0.8 seconds covers
  // them.
  co_await engine::WaitForSeconds(kOpponentCardPause + kOpponentCardFlight);
  if (ActionCardVisual* f = face.Get()) CardTweenFinished(*f);
}

void DeckManager::CardTweenFinished(ActionCardVisual& card) {
  // Hidden, not destroyed: the pool keeps the face for the next time this card is played.
  card.gameObject().SetActive(false);
  ui::Grid* strip = historyGrid.Get();
  engine::GameObject* original = cardHistory.Get();
  if (!strip || !original) return;
  engine::GameObject& icon = engine::Object::Instantiate(*original, &strip->transform());
  // Padded with zeros, the names sort as text in the order of play up to 9999. The longest int
  // takes 11 characters, so 16 are enough.
  char name[16];
  std::snprintf(name, sizeof name, "%04d", historyCount);
  icon.SetName(name);
  ++historyCount;
  const auto* face = card.gameObject().GetComponent<ui::Sprite>();
  if (auto* sprite = icon.GetComponent<ui::Sprite>(); sprite && face) sprite->SetSpriteName(face->spriteName);
  strip->Reposition();
  const auto icons = strip->GetChildList();
  if (icons.size() > kHistoryLimit) {
    for (std::size_t i = 0; i < kHistoryTrim; ++i) engine::Object::Destroy(&icons[i]->gameObject());
    strip->Reposition();
  }
}

void DeckManager::DeclareMethods(engine::MethodTable& m) {
  // The names must match the text used elsewhere: the one sent by ShowCardToOponent and the one
  // bound to the slot buttons in StartDeck. A renamed method has to change in both places.
  m.Add("RpcShowCardToOponent", &DeckManager::RpcShowCardToOponent);
  m.Add("OnClickedCardSlot", &DeckManager::OnClickedCardSlot);
}
