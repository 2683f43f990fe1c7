#pragma once
// The game's bridge to the platform store's in-app purchasing. The Loading scene initialises it
// once from the catalogue the game ships; the store's real-money packs and the starter pack buy
// one product at a time through it, and the pack buttons ask it for each product's price as the
// store formats it. Every finished purchase's receipt goes to the backend, which checks it and
// credits the goods; the device checks no receipt.
//
// A purchase stays pending at the store until the backend has answered its receipt: a grant or
// a final refusal completes it, a backend that was not reached leaves it to be delivered again
// at the next start. So a payment is credited once, even when the game stops in between.
//
// Each purchase's callback belongs to the product and to the component that asked: it is used
// once, then cleared, and dropped unheard when that component is gone. A purchase delivered at
// start-up (left by an earlier run) reaches no caller.
//
//   IAPManager::Purchase(productId, *this, [](const backend::Reply* reply, const std::string& price) {
//     if (!reply) return;  // nothing was bought
//     ...
//   });

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/singleton/singleton.h"
#include "platform/backend/request.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/services/store_stand_in.h"

class IAPManager : public com::qor::standards::Singleton<IAPManager>, public services::StoreListener {
 public:
  // The backend's answer to the purchase's receipt, or null when nothing was bought (failed,
  // cancelled, or refused before the store), and the product's localised price.
  using PurchaseCallback = std::function<void(const backend::Reply* reply, const std::string& localizedPrice)>;

  // Raised when the store reports that it is initialised.
  engine::Event<> OnHasInitialized;
  // Initialisation has been started (the only attempt of the run).
  bool hasInitialized = false;

  static void Init();
  void InitIAP();
  static bool IsInitialized();
  bool OnIsInitialized() const;
  // Buys one product; `caller` owns the callback (see the header comment).
  static void Purchase(const std::string& productId, const engine::Component& caller, PurchaseCallback callback);
  void BuyProductID(const std::string& productId, const engine::Component& caller, PurchaseCallback callback);
  // The store's price text, or "-" (with a warning) before initialisation or for a product the
  // store does not list.
  static std::string GetLocalizedPrice(const std::string& productId);
  std::string OnGetLocalizedPrice(const std::string& productId);
  // The store's product list; empty until initialised.
  const std::vector<services::Product>& ProductCollection() const;

  // The store's listener operations.
  void OnInitialized(services::StoreController& controller, services::ExtensionProvider& extensions) override;
  void OnInitializeFailed(services::InitializationFailureReason reason) override;
  services::PurchaseProcessingResult ProcessPurchase(const services::Product& purchase) override;
  void OnPurchaseFailed(const services::Product& product, services::PurchaseFailureReason reason) override;
  // The backend's answer to a forwarded receipt.
  void PurchaseValidated(const backend::Reply& reply, const services::Product& purchase);

  void Update() override;
  void OnDestroy() override;

 private:
  struct Unsent {
    services::Product purchase;
    std::string json;
    std::string signature;
  };
  struct Buyer {
    engine::Handle<engine::Component> caller;
    PurchaseCallback callback;
  };
  void InitializePurchasing();
  void OnPurchaseDeferred(const services::Product& product);
  // Takes the product's buyer, if it has one and that caller still lives.
  std::optional<Buyer> TakeBuyer(const std::string& productId);
  void Answer(const std::string& productId, const backend::Reply* reply, const std::string& price);
  void CloseOurLoading();
  void ForwardReceipts();

  services::StoreController* m_StoreController = nullptr;
  services::ExtensionProvider* m_StoreExtensionProvider = nullptr;
  // By the store's product id; a purchase in flight has its buyer here.
  std::map<std::string, Buyer> m_buyers;
  // Receipts waiting for the player's session before they go to the backend.
  std::vector<Unsent> m_unsent;
  // The loading popup was opened for a purchase and is still ours to close.
  bool m_holdsLoading = false;
  bool m_listening = false;
};
