#pragma once
// The store popup on a meta screen, opened from its heading bar, against a scripted backend that
// answers each request as the test tells it; the service's balance tables, a catalogue of six
// diamond packs and five combo packs, and three card offers. The wall clock stands still on a
// Wednesday at noon, local time equal to UTC, until a test moves it.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/local_save/local_save_data.h"
#include "platform/backend/client.h"
#include "platform/backend/transport.h"
#include "platform/savefile/date_time.h"
#include "server/backend/content.h"
#include "shell/store/store_cards.h"
#include "shell/store/store_modal.h"
#include "shell/store/store_pack.h"
#include "shell/store/store_rewards.h"
#include "tests/shell/shell_fixture.h"

namespace shelltest {

using backend::Json;

// Answers by request: "event:KEY" or "event:REQUEST_PLAYER_DATA:adress". An unscripted request
// is refused.
class ScriptedStoreService final : public backend::Endpoint {
 public:
  std::map<std::string, Json> answers;
  std::vector<std::string> asked;  // in arrival order, without pings, polls and the login
  std::vector<Json> requests;

  std::string Handle(std::string_view text) override {
    Json r = Json::parse(text);
    const std::string kind = r.value("kind", "");
    if (kind == "ping" || kind == "poll") return R"({"ok":true})";
    if (kind == "deviceAuth")
      return R"({"ok":true,"userId":"u1","displayName":"Player","session":"s1","scriptData":{"hasPlayerData":true}})";
    std::string name = kind;
    if (kind == "event") {
      name += ":" + r.value("key", "");
      if (r["attributes"].contains("adress")) name += ":" + r["attributes"]["adress"].get<std::string>();
    }
    asked.push_back(name);
    requests.push_back(r);
    auto it = answers.find(name);
    if (it == answers.end()) return R"({"ok":false,"error":{"code":"refused","message":"not scripted"}})";
    return it->second.dump();
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (auto& a : asked) n += a == name;
    return n;
  }
  // The attributes of the last request of that name.
  Json LastAttributes(const std::string& name) const {
    for (auto i = asked.size(); i-- > 0;)
      if (asked[i] == name) return requests[i]["attributes"];
    return Json();
  }
};

inline Json Answer(const Json& scriptData) { return Json{{"ok", true}, {"scriptData", scriptData}}; }

class StoreTest : public ShellTest {
 protected:
  // Wednesday 23 December 2026, 12:00.
  static savefile::DateTime Wednesday() { return savefile::DateTime(2026, 12, 23, 12, 0, 0, savefile::DateTimeKind::Utc); }
  static savefile::DateTime Saturday() { return savefile::DateTime(2026, 12, 26, 12, 0, 0, savefile::DateTimeKind::Utc); }

  void SetUp() override {
    ShellTest::SetUp();
    if (HasFatalFailure()) return;
    savefile::WallClock::SetUtcOffset(savefile::TimeSpan(0));
    savefile::WallClock::Freeze(Wednesday());
    auto& client = backend::Client::Current();
    client.SetTransport(std::make_shared<backend::EmbeddedTransport>(service_));
    ASSERT_TRUE(world().StepUntil([&] { return client.available(); }, 100));
    bool loggedIn = false;
    backend::DeviceAuthenticationRequest().Send([&](const backend::Reply& r) { loggedIn = !r.hasErrors; });
    ASSERT_TRUE(world().StepUntil([&] { return loggedIn; }, 100));

    std::string error;
    auto content = server::Content::Load(std::string(ZUNT_SOURCE_DIR) + "/content", &error, nullptr);
    ASSERT_TRUE(content) << error;
    ASSERT_TRUE(LocalGameData::MetaData().FromGeneralMetadata(backend::Document(content->generalMetadata)));
    SetGoods(StoreModal::kDiamondPacks, StoreModal::kComboPacks);
    SetOffers({{10, true, true}, {11, true, false}, {12, false, true}}, Wednesday());
  }

  struct Offer {
    int cardId;
    bool isActive;
    bool isGold;
  };
  static Json StoreSection(const std::vector<Offer>& offers, savefile::DateTime refreshed) {
    Json slots = Json::array();
    for (auto& o : offers) slots.push_back({{"cardID", o.cardId}, {"isActive", o.isActive}, {"isGold", o.isGold}});
    return Json{{"cardsLastRefresh", refreshed.ToString()}, {"slots", slots}};
  }
  static void SetOffers(const std::vector<Offer>& offers, savefile::DateTime refreshed) {
    const Json data{{"store", StoreSection(offers, refreshed)}};
    ASSERT_TRUE(LocalGameData::StoreData().FromBackendData("store", backend::Document(data)));
  }
  // Diamond pack i gives 100 (i + 1) diamonds; combo pack i 1000 (i + 1) gold and 10 (i + 1)
  // diamonds.
  static void SetGoods(int diamondPacks, int comboPacks) {
    Json goods = Json::array();
    for (int i = 0; i < diamondPacks; ++i)
      goods.push_back({{"shortCode", "DIAMONDS_" + std::to_string(i)},
                       {"googlePlayProductId", "test.diamonds." + std::to_string(i)},
                       {"tags", "diamondpacks"},
                       {"currencyCosts", {{"gold", 0}, {"diamond", 100 * (i + 1)}, {"heroExp", 0}}}});
    for (int i = 0; i < comboPacks; ++i)
      goods.push_back({{"shortCode", "COMBO_" + std::to_string(i)},
                       {"googlePlayProductId", "test.combo." + std::to_string(i)},
                       {"tags", "combopacks"},
                       {"currencyCosts", {{"gold", 1000 * (i + 1)}, {"diamond", 10 * (i + 1)}, {"heroExp", 0}}}});
    goods.push_back({{"shortCode", "STARTER"}, {"googlePlayProductId", "test.starter"}, {"tags", "starterpacks"}});
    LocalGameData::VirtualGoodsData().FromVirtualGoodsList(backend::Document(Json{{"virtualGoods", goods}}));
  }

  // Opens a meta screen and the store from its heading bar's store button.
  StoreModal& OpenStore(const std::string& screen = SceneLoader::sceneBlacksmith) {
    HeadingUI& heading = OpenMetaScreen(screen);
    heading_ = heading;
    Tap(&heading.btnStore->gameObject());
    Step(2);
    StoreModal* store = Store();
    EXPECT_NE(store, nullptr);
    EXPECT_TRUE(store && Shown(&store->gameObject()));
    return *store;
  }
  static StoreModal* Store() {
    auto* m = Modals::Instance();
    return m ? dynamic_cast<StoreModal*>(m->PopupStore()) : nullptr;
  }
  static StoreCards& Cards() { return *Store()->GetComponent<StoreCards>(); }
  static StoreRewards& Rewards() { return *Store()->GetComponent<StoreRewards>(); }
  // Hides the store and shows it again, as a player closing and reopening it does.
  void Reopen() {
    Store()->ClosePopup();
    Step();
    Modals::ShowStorePopup(true);
    Step(2);
  }
  static bool Loading() { return Modals::Instance() && Modals::Instance()->IsLoading(); }
  // Lets every reply in flight arrive.
  void Settle() { Step(5); }
  // Real and game time pass together, in frames of 50 ms.
  void StepSeconds(double s) { Step(static_cast<int>(s * 20), 0.05); }
  bool Logged(const std::string& part) const {
    for (auto& e : log_.Entries())
      if (e.level == engine::LogLevel::Error && e.text.find(part) != std::string::npos) return true;
    return false;
  }

  std::shared_ptr<ScriptedStoreService> service_ = std::make_shared<ScriptedStoreService>();
  engine::LogCapture log_;
  engine::Handle<HeadingUI> heading_;
};

}  // namespace shelltest
