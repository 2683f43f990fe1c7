#pragma once
// The game on its road past the tutorial with the store stand-in selling what the service sells:
// a catalogue made from the service's virtual goods (plus one product the service does not
// sell), receipts signed with the embedded backend's key, and a service the test holds, so it
// can be closed, edited and opened again between starts.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/zunt/composition_root.h"
#include "data/local_game_data.h"
#include "foundation/popups/modals.h"
#include "platform/backend/document.h"
#include "platform/services/settings.h"
#include "platform/services/store_stand_in.h"
#include "server/backend/database.h"
#include "server/backend/player_store.h"
#include "shell/store/iap_manager.h"
#include "tests/startup/road_fixture.h"
#include "tests/support/player_document.h"

namespace shelltest {

using Game::Backend::LocalGameData;

// A component that stands for a screen buying something.
class PurchaseProbe : public engine::Component {
 public:
  int calls = 0;
  bool hadReply = false;
  bool replyHadErrors = false;
  std::string price;
};

class PurchaseRoad : public startup_test::RoadTest {
 protected:
  static constexpr const char* kUnsold = "com.zuntgame.notsold";

  ~PurchaseRoad() override {
    setup_.reset();
    service_.reset();
  }

  // The service on the test's database, with the key the game signs with.
  void OpenTheService() {
    std::string error;
    server::ServiceOptions options;
    options.databasePath = DatabasePath();
    options.storeReceiptKey = zunt::EmbeddedStoreReceiptKey(DatabasePath(), &error);
    ASSERT_FALSE(options.storeReceiptKey.empty()) << error;
    service_ = server::BackendService::Open(options, &error);
    ASSERT_TRUE(service_) << error;
  }

  // The store's catalogue: the one the game ships, and one product the service does not sell.
  void ConfigureTheStore() {
    std::ifstream in(engine::ContentFolder() + "/store/catalogue.json");
    auto catalogue = backend::Json::parse(in, nullptr, false);
    ASSERT_TRUE(catalogue.is_object()) << "no shipped store catalogue";
    catalogue["products"].push_back({{"productId", kUnsold}, {"type", "Consumable"}, {"title", "Not sold"}, {"price", 9.99}});
    const std::string file = dir_.path() + "/store_catalogue.json";
    std::ofstream(file) << catalogue.dump();
    services::Settings().store.catalogueFile = file;
  }

  // One start of the game up to its main screen, purchasing initialised.
  void StartTheGame() {
    if (!service_) OpenTheService();
    ConfigureTheStore();
    Start(service_);
    ASSERT_TRUE(ReachMainScreen());
    ASSERT_TRUE(world().StepUntil([] { return IAPManager::IsInitialized(); }, 100)) << "purchasing never started";
  }

  // The game and its service closed: the document can be edited.
  void StopTheGame() {
    setup_.reset();
    trace_.reset();
    service_.reset();
  }

  // A player past the tutorial on the main screen of a second start.
  void StartAPlayerPastTheTutorial() {
    StartTheGame();
    userId_ = LocalGameData::GeneralData().UserID();
    StopTheGame();
    testsupport::FinishTutorialInDocument(DatabasePath(), userId_);
    RestartTheGame();
  }

  void RestartTheGame() {
    StopTheGame();
    Relaunch();
    StartTheGame();
  }

  // Changes one section of the stopped game's player document.
  void EditSection(const std::string& name, const std::function<void(backend::Json&)>& edit) {
    ASSERT_FALSE(service_) << "stop the game first";
    testsupport::EditSectionInDocument(DatabasePath(), userId_, name, edit);
  }

  // The first diamond pack the service sells.
  std::string DiamondPack() const {
    for (const auto& good : service_->content().virtualGoods)
      if (good.value("tags", "") == "diamondpacks") return good.value("googlePlayProductId", "");
    return {};
  }
  int DiamondsOf(const std::string& productId) const {
    for (const auto& good : service_->content().virtualGoods)
      if (good.value("googlePlayProductId", "") == productId)
        return good.value("currencyCosts", backend::Json::object()).value("diamond", 0);
    return 0;
  }

  // A buyer of `productId` through the purchase manager, as a screen would be.
  PurchaseProbe& Buy(const std::string& productId) {
    auto& probe = engine::GameObject::Create("Buyer").AddComponent<PurchaseProbe>();
    engine::Handle<PurchaseProbe> handle(&probe);
    IAPManager::Purchase(productId, probe, [handle](const backend::Reply* reply, const std::string& price) {
      if (auto* p = handle.Get()) {
        ++p->calls;
        p->hadReply = reply != nullptr;
        p->replyHadErrors = reply && reply->hasErrors;
        p->price = price;
      }
    });
    return probe;
  }

  // Steps until the purchase manager no longer holds the loading popup or a purchase.
  void Settle() {
    world().StepUntil([] { return !Modals::Instance()->IsLoading(); }, 200, 0.05);
    Step(5, 0.05);
  }

  // The player's diamonds as the service holds them now.
  int ServiceDiamonds() {
    auto& client = backend::Client::Current();
    EXPECT_TRUE(world().StepUntil([&] { return client.available() && client.authenticated(); }, 400, 0.05));
    bool refreshed = false;
    LocalGameData::CurrencyData().Refresh([&] { refreshed = true; });
    EXPECT_TRUE(world().StepUntil([&] { return refreshed; }, 400, 0.05));
    return LocalGameData::CurrencyData().Diamond();
  }

  static bool Shown(const engine::GameObject* go) { return go && !go->IsDestroyed() && go->activeInHierarchy(); }
  static bool WarningShown() { return Shown(Modals::Instance()->_warningPopup.Get()); }

  std::shared_ptr<server::BackendService> service_;
  std::string userId_;
};

}  // namespace shelltest
