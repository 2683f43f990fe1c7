/*
 * Draws the card offers from the local store section, sells a tapped one and asks for new ones
 * when their time runs out. GetCardSlotProperties loads one offer at a time into shared slot
 * fields, which drawing, the description popup and the purchase request then read, so whoever
 * needs a given offer loads it first. A confirmed purchase updates the local models from its reply
 * before the offers are redrawn. Beside this, a routine ticks the countdown while the store is
 * enabled and starts a renewal, with _hasRefreshed and m_holdRenewal keeping it from asking again
 * and again.
 */
#include "shell/store/store_cards.h"

#include <cmath>
#include <cstdio>

#include "battle/definitions/card_model.h"
#include "battle/widgets/action_card.h"
#include "battle/widgets/action_card_visual.h"
#include "data/local_game_data.h"
#include "foundation/popups/modals.h"
#include "foundation/services/audio/sound_manager.h"
#include "foundation/text/localization_manager.h"
#include "foundation/ui_utils/ui_utils.h"
#include "platform/backend/event_keys.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/tools.h"
#include "platform/ui/widget.h"
#include "shell/card_description/show_card_description.h"

using Game::Backend::LocalGameData;
namespace keys = backend::events;

namespace {

template <class T>
T* At(const std::vector<engine::Handle<T>>& list, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)].Get() : nullptr;
}

void Show(engine::GameObject* go, bool shown) {
  if (go) ui::Tools::SetActive(*go, shown);
}

}  // namespace

// Each rarity scales the level by its own factor, the fraction is dropped and one copy is added,
// so even level 0 gives one. At level 12 a Common offer holds 6 + 1 = 7 copies, a Rare 2 + 1 = 3,
// an UltraRare 1 + 1 = 2 and a Legendary 0 + 1 = 1.
int StoreCards::CardsQuantity(Rarity rarity, int playerLevel) {
  const float level = static_cast<float>(playerLevel);
  float copies = 0;
  switch (rarity) {
    case Rarity::Common: copies = level * 0.5f; break;
    case Rarity::Rare: copies = level / 5.f; break;
    case Rarity::UltraRare: copies = level / 10.f; break;
    case Rarity::Legendary: copies = level / 15.f; break;
  }
  return static_cast<int>(std::floor(copies)) + 1;
}

std::string StoreCards::RemainingText(savefile::TimeSpan remaining) {
  if (remaining.count() < 0) return " 0:00:00";
  const std::int64_t ticks = remaining.count();
  // Whole days fall away here: 3725 seconds give " 1:02:05", and 25 hours give " 1:00:00". The
  // leading space parts the time from the caption it is appended to.
  const auto hours = ticks / savefile::DateTime::kTicksPerHour % 24;
  const auto minutes = ticks / savefile::DateTime::kTicksPerMinute % 60;
  const auto seconds = ticks / savefile::DateTime::kTicksPerSecond % 60;
  char text[32];
  std::snprintf(text, sizeof text, " %lld:%02lld:%02lld", static_cast<long long>(hours),
                static_cast<long long>(minutes), static_cast<long long>(seconds));
  return text;
}

CardModel* StoreCards::SlotCardModel() const { return dynamic_cast<CardModel*>(_cardModel.Get()); }

// Both checks come before the first write, so after a false return the slot fields still describe
// the offer loaded before.
bool StoreCards::GetCardSlotProperties(int i) {
  const auto& slots = LocalGameData::StoreData().CardSlots();
  if (i < 0 || static_cast<std::size_t>(i) >= slots.size()) {
    engine::Log::Error("StoreCards: the store section holds " + std::to_string(slots.size()) + " offers, not offer " +
                       std::to_string(i));
    return false;
  }
  const auto& slot = slots[static_cast<std::size_t>(i)];
  auto* card = dynamic_cast<CardModel*>(slot.CardModel().Get());
  if (!card) {
    engine::Log::Error("StoreCards: offer " + std::to_string(i) + " names card " + std::to_string(slot.CardID()) +
                       ", which the catalogue does not hold");
    return false;
  }
  _cardModel = card;
  _isActive = slot.IsActive();
  _isGoldCost = slot.IsGoldCost();
  const auto& meta = LocalGameData::MetaData();
  const auto& costs = _isGoldCost ? meta.CardsStoreGoldCosts() : meta.CardsStoreDiamondCosts();
  const auto rarity = static_cast<std::size_t>(card->RarityValue());
  _purchaseCost = rarity < costs.size() ? costs[rarity] : 0;
  _cardsQuantity = CardsQuantity(card->rarity, LocalGameData::CurrencyData().PlayerLevel());
  return true;
}

void StoreCards::UpdateProducts() {
  Modals::CloseLoading();
  _hasRefreshed = false;
  RedrawOffers();
}

// The loop loads each offer into the shared slot fields, so afterwards they describe the last
// offer that could be loaded, not one the player tapped.
void StoreCards::RedrawOffers() {
  for (int i = 0; i < kOffers; ++i) {
    auto* button = At(productButtons, i);
    // An offer the section lacks sells nothing: its place stays empty.
    const bool offered = GetCardSlotProperties(i);
    if (button) Show(&button->gameObject(), offered);
    if (!offered) continue;
    if (auto* widget = At(actionCards, i)) {
      widget->SetVisuals(*SlotCardModel());
      if (auto* face = widget->CardVisual()) face->DeactivateRankVisuals();
      // The offer's button takes the tap: the tile's own would open its face's information.
      widget->ToggleCardInteraction(false, false);
    }
    // Both currencies' icons and labels lie on the same spot of the button, so one pair is hidden
    // whenever the other shows.
    Show(At(goldIcons, i), _isGoldCost);
    if (auto* l = At(goldCostLabels, i)) Show(&l->gameObject(), _isGoldCost);
    Show(At(diamondIcons, i), !_isGoldCost);
    if (auto* l = At(diamondCostLabels, i)) Show(&l->gameObject(), !_isGoldCost);
    if (auto* l = _isGoldCost ? At(goldCostLabels, i) : At(diamondCostLabels, i))
      l->SetText(std::to_string(_purchaseCost));
    if (auto* l = At(quantityLabels, i)) l->SetText(std::to_string(_cardsQuantity));
    if (button) Util::UIUtils::SetButtonChildrenStates(*button, _isActive, false);
  }
}

// The offer is loaded again because the fields hold whichever was loaded last, and _slotIndex
// keeps its number for the request. The callback holds a handle, since the store can be gone by
// the time the player confirms.
void StoreCards::OnClickProduct(int i) {
  if (!GetCardSlotProperties(i)) return;
  _slotIndex = i;
  engine::Handle<StoreCards> self(this);
  Modals::ShowCardDescription<ShowCardDescription>(
      *SlotCardModel(),
      [self] {
        if (auto* cards = self.Get()) cards->BuyCardsRequest();
      },
      _isGoldCost, _purchaseCost);
}

void StoreCards::BuyCardsRequest() {
  Modals::ShowLoadingPopup();
  const int slotIndex = _slotIndex;
  engine::Handle<StoreCards> self(this);
  backend::EventRequest(keys::kPurchaseCards)
      .Set(keys::attribute::kSlotIndex, static_cast<std::int32_t>(slotIndex))
      .Set(keys::attribute::kQuantity, static_cast<std::int32_t>(_cardsQuantity))
      .Send([self, slotIndex](const backend::Reply& reply) {
        if (auto* cards = self.Get()) {
          cards->OnPurchaseReply(reply, slotIndex);
          return;
        }
        // The store went with its scene; the models still take what was bought.
        Modals::CloseLoading();
        if (reply.hasErrors) return;
        LocalGameData::StoreData().FromBackendData(keys::section::kStore, reply.scriptData);
        LocalGameData::DeckData().FromBackendData(keys::section::kDeck, reply.scriptData);
        LocalGameData::CurrencyData().FromBackendData(keys::section::kBalance, reply.scriptData);
      });
}

void StoreCards::OnPurchaseReply(const backend::Reply& reply, int slotIndex) {
  if (reply.hasErrors) {
    engine::Log::Error("StoreCards: the purchase of offer " + std::to_string(slotIndex) + " was refused: " + reply.text);
    Modals::CloseLoading();
    return;
  }
  // Each section is read into a copy first: one that breaks off half way leaves its model whole.
  auto store = LocalGameData::StoreData();
  auto deck = LocalGameData::DeckData();
  // The deck is read only once the store section was read whole, and neither model is replaced
  // until both are, so offers and deck cannot end up from different replies.
  const bool read = store.FromBackendData(keys::section::kStore, reply.scriptData) &&
                    deck.FromBackendData(keys::section::kDeck, reply.scriptData);
  if (!read) {
    engine::Log::Error("StoreCards: the purchase's answer does not hold whole \"store\" and \"deck\" sections");
    Modals::CloseLoading();
    return;
  }
  LocalGameData::StoreData() = std::move(store);
  LocalGameData::DeckData() = std::move(deck);
  LocalGameData::CurrencyData().FromBackendData(keys::section::kBalance, reply.scriptData);
  // Taken before UpdateProducts, whose redraw can leave another offer in the slot fields.
  const CardModel* bought = SlotCardModel();
  const Rarity rarity = bought ? bought->rarity : Rarity::Common;
  UpdateProducts();
  PlayPurchaseFeedback(slotIndex, rarity);
  Modals::CloseLoading();
}

void StoreCards::PlayPurchaseFeedback(int slotIndex, Rarity rarity) {
  const auto r = static_cast<std::size_t>(rarity);
  auto* widget = At(actionCards, slotIndex);
  engine::GameObject* original = r < purchaseParticles.size() ? purchaseParticles[r].Get() : nullptr;
  if (widget && original) {
    // The burst hangs on the store's own object and only borrows the tile's position. Without a
    // tile or a template it is left out, while the sound below does not depend on either.
    engine::GameObject& burst = ui::Tools::AddChild(gameObject(), *original);
    burst.transform().SetPosition(widget->transform().position());
    if (auto* w = burst.GetComponent<ui::Widget>()) w->depth = -1;
    engine::Object::Destroy(&burst, kParticleSeconds);
  }
  if (auto* sound = SoundManager::Instance()) sound->PlayCardSounds(static_cast<int>(rarity), kCardSoundVolume);
}

void StoreCards::UpdateCountdown(bool mayRenew) {
  const auto& store = LocalGameData::StoreData();
  // The offers end one interval after their last renewal: with an interval of 4 hours, offers
  // renewed at 10:00 have 1:30:00 left at 12:30. A negative rest means they are overdue.
  const auto remaining = store.StoreRefreshedTime() + LocalGameData::MetaData().StoreCardsRefreshInterval() -
                         savefile::DateTime::UtcNow();
  const std::string caption = LocalizationManager::GetKeys(LangKeys::ShopCardsRefresh);
  // The label is still written after a request goes out, and shows 0:00:00 until new offers
  // arrive.
  if (mayRenew && remaining.count() < 0 && !_hasRefreshed && !m_holdRenewal) RequestRenewal();
  if (auto* label = subtitleLabel.Get()) label->SetText(caption + RemainingText(remaining));
}

void StoreCards::RequestRenewal() {
  // Set before the request goes out, so the tick a second later does not send another.
  _hasRefreshed = true;
  Modals::ShowLoadingPopup();
  engine::Handle<StoreCards> self(this);
  // Either outcome has to take the loading popup away, even when the store is gone; with a live
  // store, OnRenewed does it through UpdateProducts.
  LocalGameData::StoreData().Refresh(
      [self] {
        if (auto* cards = self.Get())
          cards->OnRenewed();
        else
          Modals::CloseLoading();
      },
      [self] {
        Modals::CloseLoading();
        if (auto* cards = self.Get()) cards->OnRenewalFailed();
      });
}

void StoreCards::OnRenewed() {
  // Has to run first, as it clears _hasRefreshed, which the check below may set again. With a
  // 4-hour interval and a device clock 5 hours ahead, fresh offers are already an hour overdue
  // here and the hold is set.
  UpdateProducts();
  const auto& store = LocalGameData::StoreData();
  // The service renews by its own clock; offers that are still due by this device's clock would
  // have the countdown ask every second.
  if (store.StoreRefreshedTime() + LocalGameData::MetaData().StoreCardsRefreshInterval() < savefile::DateTime::UtcNow()) {
    m_holdRenewal = true;
    _hasRefreshed = true;
  }
}

void StoreCards::OnRenewalFailed() {
  engine::Log::Error("StoreCards: the renewal of the card offers failed; the store asks again when next shown");
  m_holdRenewal = true;
}

engine::Routine StoreCards::WaitUpdateTime() {
  // The first tick waits a frame: the heading bar makes the store and hides it again at once,
  // and a store that was never seen must not ask for a renewal.
  co_await engine::NextFrame();
  while (true) {
    UpdateCountdown(true);
    co_await engine::WaitForSecondsRealtime(1.f);
  }
}

void StoreCards::OnEnable() {
  // Only a held renewal is released. One still waiting for its answer keeps _hasRefreshed set, so
  // hiding and showing the store does not send a second.
  if (m_holdRenewal) {
    m_holdRenewal = false;
    _hasRefreshed = false;
  }
  // Draws the time at once without asking for a renewal; the routine is then stopped before it is
  // started, so that two never tick side by side.
  UpdateCountdown(false);
  StopCoroutine(kCountdownRoutine);
  StartCoroutine(kCountdownRoutine, WaitUpdateTime());
}

void StoreCards::OnDisable() { StopCoroutine(kCountdownRoutine); }

void StoreCards::Start() {
  // Buttons are bound whether or not their offer exists now, since a later renewal may fill it.
  // The number is captured by value, so each button keeps its own.
  for (int i = 0; i < kOffers; ++i)
    if (auto* button = At(productButtons, i))
      ui::EventDelegate::Set(button->onClick, ui::EventDelegate([self = engine::Handle<StoreCards>(this), i] {
                               if (auto* cards = self.Get()) cards->OnClickProduct(i);
                             }));
  UpdateProducts();
}

void StoreCards::DeclareMethods(engine::MethodTable& m) {
  m.Add("UpdateProducts", &StoreCards::UpdateProducts);
  m.Add("BuyCardsRequest", &StoreCards::BuyCardsRequest);
}
