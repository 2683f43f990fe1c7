/*
 * Collects the cards of the current forge and plays their reveal. OnCollectBoosters takes the
 * cards from the model during the first play and otherwise from the reply handled by
 * OnCollectReply; both roads set the forge idle and enter OpenCollectPanel, which starts
 * CollectAnim. Taps are counted in OnClickedCollectCard until they match the number of cards, and
 * then the close button appears. CloseCollectPanel prepares the places for the next reveal. A rush
 * sends its own request first and joins the collect once its reply is accepted. Start has to run
 * before any reveal, because the deal uses the positions and card widgets it records.
 */
#include "collection/blacksmith/card_collect_view_controller.h"

#include <algorithm>
#include <string>

#include "battle/definitions/card_model.h"
#include "battle/widgets/action_card.h"
#include "collection/blacksmith/blacksmith_clock.h"
#include "collection/blacksmith/blacksmith_figures.h"
#include "collection/blacksmith/blacksmith_manager.h"
#include "data/local_game_data.h"
#include "data/section_reader.h"
#include "foundation/local_save/local_save_data.h"
#include "foundation/popups/modals.h"
#include "foundation/services/audio/sound_manager.h"
#include "foundation/services/games/game_platform.h"
#include "foundation/services/games/game_service_ids.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/collider.h"
#include "platform/ui/tweener.h"
#include "platform/ui/widget.h"

using Game::Backend::LocalGameData;
using Game::Backend::DataModels::SectionReader;
namespace keys = backend::events;

namespace {

constexpr float kBurstSeconds = 2;

void Show(engine::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

// The result indexes the four-element particle and color arrays, so it is clamped to 0 to 3; a
// missing card counts as 0.
int RarityOf(const CardModel* card) { return card ? std::clamp(static_cast<int>(card->rarity), 0, 3) : 0; }

// The granted ids the catalogue knows, in reply order.
std::vector<int> KnownCards(const std::vector<int>& ids) {
  std::vector<int> known;
  for (int id : ids) {
    if (FindCardModel(id))
      known.push_back(id);
    else
      engine::Log::Error("CardCollectViewController: the granted card " + std::to_string(id) + " is not in the catalogue");
  }
  return known;
}

}  // namespace

void CardCollectViewController::Start() {
  auto self = engine::Handle<CardCollectViewController>(this);
  if (auto* b = closeCollectButton.Get())
    ui::EventDelegate::Set(b->onClick, ui::EventDelegate([self] {
                             if (auto* c = self.Get()) c->CloseCollectPanel();
                           }));
  Show(collectPanel.Get(), true);
  for (std::size_t i = 0; i < collectCards.size(); ++i) {
    engine::GameObject* place = collectCards[i].Get();
    if (!place) continue;
    if (auto* card = place->GetComponentInChildren<ActionCard>(true)) {
      // Kept under the place's index, so CollectAnim can fill card `i` without searching the place
      // again.
      actionCards[i] = card;
      card->ToggleCardInteraction(false, true);
    }
    if (auto* b = place->GetComponent<ui::Button>()) {
      // The place is held by a handle like the controller, so a tap acts only while both still
      // exist.
      auto placeHandle = engine::Handle<engine::GameObject>(place);
      ui::EventDelegate::Set(b->onClick, ui::EventDelegate([self, placeHandle] {
                               auto* c = self.Get();
                               auto* p = placeHandle.Get();
                               if (c && p) c->OnClickedCollectCard(*p);
                             }));
    }
    // Off until CollectAnim turns it on for this place's turn to play "Reveal".
    if (auto* animator = place->GetComponent<engine::Animator>()) animator->SetEnabled(false);
    // Where the deal ends, whatever an interrupted deal left behind.
    m_placePositions[i] = place->transform().localPosition;
    place->SetActive(false);
  }
  Show(collectPanel.Get(), false);
}

// The loading popup shown here is closed by OpenCollectPanel when either road succeeds, and by
// OnCollectReply when the reply is refused or malformed.
void CardCollectViewController::OnCollectBoosters() {
  Modals::ShowLoadingPopup();
  BlacksmithManager* m = manager();
  BlacksmithModel* model = m ? m->model() : nullptr;
  if (LocalGameData::GeneralData().FirstPlay() && model && model->HasLocalForges()) {
    (*model->ForgeList)[0] = BlacksmithModel::ForgeData(false, -1, blacksmith::ServiceNow(), true);
    SetForgeIdleStatus();
    OpenCollectPanel(model->cardsList);
    return;
  }
  const int forge = m && m->controller() ? m->controller()->CurForge() : 0;
  auto self = engine::Handle<CardCollectViewController>(this);
  backend::EventRequest(keys::kCollectForgeBooster)
      .Set(keys::attribute::kForgeIndex, static_cast<std::int32_t>(forge))
      .Send([self](const backend::Reply& reply) {
        if (auto* c = self.Get())
          c->OnCollectReply(reply);
        else
          Modals::CloseLoading();
      });
  com::qor::standards::GamePlatform::SubmitScore(
      GameServiceIds::Get().leaderboardCards, static_cast<std::int64_t>(LocalGameData::DeckData().TotalCardsList().size()));
}

bool CardCollectViewController::OnCollectReply(const backend::Reply& reply) {
  if (reply.hasErrors) {
    Modals::CloseLoading();
    engine::Log::Error("CardCollectViewController: the collect was refused: " + reply.text);
    return false;
  }
  const auto& data = reply.scriptData;
  // Every part is read before any is applied: a malformed reply changes nothing.
  SectionReader in("CardCollectViewController", keys::reply::kCards);
  std::vector<int> ids;
  auto entries = in.Records(data, keys::reply::kCards);
  // `ok` ends the loop at the first entry without a readable cardID, and then also keeps the two
  // sections below from being parsed.
  bool ok = entries.has_value();
  for (std::size_t i = 0; ok && i < entries->size(); ++i) {
    auto id = in.Int((*entries)[i], "cardID");
    ok = id.has_value();
    if (ok) ids.push_back(*id);
  }
  // Copies take the parsed sections; the stored data is replaced only after both have succeeded.
  auto smithy = LocalGameData::BlacksmithData();
  auto deck = LocalGameData::DeckData();
  ok = ok && smithy.FromBackendData(keys::section::kBlacksmith, data) && deck.FromBackendData(keys::section::kDeck, data);
  if (!ok) {
    Modals::CloseLoading();
    return false;
  }
  LocalGameData::CurrencyData().FromBackendData(keys::section::kBalance, data);
  LocalGameData::BlacksmithData() = std::move(smithy);
  LocalGameData::DeckData() = std::move(deck);
  // Filtered once up front, so the achievement check, the reveal and the list of new cards all
  // work from the same ids.
  const std::vector<int> known = KnownCards(ids);
  // Rarity 3 is the top of the range RarityOf returns. One such card is enough, and several in one
  // collect still make a single unlock call.
  if (std::any_of(known.begin(), known.end(), [](int id) { return RarityOf(FindCardModel(id)) == 3; }))
    com::qor::standards::GamePlatform::UnlockAchievement(GameServiceIds::Get().achievementLegendaryCard);
  SetForgeIdleStatus();
  OpenCollectPanel(known);
  StoreNewCards(known);
  return true;
}

// Changes only what is on the screen: the forge widget goes idle, and its selector button loses
// the working animation, the ready badge and the remaining time. The stored forge data is written
// by the callers.
void CardCollectViewController::SetForgeIdleStatus() {
  BlacksmithManager* m = manager();
  BlacksmithController* controller = m ? m->controller() : nullptr;
  if (!controller) return;
  const int k = controller->CurForge();
  if (ForgeObj* forge = controller->Forge(k)) forge->SetCurrentForgeStatus(ForgeObj::ForgeStatus::IDLE);
  // The view's arrays have five elements, so the forge number is checked before it is used as an
  // index.
  if (BlacksmithView* view = m->view(); view && k >= 0 && k < 5) {
    const auto i = static_cast<std::size_t>(k);
    Show(view->forgeAnims[i].Get(), false);
    Show(view->smithAlerts[i].Get(), false);
    if (auto* l = view->smithTimeLabels[i].Get()) l->gameObject().SetActive(false);
  }
}

// Appends to what is already saved and drops no duplicates: a saved {7} and a collect of {7, 9}
// are handed back as {7, 7, 9}.
void CardCollectViewController::StoreNewCards(const std::vector<int>& ids) {
  auto& local = LocalSaveData::LocalData();
  std::vector<std::int32_t> cards = local.NewCardsID();
  cards.insert(cards.end(), ids.begin(), ids.end());
  local.SetNewCardsID(cards);
}

void CardCollectViewController::OpenCollectPanel(const std::vector<int>& gottenCards) {
  Modals::CloseLoading();
  // Ids from a reply have been filtered already and pass unchanged; for the tutorial's list this
  // is the only check against the catalogue. Filtering comes before the count, so an unknown id
  // cannot leave the panel waiting for a tap on a card that was never dealt.
  const std::vector<int> cards = blacksmith::RevealOrder(KnownCards(gottenCards));
  m_isCollectOpen = true;
  Show(collectPanel.Get(), true);
  cardsAmount = static_cast<int>(cards.size());
  // Reset together with cardsAmount, because each tap compares the two.
  collectCount = 0;
  const int pack = blacksmith::PackIndex(cardsAmount);
  Show(cardPacks[0].Get(), pack == 0);
  Show(cardPacks[1].Get(), pack == 1);
  // Remembered so that CollectAnim can move this pack and hide it when it opens.
  currentCardPack = cardPacks[static_cast<std::size_t>(pack)];
  m_shownCards = cards;
  // With nothing to reveal no tap would ever bring the close button, and the back control waits
  // while the panel is open: the way out shows at once.
  if (cards.empty())
    if (auto* b = closeCollectButton.Get()) b->gameObject().SetActive(true);
  StartCoroutine(CollectAnim(cards));
}

engine::Routine CardCollectViewController::CollectAnim(std::vector<int> cards) {
  co_await engine::WaitForSeconds(0.1f);
  if (engine::GameObject* pack = currentCardPack.Get()) {
    // An earlier reveal left the pack scaled to 1.5, so position and scale are reset before the
    // tweens start.
    pack->transform().localPosition = {};
    pack->transform().localScale = {1, 1, 1};
    tween::Tween::MoveTo(*pack, {0, 0, 0}, 1.f);
    tween::Tween::ScaleTo(*pack, {1.5f, 1.5f, 1}, 1.f);
  }
  co_await engine::WaitForSeconds(1.f);
  if (auto* sound = SoundManager::Instance(); sound && openCardPackSound) sound->PlaySound(openCardPackSound, 3);
  Show(currentCardPack.Get(), false);
  if (auto* p = cardPackParticle.Get()) p->Play();
  // `cards` is already in place order.
  for (std::size_t i = 0; i < cards.size(); ++i) {
    // Places, card widgets, positions and glows share the index `i`, so `cards` must hold no more
    // than five ids.
    engine::GameObject* place = collectCards[i].Get();
    if (!place) continue;
    place->SetActive(true);
    const engine::Vector3 at = m_placePositions[i];
    // Each place starts from the world origin and slides in 0.2 seconds to the local position
    // Start recorded. Its current position would not do as the target, since this line has just
    // overwritten it.
    place->transform().SetPosition({0, 0, 0});
    auto& deal = ui::TweenPosition::Begin(*place, 0.2f, at);
    deal.method = ui::Tweener::Method::EaseOut;
    CardModel* model = FindCardModel(cards[i]);
    if (ActionCard* card = actionCards[i].Get(); card && model) {
      card->SetVisuals(*model);
      // With a width of 0 the card cannot be seen, though its visuals are set; the tap later
      // scales it to full size.
      card->transform().localScale = {0, 1, 1};
    }
    if (auto* glow = cardsGlows[i].Get()) glow->SetColor(glowColors[static_cast<std::size_t>(RarityOf(model))]);
  }
  co_await engine::WaitForSeconds(0.1f);
  for (std::size_t i = 0; i < cards.size(); ++i) {
    co_await engine::WaitForSeconds(0.3f);
    if (engine::GameObject* place = collectCards[i].Get())
      if (auto* animator = place->GetComponent<engine::Animator>()) {
        animator->SetEnabled(true);
        animator->Play("Reveal");
      }
  }
}

// Reveals one place: a burst and a sound chosen by the card's rarity, then the place's own sprite
// goes off and its first child grows to full size. The disabled collider marks the place as
// opened, and CloseCollectPanel enables it again.
void CardCollectViewController::OnClickedCollectCard(engine::GameObject& sender) {
  auto* collider = sender.GetComponent<ui::BoxCollider>();
  // A place reveals once.
  if (collider && !collider->enabled()) return;
  ActionCard* card = sender.GetComponentInChildren<ActionCard>(true);
  CardModel* model = card ? card->CurrentCardModel.Get() : nullptr;
  const int r = RarityOf(model);
  if (engine::GameObject* original = collectParticles[static_cast<std::size_t>(r)].Get()) {
    engine::GameObject& burst = engine::Object::Instantiate(*original, &transform());
    const engine::Vector3 at = sender.transform().position();
    burst.transform().SetPosition({at.x, at.y, -1});
    engine::Object::Destroy(&burst, kBurstSeconds);
  }
  if (auto* sound = SoundManager::Instance()) sound->PlayCardSounds(r, 2);
  if (auto* sprite = sender.GetComponent<ui::Sprite>()) sprite->SetEnabled(false);
  if (collider) collider->SetEnabled(false);
  if (sender.transform().childCount() > 0) {
    auto& open = ui::TweenScale::Begin(sender.transform().GetChild(0).gameObject(), 0.5f, {1, 1, 1});
    open.method = ui::Tweener::Method::BounceIn;
  }
  // With three cards the third tap makes the count 3 and starts the wait for the close button. The
  // early return above keeps a repeated tap on an opened place from being counted.
  if (++collectCount >= cardsAmount) StartCoroutine(WaitActivateCloseButton());
}

engine::Routine CardCollectViewController::WaitActivateCloseButton() {
  // As long as the scale tween of the last tap, so the button appears when that card is fully
  // open.
  co_await engine::WaitForSeconds(0.5f);
  collectCount = 0;
  if (auto* b = closeCollectButton.Get()) b->gameObject().SetActive(true);
}

// Undoes what the deal and the taps left on the places. Without the collider, OnClickedCollectCard
// would ignore the place in the next reveal; with the animator still on, the place would not wait
// for its turn. The close button is hidden too, so the next reveal starts without it.
void CardCollectViewController::CloseCollectPanel() {
  m_isCollectOpen = false;
  Show(collectPanel.Get(), false);
  if (auto* b = closeCollectButton.Get()) b->gameObject().SetActive(false);
  for (auto& p : collectCards) {
    engine::GameObject* place = p.Get();
    if (!place) continue;
    if (auto* sprite = place->GetComponent<ui::Sprite>()) sprite->SetEnabled(true);
    if (auto* collider = place->GetComponent<ui::BoxCollider>()) collider->SetEnabled(true);
    if (auto* animator = place->GetComponent<engine::Animator>()) animator->SetEnabled(false);
    place->SetActive(false);
  }
}

// The cost is only shown in the dialog; the rush request carries just the forge index. Declining
// sends nothing.
void CardCollectViewController::OnClickedFinish(int cost) {
  auto self = engine::Handle<CardCollectViewController>(this);
  Modals::ShowPaymentConfirmation(
      cost, Currency::Diamond,
      [self] {
        if (auto* c = self.Get()) c->RushForge();
      },
      LangKeys::ConfirmPayment, LangKeys::Yes, LangKeys::No);
}

void CardCollectViewController::RushForge() {
  Modals::ShowLoadingPopup();
  BlacksmithManager* m = manager();
  const int forge = m && m->controller() ? m->controller()->CurForge() : 0;
  auto self = engine::Handle<CardCollectViewController>(this);
  backend::EventRequest(keys::kRushForge)
      .Set(keys::attribute::kForgeIndex, static_cast<std::int32_t>(forge))
      .Send([self](const backend::Reply& reply) {
        if (auto* c = self.Get())
          c->OnRushReply(reply);
        else
          Modals::CloseLoading();
      });
}

// A refused or unreadable reply closes the loading popup here. On success that is left to the
// collect that follows, which ends in the reveal or in its own failure.
bool CardCollectViewController::OnRushReply(const backend::Reply& reply) {
  if (reply.hasErrors) {
    Modals::CloseLoading();
    engine::Log::Error("CardCollectViewController: the rush was refused: " + reply.text);
    return false;
  }
  auto smithy = LocalGameData::BlacksmithData();
  if (!smithy.FromBackendData(keys::section::kBlacksmith, reply.scriptData)) {
    Modals::CloseLoading();
    return false;
  }
  LocalGameData::BlacksmithData() = std::move(smithy);
  LocalGameData::CurrencyData().FromBackendData(keys::section::kBalance, reply.scriptData);
  // Comes after the new forge data and balance are stored, so the collect starts from the rushed
  // state.
  OnCollectBoosters();
  return true;
}
