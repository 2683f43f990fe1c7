// The service standing in for the store: it completes the game's orders and signs their receipts,
// which then go through the ordinary receipt purchase; nowhere else does it sign anything.

#include <string>

#include "tests/server/service_fixture.h"

namespace servertest {
namespace {

class StoreEndpoint : public ServiceTest {
 protected:
  void SetUp() override {
    // Set before the base SetUp, which opens the service with these options.
    configure_ = [](server::ServiceOptions& o) { o.storeStandIn = true; };
    ServiceTest::SetUp();
    ASSERT_TRUE(service_) << openError_;
  }
  // A product the content sells, with the diamonds it carries.
  std::pair<std::string, int> DiamondPack() const {
    for (const auto& g : service_->content().virtualGoods)
      if (g.value("tags", "") == "diamondpacks")
        return {g.value("googlePlayProductId", ""), g["currencyCosts"].value("diamond", 0)};
    // An empty id means the content sells no diamond pack; the first test asserts against that
    // before it orders.
    return {};
  }
  Json Order(const Login& l, const Json& productId) {
    return Call({{"kind", "standInPurchase"}, {"session", l.session}, {"productId", productId}});
  }
  // The signed text is passed on as the string it came in, because a signature covers exact bytes
  // and writing the JSON anew could change them.
  Json Buy(const Login& l, const Json& receipt) {
    return Call({{"kind", "purchase"},
                 {"session", l.session},
                 {"signature", receipt["signature"]},
                 {"signedData", receipt["json"]}});
  }
};

TEST_F(StoreEndpoint, SignsAnOrderWhoseReceiptIsGrantedOnce) {
  const Login l = NewAccount();
  const auto [product, diamonds] = DiamondPack();
  ASSERT_FALSE(product.empty());
  const int before = Balance(l)["diamond"].get<int>();

  const Json order = Order(l, product);
  ASSERT_TRUE(order["ok"].get<bool>()) << order.dump();
  // The receipt carries its order as text inside the answer, hence the second parse.
  const Json signedOrder = Json::parse(order["receipt"]["json"].get<std::string>());
  EXPECT_EQ(signedOrder["productId"], product);
  EXPECT_FALSE(signedOrder["orderId"].get<std::string>().empty());
  EXPECT_EQ(Balance(l)["diamond"].get<int>(), before) << "an order credits nothing by itself";

  const Json bought = Buy(l, order["receipt"]);
  ASSERT_TRUE(bought["ok"].get<bool>()) << bought.dump();
  EXPECT_EQ(Balance(l)["diamond"].get<int>(), before + diamonds);
  // The same receipt again must fail and leave the balance at one pack's worth, not two.
  const Json again = Buy(l, order["receipt"]);
  EXPECT_FALSE(again["ok"].get<bool>());
  EXPECT_EQ(Balance(l)["diamond"].get<int>(), before + diamonds);
}

// A receipt counts as used by its order id, so two orders sharing one would let the player redeem
// just the first.
TEST_F(StoreEndpoint, EveryOrderHasItsOwnId) {
  const Login l = NewAccount();
  const std::string product = DiamondPack().first;
  const Json a = Json::parse(Order(l, product)["receipt"]["json"].get<std::string>());
  const Json b = Json::parse(Order(l, product)["receipt"]["json"].get<std::string>());
  EXPECT_NE(a["orderId"], b["orderId"]);
}

// The product is Json and not a string so that a case can send a number. Without a login the
// session field is left out altogether.
struct RefusalCase {
  const char* name;
  bool standsIn;
  bool loggedIn;
  Json productId;
  const char* code;
};

class StoreEndpointRefusal : public ServiceTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(StoreEndpointRefusal, SignsNothing) {
  const RefusalCase& c = GetParam();
  // SetUp has already opened a service, so the option takes effect with the Open that follows.
  configure_ = [&](server::ServiceOptions& o) { o.storeStandIn = c.standsIn; };
  Open();
  ASSERT_TRUE(service_) << openError_;
  const Login l = NewAccount();
  Json request = {{"kind", "standInPurchase"}, {"productId", c.productId}};
  if (c.loggedIn) request["session"] = l.session;
  const Json answer = Call(request);
  EXPECT_FALSE(answer["ok"].get<bool>());
  EXPECT_EQ(answer["error"]["code"], c.code) << answer.dump();
  EXPECT_FALSE(answer.contains("receipt"));
}

// Each case spoils one thing and keeps the rest valid, so the expected code can come from that one
// alone.
INSTANTIATE_TEST_SUITE_P(
    Requests, StoreEndpointRefusal,
    ::testing::Values(RefusalCase{"WhereTheServiceDoesNotStandIn", false, true, "zunt.diamonds.1", "notAvailable"},
                      RefusalCase{"ForAProductNotSold", true, true, "com.example.free", "refused"},
                      RefusalCase{"WithoutAProduct", true, true, "", "malformed"},
                      RefusalCase{"ForAProductThatIsNoText", true, true, 42, "malformed"},
                      RefusalCase{"WithoutALogin", true, false, "zunt.diamonds.1", "unauthenticated"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreEndpoint, WithoutAReceiptKeySignsNothing) {
  // The key is cleared here and its environment variable unset below, so neither can supply one
  // when the service reopens.
  configure_ = [](server::ServiceOptions& o) {
    o.storeStandIn = true;
    o.storeReceiptKey.clear();
  };
  ::unsetenv("ZUNT_STORE_RECEIPT_KEY");
  Open();
  ASSERT_TRUE(service_) << openError_;
  const Login l = NewAccount();
  const Json answer = Order(l, DiamondPack().first);
  EXPECT_EQ(answer["error"]["code"], "refused") << answer.dump();
}

TEST_F(StoreEndpoint, OrdersFromOneAccountAreLimited) {
  const Login l = NewAccount();
  const std::string product = DiamondPack().first;
  int signedOrders = 0;
  Json last;
  // The clock is not moved between the orders: ten are signed, the eleventh and twelfth are not,
  // and last holds the twelfth answer.
  for (int i = 0; i < 12; ++i) {
    last = Order(l, product);
    signedOrders += last["ok"].get<bool>() ? 1 : 0;
  }
  EXPECT_EQ(signedOrders, 10);
  EXPECT_EQ(last["error"]["code"], "slowDown");
}

}  // namespace
}  // namespace servertest
