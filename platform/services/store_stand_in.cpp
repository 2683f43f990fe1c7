/*
 * Plays the store's side of in-app purchasing on one StoreState per world. Initialize lists the
 * game's products against a catalogue file, loads the purchases kept on disk, then answers the
 * listener and delivers those again. InitiatePurchase leads through Later to Pay, which has the
 * order signed, keeps and saves the purchase, and only then hands it to Deliver;
 * ConfirmPendingPurchase removes it. The rest reads catalogues, formats prices, and makes receipts
 * and the key that signs them.
 */
#include "platform/services/store_stand_in.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/backend/crypto.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/files/atomic_file.h"

namespace services {

namespace {

using Json = nlohmann::json;

// One purchase the store keeps for the game until it is confirmed.
struct Kept {
  std::string transactionId;
  std::string productId;  // the game's id
  std::string receipt;    // empty while deferred
  bool deferred = false;
};

// The controller and its product list live here, so a pointer from WithID goes stale once
// Initialize replaces that list.
struct StoreState {
  StoreListener* listener = nullptr;
  StoreController controller;
  ExtensionProvider extensions;
  ReceiptSigner signer;
  bool initialized = false;
  // The product whose purchase is under way (paid but not yet delivered); one at a time.
  std::string inProgress;
  std::vector<Kept> kept;
  // Once set, `kept` is what counts and the file is only written from it.
  bool keptLoaded = false;
  int payments = 0;
  int deferredCounter = 0;
};
StoreState& State() { return engine::WorldStatic<StoreState>::Get(); }

// The store answers on a later frame, and only the listener that asked hears it.
void Later(std::function<void(StoreListener&)> fn) {
  StoreListener* asked = State().listener;
  engine::World::Current().Post([asked, fn = std::move(fn)] {
    auto& state = State();
    // The pointer is compared before it is used, so an answer meant for a listener that has
    // detached or been replaced in the meantime is dropped. With no listener at the time of the
    // call, nothing runs at all.
    if (!asked || state.listener != asked) return;
    fn(*asked);
  });
}

std::string FilePath() {
  return (std::filesystem::path(engine::Application::persistentDataPath()) / Settings().store.transactionsFileName)
      .string();
}

void LoadKept() {
  auto& state = State();
  if (state.keptLoaded) return;
  // Set before reading, so a missing or unreadable file also counts as loaded and is not tried
  // again in this world.
  state.keptLoaded = true;
  state.kept.clear();
  const std::string path = FilePath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions turned off, broken or empty text gives a discarded value, which is not an
  // array and so takes the branch below.
  const Json j = Json::parse(text.str(), nullptr, false);
  if (!j.is_array()) {
    // Set aside rather than written over: what it holds may still be paid for by hand.
    const std::string aside = path + ".unreadable";
    std::filesystem::rename(path, aside, ec);
    engine::Log::Error("Store: the kept purchases in " + path + " cannot be read; the file was moved to " + aside +
                       (ec ? " (failed: " + ec.message() + ")" : std::string()));
    return;
  }
  for (const Json& e : j) {
    // A missing key yields the null default, which fails is_string just as a value of the wrong
    // type does.
    if (!e.is_object() || !e.value("transactionId", Json()).is_string() || !e.value("productId", Json()).is_string()) {
      engine::Log::Error("Store: a kept purchase in " + path + " is malformed and was skipped");
      continue;
    }
    Kept k;
    k.transactionId = e["transactionId"].get<std::string>();
    k.productId = e["productId"].get<std::string>();
    k.receipt = e.value("receipt", std::string());
    k.deferred = e.value("deferred", false);
    // Only a deferred entry may lack a receipt, because its order is not signed until Pay runs for
    // it.
    if (k.transactionId.empty() || (!k.deferred && k.receipt.empty())) {
      engine::Log::Error("Store: a kept purchase in " + path + " is malformed and was skipped");
      continue;
    }
    state.kept.push_back(std::move(k));
  }
}

// Writes the whole list anew after each change. A failed write is logged and the list in memory
// stands, so the current run goes on with it.
void SaveKept() {
  Json j = Json::array();
  for (const Kept& k : State().kept)
    j.push_back({{"transactionId", k.transactionId}, {"productId", k.productId}, {"receipt", k.receipt},
                 {"deferred", k.deferred}});
  std::string error;
  if (!files::WriteAtomically(FilePath(), j.dump(2), &error))
    engine::Log::Error("Store: the kept purchases cannot be written to " + FilePath() + ": " + error);
}

// Deferred entries count too: a product waiting for approval cannot be bought a second time
// meanwhile.
bool HasKept(const std::string& productId) {
  for (const Kept& k : State().kept)
    if (k.productId == productId) return true;
  return false;
}

void Fail(const Product& product, PurchaseFailureReason reason) {
  // The answer comes on a later frame, when the reference may be gone: it can point into a list
  // that Initialize replaces, or at a local as in InitiatePurchase.
  Product copy = product;
  Later([copy, reason](StoreListener& l) { l.OnPurchaseFailed(copy, reason); });
}

// Hands a finished purchase to the listener; Complete ends it here.
void Deliver(StoreListener& listener, const Kept& kept) {
  const Product* listed = State().controller.WithID(kept.productId);
  // The entry stays in `kept`, so a later start that lists the product again can still deliver it.
  if (!listed) {
    engine::Log::Error("Store: a kept purchase of " + kept.productId + " names no listed product; it is kept");
    return;
  }
  // The order's id and receipt go on a copy; the listed product itself keeps both fields empty.
  Product purchase = *listed;
  purchase.transactionID = kept.transactionId;
  purchase.receipt = kept.receipt;
  if (listener.ProcessPurchase(purchase) == PurchaseProcessingResult::Complete)
    State().controller.ConfirmPendingPurchase(purchase);
}

// The order is paid: the store keeps it before it tells the game, so a game that stops now
// still gets it at its next start.
void Pay(const std::string& productId, std::optional<std::string> deferredId) {
  // `deferredId` tells the two callers apart. It is empty for a purchase just started, whose
  // failures go to the listener. On an approval it holds the deferred entry's transaction id; a
  // failure then does not reach the listener and the entry stays deferred.
  auto& state = State();
  const Product* product = state.controller.WithID(productId);
  if (!product || !state.signer) {
    if (!state.signer) engine::Log::Error("Store: no one signs receipts; the purchase cannot be completed");
    if (product && !deferredId) Fail(*product, PurchaseFailureReason::PurchasingUnavailable);
    state.inProgress.clear();
    return;
  }
  StoreListener* asked = state.listener;
  // The ids are copied out because the signer may answer later, when `product` could point into a
  // replaced list. The callback looks the product up again for the same reason.
  const std::string id = product->definition.id;
  const std::string storeId = product->definition.storeSpecificId;
  state.signer(storeId, [asked, id, deferredId](std::optional<SignedReceipt> signedReceipt) {
    auto& s = State();
    // Cleared ahead of the checks below, so that a failed order does not block the next purchase.
    // The comparison protects another product's purchase: an approval for one product may finish
    // while a different one is under way.
    if (s.inProgress == id) s.inProgress.clear();
    if (!asked || s.listener != asked) return;
    const Product* listed = s.controller.WithID(id);
    if (!listed) return;
    if (!signedReceipt) {
      engine::Log::Warning("Store: the order for " + id + " could not be completed; nothing was paid");
      if (!deferredId) asked->OnPurchaseFailed(*listed, PurchaseFailureReason::PurchasingUnavailable);
      return;
    }
    const Json order = Json::parse(signedReceipt->json, nullptr, false);
    std::string orderId = order.is_object() ? order.value("orderId", std::string()) : std::string();
    // The order id becomes the transaction id by which ConfirmPendingPurchase finds the entry, and
    // LoadKept rejects an entry without one.
    if (orderId.empty()) {
      engine::Log::Error("Store: the signed order for " + id + " has no order id; nothing was paid");
      if (!deferredId) asked->OnPurchaseFailed(*listed, PurchaseFailureReason::SignatureInvalid);
      return;
    }
    // JSON text is nested twice: the signed order is a string in the payload, and the payload is a
    // string in the receipt. The order goes in exactly as signed, since the signature covers its
    // bytes and writing it out again could change their order or spacing.
    const Json payload = {{"json", signedReceipt->json}, {"signature", signedReceipt->signature}};
    const Json receipt = {{"Store", "GooglePlay"}, {"TransactionID", orderId}, {"Payload", payload.dump()}};
    Kept kept{orderId, id, receipt.dump(), false};
    if (deferredId) {
      // The deferred entry goes and the finished one comes before the single save below, so the
      // saved list does not show the same purchase twice.
      std::erase_if(s.kept, [&](const Kept& k) { return k.transactionId == *deferredId; });
    }
    s.kept.push_back(kept);
    ++s.payments;
    SaveKept();
    Deliver(*asked, kept);
  });
}

}  // namespace

// ---- names ------------------------------------------------------------------------------------

const char* ToString(InitializationFailureReason reason) {
  // Having no default case lets a compiler warn when a new enumerator is not handled; the return
  // after the switch serves values outside the enumeration.
  switch (reason) {
    case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
    case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
  }
  return "Unknown";
}

const char* ToString(PurchaseFailureReason reason) {
  switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
    case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
    case PurchaseFailureReason::UserCancelled: return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
    case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
    case PurchaseFailureReason::Unknown: return "Unknown";
  }
  return "Unknown";
}

// These names also decide which types a catalogue may use, since ParseStoreCatalogue compares
// against them in lower case.
const char* ToString(ProductType type) {
  switch (type) {
    case ProductType::Consumable: return "consumable";
    case ProductType::NonConsumable: return "nonConsumable";
    case ProductType::Subscription: return "subscription";
  }
  return "consumable";
}

// ---- catalogue ----------------------------------------------------------------------------------

std::vector<ProductDefinition> StoreCatalogue::Definitions() const {
  std::vector<ProductDefinition> out;
  for (const auto& e : products) out.push_back(e.definition);
  return out;
}

// All or nothing: the first bad entry ends the parse, and the error gives its position counted
// from zero, as in "product 0 has no id".
std::optional<StoreCatalogue> ParseStoreCatalogue(std::string_view text, std::string* error) {
  std::string dummy;
  // Gives the messages below somewhere to go when the caller passed null.
  if (!error) error = &dummy;
  const Json j = Json::parse(text, nullptr, false);
  if (!j.is_object() || !j.value("products", Json()).is_array()) {
    *error = "the catalogue is not a record with a list of products";
    return std::nullopt;
  }
  StoreCatalogue c;
  // Read ahead of the products, because entries without a currency of their own take this one.
  if (j.contains("currency")) {
    if (!j["currency"].is_string() || j["currency"].get<std::string>().empty()) {
      *error = "the catalogue's currency is not a text";
      return std::nullopt;
    }
    c.currency = j["currency"].get<std::string>();
  }
  for (std::size_t i = 0; i < j["products"].size(); ++i) {
    const Json& e = j["products"][i];
    const std::string where = "product " + std::to_string(i);
    // Returns an empty text for a missing field, a field that is not a string, or an entry that is
    // not an object, so the checks below treat these alike. Inside the loop it hides the parameter
    // of the same name.
    auto text = [&e](const char* key) {
      return e.is_object() && e.contains(key) && e[key].is_string() ? e[key].get<std::string>() : std::string();
    };
    CatalogueEntry entry;
    entry.definition.id = text("productId").empty() ? text("id") : text("productId");
    if (entry.definition.id.empty()) {
      *error = where + " has no id";
      return std::nullopt;
    }
    entry.definition.storeSpecificId = text("storeSpecificId");
    if (entry.definition.storeSpecificId.empty()) entry.definition.storeSpecificId = entry.definition.id;
    // A missing type means consumable. Both sides are lowered before comparing, so "NonConsumable"
    // and "NONCONSUMABLE" each become "nonconsumable" and match.
    std::string type = text("type").empty() ? "consumable" : text("type");
    // The cast matters because tolower is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    for (char& ch : type) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    bool known = false;
    for (ProductType t : {ProductType::Consumable, ProductType::NonConsumable, ProductType::Subscription}) {
      std::string name = ToString(t);
      for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      if (type == name) {
        entry.definition.type = t;
        known = true;
      }
    }
    if (!known) {
      *error = where + " (" + entry.definition.id + ") has the unknown type \"" + text("type") + "\"";
      return std::nullopt;
    }
    entry.title = text("title").empty() ? entry.definition.id : text("title");
    entry.description = text("description");
    entry.isoCurrencyCode = text("isoCurrencyCode").empty() ? c.currency : text("isoCurrencyCode");
    entry.localizedPrice = text("localizedPrice");
    // The entry is known to be an object here, since anything else had no id and was refused
    // above; value() would throw on other kinds. A price of 0 is accepted, while a price written
    // as text, such as "0.99", is not.
    const Json price = e.value("price", Json());
    if (!price.is_number() || price.get<double>() < 0 || !std::isfinite(price.get<double>())) {
      *error = where + " (" + entry.definition.id + ") has no price";
      return std::nullopt;
    }
    entry.price = price.get<double>();
    // Compares the game's ids only, against the entries accepted so far.
    for (const auto& seen : c.products)
      if (seen.definition.id == entry.definition.id) {
        *error = where + " repeats the id " + entry.definition.id;
        return std::nullopt;
      }
    c.products.push_back(std::move(entry));
  }
  return c;
}

std::optional<StoreCatalogue> LoadStoreCatalogue(const std::string& path, std::string* error) {
  std::string dummy;
  if (!error) error = &dummy;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path;
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto c = ParseStoreCatalogue(text.str(), error);
  // Puts the path before the parser's message, so the log shows which file is at fault.
  if (!c) *error = path + ": " + *error;
  return c;
}

std::string FormatPrice(double price, const std::string& isoCurrencyCode) {
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.2f", price);
  std::string text = digits;
  if (isoCurrencyCode == "USD") return "$ " + text;
  // The stores write these with a decimal comma.
  auto comma = [](std::string t) {
    for (char& ch : t)
      if (ch == '.') ch = ',';
    return t;
  };
  if (isoCurrencyCode == "BRL") return "R$ " + comma(text);
  if (isoCurrencyCode == "EUR") return comma(text) + " €";
  if (isoCurrencyCode == "RUB") return comma(text) + " ₽";
  return text + " " + isoCurrencyCode;
}

// ---- controller -----------------------------------------------------------------------------------

const Product* StoreController::WithID(std::string_view id) const {
  // The game's ids are tried over the whole list before any store id. If "gold" is sold as "gems"
  // and another product has the id "gems", WithID("gems") finds the latter, whatever their order.
  for (const Product& p : m_products)
    if (p.definition.id == id) return &p;
  for (const Product& p : m_products)
    if (p.definition.storeSpecificId == id) return &p;
  return nullptr;
}

void StoreController::InitiatePurchase(std::string_view productId) {
  auto& state = State();
  const Product* product = WithID(productId);
  if (!product) {
    // A record made for the answer alone, so that the listener can tell which id was refused.
    Product unknown;
    unknown.definition.id = std::string(productId);
    unknown.definition.storeSpecificId = std::string(productId);
    return Fail(unknown, PurchaseFailureReason::ProductUnavailable);
  }
  if (!product->availableToPurchase) return Fail(*product, PurchaseFailureReason::ProductUnavailable);
  // One purchase at a time, and none of a product whose earlier purchase the game still holds.
  if (!state.inProgress.empty() || HasKept(product->definition.id))
    return Fail(*product, PurchaseFailureReason::ExistingPurchasePending);
  const auto& settings = Settings().store;
  switch (settings.outcome) {
    case PurchaseOutcome::Fail:
      return Fail(*product, settings.failureReason);
    // Nothing is paid yet and inProgress stays empty, so other products can be bought while this
    // one waits.
    case PurchaseOutcome::Defer: {
      Kept k;
      // The counter starts from 0 in each world while deferred entries outlive it in the file, so
      // the random tail is what keeps a new "deferred-1-" id apart from an older one.
      k.transactionId = "deferred-" + std::to_string(++state.deferredCounter) + "-" + backend::RandomToken(6);
      k.productId = product->definition.id;
      k.deferred = true;
      state.kept.push_back(k);
      SaveKept();
      Product copy = *product;
      // The handler is looked up when the answer runs, so one that is set after this call still
      // hears of it.
      Later([copy](StoreListener&) {
        auto& s = State();
        if (s.extensions.onDeferredPurchase) s.extensions.onDeferredPurchase(copy);
      });
      return;
    }
    case PurchaseOutcome::Finish:
      break;
  }
  // Marked at once rather than when Pay runs, so a second call in the same frame is refused as
  // ExistingPurchasePending.
  state.inProgress = product->definition.id;
  const std::string id = product->definition.id;
  Later([id](StoreListener&) { Pay(id, std::nullopt); });
}

void StoreController::ConfirmPendingPurchase(const Product& product) {
  auto& kept = State().kept;
  const auto before = kept.size();
  // Deferred entries are passed over because they are unpaid; Pay is what turns them into finished
  // ones.
  std::erase_if(kept, [&](const Kept& k) { return !k.deferred && k.transactionId == product.transactionID; });
  // Confirming the same purchase twice ends here: the second call finds nothing, logs it and
  // leaves the file as it is.
  if (kept.size() == before) {
    engine::Log::Warning("Store: no kept purchase has the transaction " + product.transactionID);
    return;
  }
  SaveKept();
}

// ---- the store ------------------------------------------------------------------------------------

void StoreStandIn::Initialize(StoreListener& listener, std::vector<ProductDefinition> products) {
  auto& state = State();
  // From here on, Later drops the answers still under way to a previous listener.
  state.listener = &listener;
  state.initialized = false;
  state.inProgress.clear();
  // Drops the deferred-purchase handler of an earlier session; the listener has to set its own
  // again.
  state.extensions = ExtensionProvider{};
  std::vector<Product> listed;
  // The store lists what the game's shipped catalogue offers, as its console is set up.
  std::optional<StoreCatalogue> console;
  const auto& settings = Settings().store;
  const std::string file =
      settings.catalogueFile.empty() ? engine::ContentFolder() + "/store/catalogue.json" : settings.catalogueFile;
  std::string error;
  console = LoadStoreCatalogue(file, &error);
  // Without a listing no product becomes available, so purchases are refused and the posted step
  // below reports a failed start.
  if (!console) engine::Log::Error("Store: the console's listing cannot be read: " + error);
  for (auto& d : products) {
    if (d.storeSpecificId.empty()) d.storeSpecificId = d.id;
    Product p;
    p.definition = d;
    if (console)
      for (const auto& e : console->products)
        if (e.definition.id == d.id || e.definition.storeSpecificId == d.storeSpecificId) {
          p.availableToPurchase = true;
          p.metadata.localizedTitle = e.title;
          p.metadata.localizedDescription = e.description;
          p.metadata.localizedPrice = e.price;
          p.metadata.isoCurrencyCode = e.isoCurrencyCode;
          p.metadata.localizedPriceString =
              e.localizedPrice.empty() ? FormatPrice(e.price, e.isoCurrencyCode) : e.localizedPrice;
        }
    listed.push_back(std::move(p));
  }
  state.controller.m_products = std::move(listed);
  // Has to happen before any purchase can be saved: SaveKept writes the list in memory, and
  // without the earlier entries in it they would vanish from the file.
  LoadKept();
  Later([](StoreListener& l) {
    auto& s = State();
    const auto& store = Settings().store;
    bool anyListed = false;
    for (const auto& p : s.controller.products()) anyListed = anyListed || p.availableToPurchase;
    // The configured failure comes first and is read when this step runs, so it takes precedence
    // over NoProductsAvailable.
    if (!store.initializeSucceeds) return l.OnInitializeFailed(store.initializeFailure);
    if (!anyListed) return l.OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
    s.initialized = true;
    l.OnInitialized(s.controller, s.extensions);
    // What an earlier run left unconfirmed comes again, before any new purchase can start.
    const std::vector<Kept> kept = s.kept;
    // Walks a copy, because Deliver erases confirmed entries from the real list. The listener is
    // compared before each delivery, since it may detach while handling the one before.
    for (const Kept& k : kept)
      if (!k.deferred && s.listener == &l) Deliver(l, k);
  });
}

void StoreStandIn::Detach(const StoreListener& listener) {
  auto& state = State();
  // A late Detach from a listener that was already replaced must not cut off its successor.
  if (state.listener != &listener) return;
  state.listener = nullptr;
  state.initialized = false;
  state.inProgress.clear();
}

// Neither Initialize nor Detach touches the signer, so it can be set before the store starts and
// stays for later sessions.
void StoreStandIn::SetReceiptSigner(ReceiptSigner signer) { State().signer = std::move(signer); }
bool StoreStandIn::HasReceiptSigner() { return static_cast<bool>(State().signer); }

void StoreStandIn::ApproveDeferredPurchases() {
  LoadKept();
  std::vector<Kept> deferred;
  // Gathered first, with the payments posted afterwards one by one; Pay replaces each entry when
  // its order is signed.
  for (const Kept& k : State().kept)
    if (k.deferred) deferred.push_back(k);
  for (const Kept& k : deferred) {
    const std::string id = k.productId, transaction = k.transactionId;
    // Without a listener Later runs nothing, so the entries simply stay deferred.
    Later([id, transaction](StoreListener&) { Pay(id, transaction); });
  }
}

std::vector<std::string> StoreStandIn::KeptTransactionIds() {
  // Loading here lets the answer include an earlier run's purchases even before Initialize.
  LoadKept();
  std::vector<std::string> out;
  for (const Kept& k : State().kept) out.push_back(k.transactionId);
  return out;
}

std::string StoreStandIn::transactionsFilePath() { return FilePath(); }
int StoreStandIn::paymentCount() { return State().payments; }

// ---- receipts -------------------------------------------------------------------------------------

std::string ReceiptOrder(std::string_view orderId, std::string_view storeProductId, std::int64_t purchaseTime,
                         std::string_view packageName) {
  // The JSON library sorts an object's keys by default, so the text begins with "orderId" and has
  // "purchaseState" before "purchaseTime", whatever the order written here.
  const Json order = {{"orderId", orderId},
                      {"packageName", packageName},
                      {"productId", storeProductId},
                      {"purchaseTime", purchaseTime},
                      {"purchaseState", 0}};
  return order.dump();
}

SignedReceipt SignReceipt(std::string_view key, std::string json) {
  SignedReceipt r;
  // Signed before the move; the other way round would hash a moved-from string.
  r.signature = backend::HmacSha256Hex(key, json);
  r.json = std::move(json);
  return r;
}

ReceiptSigner LocalReceiptSigner(std::string key) {
  return [key = std::move(key)](const std::string& storeProductId,
                                std::function<void(std::optional<SignedReceipt>)> done) {
    std::optional<SignedReceipt> out;
    try {
      const std::string token = backend::RandomToken(8);
      // Cuts the token into groups of four: "0123456789abcdef" becomes "GPA.0123-4567-89ab-cdef".
      // A token shorter than 12 characters would make the last substr throw.
      const std::string orderId = "GPA." + token.substr(0, 4) + "-" + token.substr(4, 4) + "-" + token.substr(8, 4) +
                                  "-" + token.substr(12, 4);
      // Seconds become milliseconds, 1700000000 giving 1700000000000. The cast comes before the
      // multiplication so that a narrower time_t cannot overflow.
      out = SignReceipt(key, ReceiptOrder(orderId, storeProductId, static_cast<std::int64_t>(std::time(nullptr)) * 1000,
                                          Settings().store.packageName));
    } catch (const backend::CryptoError& e) {
      engine::Log::Error(std::string("Store: no order id can be made: ") + e.what());
    }
    // Called on failure too, with nothing in it, because Pay clears inProgress inside this
    // callback; if it never ran, later purchases would be refused as pending.
    done(std::move(out));
  };
}

std::string LoadOrMakeReceiptKey(const std::string& path, std::string* error) {
  std::string dummy;
  if (!error) error = &dummy;
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string key = text.str();
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
    // Asks for at least 32 characters, all hexadecimal, once trailing line ends are gone. A file
    // that exists but cannot be opened leaves the key empty and fails here as well.
    bool hex = key.size() >= 32;
    for (char c : key) hex = hex && std::isxdigit(static_cast<unsigned char>(c));
    if (!in || !hex) {
      *error = "the receipt key in " + path + " cannot be read; it is left as it is";
      return {};
    }
    return key;
  }
  std::string key;
  try {
    key = backend::RandomToken(32);
  } catch (const backend::CryptoError& e) {
    *error = std::string("no receipt key can be made: ") + e.what();
    return {};
  }
  // The line end belongs to the file alone: the key returned below lacks it, just as the key read
  // at the next start does.
  if (!files::WriteAtomically(path, key + "\n", error)) {
    *error = "the receipt key cannot be written to " + path + ": " + *error;
    // An unsaved key is not handed out, since the next start would make a different one and
    // receipts signed with this one would no longer verify.
    return {};
  }
  // Replaces the file's permissions with read and write for its owner. Trouble is reported through
  // `ec` instead of an exception, so the saved key is still returned.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace, ec);
  return key;
}

}  // namespace services
