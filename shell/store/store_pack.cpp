/*
 * Fills a pack button with its reward and price, then turns a press into a real-money purchase or
 * a diamond exchange. SetPackInfos keeps the values a later press reads, so it has to run before
 * the button is of use. Money goes through IAPManager and comes back in PurchaseListener; diamonds
 * go through a confirmation popup that ends in GoldPurchase. Both routes hold the pack by handle,
 * since the answer may arrive after the pack is gone.
 */
#include "shell/store/store_pack.h"

#include "data/local_game_data.h"
#include "foundation/local_save/local_save_data.h"
#include "foundation/popups/modals.h"
#include "foundation/popups/popup_modal.h"
#include "foundation/services/audio/sound_manager.h"
#include "platform/engine/log.h"
#include "platform/ui/button.h"
#include "shell/feedback/currencies_feedback.h"
#include "shell/store/iap_manager.h"
#include "shell/store/store_modal.h"

using Game::Backend::LocalGameData;

void StorePack::SetPackInfos(int goldReward, int diamondReward, int goldPackCost, Currency currency,
                             const std::string& productID) {
  _currencyType = currency;
  _productID = productID;
  _goldReward = goldReward;
  _goldPackCost = goldPackCost;
  // A zero reward leaves what the template shows.
  if (auto* l = goldRewardLabel.Get(); l && goldReward > 0) l->SetText(std::to_string(goldReward));
  // The diamond reward is only shown, not kept: a diamond pack's credit comes from the purchase
  // reply, never from this object.
  if (auto* l = diamondRewardLabel.Get(); l && diamondReward > 0) l->SetText(std::to_string(diamondReward));
  auto* cost = costLabel.Get();
  if (!cost) return;
  cost->SetText(std::to_string(goldPackCost));
  // The localized price replaces the number just written; a money pack without a product id keeps
  // the number.
  if (currency == Currency::Money && !productID.empty()) cost->SetText(IAPManager::GetLocalizedPrice(productID));
}

void StorePack::OnClickedPack() {
  engine::Handle<StorePack> self(this);
  switch (_currencyType) {
    case Currency::Money:
      IAPManager::Purchase(_productID, *this, [self](const backend::Reply* reply, const std::string& localizedPrice) {
        if (auto* pack = self.Get()) pack->PurchaseListener(reply, localizedPrice);
      });
      break;
    case Currency::Diamond:
      Modals::ShowPaymentConfirmation(
          _goldPackCost, Currency::Diamond,
          [self] {
            if (auto* pack = self.Get()) pack->GoldPurchase();
          },
          LangKeys::ConfirmPayment, LangKeys::Yes, LangKeys::No);
      break;
    // A pack that SetPackInfos has not filled yet still has Currency::Gold, so pressing it does
    // nothing.
    default:
      break;
  }
}

void StorePack::GoldPurchase() { LocalGameData::CurrencyData().AddGold(_goldReward); }

void StorePack::PurchaseListener(const backend::Reply* reply, const std::string& localizedPrice) {
  if (!reply) return;
  if (reply->hasErrors) {
    // A refused or unverified purchase bought nothing: the combo pack stays on offer.
    engine::Log::Error("StorePack: the purchase of " + _productID + " was refused: " + reply->text);
    return;
  }
  auto* store = Modals::Instance() ? Modals::Instance()->PopupStore() : nullptr;
  auto* modal = dynamic_cast<StoreModal*>(store);
  if (isPromoPack) {
    LocalSaveData::LocalData().SetIsComboPackAvailable(false);
    if (modal) modal->CheckPromoPack();
  }
  if (auto* sound = SoundManager::Instance()) sound->PlayCoinSounds(1, 1.f);
  engine::Handle<StoreModal> target(modal);
  // No amount is added here: the balances are refreshed, and the diamond packs are updated
  // afterwards only if the store still exists.
  LocalGameData::CurrencyData().Refresh([target] {
    if (auto* m = target.Get()) m->UpdateDiamondPacks();
  });
  // Only the first bought item is reported, or an empty string when the reply lists none.
  LocalGameData::StoreData().SendStorePurchase(localizedPrice,
                                               reply->boughtItems.empty() ? std::string() : reply->boughtItems.front());
  if (auto exp = reply->currenciesAdded.GetInt("playerExp"))
    Modals::ShowCurrenciesFeedback<CurrenciesFeedback>(static_cast<int>(*exp), engine::Vector3{}, Currency::PlayerExp);
}

void StorePack::Start() {
  if (auto* button = GetComponent<ui::Button>())
    ui::EventDelegate::Set(button->onClick, ui::EventDelegate(this, "OnClickedPack"));
}

void StorePack::DeclareMethods(engine::MethodTable& m) {
  m.Add("OnClickedPack", &StorePack::OnClickedPack);
  m.Add("GoldPurchase", &StorePack::GoldPurchase);
}
