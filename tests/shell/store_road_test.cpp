// The store on the game's whole road, on virtual time with the embedded backend: a card offer and
// a gold pack bought and paid once even when their replies are lost, and the daily and video gold
// paid by the service.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "server/backend/database.h"
#include "server/backend/player_store.h"
#include "shell/store/store_cards.h"
#include "shell/store/store_modal.h"
#include "shell/store/store_pack.h"
#include "shell/store/store_rewards.h"
#include "tests/shell/hub_fixture.h"
#include "tests/support/player_document.h"

namespace shelltest {
namespace {

using backend::Json;

class StoreRoad : public startup_test::RoadTest {
 protected:
  // The real service behind a filter that counts each event and may lose the reply of the next
  // one of a key: the service handles it, the game hears that the backend was not reached. The
  // ad networks' notices reach the service as they do without the filter.
  class LossyService final : public backend::Endpoint {
   public:
    LossyService(std::shared_ptr<server::BackendService> service, StoreRoad& test) : m_service(std::move(service)), m_test(test) {}
    std::string Handle(std::string_view request) override {
      const auto in = Json::parse(request, nullptr, false);
      const std::string key = in.is_object() ? in.value("key", "") : "";
      if (!key.empty()) ++m_test.sent_[key];
      std::string answer = m_service->Handle(request);
      if (key.empty() || m_test.loseNext_ != key) return answer;
      m_test.loseNext_.clear();
      return R"({"ok":false,"error":{"code":"unavailable","message":"the reply was lost"}})";
    }
    bool HandleAdNotice(std::string_view notice) override { return m_service->HandleAdNotice(notice); }

   private:
    std::shared_ptr<server::BackendService> m_service;
    StoreRoad& m_test;
  };
  // The embedded service as the game opens it: standing in for the ad network too.
  std::shared_ptr<server::BackendService> OpenGameService() {
    std::string error;
    server::ServiceOptions options;
    options.databasePath = DatabasePath();
    options.adStandIn = true;
    auto service = server::BackendService::Open(options, &error);
    EXPECT_TRUE(service) << error;
    return service;
  }
  std::shared_ptr<backend::Endpoint> Lossy(std::shared_ptr<server::BackendService> service) {
    return std::make_shared<LossyService>(std::move(service), *this);
  }

  // A player past the tutorial with gold and diamonds to spend, on the main screen of a second
  // start on `endpoint`.
  void StartRich(const std::shared_ptr<backend::Endpoint>& endpoint) {
    Start(endpoint);
    ASSERT_TRUE(ReachMainScreen());
    userId_ = LocalGameData::GeneralData().UserID();
    FinishTutorialInDocument(userId_);
    Json balance = Section("balance");
    balance["gold"] = 5000;
    balance["diamond"] = 1000;
    SetSection("balance", balance);
    Restart(endpoint);
  }
  void Restart(const std::shared_ptr<backend::Endpoint>& endpoint) {
    setup_.reset();
    trace_.reset();
    Relaunch();
    Start(endpoint);
    ASSERT_TRUE(ReachMainScreen());
    ASSERT_FALSE(Modals::HasInitTutorial());
  }

  Json Section(const std::string& name) {
    auto section = testsupport::StoredSectionOf(DatabasePath(), userId_, name);
    return section ? *section : Json();
  }
  void SetSection(const std::string& name, const Json& value) {
    server::Database db(DatabasePath());
    auto st = db.Prepare("SELECT id FROM accounts WHERE user_id = ?");
    st.Bind(1, userId_);
    ASSERT_TRUE(st.Step());
    server::PlayerStore store(db, st.Int(0));
    store.SetSection(name, value);
  }
  int Copies(int cardId) {
    const Json deck = Section("deck");
    for (const auto& c : deck.value("allCards", Json::array()))
      if (c.value("cardID", -1) == cardId) return c.value("amount", 0);
    return 0;
  }

  // The tavern with the store opened from its heading bar.
  StoreModal& OpenStoreOnTheTavern() {
    SceneLoader::Load(SceneLoader::sceneTavern);
    EXPECT_TRUE(ReachScene(SceneLoader::sceneTavern));
    Step(2);
    Click(engine::GameObject::Find("StoreButton"));
    Step(2);
    auto* store = dynamic_cast<StoreModal*>(Modals::Instance()->PopupStore());
    EXPECT_NE(store, nullptr);
    return *store;
  }
  static bool Loading() { return Modals::Instance()->IsLoading(); }
  // Scrolls the store's list until the part lies at the middle of its view, as a player's drag
  // brings it there.
  static void ScrollTo(StoreModal& store, engine::GameObject& part) {
    auto& view = store.mScrollView->transform();
    const float scale = view.lossyScale().y;
    store.mScrollView->MoveRelative({0, (view.position().y - part.transform().position().y) / scale, 0});
  }
  // Taps the offer and, in the card description it opens, the buy button.
  void BuyOffer(StoreCards& cards, int i) {
    Click(&cards.productButtons[static_cast<std::size_t>(i)]->gameObject());
    Step(2);
    Click(engine::GameObject::Find("BuyCardButton"));
    Step();
  }
  bool Settle(const std::function<bool()>& until) { return world().StepUntil(until, 200, 0.05); }

  std::string userId_;
  std::map<std::string, int> sent_;
  std::string loseNext_;
};

TEST_F(StoreRoad, ACardOfferIsPaidOnceEvenWhenItsReplyIsLost) {
  auto service = OpenGameService();
  ASSERT_TRUE(service);
  StartRich(Lossy(service));
  StoreModal& store = OpenStoreOnTheTavern();
  auto& cards = *store.GetComponent<StoreCards>();
  ASSERT_TRUE(cards.GetCardSlotProperties(0));
  ASSERT_TRUE(cards.SlotIsActive());
  const int cardId = LocalGameData::StoreData().CardSlots()[0].CardID();
  const int copiesBefore = Copies(cardId);
  const Json balanceBefore = Section("balance");
  const char* currency = cards.SlotIsGoldCost() ? "gold" : "diamond";
  const int price = cards.SlotPurchaseCost();

  loseNext_ = "PURCHASE_CARDS";
  BuyOffer(cards, 0);
  ASSERT_TRUE(Settle([] { return !Loading(); })) << "the lost reply closes the loading popup";
  EXPECT_TRUE(LocalGameData::StoreData().CardSlots()[0].IsActive()) << "nothing changes on the device";
  EXPECT_EQ(Section("balance")[currency], balanceBefore[currency].get<int>() - price);

  // Tried again, the service refuses the bought offer: the player pays once.
  BuyOffer(cards, 0);
  ASSERT_TRUE(Settle([] { return !Loading(); }));
  Step(10, 0.05);
  EXPECT_EQ(sent_["PURCHASE_CARDS"], 2);
  EXPECT_EQ(Section("balance")[currency], balanceBefore[currency].get<int>() - price);
  EXPECT_EQ(Copies(cardId), copiesBefore + cards.SlotCardsQuantity());

  // Shown again after the next start, the store shows the offer bought.
  Restart(Lossy(service));
  StoreModal& again = OpenStoreOnTheTavern();
  auto& shown = *again.GetComponent<StoreCards>();
  EXPECT_FALSE(shown.productButtons[0]->isEnabled());
}

TEST_F(StoreRoad, AGoldPackIsPaidOnceEvenWhenItsReplyIsLostAndTheGameStartsAgain) {
  auto service = OpenGameService();
  ASSERT_TRUE(service);
  StartRich(Lossy(service));
  StoreModal& store = OpenStoreOnTheTavern();
  StorePack& pack = *store.goldPacks[0];
  const int gold = pack.GoldReward();
  const int cost = pack.GoldPackCost();
  ASSERT_GT(gold, 0);
  ASSERT_GT(cost, 0);
  const Json before = Section("balance");

  loseNext_ = "GIVE_CURRENCY";
  ScrollTo(store, pack.gameObject());
  Step();
  Click(&pack.gameObject());
  Step(2);
  Click(engine::GameObject::Find("PositiveButton"));
  Step(20, 0.05);
  EXPECT_EQ(Section("balance")["gold"], before["gold"].get<int>() + gold);
  EXPECT_EQ(Section("balance")["diamond"], before["diamond"].get<int>() - cost);

  // The next start shows what the service paid, once; no debit ever went out.
  Restart(Lossy(service));
  Step(40, 0.05);
  EXPECT_EQ(sent_["DEBIT_CURRENCY"], 0);
  EXPECT_EQ(Section("balance")["gold"], before["gold"].get<int>() + gold);
  EXPECT_EQ(Section("balance")["diamond"], before["diamond"].get<int>() - cost);
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), before["gold"].get<int>() + gold);
}

TEST_F(StoreRoad, TheDailyGoldAndAWatchedVideosGoldArePaidByTheService) {
  auto service = OpenGameService();
  ASSERT_TRUE(service);
  StartRich(Lossy(service));
  StoreModal& store = OpenStoreOnTheTavern();
  auto& rewards = *store.GetComponent<StoreRewards>();
  ASSERT_FALSE(rewards.IsVideoAd());
  const int daily = rewards.Reward();
  ScrollTo(store, rewards.rewardButton->gameObject());
  Step();
  const int goldBefore = Section("balance")["gold"].get<int>();

  Click(&rewards.rewardButton->gameObject());
  ASSERT_TRUE(Settle([&] { return LocalGameData::CurrencyData().Gold() == goldBefore + daily; }));
  EXPECT_EQ(Section("balance")["gold"], goldBefore + daily);
  ASSERT_TRUE(rewards.IsVideoAd());
  const int video = rewards.Reward();
  Click(engine::GameObject::Find("PositiveButton"));  // the congratulation
  Step(2);

  Click(&rewards.rewardButton->gameObject());
  ASSERT_TRUE(world().StepUntil([&] { return LocalGameData::CurrencyData().Gold() == goldBefore + daily + video; },
                                1200, 0.05))
      << "the video plays, its network tells the service, and the service pays";
  EXPECT_EQ(Section("balance")["gold"], goldBefore + daily + video);
  EXPECT_FALSE(rewards.rewardButton->isEnabled()) << "the next video only in five minutes";
}

}  // namespace
}  // namespace shelltest
