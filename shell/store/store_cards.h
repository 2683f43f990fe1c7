#pragma once
// The store's three card offers: each a card of the backend's store section, sold in a number of
// copies that grows with the player level and priced by rarity in gold or diamonds, with the
// countdown to the backend's next renewal of the offers.

#include <optional>
#include <string>
#include <vector>

#include "battle/definitions/enums.h"
#include "platform/backend/request.h"
#include "platform/engine/asset_ref.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/savefile/date_time.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

class ActionCard;
class CardModel;

class StoreCards : public engine::Component {
 public:
  static constexpr int kOffers = 3;
  static constexpr float kParticleSeconds = 2.f;
  static constexpr float kCardSoundVolume = 2.f;
  static constexpr const char* kCountdownRoutine = "WaitUpdateTime";

  std::vector<engine::Handle<ui::Button>> productButtons;
  std::vector<engine::Handle<ActionCard>> actionCards;
  std::vector<engine::Handle<ui::Label>> goldCostLabels;
  std::vector<engine::Handle<engine::GameObject>> goldIcons;
  std::vector<engine::Handle<ui::Label>> diamondCostLabels;
  std::vector<engine::Handle<engine::GameObject>> diamondIcons;
  std::vector<engine::Handle<ui::Label>> quantityLabels;
  engine::Handle<ui::Label> subtitleLabel;
  // By rarity: Common, Rare, UltraRare, Legendary.
  std::vector<engine::AssetRef<engine::GameObject>> purchaseParticles;

  // The copies one offer sells at a player level.
  static int CardsQuantity(Rarity rarity, int playerLevel);
  // The countdown's time, " h:mm:ss" of the hours within the day; " 0:00:00" once it has run out.
  static std::string RemainingText(savefile::TimeSpan remaining);

  // Redraws the three offers from the store section, once a renewal or a purchase was answered.
  void UpdateProducts();
  // Only redraws them (the copies follow the player level).
  void RedrawOffers();
  // Computes offer i into the fields below; false, with a logged error, when the store section
  // has no such offer or its card is unknown.
  bool GetCardSlotProperties(int i);
  void OnClickProduct(int i);
  void BuyCardsRequest();

  CardModel* SlotCardModel() const;
  bool SlotIsActive() const { return _isActive; }
  bool SlotIsGoldCost() const { return _isGoldCost; }
  int SlotCardsQuantity() const { return _cardsQuantity; }
  int SlotPurchaseCost() const { return _purchaseCost; }
  // A renewal request is under way, or held back until the popup is shown again.
  bool HasRefreshed() const { return _hasRefreshed; }

  // Starts the countdown; a renewal held back since an error or a stale answer is allowed again.
  void OnEnable() override;
  void OnDisable() override;
  // Binds the offer buttons and draws the offers.
  void Start() override;

  static void DeclareMethods(engine::MethodTable& m);

 private:
  engine::Routine WaitUpdateTime();
  void UpdateCountdown(bool mayRenew);
  void RequestRenewal();
  void OnRenewed();
  void OnRenewalFailed();
  void OnPurchaseReply(const backend::Reply& reply, int slotIndex);
  void PlayPurchaseFeedback(int slotIndex, Rarity rarity);

  engine::Handle<engine::Component> _cardModel;
  bool _isActive = false;
  bool _isGoldCost = false;
  int _cardsQuantity = 0;
  int _purchaseCost = 0;
  bool _hasRefreshed = false;
  // Set when a renewal failed or answered offers that are already due again (the device's clock
  // ahead of the service's): the countdown asks no more until the popup is shown again.
  bool m_holdRenewal = false;
  int _slotIndex = 0;
};
