/*
 * Lets the player pick a booster type, read its details and buy it for the current forge. A click
 * on a type stores the type and its price; the forge button then goes through the payment dialog,
 * or for type 1 through a rewarded video, and both end in PurchaseForgeBoosterRequest. That method
 * writes a local record during the first play, and otherwise sends an event whose reply replaces
 * the stored blacksmith data and refreshes the forges. The panel closes without waiting for the
 * reply, so the reply handler works from the type it is handed.
 */
#include "collection/blacksmith/card_booster_view_controller.h"

#include "collection/blacksmith/blacksmith_clock.h"
#include "collection/blacksmith/blacksmith_figures.h"
#include "collection/blacksmith/blacksmith_manager.h"
#include "data/local_game_data.h"
#include "foundation/popups/modals.h"
#include "foundation/services/ads/ads_manager.h"
#include "foundation/services/analytics/analytics_controller.h"
#include "foundation/text/localization_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/localization.h"

using Game::Backend::LocalGameData;
namespace keys = backend::events;

namespace {

void Show(engine::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

// Type 0 and any number outside 1 to 3 are reported as free.
AnalyticsController::ForgedType ForgedTypeOf(int boosterType) {
  switch (boosterType) {
    case 1: return AnalyticsController::ForgedType::VIDEO;
    case 2: return AnalyticsController::ForgedType::GOLD;
    case 3: return AnalyticsController::ForgedType::DIAMOND;
    default: return AnalyticsController::ForgedType::FREE;
  }
}

// Types 1 and 2 share the rare guarantee; type 0 has a text of its own.
LangKeys GuaranteeOf(int boosterType) {
  if (boosterType == 0) return LangKeys::Booster1Desc;
  return boosterType == 3 ? LangKeys::CardUltraRareGuaranteed : LangKeys::CardRareGuaranteed;
}

}  // namespace

void CardBoosterViewController::Start() {
  // The callbacks hold a handle instead of `this`, so a click that arrives after the controller is
  // gone finds null and does nothing.
  auto self = engine::Handle<CardBoosterViewController>(this);
  auto bind = [](ui::Button* b, std::function<void()> action) {
    if (b) ui::EventDelegate::Set(b->onClick, ui::EventDelegate(std::move(action)));
  };
  for (auto& b : boosterTypeCloseButtons)
    bind(b.Get(), [self] {
      if (auto* c = self.Get()) c->OpenCloseBoosterPanel(false);
    });
  for (auto& b : boosterDetailsCloseButtons)
    bind(b.Get(), [self] {
      if (auto* c = self.Get()) c->OnCloseBoosterDetails();
    });
  // `i` is captured by value, so each button keeps its own type number.
  for (int i = 0; i < static_cast<int>(boosterTypesButtons.size()); ++i)
    bind(boosterTypesButtons[static_cast<std::size_t>(i)].Get(), [self, i] {
      if (auto* c = self.Get()) c->OnClickedBooster(i);
    });
  bind(forgeButton.Get(), [self] {
    if (auto* c = self.Get()) c->OnClickForge();
  });
  WritePrices();
}

void CardBoosterViewController::WritePrices() {
  // The two label lists may differ in length: an index past the end of one is skipped there and
  // still written in the other.
  for (const auto& [index, text] : blacksmith::BoosterPriceTexts(LocalGameData::MetaData().ForgeBoostersMetadata()))
    for (auto* labels : {&boosterTypePrices, &boosterDetailsPrices})
      if (index < static_cast<int>(labels->size()))
        if (auto* label = (*labels)[static_cast<std::size_t>(index)].Get()) label->SetText(text);
}

void CardBoosterViewController::OpenCloseBoosterPanel(bool enable) {
  m_isBoosterOpen = enable;
  Show(panelCardBooster.Get(), enable);
  // Runs on opening as well as on closing, so the panel starts on the type list and not on the
  // details of an earlier choice.
  OnCloseBoosterDetails();
}

void CardBoosterViewController::OnCloseBoosterDetails() {
  m_isBoosterDetailsOpen = false;
  Show(popupBoosterDetails.Get(), false);
}

// One range check covers the whole method: the smiths, price types, titles and colors all have
// four elements, like the buttons, and are indexed by `k`.
void CardBoosterViewController::OnClickedBooster(int k) {
  if (k < 0 || k >= static_cast<int>(boosterTypesButtons.size())) return;
  const auto booster = LocalGameData::MetaData().ForgeBoosterAt(k);
  m_isBoosterDetailsOpen = true;
  Show(popupBoosterDetails.Get(), true);
  _clickedBooster = k;
  const auto kk = static_cast<std::size_t>(k);
  for (std::size_t j = 0; j < smiths.size(); ++j) {
    Show(smiths[j].Get(), j == kk);
    Show(priceTypes[j].Get(), j == kk);
  }
  // Types 0 and 1 show the first pack, types 2 and 3 the second.
  Show(cardPacks[0].Get(), k < 2);
  Show(cardPacks[1].Get(), k > 1);
  if (auto* l = titleLabel.Get()) {
    l->SetText(ui::Localization::Get(forgeTitlesTags[kk]));
    l->SetColor(titleColors[kk]);
  }
  if (auto* l = cardsAmountLabel.Get()) l->SetText(k == 0 ? "3" : "5");
  if (auto* s = borderSprite.Get()) s->SetColor(boosterColors[kk]);
  if (auto* s = glowSprite.Get()) s->SetColor(glowColors[kk]);
  if (auto* l = timeLabel.Get()) l->SetText(booster ? blacksmith::BoosterTimeText(booster->Interval) : "-");
  if (auto* l = descriptionLabel.Get()) l->SetText(LocalizationManager::GetKeys(GuaranteeOf(k)));
  // Gold for types 0 to 2 and diamonds for type 3, which has to agree with the currency
  // OnClickForge hands to the dialog. A type missing from the table costs 0 here and shows "-" as
  // its time.
  _price = !booster ? 0 : (k <= 2 ? booster->Price.Gold : booster->Price.Diamond);
}

// Type 1 never reaches the payment dialog. The other types do, type 0 included, with the price
// stored by the last OnClickedBooster.
void CardBoosterViewController::OnClickForge() {
  if (_clickedBooster == 1) {
    OnConfirmVideo();
    return;
  }
  auto self = engine::Handle<CardBoosterViewController>(this);
  Modals::ShowPaymentConfirmation(
      _price, _clickedBooster == 3 ? Currency::Diamond : Currency::Gold,
      [self] {
        if (auto* c = self.Get()) c->PurchaseCards();
      },
      LangKeys::ConfirmPayment, LangKeys::Yes, LangKeys::No);
}

void CardBoosterViewController::OnConfirmVideo() {
  // In the editor no ad is requested: the video counts as watched and the purchase goes ahead.
  if (engine::Application::isEditor()) {
    PurchaseForgeBoosterRequest(true);
    engine::Log::Info("Debug Test! Video watched...");
    return;
  }
  auto self = engine::Handle<CardBoosterViewController>(this);
  AdsManager::WatchRewardedVideo([self] {
    if (auto* c = self.Get()) c->VideoPurchaseCards();
  });
}

void CardBoosterViewController::PurchaseForgeBoosterRequest(bool isVideo) {
  BlacksmithManager* m = manager();
  BlacksmithModel* model = m ? m->model() : nullptr;
  if (LocalGameData::GeneralData().FirstPlay() && model && model->HasLocalForges()) {
    // The tutorial's lesson: forge 0 of the local records, whatever was chosen; nothing is sent.
    (*model->ForgeList)[0] = BlacksmithModel::ForgeData(false, 0, blacksmith::ServiceNow(), true);
    // No reply will come on this road, so the forges are refreshed here and not in
    // OnPurchaseReply.
    if (auto* c = m->controller()) c->UpdateForgeInfos();
  } else {
    Modals::ShowLoadingPopup();
    const int forge = m && m->controller() ? m->controller()->CurForge() : 0;
    // Copied before sending, because the player may choose another type before the reply comes;
    // the analytics must name the type that was bought.
    const int type = _clickedBooster;
    auto self = engine::Handle<CardBoosterViewController>(this);
    backend::EventRequest(keys::kPurchaseForgeBooster)
        .Set(keys::attribute::kForgeIndex, static_cast<std::int32_t>(forge))
        .Set(keys::attribute::kBoosterType, static_cast<std::int32_t>(type))
        .SetBool(keys::attribute::kVideo, isVideo)
        .Send([self, type](const backend::Reply& reply) {
          // The loading popup belongs to no controller, so it has to be closed even when this one
          // is gone by the time of the reply.
          if (auto* c = self.Get())
            c->OnPurchaseReply(type, reply);
          else
            Modals::CloseLoading();
        });
  }
  OpenCloseBoosterPanel(false);
}

bool CardBoosterViewController::OnPurchaseReply(int boosterType, const backend::Reply& reply) {
  Modals::CloseLoading();
  if (reply.hasErrors) {
    engine::Log::Error("CardBoosterViewController: the booster purchase was refused: " + reply.text);
    return false;
  }
  // The reply is parsed into a copy, so one that fails to parse leaves the stored forges as they
  // were. The balance and the analytics follow only after the forges have been accepted.
  auto smithy = LocalGameData::BlacksmithData();
  if (!smithy.FromBackendData(keys::section::kBlacksmith, reply.scriptData)) return false;
  LocalGameData::BlacksmithData() = std::move(smithy);
  LocalGameData::CurrencyData().FromBackendData(keys::section::kBalance, reply.scriptData);
  AnalyticsController::TrackForgedCard(ForgedTypeOf(boosterType));
  // The forge widgets are refreshed only if some exist; the stored data is up to date either way.
  if (BlacksmithManager* m = manager(); m && m->controller() && !m->controller()->ForgeObjList().empty())
    m->controller()->UpdateForgeInfos();
  return true;
}
