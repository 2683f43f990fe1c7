#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/backend/crypto.h"
#include "platform/services/settings.h"
#include "platform/services/store_stand_in.h"
#include "tests/support/world_fixture.h"

namespace servicestest {
namespace {

using namespace services;
using nlohmann::json;

constexpr const char* kKey = "0123456789abcdef0123456789abcdef";
constexpr const char* kGems = "com.zuntgame.gems1";
constexpr const char* kStarter = "com.zuntgame.starterpack1";

// Records what the store tells the game; answers finished purchases as told.
class Recorder : public StoreListener {
 public:
  ~Recorder() override { StoreStandIn::Detach(*this); }
  void OnInitialized(StoreController& c, ExtensionProvider& e) override {
    controller = &c;
    extensions = &e;
    e.onDeferredPurchase = [this](const Product& p) { deferred.push_back(p.definition.id); };
  }
  void OnInitializeFailed(InitializationFailureReason reason) override { initFailure = reason; }
  PurchaseProcessingResult ProcessPurchase(const Product& p) override {
    purchases.push_back(p);
    return answer;
  }
  void OnPurchaseFailed(const Product& p, PurchaseFailureReason reason) override {
    failures.emplace_back(p.definition.id, reason);
  }

  StoreController* controller = nullptr;
  ExtensionProvider* extensions = nullptr;
  std::optional<InitializationFailureReason> initFailure;
  std::vector<Product> purchases;
  std::vector<std::pair<std::string, PurchaseFailureReason>> failures;
  std::vector<std::string> deferred;
  PurchaseProcessingResult answer = PurchaseProcessingResult::Complete;
};

class StoreStandInTest : public testsupport::WorldTest {
 protected:
  StoreStandInTest() { Configure(); }

  void Configure() {
    const std::string file = dir_.path() + "/catalogue.json";
    std::ofstream(file) << R"({"currency": "USD", "products": [
        {"id": "com.zuntgame.gems1", "type": "consumable", "title": "Pouch of diamonds", "price": 0.99},
        {"id": "com.zuntgame.starterpack1", "type": "consumable", "title": "Starter pack", "price": 2.99}]})";
    Settings().store.catalogueFile = file;
    StoreStandIn::SetReceiptSigner(LocalReceiptSigner(kKey));
  }

  // A store started for `listener` with the shipped products (and one the console does not list).
  void Start(Recorder& listener) {
    StoreStandIn::Initialize(listener, {{kGems, "", ProductType::Consumable},
                                        {kStarter, "", ProductType::Consumable},
                                        {"com.zuntgame.unlisted", "", ProductType::Consumable}});
    Step();
  }

  // A later start of the game on the same data folder.
  void Restart() {
    Relaunch();
    Configure();
  }

  Recorder first_;
};

json PayloadOf(const Product& p) {
  const json receipt = json::parse(p.receipt);
  return json::parse(receipt.at("Payload").get<std::string>());
}

TEST_F(StoreStandInTest, ListsTheCatalogueWithLocalisedPricesAndSellsNothingItDoesNotList) {
  Start(first_);
  ASSERT_TRUE(first_.controller);
  const Product* gems = first_.controller->WithID(kGems);
  ASSERT_TRUE(gems);
  EXPECT_TRUE(gems->availableToPurchase);
  EXPECT_EQ(gems->metadata.localizedPriceString, "$ 0.99");
  EXPECT_EQ(gems->metadata.localizedTitle, "Pouch of diamonds");
  const Product* unlisted = first_.controller->WithID("com.zuntgame.unlisted");
  ASSERT_TRUE(unlisted);
  EXPECT_FALSE(unlisted->availableToPurchase);

  first_.controller->InitiatePurchase("com.zuntgame.unlisted");
  Step();
  ASSERT_EQ(first_.failures.size(), 1u);
  EXPECT_EQ(first_.failures[0].second, PurchaseFailureReason::ProductUnavailable);
  EXPECT_TRUE(first_.purchases.empty());
}

struct PriceCase {
  const char* name;
  double price;
  const char* currency;
  const char* shown;
};

class StorePriceTest : public ::testing::TestWithParam<PriceCase> {};

TEST_P(StorePriceTest, FormatsAsTheStoreShowsIt) {
  EXPECT_EQ(FormatPrice(GetParam().price, GetParam().currency), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Currencies, StorePriceTest,
                         ::testing::Values(PriceCase{"Dollars", 2.99, "USD", "$ 2.99"},
                                           PriceCase{"Reais", 4.99, "BRL", "R$ 4,99"},
                                           PriceCase{"Euros", 19, "EUR", "19,00 €"},
                                           PriceCase{"OtherCurrency", 1.5, "CHF", "1.50 CHF"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreStandInTest, AFinishedPurchaseCarriesAReceiptSignedWithTheKey) {
  Start(first_);
  first_.controller->InitiatePurchase(kGems);
  EXPECT_TRUE(first_.purchases.empty()) << "the store answers on a later frame";
  Step();
  ASSERT_EQ(first_.purchases.size(), 1u);
  const Product& bought = first_.purchases[0];
  const json payload = PayloadOf(bought);
  const std::string order = payload.at("json").get<std::string>();
  EXPECT_EQ(payload.at("signature").get<std::string>(), backend::HmacSha256Hex(kKey, order));
  const json signedOrder = json::parse(order);
  EXPECT_EQ(signedOrder.at("productId"), kGems);
  EXPECT_EQ(signedOrder.at("orderId").get<std::string>(), bought.transactionID);
  EXPECT_EQ(StoreStandIn::paymentCount(), 1);
}

TEST_F(StoreStandInTest, EveryOrderHasItsOwnId) {
  Start(first_);
  first_.controller->InitiatePurchase(kGems);
  Step();
  first_.controller->InitiatePurchase(kGems);
  Step();
  ASSERT_EQ(first_.purchases.size(), 2u);
  EXPECT_NE(first_.purchases[0].transactionID, first_.purchases[1].transactionID);
}

class StoreFailureTest : public StoreStandInTest, public ::testing::WithParamInterface<PurchaseFailureReason> {};

TEST_P(StoreFailureTest, AFailedPurchaseReportsItsReasonAndPaysNothing) {
  Settings().store.outcome = PurchaseOutcome::Fail;
  Settings().store.failureReason = GetParam();
  Start(first_);
  first_.controller->InitiatePurchase(kGems);
  Step();
  ASSERT_EQ(first_.failures.size(), 1u);
  EXPECT_EQ(first_.failures[0].first, kGems);
  EXPECT_EQ(first_.failures[0].second, GetParam());
  EXPECT_TRUE(first_.purchases.empty());
  EXPECT_TRUE(StoreStandIn::KeptTransactionIds().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, StoreFailureTest,
    ::testing::Values(PurchaseFailureReason::PurchasingUnavailable, PurchaseFailureReason::ExistingPurchasePending,
                      PurchaseFailureReason::ProductUnavailable, PurchaseFailureReason::SignatureInvalid,
                      PurchaseFailureReason::UserCancelled, PurchaseFailureReason::PaymentDeclined,
                      PurchaseFailureReason::DuplicateTransaction, PurchaseFailureReason::Unknown),
    [](const auto& info) { return std::string(ToString(info.param)); });

TEST_F(StoreStandInTest, ADeferredPurchaseIsDeliveredOnceApproved) {
  Settings().store.outcome = PurchaseOutcome::Defer;
  Start(first_);
  first_.controller->InitiatePurchase(kGems);
  Step();
  EXPECT_EQ(first_.deferred, std::vector<std::string>{kGems});
  EXPECT_TRUE(first_.purchases.empty());
  EXPECT_TRUE(first_.failures.empty());
  EXPECT_EQ(StoreStandIn::KeptTransactionIds().size(), 1u);

  // Still waiting: the product cannot be bought twice.
  first_.controller->InitiatePurchase(kGems);
  Step();
  ASSERT_EQ(first_.failures.size(), 1u);
  EXPECT_EQ(first_.failures[0].second, PurchaseFailureReason::ExistingPurchasePending);

  StoreStandIn::ApproveDeferredPurchases();
  Step();
  ASSERT_EQ(first_.purchases.size(), 1u);
  EXPECT_TRUE(first_.purchases[0].hasReceipt());
  EXPECT_TRUE(StoreStandIn::KeptTransactionIds().empty());
}

TEST_F(StoreStandInTest, APendingPurchaseIsKeptAndDeliveredAgainAtTheNextStartUntilConfirmed) {
  first_.answer = PurchaseProcessingResult::Pending;
  Start(first_);
  first_.controller->InitiatePurchase(kStarter);
  Step();
  ASSERT_EQ(first_.purchases.size(), 1u);
  const std::string transaction = first_.purchases[0].transactionID;
  EXPECT_EQ(StoreStandIn::KeptTransactionIds(), std::vector<std::string>{transaction});
  StoreStandIn::Detach(first_);

  Restart();
  Recorder second;
  second.answer = PurchaseProcessingResult::Pending;
  Start(second);
  ASSERT_EQ(second.purchases.size(), 1u);
  EXPECT_EQ(second.purchases[0].transactionID, transaction);
  EXPECT_EQ(second.purchases[0].receipt, first_.purchases[0].receipt);
  EXPECT_EQ(StoreStandIn::paymentCount(), 0) << "delivered again, not paid again";
  second.controller->ConfirmPendingPurchase(second.purchases[0]);
  StoreStandIn::Detach(second);

  Restart();
  Recorder third;
  Start(third);
  EXPECT_TRUE(third.purchases.empty());
}

TEST_F(StoreStandInTest, AFinishedPurchaseIsKeptBeforeTheGameHearsOfIt) {
  // A game that stops inside its own processing still gets the purchase at its next start.
  struct Inspector : Recorder {
    PurchaseProcessingResult ProcessPurchase(const Product& p) override {
      keptWhenHeard = StoreStandIn::KeptTransactionIds();
      return Recorder::ProcessPurchase(p);
    }
    std::vector<std::string> keptWhenHeard;
  } listener;
  Start(listener);
  listener.controller->InitiatePurchase(kGems);
  Step();
  ASSERT_EQ(listener.purchases.size(), 1u);
  EXPECT_EQ(listener.keptWhenHeard, std::vector<std::string>{listener.purchases[0].transactionID});
  EXPECT_TRUE(StoreStandIn::KeptTransactionIds().empty()) << "completed, so forgotten";
}

TEST_F(StoreStandInTest, ASecondPurchaseWhileTheFirstIsUnderWayFailsAndLeavesTheFirst) {
  Start(first_);
  first_.controller->InitiatePurchase(kGems);
  first_.controller->InitiatePurchase(kStarter);
  Step();
  ASSERT_EQ(first_.failures.size(), 1u);
  EXPECT_EQ(first_.failures[0], std::make_pair(std::string(kStarter), PurchaseFailureReason::ExistingPurchasePending));
  ASSERT_EQ(first_.purchases.size(), 1u);
  EXPECT_EQ(first_.purchases[0].definition.id, kGems);
}

TEST_F(StoreStandInTest, WithoutASignerAPurchaseFailsAsUnavailable) {
  StoreStandIn::SetReceiptSigner(nullptr);
  Start(first_);
  first_.controller->InitiatePurchase(kGems);
  Step(2);
  ASSERT_EQ(first_.failures.size(), 1u);
  EXPECT_EQ(first_.failures[0].second, PurchaseFailureReason::PurchasingUnavailable);
  EXPECT_EQ(StoreStandIn::paymentCount(), 0);
}

TEST_F(StoreStandInTest, InitialisationFailsAsTheSettingSays) {
  Settings().store.initializeSucceeds = false;
  Settings().store.initializeFailure = InitializationFailureReason::AppNotKnown;
  Start(first_);
  EXPECT_FALSE(first_.controller);
  EXPECT_EQ(first_.initFailure, InitializationFailureReason::AppNotKnown);
}

TEST_F(StoreStandInTest, AListenerThatDetachedHearsNothingMore) {
  Start(first_);
  first_.controller->InitiatePurchase(kGems);
  StoreStandIn::Detach(first_);
  Step(2);
  EXPECT_TRUE(first_.purchases.empty());
}

TEST_F(StoreStandInTest, AnUnreadableFileOfKeptPurchasesIsSetAsideNotWrittenOver) {
  std::ofstream(StoreStandIn::transactionsFilePath()) << "{torn";
  Start(first_);
  first_.controller->InitiatePurchase(kGems);
  Step();
  ASSERT_EQ(first_.purchases.size(), 1u);
  std::ifstream aside(StoreStandIn::transactionsFilePath() + ".unreadable");
  std::stringstream text;
  text << aside.rdbuf();
  EXPECT_EQ(text.str(), "{torn");
}

TEST(StoreCatalogue, RefusesAFileThatWouldSellHalfACatalogue) {
  std::string error;
  EXPECT_FALSE(ParseStoreCatalogue(R"({"products": [{"id": "a", "price": 1}, {"price": 2}]})", &error));
  EXPECT_NE(error.find("product 1"), std::string::npos) << error;
  EXPECT_FALSE(ParseStoreCatalogue(R"({"products": [{"id": "a", "type": "gift", "price": 1}]})", &error));
  EXPECT_FALSE(ParseStoreCatalogue(R"({"products": [{"id": "a"}]})", &error));
  EXPECT_FALSE(ParseStoreCatalogue("[]", &error));
  auto ok = ParseStoreCatalogue(R"({"products": [{"id": "a", "storeSpecificId": "b", "price": 1}]})", &error);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(ok->products[0].definition.storeSpecificId, "b");
}

TEST(StoreCatalogue, ReadsTheStoresOwnPriceTextAndCurrencyPerProduct) {
  std::string error;
  auto c = ParseStoreCatalogue(R"({"products": [
      {"productId": "p1", "type": "Consumable", "price": 2.99, "isoCurrencyCode": "BRL", "localizedPrice": "R$ 2,99"},
      {"productId": "p2", "type": "NonConsumable", "price": 1}]})",
                               &error);
  ASSERT_TRUE(c) << error;
  ASSERT_EQ(c->products.size(), 2u);
  EXPECT_EQ(c->products[0].definition.id, "p1");
  EXPECT_EQ(c->products[0].isoCurrencyCode, "BRL");
  EXPECT_EQ(c->products[0].localizedPrice, "R$ 2,99");
  EXPECT_EQ(c->products[1].definition.type, ProductType::NonConsumable);
  EXPECT_EQ(c->products[1].isoCurrencyCode, "USD");
}

class ReceiptKeyTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir_;
  std::string Path() const { return dir_.path() + "/store_receipt.key"; }
};

TEST_F(ReceiptKeyTest, IsMadeOnceAndReadAfterwards) {
  std::string error;
  const std::string made = LoadOrMakeReceiptKey(Path(), &error);
  ASSERT_FALSE(made.empty()) << error;
  EXPECT_EQ(LoadOrMakeReceiptKey(Path(), &error), made);
  const auto perms = std::filesystem::status(Path()).permissions();
  EXPECT_EQ(perms & std::filesystem::perms::others_read, std::filesystem::perms::none);
}

TEST_F(ReceiptKeyTest, AMalformedKeyFileIsNeverWrittenOver) {
  std::ofstream(Path()) << "not a key";
  std::string error;
  EXPECT_EQ(LoadOrMakeReceiptKey(Path(), &error), "");
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
  std::ifstream in(Path());
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "not a key");
}

}  // namespace
}  // namespace servicestest
