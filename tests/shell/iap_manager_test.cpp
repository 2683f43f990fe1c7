// The purchase manager on the game's road, with the store stand-in and the embedded backend: each
// outcome of a purchase, who hears of it, and the receipt that reaches the service once.

#include <memory>
#include <optional>
#include <string>

#include <filesystem>

#include "platform/backend/protocol.h"
#include "server/backend/http_server.h"
#include "tests/shell/purchase_fixture.h"

namespace shelltest {
namespace {

using services::PurchaseFailureReason;
using services::PurchaseOutcome;

struct OutcomeCase {
  const char* name;
  PurchaseOutcome outcome;
  PurchaseFailureReason reason;
  bool soldByTheService;
  bool backendReached;
  // What follows.
  bool callerHearsAReply;  // called with the service's reply
  bool callerHearsNothingBought;  // called with no reply
  bool warned;
  bool keptByTheStore;  // to be delivered again at the next start
};

void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class PurchaseOutcomes : public PurchaseRoad, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(PurchaseOutcomes, ReachTheRightCallerOnceAndCloseTheLoadingPopup) {
  const OutcomeCase& c = GetParam();
  StartAPlayerPastTheTutorial();
  services::Settings().store.outcome = c.outcome;
  services::Settings().store.failureReason = c.reason;
  if (!c.backendReached) setup_->embeddedTransport()->SetOnline(false);
  const int diamondsBefore = LocalGameData::CurrencyData().Diamond();
  const std::string product = c.soldByTheService ? DiamondPack() : kUnsold;
  ASSERT_FALSE(product.empty());

  PurchaseProbe& probe = Buy(product);
  EXPECT_TRUE(Modals::Instance()->IsLoading()) << "the loading popup is up while the store works";
  Settle();

  EXPECT_FALSE(Modals::Instance()->IsLoading());
  EXPECT_EQ(probe.calls, c.callerHearsAReply || c.callerHearsNothingBought ? 1 : 0);
  EXPECT_EQ(probe.hadReply, c.callerHearsAReply);
  if (c.callerHearsAReply) {
    EXPECT_FALSE(probe.replyHadErrors);
    EXPECT_EQ(probe.price, "$ 0.99");
  }
  EXPECT_EQ(WarningShown(), c.warned);
  EXPECT_EQ(services::StoreStandIn::KeptTransactionIds().size(), c.keptByTheStore ? 1u : 0u);

  // What the service credited: the pack once when it was paid and reached it, else nothing.
  setup_->embeddedTransport()->SetOnline(true);
  EXPECT_EQ(ServiceDiamonds(), diamondsBefore + (c.callerHearsAReply ? DiamondsOf(product) : 0));
}

INSTANTIATE_TEST_SUITE_P(
    EachOutcome, PurchaseOutcomes,
    ::testing::Values(
        OutcomeCase{"Paid", PurchaseOutcome::Finish, PurchaseFailureReason::Unknown, true, true, true, false, false, false},
        OutcomeCase{"Cancelled", PurchaseOutcome::Fail, PurchaseFailureReason::UserCancelled, true, true, false, true, false, false},
        OutcomeCase{"Declined", PurchaseOutcome::Fail, PurchaseFailureReason::PaymentDeclined, true, true, false, true, false, false},
        OutcomeCase{"Unavailable", PurchaseOutcome::Fail, PurchaseFailureReason::ProductUnavailable, true, true, false, true, false, false},
        OutcomeCase{"Deferred", PurchaseOutcome::Defer, PurchaseFailureReason::Unknown, true, true, false, false, false, true},
        OutcomeCase{"ReceiptRefused", PurchaseOutcome::Finish, PurchaseFailureReason::Unknown, false, true, false, false, true, false},
        OutcomeCase{"BackendNotReached", PurchaseOutcome::Finish, PurchaseFailureReason::Unknown, true, false, false, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PurchaseRoad, ACallerThatIsGoneHearsNothingAndThePurchaseIsStillCredited) {
  StartAPlayerPastTheTutorial();
  const int diamondsBefore = LocalGameData::CurrencyData().Diamond();
  PurchaseProbe& probe = Buy(DiamondPack());
  engine::Object::DestroyImmediate(&probe.gameObject());
  Settle();
  EXPECT_FALSE(Modals::Instance()->IsLoading());
  EXPECT_TRUE(services::StoreStandIn::KeptTransactionIds().empty());
  EXPECT_EQ(ServiceDiamonds(), diamondsBefore + DiamondsOf(DiamondPack()));
}

TEST_F(PurchaseRoad, ASecondPurchaseOfTheSameProductBuysNothingAndLeavesTheFirstItsCaller) {
  StartAPlayerPastTheTutorial();
  PurchaseProbe& first = Buy(DiamondPack());
  PurchaseProbe& second = Buy(DiamondPack());
  EXPECT_EQ(second.calls, 1);
  EXPECT_FALSE(second.hadReply);
  Settle();
  EXPECT_EQ(first.calls, 1);
  EXPECT_TRUE(first.hadReply);
  EXPECT_EQ(second.calls, 1) << "the first purchase's outcome never reaches the second caller";
}

TEST_F(PurchaseRoad, APriceOfAProductTheStoreDoesNotListIsADashWithAWarning) {
  StartAPlayerPastTheTutorial();
  EXPECT_EQ(IAPManager::GetLocalizedPrice(DiamondPack()), "$ 0.99");
  EXPECT_FALSE(WarningShown());
  EXPECT_EQ(IAPManager::GetLocalizedPrice("com.zuntgame.nothing"), "-");
  EXPECT_TRUE(WarningShown());
}

// A purchase whose receipt never got an answer (the game stopped, or the service was not
// reached) comes again at the next start, reaches no caller there, and is credited once.
class PurchaseDeliveredAgain : public PurchaseRoad, public ::testing::WithParamInterface<bool> {};

TEST_P(PurchaseDeliveredAgain, IsPaidOnceAtTheNextStart) {
  const bool serviceSawTheReceipt = GetParam();
  StartAPlayerPastTheTutorial();
  const int diamondsBefore = LocalGameData::CurrencyData().Diamond();
  const std::string pack = DiamondPack();
  if (!serviceSawTheReceipt) setup_->embeddedTransport()->SetOnline(false);
  PurchaseProbe& probe = Buy(pack);
  if (serviceSawTheReceipt) {
    // The service grants the receipt inside the frame that sends it; its answer arrives on a
    // later frame, which this run never reaches.
    ASSERT_TRUE(world().StepUntil([] { return services::StoreStandIn::paymentCount() == 1; }, 20));
  } else {
    Settle();
  }
  EXPECT_EQ(probe.calls, 0);
  ASSERT_EQ(services::StoreStandIn::KeptTransactionIds().size(), 1u);

  RestartTheGame();
  Settle();
  EXPECT_TRUE(services::StoreStandIn::KeptTransactionIds().empty()) << "the answer completed it";
  EXPECT_FALSE(WarningShown()) << "a purchase nobody waits for warns nobody";
  EXPECT_EQ(LocalGameData::CurrencyData().Diamond(), diamondsBefore + DiamondsOf(pack))
      << "the balance the grant answered reached the models";
  EXPECT_EQ(ServiceDiamonds(), diamondsBefore + DiamondsOf(pack));

  // And once only: a third start has nothing to deliver and the balance stays.
  RestartTheGame();
  Settle();
  EXPECT_EQ(ServiceDiamonds(), diamondsBefore + DiamondsOf(pack));
}

INSTANTIATE_TEST_SUITE_P(WhenTheReplyIsLost, PurchaseDeliveredAgain, ::testing::Values(true, false),
                         [](const auto& info) {
                           return std::string(info.param ? "AfterTheServiceGrantedIt" : "BeforeTheServiceSawIt");
                         });

TEST_F(PurchaseRoad, AgainstARemoteServerTheServerSignsTheOrderAndTheGameHoldsNoKey) {
  // A zunt-server told to stand in for the store, which alone holds the receipt key.
  server::ServiceOptions options;
  options.databasePath = dir_.path() + "/remote.sqlite";
  options.storeReceiptKey = "the-remote-servers-own-receipt-key";
  options.storeStandIn = true;
  std::string error;
  service_ = server::BackendService::Open(options, &error);
  ASSERT_TRUE(service_) << error;
  auto http = server::BackendHttpServer::Start(service_, 0, &error);
  ASSERT_TRUE(http) << error;
  ConfigureTheStore();
  Start(nullptr, [&](zunt::Options& o) {
    o.endpoint = nullptr;
    o.backendHost = "127.0.0.1";
    o.backendPort = http->port();
  });
  ASSERT_TRUE(ReachMainScreen());
  ASSERT_TRUE(world().StepUntil([] { return IAPManager::IsInitialized(); }, 100));
  const int diamondsBefore = ServiceDiamonds();

  PurchaseProbe& probe = Buy(DiamondPack());
  ASSERT_TRUE(world().StepUntil([&] { return probe.calls > 0; }, 2000, 0.05));
  EXPECT_TRUE(probe.hadReply);
  EXPECT_FALSE(probe.replyHadErrors);
  EXPECT_EQ(ServiceDiamonds(), diamondsBefore + DiamondsOf(DiamondPack()));
  EXPECT_FALSE(std::filesystem::exists(zunt::StoreReceiptKeyFile(DatabasePath())));
  setup_.reset();
  http->Stop();
}

}  // namespace
}  // namespace shelltest
