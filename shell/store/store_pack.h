#pragma once
// One pack button of the store: a gold pack paid in diamonds, or a diamond or combo pack paid
// with real money through the purchase manager.

#include <string>

#include "foundation/currency.h"
#include "platform/backend/request.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/label.h"

class StorePack : public engine::Component {
 public:
  using Currency = Game::Backend::DataModels::Currency;

  engine::Handle<ui::Label> goldRewardLabel, diamondRewardLabel, costLabel;
  bool isPromoPack = false;

  void SetPackInfos(int goldReward, int diamondReward, int goldPackCost, Currency currency,
                    const std::string& productID);
  void OnClickedPack();
  // The gold pack's one exchange: the credit of its gold, which the service pays only by taking
  // the pack's diamonds in the same step. No separate debit goes out, so a lost reply or a
  // restart can never leave the diamonds taken without the gold, or the gold without the price.
  void GoldPurchase();
  // The purchase manager's answer: no reply for a purchase that failed or was cancelled.
  void PurchaseListener(const backend::Reply* reply, const std::string& localizedPrice);

  Currency CurrencyType() const { return _currencyType; }
  const std::string& ProductID() const { return _productID; }
  int GoldReward() const { return _goldReward; }
  int GoldPackCost() const { return _goldPackCost; }

  // Binds the pack's own button to OnClickedPack.
  void Start() override;

  static void DeclareMethods(engine::MethodTable& m);

 private:
  Currency _currencyType = Currency::Gold;
  std::string _productID;
  int _goldReward = 0;
  int _goldPackCost = 0;
};
