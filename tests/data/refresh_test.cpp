// Refreshes through the real backend client, over the embedded transport, against a scripted
// service that answers each request as the test tells it.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/backend/client.h"
#include "platform/backend/transport.h"
#include "tests/data/models_fixture.h"

namespace datatest {
namespace {

using backend::Json;

// Answers by request: "event:KEY" or "event:REQUEST_PLAYER_DATA:adress", "property:CODE",
// "propertySet:CODE", "achievements", "virtualGoods". An unscripted request is refused.
class ScriptedService final : public backend::Endpoint {
 public:
  // Keyed by the name that Handle builds; the value is the whole reply. An answer serves each
  // matching request until the test replaces it, which is how a test turns a success into a
  // refusal midway.
  std::map<std::string, Json> answers;
  std::vector<std::string> asked;  // in arrival order, without pings, polls and the login
  // Filled together with asked, so requests[i] is the full body of the request named in asked[i].
  std::vector<Json> requests;
  Json pushOnNextPoll;             // messages handed out with the next poll

  // Pings, polls and the login are answered before anything is recorded, so background traffic
  // cannot disturb the exact lists the tests compare. Anything else gets a name, is recorded and
  // is then looked up in answers, so refused requests are counted too.
  std::string Handle(std::string_view text) override {
    Json r = Json::parse(text);
    const std::string kind = r.value("kind", "");
    if (kind == "ping") return R"({"ok":true})";
    if (kind == "poll") {
      Json a = {{"ok", true}};
      // The exchange resets the field to null, so a message goes out with one poll and is not
      // repeated.
      if (!pushOnNextPoll.is_null()) a["messages"] = std::exchange(pushOnNextPoll, Json());
      return a.dump();
    }
    if (kind == "deviceAuth")
      return R"({"ok":true,"userId":"u1","displayName":"Player","session":"s1","scriptData":{"hasPlayerData":true}})";
    std::string name = kind;
    if (kind == "event") {
      name += ":" + r.value("key", "");
      // The section is added only when present, so a section request becomes
      // event:REQUEST_PLAYER_DATA:general while a credit stays event:GIVE_CURRENCY. The key is
      // spelled adress in the requests, and the lookup has to match it.
      if (r["attributes"].contains("adress")) name += ":" + r["attributes"]["adress"].get<std::string>();
    }
    if (kind == "property" || kind == "propertySet") name += ":" + r.value("shortCode", "");
    asked.push_back(name);
    requests.push_back(r);
    auto it = answers.find(name);
    if (it == answers.end()) return R"({"ok":false,"error":{"code":"refused","message":"not scripted"}})";
    return it->second.dump();
  }
};

// Builds a successful reply with one payload field: Ok("property", x) gives
// {"ok":true,"property":x}.
Json Ok(const std::string& field, const Json& value) { return Json{{"ok", true}, {field, value}}; }
Json Refused() { return Json::parse(R"({"ok":false,"error":{"code":"refused","message":"no"}})"); }

// Connects the real client to a fresh ScriptedService and logs in before a test body starts. The
// order matters: the transport is set first, the client must report itself available, and then the
// login is sent and awaited. The login is not recorded, so it does not show up in the lists a test
// checks.
class RefreshTest : public ModelsTest {
 protected:
  RefreshTest() : service_(std::make_shared<ScriptedService>()) {
    auto& client = backend::Client::Current();
    client.SetTransport(std::make_shared<backend::EmbeddedTransport>(service_));
    EXPECT_TRUE(world().StepUntil([&] { return client.available(); }, 100));
    bool loggedIn = false;
    backend::DeviceAuthenticationRequest().Send([&](const backend::Reply& r) { loggedIn = !r.hasErrors; });
    // The reply callback writes to a local variable, so the wait has to happen before the
    // constructor returns.
    EXPECT_TRUE(world().StepUntil([&] { return loggedIn; }, 100));
  }
  // Lets every reply in flight arrive.
  void Settle() { Step(5); }

  std::shared_ptr<ScriptedService> service_;
};

TEST_F(RefreshTest, EachSectionRefreshAsksForItsSectionAndParsesData) {
  const auto sections = NewPlayerScriptData().GetDocument("data")->json();
  // The sample data keeps balance outside the data sections, so its reply is written by hand.
  service_->answers["event:REQUEST_PLAYER_DATA:balance"] = Ok("scriptData", {{"data", {{"gold", 70}, {"diamond", 3}}}});
  for (const char* s : {"general", "blacksmith", "caravan", "heroes", "store"})
    service_->answers[std::string("event:REQUEST_PLAYER_DATA:") + s] = Ok("scriptData", {{"data", sections[s]}});

  std::vector<std::string> called;
  LocalGameData::CurrencyData().Refresh([&] { called.push_back("balance"); });
  LocalGameData::GeneralData().Refresh([&] { called.push_back("general"); });
  LocalGameData::BlacksmithData().Refresh([&] { called.push_back("blacksmith"); });
  LocalGameData::CaravanData().Refresh([&] { called.push_back("caravan"); });
  // Sent without a callback, so heroes appears in asked but not in called.
  LocalGameData::HeroData().Refresh();
  LocalGameData::StoreData().Refresh([&] { called.push_back("store"); });
  EXPECT_TRUE(called.empty());  // never inside the send
  Settle();

  EXPECT_EQ(service_->asked, (std::vector<std::string>{
                                 "event:REQUEST_PLAYER_DATA:balance", "event:REQUEST_PLAYER_DATA:general",
                                 "event:REQUEST_PLAYER_DATA:blacksmith", "event:REQUEST_PLAYER_DATA:caravan",
                                 "event:REQUEST_PLAYER_DATA:heroes", "event:REQUEST_PLAYER_DATA:store"}));
  EXPECT_EQ(called, (std::vector<std::string>{"balance", "general", "blacksmith", "caravan", "store"}));
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), 70);
  EXPECT_TRUE(LocalGameData::GeneralData().FirstPlay());
  EXPECT_EQ(LocalGameData::BlacksmithData().ForgeList().size(), 3u);
  EXPECT_EQ(LocalGameData::CaravanData().caravanSlots()[0].HeroID(), 7);
  EXPECT_EQ(LocalGameData::HeroData().AllHeroes().size(), 6u);
  EXPECT_EQ(LocalGameData::StoreData().CardSlots().size(), 3u);
}

TEST_F(RefreshTest, AnErrorReplyChangesNothingAndDropsTheCallback) {
  service_->answers["event:REQUEST_PLAYER_DATA:balance"] = Ok("scriptData", {{"data", {{"gold", 70}, {"diamond", 3}}}});
  LocalGameData::CurrencyData().Refresh();
  Settle();
  ASSERT_EQ(LocalGameData::CurrencyData().Gold(), 70);

  service_->answers["event:REQUEST_PLAYER_DATA:balance"] = Refused();
  service_->answers["event:REQUEST_PLAYER_DATA:general"] = Refused();
  int raised = 0;
  // Added after the first refresh has settled, so the change to 70 is not counted.
  LocalGameData::CurrencyData().OnChangeMoney.Add([&](int, int, int, int, int) { ++raised; });
  bool called = false;
  LocalGameData::CurrencyData().Refresh([&] { called = true; });
  LocalGameData::GeneralData().Refresh([&] { called = true; });
  Settle();
  EXPECT_FALSE(called);
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), 70);
  EXPECT_EQ(service_->asked.size(), 3u);
}

TEST_F(RefreshTest, AMalformedSectionDropsTheCallbackToo) {
  service_->answers["event:REQUEST_PLAYER_DATA:balance"] = Ok("scriptData", {{"data", {{"gold", 70}}}});
  bool called = false;
  LocalGameData::CurrencyData().Refresh([&] { called = true; });
  Settle();
  EXPECT_FALSE(called);
  // The gold entry is stored before the missing diamond stops the parse, and it is not rolled
  // back. A failed refresh can thus leave a section partly updated.
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), 70);
  EXPECT_TRUE(HasError("CurrencyData: missing required entry \"diamond\" in section \"data\""));
}

TEST_F(RefreshTest, TheBalanceTablesComeFromThreeRequestsAndCallBackOnTheGeneralOne) {
  // The two property sets nest their values under an entry name, UI and EVENT, while the general
  // property is the table itself.
  service_->answers["propertySet:HP_MP_UI"] = Ok("property", {{"UI", {{"isHorizontal", true}}}});
  service_->answers["propertySet:EVENT_TYPE"] = Ok("property", {{"EVENT", {{"eventName", "halloween"}}}});
  service_->answers["property:GENERAL_METADATA"] = Ok("property", GeneralMetadata().json());
  int called = 0;
  LocalGameData::MetaData().Refresh([&] { ++called; });
  Settle();
  EXPECT_EQ(service_->asked, (std::vector<std::string>{"propertySet:HP_MP_UI", "propertySet:EVENT_TYPE",
                                                       "property:GENERAL_METADATA"}));
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(LocalGameData::MetaData().IsHorizontalUI());
  EXPECT_EQ(LocalGameData::MetaData().EventType(), "halloween");
  EXPECT_EQ(LocalGameData::MetaData().GameVersion(), 71);
}

TEST_F(RefreshTest, ARefusedGeneralPropertyLeavesTheVersionAtZeroAndNeverCallsBack) {
  // The two property sets are not scripted, so they are refused as well and the layout flag stays
  // false.
  service_->answers["property:GENERAL_METADATA"] = Refused();
  bool called = false;
  LocalGameData::MetaData().Refresh([&] { called = true; });
  Settle();
  EXPECT_FALSE(called);
  EXPECT_EQ(LocalGameData::MetaData().GameVersion(), 0);
  EXPECT_FALSE(LocalGameData::MetaData().IsHorizontalUI());
}

TEST_F(RefreshTest, CreditsAndDebitsTravelDurablyAndApplyTheirReplies) {
  // Replies carry new totals, not differences: the credit of 150 is answered with 150, and the
  // debit of 50 with 100.
  service_->answers["event:GIVE_CURRENCY"] = Ok("scriptData", {{"gold", 150}});
  service_->answers["event:DEBIT_CURRENCY"] =
      Ok("scriptData", {{"gold", 100}, {"diamond", 4}, {"heroExp", 5}, {"playerExp", 12}});
  std::vector<std::vector<int>> changes;
  LocalGameData::CurrencyData().OnChangeMoney.Add([&](int g, int d, int h, int l, int e) { changes.push_back({g, d, h, l, e}); });
  LocalGameData::CurrencyData().AddGold(150);
  // A negative amount becomes a DEBIT_CURRENCY event with the positive amount, here 50.
  LocalGameData::CurrencyData().AddGold(-50);
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), 0);  // nothing moves before a reply
  Settle();
  ASSERT_EQ(service_->requests.size(), 2u);
  EXPECT_EQ(service_->requests[0]["attributes"], Json({{"gold", 150}}));
  EXPECT_EQ(service_->requests[1]["attributes"], Json({{"gold", 50}}));
  EXPECT_TRUE(service_->requests[0].contains("requestId"));  // durable: the service can de-duplicate
  // One change is raised per reply. The first reply names gold alone, so the other values stay 0.
  // In the second, playerExp 12 arrives as the last argument, and the 3 before it is not in the
  // reply but is worked out on the client side.
  EXPECT_EQ(changes, (std::vector<std::vector<int>>{{150, 0, 0, 0, 0}, {100, 4, 5, 3, 12}}));

  service_->answers["event:GIVE_CURRENCY"] = Refused();
  LocalGameData::CurrencyData().AddDiamond(5);
  Settle();
  // A refused credit leaves the 4 diamonds from the debit reply and logs an error.
  EXPECT_EQ(LocalGameData::CurrencyData().Diamond(), 4);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "<color=red>[ERROR]</color>"));
}

TEST_F(RefreshTest, AnEarnedAchievementAsksForTheListAgain) {
  // Zeta comes first in the reply and Alpha is expected first in the model, so the list is
  // reordered on arrival.
  service_->answers["achievements"] =
      Ok("scriptData", {{"achievements", Json::array({{{"name", "Zeta"}, {"shortCode", "Z"}, {"description", "3"}},
                                                      {{"name", "Alpha"}, {"shortCode", "A"}, {"description", "25"}}})}});
  int refreshes = 0;
  LocalGameData::AchievementsData().OnAchievementsRefresh.Add([&] { ++refreshes; });
  LocalGameData::AchievementsData().Refresh();
  Settle();
  ASSERT_EQ(refreshes, 1);
  EXPECT_EQ(LocalGameData::AchievementsData().Achievements()[0].AchievementName, "Alpha");

  // The test does not call Refresh again: the message arrives inside a poll reply, and that alone
  // leads to the second request. The wait is on the condition, since the test does not control
  // when the next poll comes.
  service_->pushOnNextPoll = Json::array({{{"type", "achievementEarned"}, {"shortCode", "A"}}});
  EXPECT_TRUE(world().StepUntil([&] { return refreshes == 2; }, 600));
  EXPECT_EQ(std::count(service_->asked.begin(), service_->asked.end(), "achievements"), 2);
}

TEST_F(RefreshTest, TheCataloguesAndTheLocalisationAreReadFromTheirReplies) {
  service_->answers["virtualGoods"] =
      Ok("virtualGoods", Json::array({{{"googlePlayProductId", "s"}, {"tags", "starterpacks"}, {"currencyCosts", {{"gold", 9}}}}}));
  // Two of the three flags are true, which gives the 2 enabled languages checked below.
  service_->answers["property:LOCALIZATION"] = Ok(
      "property", Json::parse(R"({"EnabledLocalizations": [true, false, true], "Version": 3, "Localization": {"Title": ["a", "b", "c"]}})"));
  LocalGameData::VirtualGoodsData().Refresh();
  LocalGameData::LocalizationData().Refresh();
  // Checked before Settle: the path is known without waiting for a reply.
  EXPECT_EQ(LocalGameData::LocalizationData().localizationPath(), engine::Application::persistentDataPath() + "/Localization.csv");
  Settle();
  EXPECT_TRUE(LocalGameData::VirtualGoodsData().IsRefreshed());
  EXPECT_EQ(LocalGameData::VirtualGoodsData().StarterPack().Gold, 9);
  EXPECT_EQ(LocalGameData::LocalizationData().EnabledLanguages(), 2);
  EXPECT_EQ(LocalGameData::LocalizationData().Version(), 3);

  service_->answers["property:LOCALIZATION"] = Refused();
  LocalGameData::LocalizationData().Refresh();
  Settle();
  EXPECT_EQ(LocalGameData::LocalizationData().Version(), 3);
}

TEST_F(RefreshTest, TheEventResultAndTheCardUpgradeSendTheirAttributes) {
  // The reply holds the whole data object, and the special event is taken from its own section,
  // which is where the 500 checked below comes from.
  service_->answers["event:SEND_EVENT_RESULT"] = Ok("scriptData", NewPlayerScriptData().GetDocument("data")->json());
  service_->answers["event:IMPROVE_CARDS"] = Refused();
  LocalGameData::SpecialEventData().SendEventResult(40, true);
  bool called = false;
  int errors = 0;
  LocalGameData::DeckData().ImproveCardRequest(3, [&] { called = true; }, [&] { ++errors; });
  Settle();
  ASSERT_EQ(service_->requests.size(), 2u);
  // The flag travels as the text "true", while the score travels as a number.
  EXPECT_EQ(service_->requests[0]["attributes"], Json({{"score", 40}, {"isDuplicating", "true"}}));
  EXPECT_EQ(service_->requests[1]["attributes"], Json({{"cardId", 3}}));
  EXPECT_EQ(LocalGameData::SpecialEventData().RewardScoreRequired(), 500);
  // The refusal reaches the caller through its error path only, once.
  EXPECT_FALSE(called);
  EXPECT_EQ(errors, 1);
}

}  // namespace
}  // namespace datatest
