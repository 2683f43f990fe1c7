#pragma once
// The starter pack: a real-money offer for new players of a fixed hero and card with the gold,
// diamonds and hero experience of the backend's starter-pack product. The main screen decides
// when to offer it and opens it through the popup service; a purchase goes through the purchase
// manager, is reported as a sale and is then completed by "PURCHASE_STARTERPACK", whose reply
// carries the player's heroes, caravan and deck.
//
// The loading popup stays from the payment until that reply, so no second payment can start in
// between. Template at popup_templates::kStarterPack; parts by name: "CloseButton", "BuyButton",
// "PriceLabel", "CardLabel", "HeroLabel", "GoldLabel", "DiamondLabel", "HeroExpLabel", "CardFace",
// "HeroFace".

#include <string>

#include "foundation/popups/modals.h"
#include "platform/backend/request.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/label.h"

class ActionCardVisual;
class HeroCardVisual;

class PopupStarterPack : public engine::Component, public IClosable {
 public:
  engine::Handle<ui::Label> priceLabel, cardLabel, heroLabel, goldLabel, diamondLabel, heroExpLabel;
  engine::Handle<ActionCardVisual> actionCardVisual;
  engine::Handle<HeroCardVisual> heroCardVisual;
  std::string _productId;
  int kingId = 18;
  int excaliburId = 13;

  void OnClickBuy();
  // The purchase manager's answer: the backend's reply to the receipt, or null for nothing bought.
  void PurchaseListener(const backend::Reply* reply, const std::string& localizedPrice);
  // Hides the popup itself; the popup service's presence marker recomputes its flag.
  void ClosePopup() override;

  void OnEnable() override;

  static void DeclareMethods(engine::MethodTable& m) {
    m.Add("OnClickBuy", &PopupStarterPack::OnClickBuy);
    m.Add("ClosePopup", &PopupStarterPack::ClosePopup);
  }

 private:
  void Fill();
  void OnStarterPackReply(const backend::Reply& reply);
  bool m_filled = false;
};

namespace shell {

// Registers the popup's template at popup_templates::kStarterPack.
void RegisterStarterPackTemplate();

}  // namespace shell
