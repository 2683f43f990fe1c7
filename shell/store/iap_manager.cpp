/*
 * Turns a request for a real-money product into a store purchase, sends its receipt to the backend
 * and hands the answer to whoever asked. A purchase enters through Purchase, waits in m_buyers
 * under its product id, comes back through ProcessPurchase as a receipt in m_unsent and ends in
 * PurchaseValidated. One that the store reports as failed ends in Answer with a null reply
 * instead. Nothing can be bought until Init has run and the store has called OnInitialized.
 */
#include "shell/store/iap_manager.h"

#include "data/local_game_data.h"
#include "foundation/popups/modals.h"
#include "platform/backend/client.h"
#include "platform/backend/document.h"
#include "platform/backend/protocol.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

using Game::Backend::LocalGameData;

namespace {

// The catalogue the game ships: the products it asks the store for.
std::string CatalogueFile() {
  const auto& file = services::Settings().store.catalogueFile;
  return file.empty() ? engine::ContentFolder() + "/store/catalogue.json" : file;
}

// A refusal the service would give again: the receipt is done with. Anything else (not reached,
// failed, slowed down, logged out) leaves it for the store to deliver again.
bool IsFinal(const backend::Reply& reply) {
  // The code "unavailable" that ForwardReceipts fills in gives false, so that purchase stays
  // unconfirmed, while a success or kRefused gives true. A code added here makes PurchaseValidated
  // confirm such receipts at the store.
  return !reply.hasErrors || reply.errorCode == backend::protocol::kRefused ||
         reply.errorCode == backend::protocol::kMalformed;
}

// Both texts go to the backend as the receipt held them. A signature matches only the unchanged
// text, so json must not be reformatted on the way.
struct Payload {
  std::string json;
  std::string signature;
};

// The receipt's "Payload": the store's record of the signed order, as JSON text or as a record.
std::optional<Payload> ReadPayload(const std::string& receipt) {
  // Payload may be a nested record, or a text that is itself JSON and needs a second parse. If
  // that parse fails, payload stays empty and is turned down by the same check as a missing one.
  auto doc = backend::Document::Parse(receipt);
  if (!doc) return std::nullopt;
  std::optional<backend::Document> payload;
  if (doc->IsDocument("Payload")) payload = doc->GetDocument("Payload");
  else if (doc->IsText("Payload")) payload = backend::Document::Parse(*doc->GetText("Payload"));
  if (!payload || !payload->IsText("json") || !payload->IsText("signature")) return std::nullopt;
  Payload out{*payload->GetText("json"), *payload->GetText("signature")};
  if (out.json.empty() || out.signature.empty()) return std::nullopt;
  return out;
}

}  // namespace

// ---- initialisation -----------------------------------------------------------------------------

void IAPManager::Init() {
  if (IAPManager* manager = Instance()) manager->InitIAP();
}

void IAPManager::InitIAP() {
  // Set before the attempt and not reset on failure: a second call returns here even when the
  // catalogue could not be read.
  if (hasInitialized) return;
  hasInitialized = true;
  if (!m_StoreController) InitializePurchasing();
}

void IAPManager::InitializePurchasing() {
  if (OnIsInitialized()) return;
  std::string error;
  auto catalogue = services::LoadStoreCatalogue(CatalogueFile(), &error);
  if (!catalogue) {
    engine::Log::Error("IAPManager: the product catalogue cannot be read, so nothing can be bought: " + error);
    return;
  }
  // Remembers that this object was handed to the store as its listener, so OnDestroy detaches it
  // only in that case.
  m_listening = true;
  services::StoreStandIn::Initialize(*this, catalogue->Definitions());
}

bool IAPManager::IsInitialized() {
  IAPManager* manager = Instance();
  return manager && manager->OnIsInitialized();
}

bool IAPManager::OnIsInitialized() const { return m_StoreController && m_StoreExtensionProvider; }

void IAPManager::OnInitialized(services::StoreController& controller, services::ExtensionProvider& extensions) {
  for (const auto& product : controller.products())
    engine::Log::Info("title: " + product.metadata.localizedTitle + ", price: " + product.metadata.localizedPriceString);
  m_StoreController = &controller;
  m_StoreExtensionProvider = &extensions;
  // A handle rather than this, because the provider keeps the callback and may call it after the
  // manager is gone.
  engine::Handle<IAPManager> self(this);
  extensions.onDeferredPurchase = [self](const services::Product& product) {
    if (IAPManager* manager = self.Get()) manager->OnPurchaseDeferred(product);
  };
  OnHasInitialized.Raise();
}

void IAPManager::OnInitializeFailed(services::InitializationFailureReason reason) {
  engine::Log::Info(std::string("Billing failed to initialize! (") + services::ToString(reason) + ")");
}

const std::vector<services::Product>& IAPManager::ProductCollection() const {
  static const std::vector<services::Product> kNone;
  return m_StoreController ? m_StoreController->products() : kNone;
}

// ---- buying -------------------------------------------------------------------------------------

void IAPManager::Purchase(const std::string& productId, const engine::Component& caller, PurchaseCallback callback) {
  if (IAPManager* manager = Instance()) manager->BuyProductID(productId, caller, std::move(callback));
}

void IAPManager::BuyProductID(const std::string& productId, const engine::Component& caller,
                              PurchaseCallback callback) {
  if (!OnIsInitialized()) {
    engine::Log::Info("BuyProductID FAIL. Not initialized.");
    Modals::ShowWarning({}, LangKeys::SomethingWrong, LangKeys::Ok);
    return;
  }
  const services::Product* product = m_StoreController->WithID(productId);
  if (!product || !product->availableToPurchase) {
    engine::Log::Info("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
    Modals::ShowWarning({}, LangKeys::SomethingWrong, LangKeys::Ok);
    return;
  }
  const std::string id = product->definition.id;
  // One buyer per product: a second request for the same pack is turned away, while a different
  // product can still be bought. The entry stays until the purchase is answered, also while it is
  // deferred.
  if (m_buyers.count(id)) {
    // The earlier purchase keeps its own caller; this one bought nothing.
    engine::Log::Warning("IAPManager: a purchase of " + id + " is already under way");
    if (callback) callback(nullptr, "");
    return;
  }
  Modals::ShowLoadingPopup();
  m_holdsLoading = true;
  engine::Log::Info("Purchasing product asychronously: '" + id + "'");
  // Stored before the store is called, so an answer given inside InitiatePurchase already finds
  // its buyer. The caller is held by handle, so TakeBuyer can tell when it is gone.
  m_buyers[id] = Buyer{engine::Handle<engine::Component>(const_cast<engine::Component*>(&caller)), std::move(callback)};
  m_StoreController->InitiatePurchase(id);
}

std::string IAPManager::GetLocalizedPrice(const std::string& productId) {
  IAPManager* manager = Instance();
  if (!manager) return "-";
  return manager->OnGetLocalizedPrice(productId);
}

std::string IAPManager::OnGetLocalizedPrice(const std::string& productId) {
  if (OnIsInitialized())
    if (const services::Product* product = m_StoreController->WithID(productId);
        product && !product->metadata.localizedPriceString.empty())
      return product->metadata.localizedPriceString;
  Modals::ShowWarning({}, LangKeys::SomethingWrong, LangKeys::Ok);
  return "-";
}

// ---- the store's answers --------------------------------------------------------------------------

services::PurchaseProcessingResult IAPManager::ProcessPurchase(const services::Product& purchase) {
  const auto payload = purchase.hasReceipt() ? ReadPayload(purchase.receipt) : std::nullopt;
  if (!payload) {
    engine::Log::Info("ProcessPurchase: FAIL. Unrecognized product: '" + purchase.definition.id + "'");
    CloseOurLoading();
    Answer(purchase.definition.id, nullptr, "");
    // Complete ends the purchase at the store: without a readable payload nothing is sent, so no
    // later backend answer could confirm it.
    return services::PurchaseProcessingResult::Complete;
  }
  engine::Log::Info("ProcessPurchase: PASS. Product: '" + purchase.definition.id +
                    "' goes to the backend for validation");
  // Queued first, then forwarded: with a session the receipt leaves in this same call, otherwise
  // it stays for Update to try each frame.
  m_unsent.push_back(Unsent{purchase, payload->json, payload->signature});
  ForwardReceipts();
  // Pending until the backend has answered: a game that stops first gets it again.
  return services::PurchaseProcessingResult::Pending;
}

void IAPManager::ForwardReceipts() {
  // A purchase left by an earlier run comes while the game is still logging in: its receipt
  // waits for the player's session rather than fail for the want of one.
  auto& client = backend::Client::Current();
  // An unavailable client is treated differently from one that has not logged in. Here receipts
  // with a waiting buyer are given up for this run and the others stay queued; without a login,
  // further down, all of them stay.
  if (!client.available()) {
    // A player waiting for the purchase hears now; the store delivers it again at the next start.
    for (auto it = m_unsent.begin(); it != m_unsent.end();) {
      if (!m_buyers.count(it->purchase.definition.id)) {
        ++it;
        continue;
      }
      // Copied because the erase destroys the entry, and PurchaseValidated still needs the
      // product.
      const services::Product purchase = it->purchase;
      it = m_unsent.erase(it);
      backend::Reply notReached;
      notReached.hasErrors = true;
      notReached.errorCode = "unavailable";
      notReached.text = "the backend is not available";
      PurchaseValidated(notReached, purchase);
    }
    return;
  }
  if (!client.authenticated()) return;
  std::vector<Unsent> sending;
  // The queue is emptied before sending, so the next Update does not send the same receipts again
  // while their answers are outstanding.
  sending.swap(m_unsent);
  // If the manager is gone when the answer comes, the answer is dropped and the purchase is not
  // confirmed.
  engine::Handle<IAPManager> self(this);
  for (auto& u : sending)
    client.BuyWithReceipt(u.signature, u.json, [self, purchase = u.purchase](const backend::Reply& reply) {
      if (IAPManager* manager = self.Get()) manager->PurchaseValidated(reply, purchase);
    });
}

void IAPManager::Update() {
  if (!m_unsent.empty()) ForwardReceipts();
}

void IAPManager::PurchaseValidated(const backend::Reply& reply, const services::Product& purchase) {
  // Confirmed before any dialog or callback, so what a buyer does with the answer cannot keep a
  // decided receipt pending.
  if (IsFinal(reply) && m_StoreController) m_StoreController->ConfirmPendingPurchase(purchase);
  const std::string& id = purchase.definition.id;
  if (reply.hasErrors) {
    if (IsFinal(reply))
      engine::Log::Error("IAPManager: the backend refused the receipt of " + id + ": " + reply.text);
    else
      engine::Log::Warning("IAPManager: the receipt of " + id + " did not reach the backend (" + reply.errorCode +
                           "); the store delivers it again at the next start");
    CloseOurLoading();
    // Told only to a player who is waiting for this purchase.
    if (TakeBuyer(id)) Modals::ShowWarning({}, LangKeys::SomethingWrong, LangKeys::Ok);
    return;
  }
  // Must come before the callback: the starter pack's callback opens a loading popup of its own,
  // which a later close would take down.
  CloseOurLoading();
  auto buyer = TakeBuyer(id);
  if (!buyer) {
    // Nobody asked for it in this run: the balances the grant answered still reach the models.
    if (reply.scriptData.IsDocument("balance")) LocalGameData::CurrencyData().FromBackendData("balance", reply.scriptData);
    return;
  }
  if (buyer->callback) buyer->callback(&reply, purchase.metadata.localizedPriceString);
}

void IAPManager::OnPurchaseFailed(const services::Product& product, services::PurchaseFailureReason reason) {
  engine::Log::Info("OnPurchaseFailed: FAIL. Product: '" + product.definition.storeSpecificId +
                    "', PurchaseFailureReason: " + services::ToString(reason));
  CloseOurLoading();
  Answer(product.definition.id, nullptr, "");
}

void IAPManager::OnPurchaseDeferred(const services::Product& product) {
  // Neither paid nor refused yet: the player may go on; the caller hears once it is decided.
  engine::Log::Info("IAPManager: the purchase of " + product.definition.id + " is deferred");
  // The buyer is left in m_buyers, so a later ProcessPurchase or OnPurchaseFailed still reaches
  // it.
  CloseOurLoading();
}

void IAPManager::OnDestroy() {
  if (m_listening) services::StoreStandIn::Detach(*this);
  m_listening = false;
  m_StoreController = nullptr;
  m_StoreExtensionProvider = nullptr;
  m_buyers.clear();
}

// ---- callers ---------------------------------------------------------------------------------------

std::optional<IAPManager::Buyer> IAPManager::TakeBuyer(const std::string& productId) {
  // The entry is removed before the callback runs, so each callback is used at most once and may
  // itself start the same purchase again. The entry of a vanished caller goes too, which frees the
  // product for another buyer.
  auto it = m_buyers.find(productId);
  if (it == m_buyers.end()) return std::nullopt;
  Buyer buyer = std::move(it->second);
  m_buyers.erase(it);
  if (!buyer.caller) return std::nullopt;  // the caller is gone
  return buyer;
}

void IAPManager::Answer(const std::string& productId, const backend::Reply* reply, const std::string& price) {
  auto buyer = TakeBuyer(productId);
  if (buyer && buyer->callback) buyer->callback(reply, price);
}

void IAPManager::CloseOurLoading() {
  // Does nothing when no purchase opened the popup, so a receipt delivered at start-up cannot
  // close a loading popup that another screen holds.
  if (!m_holdsLoading) return;
  m_holdsLoading = false;
  Modals::CloseLoading();
}
