#pragma once
// The platform store's in-app purchasing, stood in for. The game hands it the product
// definitions it ships with and a listener; the store answers with its own listing of each
// product (title, localised price, whether it is on sale), then runs purchases one at a time:
// each one finishes with a signed receipt, fails with one of the store's reasons, or stays
// deferred (waiting for someone's approval) as the settings say.
//
// A finished purchase is kept in the data folder until the game confirms it: a game that
// answers "pending", or stops before answering, gets the same purchase again when it next
// initialises the store. That is what makes a payment reach the backend even when the game was
// closed between the payment and the backend's answer.
//
// Receipts are signed by whoever holds the key the backend verifies: the game itself when the
// backend runs in its process, the server otherwise (see SetReceiptSigner).
//
//   services::StoreStandIn::Initialize(listener, {{"com.zuntgame.gems1", ...}});
//   // listener.OnInitialized(controller, extensions) on a later frame
//   controller.InitiatePurchase("com.zuntgame.gems1");
//   // listener.ProcessPurchase(product) with product.receipt, or listener.OnPurchaseFailed(...)

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/settings.h"

namespace services {

enum class ProductType { Consumable, NonConsumable, Subscription };

// What the listener answers for a finished purchase: Complete lets the store forget it,
// Pending keeps it until ConfirmPendingPurchase (or delivers it again at the next start).
enum class PurchaseProcessingResult { Complete, Pending };

const char* ToString(InitializationFailureReason reason);
const char* ToString(PurchaseFailureReason reason);
const char* ToString(ProductType type);

struct ProductDefinition {
  std::string id;               // the game's own id of the product
  std::string storeSpecificId;  // the id the store sells it under; empty: the same as `id`
  ProductType type = ProductType::Consumable;
};

struct ProductMetadata {
  std::string localizedTitle;
  std::string localizedDescription;
  std::string localizedPriceString;  // as the store formats it for the player, "$ 0.99"
  std::string isoCurrencyCode;
  double localizedPrice = 0;
};

struct Product {
  ProductDefinition definition;
  ProductMetadata metadata;
  bool availableToPurchase = false;
  // Set on a purchased product: the order's id and the store's receipt, a JSON text
  //   {"Store": "GooglePlay", "TransactionID": ..., "Payload": "{\"json\": ..., \"signature\": ...}"}
  // whose payload's "json" is the signed order ("orderId", "productId", "purchaseTime", ...).
  std::string transactionID;
  std::string receipt;
  bool hasReceipt() const { return !receipt.empty(); }
};

// How the store's console lists a product: the shipped catalogue carries the listing beside the
// definition, so the stand-in sells what the game ships.
struct CatalogueEntry {
  ProductDefinition definition;
  std::string title;
  std::string description;
  double price = 0;
  std::string isoCurrencyCode;  // the catalogue's currency when the entry names none
  std::string localizedPrice;   // as the store shows it; empty: made from the price
};

struct StoreCatalogue {
  std::string currency = "USD";
  std::vector<CatalogueEntry> products;
  std::vector<ProductDefinition> Definitions() const;
};

// The catalogue file (content/store/catalogue.json):
//   {"currency": "USD",
//    "products": [{"productId": "...", "storeSpecificId": "...", "type": "Consumable",
//                  "title": "...", "description": "...", "price": 0.99,
//                  "isoCurrencyCode": "USD", "localizedPrice": "$ 0.99"}, ...]}
// ("id" for "productId", the type in any case; the currency, the store's id, the description
// and the localised price are optional).
// Nothing (with `error` filled) for text that is not such a record; an entry without an id or
// with an unknown type is an error too, so a broken file never sells half a catalogue.
std::optional<StoreCatalogue> ParseStoreCatalogue(std::string_view text, std::string* error = nullptr);
std::optional<StoreCatalogue> LoadStoreCatalogue(const std::string& path, std::string* error = nullptr);
// The price as the store shows it in that currency: "$ 0.99", "R$ 4,99", "2,99 €".
std::string FormatPrice(double price, const std::string& isoCurrencyCode);

// The store's side of one initialised session.
class StoreController {
 public:
  const std::vector<Product>& products() const { return m_products; }
  // By the game's id or by the store's; null when the store does not list it.
  const Product* WithID(std::string_view id) const;
  // Starts a purchase; the outcome reaches the listener on a later frame.
  void InitiatePurchase(std::string_view productId);
  // The game has what the purchase paid for: the store forgets it.
  void ConfirmPendingPurchase(const Product& product);

 private:
  friend class StoreStandIn;
  std::vector<Product> m_products;
};

// Store-specific operations beside the controller.
class ExtensionProvider {
 public:
  // Raised when a purchase is deferred (it is neither paid nor refused yet).
  std::function<void(const Product&)> onDeferredPurchase;
};

class StoreListener {
 public:
  virtual ~StoreListener() = default;
  virtual void OnInitialized(StoreController& controller, ExtensionProvider& extensions) = 0;
  virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
  // Every finished purchase, those kept from an earlier run included.
  virtual PurchaseProcessingResult ProcessPurchase(const Product& purchase) = 0;
  virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

struct SignedReceipt {
  std::string json;       // the order, as signed
  std::string signature;  // hex HMAC-SHA256 of `json` with the receipt key
};
// Completes the order for the store's product id and signs it; `done` runs on the main thread
// with nothing when the order could not be completed (nothing is paid then).
using ReceiptSigner =
    std::function<void(const std::string& storeProductId, std::function<void(std::optional<SignedReceipt>)> done)>;

class StoreStandIn {
 public:
  // Starts the store for the listener with the game's products; the listener hears on a later
  // frame, then gets the purchases an earlier run left unconfirmed. The listener must Detach
  // before it goes.
  static void Initialize(StoreListener& listener, std::vector<ProductDefinition> products);
  static void Detach(const StoreListener& listener);
  // The current world's signer; none: purchases fail as unavailable.
  static void SetReceiptSigner(ReceiptSigner signer);
  static bool HasReceiptSigner();
  // The console's approval of the deferred purchases: each is then paid and delivered.
  static void ApproveDeferredPurchases();
  // The purchases the store keeps for the game (finished and unconfirmed, or deferred).
  static std::vector<std::string> KeptTransactionIds();
  static std::string transactionsFilePath();
  // Purchases paid in this world (tests count the payments).
  static int paymentCount();
};

// A signer for a game that holds the key itself: the order gets a fresh id of the store's form.
ReceiptSigner LocalReceiptSigner(std::string key);
// The order text a receipt signs.
std::string ReceiptOrder(std::string_view orderId, std::string_view storeProductId, std::int64_t purchaseTime,
                         std::string_view packageName);
SignedReceipt SignReceipt(std::string_view key, std::string json);
// The receipt key kept in the file at `path`: read when there, else made (random) and written
// once. Empty, with `error` filled, when it can be neither read nor made; an unreadable or
// malformed file is never overwritten, since receipts already signed with its key would then be
// refused.
std::string LoadOrMakeReceiptKey(const std::string& path, std::string* error = nullptr);

}  // namespace services
