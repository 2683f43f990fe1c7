// The special event's popup on the game's main screen: its faces by play count and reward, the
// countdown on the frozen wall clock, the fight into the event's one-player room, the rush and the
// collection with their replies (scripted here, as the service would send them) and the reveal.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "battle/definitions/card_model.h"
#include "battle/definitions/definition_templates.h"
#include "battle/widgets/action_card.h"
#include "battle/widgets/hero_card.h"
#include "data/connection/connection_hooks.h"
#include "data/local_game_data.h"
#include "foundation/foundation_hooks.h"
#include "foundation/popups/modals.h"
#include "foundation/popups/popup_modal.h"
#include "foundation/popups/popup_templates.h"
#include "foundation/services/games/game_service_ids.h"
#include "foundation/services/service_popups.h"
#include "foundation/text/localization_manager.h"
#include "foundation/text/shipped_localization.h"
#include "match/connection/realtime_connection.h"
#include "match/event/event_popup_layout.h"
#include "match/event/halloween_event.h"
#include "match/gameplay/gameplay_scene.h"
#include "platform/backend/client.h"
#include "platform/backend/request.h"
#include "platform/backend/transport.h"
#include "platform/engine/engine.h"
#include "platform/engine/services.h"
#include "platform/realtime/in_process_relay.h"
#include "platform/realtime/network.h"
#include "platform/savefile/date_time.h"
#include "platform/ui/ui.h"
#include "server/backend/content.h"
#include "server/backend/database.h"
#include "server/backend/handlers.h"
#include "server/backend/player_store.h"
#include "server/backend/service.h"
#include "shell/main_screen/main_screen_layout.h"
#include "shell/main_screen/main_screen_view_controller.h"
#include "startup/scene_loader.h"
#include "startup/scenes.h"
#include "tests/data/player_documents.h"
#include "tests/support/param_names.h"
#include "tests/support/world_fixture.h"

namespace {

using backend::Json;
using Game::Backend::LocalGameData;

// Shipped definitions the rewards name.
constexpr int kRareCard = 11, kLegendaryHero = 25;
// Chosen to match no hero and no card in the shipped content, so one id can drive both "not in the
// catalogue" errors.
constexpr int kUnknownId = 9999;

// The time the tests stand at; the event's last play is put relative to it.
const savefile::DateTime kNow = *savefile::DateTime::Parse("2026-10-31T12:00:00Z");

// Takes ticks since the Unix epoch down to whole seconds. The integer division drops the part of a
// second, so times built from this compare at one-second precision.
std::int64_t EpochSeconds(savefile::DateTime t) {
  return (t.Ticks() - savefile::DateTime::kUnixEpochTicks) / savefile::DateTime::kTicksPerSecond;
}
// The document's own time form, as the service writes it.
std::string Iso(savefile::DateTime t) { return server::IsoTime(EpochSeconds(t)); }

// A "specialEvent" section as the service sends it.
struct EventState {
  // The defaults describe a fresh event: no plays, no score, a reward that holds nothing and asks
  // for 50 points. A test names just the fields it depends on, and designated initializers must
  // follow the order of declaration here.
  int playedCount = 0;
  int score = 0;
  int highestScore = 0;
  int gold = 0, diamond = 0, heroId = 0, cardId = 0;
  int scoreRequired = 50;
  bool last = false;
  // An age, not a moment. ToJson subtracts it from kNow, so the default of one hour is written as
  // a last play at 11:00:00Z, and a larger value means that more of the waiting period has gone
  // by.
  savefile::TimeSpan sinceLastPlay = std::chrono::hours(1);

  // Builds the section in the document's own field names. The same text serves as the local
  // model's input, as part of a scripted reply and as the section written to the real service's
  // store, so a change of shape here reaches all three.
  Json ToJson() const {
    Json reward = {{"gold", gold}, {"diamond", diamond}, {"heroID", heroId}, {"cardID", cardId},
                   {"scoreRequired", scoreRequired}};
    // Written just for the last reward. Otherwise the field is left out altogether, so the
    // ordinary cases also show that the model accepts a reward without it.
    if (last) reward["isLastReward"] = true;
    return {{"lastPlayed", Iso(kNow - sinceLastPlay)}, {"playedCount", playedCount}, {"score", score},
            {"highestScore", highestScore}, {"rewardProgress", 0}, {"reward", reward}};
  }
};

// The two experience fields are part of the section, though no test here reads them, so they stay
// at zero.
Json Balance(int gold, int diamond) { return {{"gold", gold}, {"diamond", diamond}, {"heroExp", 0}, {"playerExp", 0}}; }

// Wraps script data in the success envelope that the request code unpacks. The result is text,
// since the endpoint answers in text.
std::string Ok(const Json& scriptData) { return Json{{"ok", true}, {"scriptData", scriptData}}.dump(); }
// A well-formed answer that reports a failure: it takes the client's error path, not its parsing
// path.
const std::string kRefused = R"({"ok":false,"error":{"code":"refused","message":"no"}})";

// Signs in, records every event and answers the two event keys as a test scripts them.
class ScriptedService final : public backend::Endpoint {
 public:
  // Event keys in order of arrival, with repeats kept, so that a test can tell one request from
  // two.
  std::vector<std::string> sent;
  // A scripted answer stays in place after use, so a second request with the same key gets the
  // same text until the test replaces it.
  std::map<std::string, std::string> replies;

  // Answers by the request's kind. Device sign-in gets a fixed account, an event gets its scripted
  // reply, and whatever is left falls through to an empty success. An unscripted event therefore
  // succeeds with no sections in it.
  std::string Handle(std::string_view text) override {
    Json r = Json::parse(text);
    const std::string kind = r.value("kind", "");
    if (kind == "deviceAuth")
      return R"({"ok":true,"userId":"u1","displayName":"Player","session":"s1","scriptData":{"hasPlayerData":true}})";
    if (kind == "event") {
      const std::string key = r.value("key", "");
      // Recorded before the lookup, so events without a scripted reply are counted as well.
      sent.push_back(key);
      if (auto it = replies.find(key); it != replies.end()) return it->second;
    }
    return R"({"ok":true,"scriptData":{}})";
  }
  int Sent(const std::string& key) const { return static_cast<int>(std::count(sent.begin(), sent.end(), key)); }
};

// Bases are built in the order they are listed and destroyed in reverse. With this one first in
// EventPopupTest's list, the relay is ready before the world exists and is destroyed after it;
// swapping the two would leave the client linked to a dead relay during teardown.
struct RelayHolder {
  realtime::InProcessRelay relay;
};

// The relay is a base so that it outlives the world whose client is linked to it.
class EventPopupTest : public RelayHolder, public testsupport::WorldTest {
 protected:
  // Brings the game up to the point where the main screen can be loaded, without loading it. The
  // clock is frozen first so that later steps read kNow. A fatal failure here or in a helper makes
  // the framework skip the test body, so the tests can rely on a signed-in client and filled
  // models.
  void SetUp() override {
    savefile::WallClock::Freeze(kNow);
    engine::Service<Game::Backend::DataModels::DefinitionLookup>::Emplace();
    engine::Service<ServicePopups>::Emplace();
    engine::Service<GameServiceIds>::Emplace();
    engine::Service<Game::Backend::ConnectionHooks>::Emplace();
    // The payment dialog checks the balance through the foundation's hook, as the game sets it.
    engine::Service<FoundationHooks>::Emplace().balance = [](Currency currency) {
      return currency == Currency::Diamond ? LocalGameData::CurrencyData().Diamond() : LocalGameData::CurrencyData().Gold();
    };
    engine::Screen::SetSize(1280, 720);
    ASSERT_TRUE(LoadShippedLocalization());
    ASSERT_TRUE(ui::Localization::SetLanguage("English"));
    RegisterPopupTemplates();
    auto& client = backend::Client::Current();
    // Endpoint() is virtual and is called here, not in a constructor, so a derived fixture's
    // override is in effect and can swap the scripted service for the real one.
    client.SetTransport(std::make_shared<backend::EmbeddedTransport>(Endpoint()));
    ASSERT_TRUE(world().StepUntil([&] { return client.available(); }, 100));
    bool signedIn = false;
    // A reply with errors leaves the flag false. The wait below then runs out of steps and fails
    // the setup, instead of letting a test run without a session.
    backend::DeviceAuthenticationRequest().Send([&](const backend::Reply& r) { signedIn = !r.hasErrors; });
    ASSERT_TRUE(world().StepUntil([&] { return signedIn; }, 100));
    realtime::Network::UseInProcessRelay(relay);

    const std::string content = std::string(ZUNT_SOURCE_DIR) + "/content";
    match::RegisterBattle(content);
    InstallDefinitions(content);
    FillModels(content);
    // Records the amount and currency of a fly-out in place of playing it. The position is
    // ignored, so the tests check what was paid out and in which order, not where it appeared.
    EventPopupHooks::Get().showCurrenciesFeedback = [this](int amount, engine::Vector3, Currency currency) {
      flyOuts_.push_back({amount, currency});
    };
    // The event battle as a stand-in; the main screen is the game's own, with the real-time
    // connection the composition root adds to it.
    for (const char* standIn : {SceneLoader::sceneGameplayHalloween, SceneLoader::sceneLoading})
      engine::SceneManager::RegisterScene(standIn, [](engine::Scene&) {});
    shell::RegisterMainScreen();
    startup::RegisterScenes();
    // The player is past the title: the hub and its event building are in view.
    MainScreenViewController::SetCanShowIntro(false);
    engine::SceneManager::AddSceneExtension(SceneLoader::sceneMainScreen, [](engine::Scene&) {
      engine::GameObject::Create("RealtimeConnection").AddComponent<RealtimeConnection>();
    });
    SceneLoader::Instance();
  }

  // The wall clock is shared by the whole process. Without the reset, the frozen time, and the
  // second that the countdown test adds to it, would carry over into the next test.
  void TearDown() override { savefile::WallClock::Reset(); }

  // Hands out the service that the transport talks to. The member is created with the fixture, so
  // it exists by the time SetUp asks for it.
  virtual std::shared_ptr<backend::Endpoint> Endpoint() { return service_; }

  // Loads the local models as a sign-in would: a new player's document, then a known balance, then
  // the tables from the shipped content. No event section is set here; each test gives its own
  // through SetEvent.
  static void FillModels(const std::string& content) {
    auto data = datatest::NewPlayerScriptData().GetDocument("data").value();
    // The document describes a player who has not played yet. The flag is cleared so that the main
    // screen treats this one as past the first play.
    data.json()["general"]["firstPlay"] = false;
    ASSERT_TRUE(LocalGameData::GeneralData().FromBackendData("general", data));
    ASSERT_TRUE(LocalGameData::HeroData().FromBackendData("heroes", data));
    ASSERT_TRUE(LocalGameData::DeckData().FromBackendData("deck", data));
    // 100 of each currency is the starting point for the balances expected later, such as 300 gold
    // after a reward of 200, or 70 diamonds after a rush at 30.
    ASSERT_TRUE(LocalGameData::CurrencyData().FromBackendData("balance", Section("balance", Balance(100, 100))));
    std::string error;
    auto tables = server::Content::Load(content, &error, nullptr);
    ASSERT_TRUE(tables) << error;
    ASSERT_TRUE(LocalGameData::MetaData().FromGeneralMetadata(backend::Document(tables->generalMetadata)));
    // The event runs: its building on the main screen takes taps.
    ASSERT_TRUE(LocalGameData::MetaData().FromEventPropertySet(backend::Document(Json{{"EVENT", {{"eventName", "halloween"}}}})));
  }

  // Puts a value under its own key, because the models look their section up by name inside a
  // larger document.
  static backend::Document Section(const std::string& key, const Json& value) { return backend::Document(Json{{key, value}}); }
  static void SetEvent(const EventState& state) {
    ASSERT_TRUE(LocalGameData::SpecialEventData().FromBackendData("specialEvent", Section("specialEvent", state.ToJson())));
  }

  // The main screen, and the popup opened from its event button and slid in.
  HalloweenEvent& OpenPopup(const EventState& state) {
    // The model is filled before the tap because the popup draws its face from it. The popup
    // itself is not handed the state.
    SetEvent(state);
    // A main screen that is already active is kept. A second call in one test therefore finds the
    // same popup object and does not build a new one.
    if (engine::SceneManager::GetActiveScene().name() != SceneLoader::sceneMainScreen) LoadMainScreen();
    engine::GameObject* button = engine::SceneManager::GetActiveScene().Exposed("EventButton");
    // EXPECT and not ASSERT, because the fatal macros return without a value and this function
    // must return a reference.
    EXPECT_NE(button, nullptr) << engine::SceneManager::GetActiveScene().name();
    if (button) ui::Camera::ClickObject(*button);
    // Enough steps for the slide to end. The tests then expect the container at a height of
    // exactly 0, and taps need the parts to be in their final places.
    Step(60);
    engine::GameObject* popup = Modals::Instance()->_eventObj.Get();
    EXPECT_TRUE(Shown(popup));
    return *popup->GetComponent<HalloweenEvent>();
  }

  // The main screen as the Loading scene leaves it: connected to the real-time service, in the
  // lobby unless a test says otherwise.
  void LoadMainScreen() {
    if (!realtime::Network::connected()) {
      // Must come before the connect call, since joining the lobby is part of connecting. The wait
      // below compares with lobby_ instead of just asking for a lobby, so it also ends properly
      // when a test wants to be connected but outside one.
      realtime::Network::SetAutoJoinLobby(lobby_);
      realtime::Network::ConnectUsingSettings("event-popup-test");
      ASSERT_TRUE(world().StepUntil(
          [&] { return realtime::Network::connected() && realtime::Network::insideLobby() == lobby_; }, 600));
    }
    engine::SceneManager::LoadScene(SceneLoader::sceneMainScreen);
    // Loading a scene takes effect over the following steps, not inside the call, so the active
    // scene is checked after stepping.
    Step(2);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), SceneLoader::sceneMainScreen);
  }

  // Asks about the whole chain of parents: an object that is active itself but sits under a hidden
  // container counts as not shown. A null object counts as not shown too.
  static bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
  template <class T>
  static bool Shown(const engine::Handle<T>& h) {
    // Chosen at compile time, because a game object is tested directly while a component has to be
    // asked for the object it sits on. An empty handle gives false in both branches.
    if constexpr (std::is_same_v<T, engine::GameObject>)
      return Shown(h.Get());
    else
      return h && Shown(&h->gameObject());
  }
  // A missing label gives a marker, not an empty string. Some cases expect "" from a label that is
  // there, and a lost label must not pass for one of those.
  static std::string Text(const engine::Handle<ui::Label>& label) { return label ? label->text() : "<no label>"; }
  // Expected texts are looked up by key, so rewording a translation does not break the tests.
  static std::string Key(LangKeys key) { return LocalizationManager::GetKeys(key); }

  // Taps a part of the popup as the player would: whatever lies on top there gets the tap.
  static void Tap(const engine::Handle<engine::GameObject>& part) {
    // Checks the handle first, so an empty one ends the helper with a clear failure before it is
    // dereferenced.
    ASSERT_TRUE(part.Get());
    ASSERT_TRUE(ui::Camera::ClickObject(*part.Get()));
  }
  static void Tap(engine::Component& part) { ASSERT_TRUE(ui::Camera::ClickObject(part.gameObject())); }

  // The warning dialog's body while it is up, else empty.
  static std::string Warning() {
    engine::GameObject* warning = Modals::Instance()->_warningPopup.Get();
    if (!Shown(warning)) return {};
    return warning->GetComponent<PopupModal>()->GetBodyText();
  }
  static bool Loading() { return Modals::Instance()->IsLoading(); }

  void Reply(const std::string& key, const std::string& answer) { service_->replies[key] = answer; }
  // Looks at error entries alone; a warning with the same words would not count.
  bool Logged(std::string_view part) const { return log_.Contains(engine::LogLevel::Error, part); }

  struct FlyOut {
    int amount;
    Currency currency;
    // Lets whole lists be compared in one check, which covers amounts, currencies, their order and
    // any extra entry.
    bool operator==(const FlyOut&) const = default;
  };

  // Shared, because the transport holds the endpoint as well. The test keeps its own pointer to
  // script replies and count requests.
  std::shared_ptr<ScriptedService> service_ = std::make_shared<ScriptedService>();
  std::vector<FlyOut> flyOuts_;
  // Read while connecting, so a test that wants to stay outside the lobby must clear it before its
  // first OpenPopup.
  bool lobby_ = true;
  // A member, so capturing starts with the fixture, before SetUp runs, and covers errors logged
  // while the popup opens.
  engine::LogCapture log_;
};

// ---- faces by play count and reward ------------------------------------------------------------

struct FaceCase {
  const char* name;
  int playedCount;
  bool last;
  // The expected value of canFight, not of the container. On the last reward the fight and the
  // wait containers are both hidden, whatever this says.
  bool fightFace;
  bool countdown;
  bool max;
};
// Found by the test framework when it prints a parameter, so a failure names the case and does not
// dump the struct's bytes.
void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.name; }

class EventPopupFaces : public EventPopupTest, public ::testing::WithParamInterface<FaceCase> {};

// Five plays still leave a fight and six use them up, so the cases sit on both sides of that
// limit. The third repeats six plays on the last reward, which overrides both faces with the
// finished one.
TEST_P(EventPopupFaces, ThePlayCountAndTheChainChooseTheFace) {
  const FaceCase& c = GetParam();
  HalloweenEvent& popup = OpenPopup({.playedCount = c.playedCount, .score = 10, .highestScore = 321, .gold = 5,
                                     .last = c.last, .sinceLastPlay = std::chrono::minutes(30)});
  EXPECT_EQ(popup.canFight, c.fightFace);
  EXPECT_EQ(Shown(popup.fightContainer), c.fightFace && !c.last);
  EXPECT_EQ(Shown(popup.awaitContainer), !c.fightFace && !c.last);
  // With the shipped period of four hours and a last play 30 minutes ago, 3:30:00 is left. The
  // label stays empty when there is nothing to wait for.
  EXPECT_EQ(Text(popup.waitTimeLabel), c.countdown ? "3:30:00" : "");
  // Compared as a yes or no, so the cases without the maximum also prove that its text is absent.
  EXPECT_EQ(Text(popup.progressLabel) == Key(LangKeys::Max), c.max);
  EXPECT_EQ(Shown(popup.finishedContainer), c.last);
  EXPECT_EQ(Shown(popup.fightButtonContainer), !c.last);
  EXPECT_EQ(Text(popup.descriptionLabel), c.last ? "-" : Key(LangKeys::NextReward));
  EXPECT_EQ(Text(popup.highestScoreLabel), Key(LangKeys::Highscore) + " 321");
  EXPECT_EQ(Text(popup.coinLabel), "5");
  // The reward holds no diamonds, and a currency with an amount of zero is shown as a dash, not as
  // "0".
  EXPECT_EQ(Text(popup.diamondLabel), "-");
  EXPECT_EQ(popup.container->transform().localPosition.y, 0.f);
}

INSTANTIATE_TEST_SUITE_P(HalloweenEvent, EventPopupFaces,
                         ::testing::Values(FaceCase{"five plays fight", 5, false, true, false, false},
                                           FaceCase{"six plays count down", 6, false, false, true, false},
                                           FaceCase{"six plays of the last reward show max", 6, true, false, false,
                                                    true}),
                         testsupport::PrintedName{});

// With the plays used up, the fight button leads to a payment dialog and not to a battle. Nothing
// is sent until the player confirms, so the request count must still be zero here, and the popup's
// own loading must not have started.
TEST_F(EventPopupTest, AFightTapWithThePlaysUsedOffersTheRushAtItsPrice) {
  HalloweenEvent& popup = OpenPopup({.playedCount = 6});
  EXPECT_EQ(popup.halloweenRushPrice, 30);
  EXPECT_EQ(Text(popup.cooldownCostLabel), "30");
  Tap(*popup.fightButton);
  engine::GameObject* payment = Modals::Instance()->_confirmationPopup.Get();
  ASSERT_TRUE(Shown(payment));
  auto* dialog = payment->GetComponent<PopupModal>();
  EXPECT_EQ(dialog->GetBodyText(), Key(LangKeys::ConfirmPayment));
  EXPECT_EQ(Text(dialog->diamondCostText), "30");
  EXPECT_EQ(service_->Sent("RUSH_EVENT"), 0);
  EXPECT_FALSE(Shown(popup.loadingPopup));
}

// ---- the countdown -------------------------------------------------------------------------------

struct CountdownCase {
  const char* name;
  // What should be left once the test has moved the clock on. A negative value means that the
  // period ended that long ago.
  savefile::TimeSpan remaining;
  std::string shown;
  bool unlocked;
};
void PrintTo(const CountdownCase& c, std::ostream* os) { *os << c.name; }

class EventPopupCountdown : public EventPopupTest, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(EventPopupCountdown, ShowsWhatIsLeftOfThePeriodAndUnlocksTheFightAtItsEnd) {
  const CountdownCase& c = GetParam();
  // Taken from the loaded metadata, so the cases keep their meaning if the content's period
  // changes.
  const savefile::TimeSpan period = LocalGameData::MetaData().EventRefreshInterval();
  // The extra second is made up for by the clock's advance below. For the first case, 4:00:00 less
  // 2:05:09 less one second is a last play 1:54:50 ago. The popup opens with 2:05:10 to go, so
  // reading 2:05:09 afterwards proves that the countdown ticked and did not just draw once.
  HalloweenEvent& popup = OpenPopup({.playedCount = 6, .sinceLastPlay = period - c.remaining - std::chrono::seconds(1)});
  // One more second on the wall clock and one tick of the countdown's real-time wait.
  savefile::WallClock::Advance(std::chrono::seconds(1));
  Step(61);
  // In the second case the last play is 4:00:05 ago by now. The remainder of minus five seconds is
  // shown as 0:00:00, never as a negative time.
  EXPECT_EQ(Text(popup.waitTimeLabel), c.shown);
  EXPECT_EQ(popup.canFight, c.unlocked);
  EXPECT_EQ(popup.hasRefreshed, c.unlocked);
  EXPECT_EQ(Shown(popup.fightContainer), c.unlocked);
  EXPECT_EQ(Shown(popup.awaitContainer), !c.unlocked);
}

INSTANTIATE_TEST_SUITE_P(
    HalloweenEvent, EventPopupCountdown,
    ::testing::Values(CountdownCase{"two hours five minutes nine seconds",
                                    std::chrono::hours(2) + std::chrono::minutes(5) + std::chrono::seconds(9),
                                    "2:05:09", false},
                      CountdownCase{"passed", -std::chrono::seconds(5), "0:00:00", true}),
    testsupport::PrintedName{});

// ---- progress and collection ---------------------------------------------------------------------

struct ProgressCase {
  const char* name;
  int score;
  bool collectable;
  std::string label;
  // The score divided by the requirement, held at 1: 49 of 50 gives 0.98, while 75 of 50 fills the
  // bar and goes no further. The label is not held back and reads 75/50.
  float fill;
};
void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.name; }

class EventPopupProgress : public EventPopupTest, public ::testing::WithParamInterface<ProgressCase> {};

// The limit is inclusive: 50 of 50 can be collected and 49 cannot. The collection key has no
// scripted reply here, so the test looks at whether a request was sent and not at what its answer
// did.
TEST_P(EventPopupProgress, TheRewardIsCollectableFromItsRequiredScore) {
  const ProgressCase& c = GetParam();
  HalloweenEvent& popup = OpenPopup({.score = c.score, .gold = 100, .scoreRequired = 50});
  EXPECT_EQ(popup.canCollectReward, c.collectable);
  EXPECT_EQ(Text(popup.progressLabel), c.label);
  EXPECT_FLOAT_EQ(popup.progressBar->fillAmount(), c.fill);
  EXPECT_EQ(Shown(popup.rewardComplete), c.collectable);
  EXPECT_EQ(popup.pumpkinTweenScale->enabled(), c.collectable);
  EXPECT_EQ(popup.rewardButtonScale->enabled(), c.collectable);
  Tap(popup.rewardItem);
  Step(10);
  // Below the requirement the tap asks nothing of the server.
  EXPECT_EQ(service_->Sent("COLLECT_EVENT_REWARD"), c.collectable ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(HalloweenEvent, EventPopupProgress,
                         ::testing::Values(ProgressCase{"50 of 50", 50, true, "50/50", 1.f},
                                           ProgressCase{"49 of 50", 49, false, "49/50", 0.98f},
                                           ProgressCase{"75 of 50", 75, true, "75/50", 1.f}),
                         testsupport::PrintedName{});

TEST_F(EventPopupTest, AGoldOnlyRewardPlaysTheGoldFlyOutAndNoReveal) {
  HalloweenEvent& popup = OpenPopup({.score = 60, .gold = 200, .scoreRequired = 50});
  // The next reward swaps gold for diamonds and asks for 120 points, so each label has to change.
  // With the score still at 60 it cannot be collected yet.
  EventState next{.score = 60, .diamond = 15, .scoreRequired = 120};
  Reply("COLLECT_EVENT_REWARD", Ok({{"specialEvent", next.ToJson()}, {"balance", Balance(300, 100)}}));
  Tap(popup.rewardItem);
  // Checked before any step is taken: the loading cover goes up within the tap itself and stays
  // until the reply has been handled.
  EXPECT_TRUE(Loading());
  Step(30);
  EXPECT_EQ(flyOuts_, (std::vector<FlyOut>{{200, Currency::Gold}}));
  EXPECT_FALSE(Shown(popup.collectPanel));
  EXPECT_FALSE(Loading());
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), 300);
  EXPECT_EQ(LocalGameData::SpecialEventData().RewardScoreRequired(), 120);
  // The view moved on to the next reward.
  EXPECT_EQ(Text(popup.coinLabel), "-");
  EXPECT_EQ(Text(popup.diamondLabel), "15");
  EXPECT_EQ(Text(popup.progressLabel), "60/120");
  EXPECT_FALSE(popup.canCollectReward);
  // The suffix marks an instance made from a template, so finding this child shows that the
  // collect effect was spawned on the reward.
  EXPECT_NE(popup.rewardItem->transform().Find("CollectFeedback(Clone)"), nullptr);
}

TEST_F(EventPopupTest, ACardRewardWaitsFoldedUntilItsBackIsTapped) {
  HalloweenEvent& popup = OpenPopup({.score = 50, .diamond = 5, .cardId = kRareCard, .scoreRequired = 50});
  EXPECT_TRUE(Shown(popup.cardsPack));
  EXPECT_FALSE(Shown(popup.heroCard));
  // A full deck section with one card added, as a collection would return it. The card goes to the
  // end of the list, which is why the model is checked at its last entry further down.
  Json deck = datatest::NewPlayerScriptData().GetDocument("data").value().json()["deck"];
  deck["allCards"].push_back({{"cardID", kRareCard}, {"amount", 1}});
  Reply("COLLECT_EVENT_REWARD", Ok({{"specialEvent", EventState{.gold = 10, .scoreRequired = 100}.ToJson()},
                                   {"balance", Balance(100, 105)},
                                   {"deck", deck}}));
  Tap(popup.rewardItem);
  Step(90);
  EXPECT_EQ(flyOuts_, (std::vector<FlyOut>{{5, Currency::Diamond}}));
  ASSERT_TRUE(Shown(popup.collectPanel));
  ASSERT_TRUE(Shown(popup.actionCard));
  EXPECT_EQ(popup.actionCard->CurrentCardModel->CardId(), kRareCard);
  // The flip is drawn by width: the face waits at a horizontal scale of 0 behind the back and
  // grows to 1 after the tap. There is no close button until then, so the panel cannot be
  // dismissed with the card unseen.
  EXPECT_EQ(popup.actionCard->transform().localScale.x, 0.f);
  EXPECT_EQ(popup.cardContainer->transform().localScale.x, 1.f);
  EXPECT_FALSE(Shown(popup.closeCollectButton));
  EXPECT_TRUE(popup.cardBack->GetComponent<ui::Sprite>()->enabled());
  // The glow colour goes by rarity: entry 1 for this rare card, entry 3 for the legendary hero in
  // the next test.
  EXPECT_EQ(popup.cardGlow->color(), match::kEventGlowColors[1]);
  EXPECT_EQ(LocalGameData::DeckData().TotalCardsList().back().CardID(), kRareCard);

  Tap(popup.cardBack);
  Step(40);
  EXPECT_FLOAT_EQ(popup.actionCard->transform().localScale.x, 1.f);
  EXPECT_TRUE(Shown(popup.closeCollectButton));
  EXPECT_FALSE(popup.cardBack->GetComponent<ui::Sprite>()->enabled());
  EXPECT_NE(popup.cardBack->transform().parent()->Find("RevealBurstRare(Clone)"), nullptr);
  Tap(popup.closeCollectButton);
  // No step in between: the panel closes within the tap, with no animation to wait for.
  EXPECT_FALSE(Shown(popup.collectPanel));
}

// Unlike a card, a hero needs no tap on a back: the close button and the burst are there as soon
// as the panel has opened. The reward holds no gold or diamonds, so no fly-out may be recorded.
TEST_F(EventPopupTest, AHeroRewardIsRevealedWithItsBurstAtOnce) {
  HalloweenEvent& popup = OpenPopup({.score = 50, .heroId = kLegendaryHero, .scoreRequired = 50});
  ASSERT_TRUE(Shown(popup.heroCard));
  EXPECT_EQ(popup.heroCard->CurrentHeroStats->heroID, kLegendaryHero);
  Reply("COLLECT_EVENT_REWARD", Ok({{"specialEvent", EventState{.gold = 10, .scoreRequired = 100}.ToJson()},
                                   {"balance", Balance(100, 100)}}));
  Tap(popup.rewardItem);
  Step(90);
  EXPECT_TRUE(flyOuts_.empty());
  ASSERT_TRUE(Shown(popup.collectHeroCard));
  EXPECT_EQ(popup.collectHeroCard->CurrentHeroStats->heroID, kLegendaryHero);
  EXPECT_FALSE(Shown(popup.collectTitleContainer));
  EXPECT_FALSE(Shown(popup.actionCard));
  EXPECT_TRUE(Shown(popup.closeCollectButton));
  EXPECT_EQ(popup.cardGlow->color(), match::kEventGlowColors[3]);
  EXPECT_NE(popup.cardBack->transform().parent()->Find("RevealBurstLegendary(Clone)"), nullptr);
  // The next reward holds no hero: the reward's hero card goes.
  EXPECT_FALSE(Shown(popup.heroCard));
}

// ---- the rush ------------------------------------------------------------------------------------

TEST_F(EventPopupTest, ARushedPeriodOpensTheFightAndTakesTheDiamonds) {
  HalloweenEvent& popup = OpenPopup({.playedCount = 6, .sinceLastPlay = std::chrono::hours(1)});
  // The reply's last play lies five hours back, beyond the four-hour period, and its play count is
  // zero. That opens the fight and leaves the countdown at 0:00:00.
  EventState rushed{.playedCount = 0, .sinceLastPlay = std::chrono::hours(5)};
  Reply("RUSH_EVENT", Ok({{"specialEvent", rushed.ToJson()}, {"balance", Balance(100, 70)}}));
  Tap(*popup.fightButton);
  engine::GameObject* payment = Modals::Instance()->_confirmationPopup.Get();
  ASSERT_TRUE(payment);
  // Confirming the dialog is what sends the request; the tap on the fight button just opened it.
  Tap(*payment->GetComponent<PopupModal>()->posBtn);
  EXPECT_TRUE(Loading());
  Step(30);
  EXPECT_EQ(service_->Sent("RUSH_EVENT"), 1);
  EXPECT_FALSE(Loading());
  EXPECT_EQ(LocalGameData::CurrencyData().Diamond(), 70);
  EXPECT_EQ(LocalGameData::SpecialEventData().PlayedCount(), 0);
  EXPECT_TRUE(popup.canFight);
  EXPECT_TRUE(Shown(popup.fightContainer));
  EXPECT_FALSE(Shown(popup.awaitContainer));
  EXPECT_EQ(Text(popup.waitTimeLabel), "0:00:00");
}

// ---- bad replies -----------------------------------------------------------------------------------

struct BadReplyCase {
  const char* name;
  const char* key;
  std::string answer;
};
void PrintTo(const BadReplyCase& c, std::ostream* os) { *os << c.name; }

class EventPopupBadReply : public EventPopupTest, public ::testing::WithParamInterface<BadReplyCase> {};

// The bad replies carry values that differ from the starting ones, such as a play count of 0, a
// reward of 1 gold or a balance of 140. If even one section were applied before the reply was
// turned down, a check below would notice.
TEST_P(EventPopupBadReply, ChangesNoModelAndSaysSomethingWentWrong) {
  const BadReplyCase& c = GetParam();
  const bool rush = std::string(c.key) == "RUSH_EVENT";
  // Both paths need a state in which the action is allowed: six plays for the rush, and 50 of 50
  // points for the collection.
  HalloweenEvent& popup = OpenPopup({.playedCount = rush ? 6 : 2, .score = 50, .gold = 40, .scoreRequired = 50});
  Reply(c.key, c.answer);
  const auto cardsBefore = LocalGameData::DeckData().TotalCardsList().size();
  if (rush) {
    // Called directly, past the payment dialog, so the test starts at the request itself.
    popup.ConfirmRushEvent();
  } else {
    Tap(popup.rewardItem);
  }
  Step(30);
  EXPECT_EQ(service_->Sent(c.key), 1);
  EXPECT_EQ(Warning(), Key(LangKeys::SomethingWrong));
  EXPECT_FALSE(Loading());
  EXPECT_EQ(LocalGameData::SpecialEventData().PlayedCount(), rush ? 6 : 2);
  EXPECT_EQ(LocalGameData::SpecialEventData().RewardGold(), 40);
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), 100);
  EXPECT_EQ(LocalGameData::CurrencyData().Diamond(), 100);
  EXPECT_EQ(LocalGameData::DeckData().TotalCardsList().size(), cardsBefore);
  EXPECT_TRUE(flyOuts_.empty());
  EXPECT_FALSE(Shown(popup.collectPanel));
}

// Objects in one file are initialised in the order they are defined. This one needs kNow from
// above, and kBadEvent copies this one, so neither may be moved ahead of what it uses.
const Json kNextEvent = EventState{.playedCount = 0, .gold = 1, .scoreRequired = 90}.ToJson();
const Json kBadEvent = [] {
  Json e = kNextEvent;
  // One missing field is enough to make the section unreadable, while the rest of it still looks
  // like a normal event.
  e["reward"].erase("scoreRequired");
  return e;
}();

// Apart from the refusals, each case spoils or omits one section and keeps the others valid. The
// broken deck is the strictest: event and balance could both be applied, yet the whole reply has
// to be dropped because of the deck.
INSTANTIATE_TEST_SUITE_P(
    HalloweenEvent, EventPopupBadReply,
    ::testing::Values(
        BadReplyCase{"rush refused", "RUSH_EVENT", kRefused},
        BadReplyCase{"rush without balance", "RUSH_EVENT", Ok({{"specialEvent", kNextEvent}})},
        BadReplyCase{"rush with a broken event", "RUSH_EVENT",
                     Ok({{"specialEvent", kBadEvent}, {"balance", Balance(0, 0)}})},
        BadReplyCase{"collect refused", "COLLECT_EVENT_REWARD", kRefused},
        BadReplyCase{"collect with a broken event", "COLLECT_EVENT_REWARD",
                     Ok({{"specialEvent", kBadEvent}, {"balance", Balance(140, 100)}})},
        BadReplyCase{"collect with a broken deck", "COLLECT_EVENT_REWARD",
                     Ok({{"specialEvent", kNextEvent}, {"balance", Balance(140, 100)}, {"deck", Json{{"selectedDeck", 0}}}})}),
    testsupport::PrintedName{});

// ---- unknown rewards -------------------------------------------------------------------------------

TEST_F(EventPopupTest, AnUnknownHeroOrCardShowsNeitherAndSaysWhy) {
  HalloweenEvent& popup = OpenPopup({.gold = 10, .heroId = kUnknownId, .cardId = kUnknownId});
  EXPECT_FALSE(Shown(popup.heroCard));
  EXPECT_FALSE(Shown(popup.cardsPack));
  EXPECT_TRUE(Logged("the reward's hero 9999 is not in the catalogue"));
  EXPECT_TRUE(Logged("the reward's card 9999 is not in the catalogue"));
  // The known part of the reward is still shown; an unknown id hides its own picture and nothing
  // else.
  EXPECT_EQ(Text(popup.coinLabel), "10");
}

// ---- the fight -------------------------------------------------------------------------------------

TEST_F(EventPopupTest, AFightInTheLobbyGoesStraightToTheEventBattle) {
  HalloweenEvent& popup = OpenPopup({.playedCount = 1});
  // Ends at once when the lobby has already been joined while loading the main screen; it states
  // the condition this test depends on.
  ASSERT_TRUE(world().StepUntil([] { return realtime::Network::insideLobby(); }, 600));
  Tap(*popup.fightButton);
  EXPECT_TRUE(Shown(popup.loadingPopup));
  std::vector<std::string> scenes;
  // Added after the main screen has loaded, so the list holds just what the fight causes. A single
  // entry proves that no Loading scene came in between.
  engine::SceneManager::sceneLoaded().Add([&](engine::Scene& s) { scenes.push_back(s.name()); });
  ASSERT_TRUE(world().StepUntil(
      [] { return engine::SceneManager::GetActiveScene().name() == SceneLoader::sceneGameplayHalloween; }, 600));
  EXPECT_TRUE(realtime::Network::inRoom());
  EXPECT_EQ(scenes, std::vector<std::string>{SceneLoader::sceneGameplayHalloween});
}

TEST_F(EventPopupTest, AFightOutsideALobbyClosesItsLoadingAndWarnsOfTheConnection) {
  // Has to be set before the popup is opened, because that is when the client connects and decides
  // whether to join a lobby.
  lobby_ = false;
  HalloweenEvent& popup = OpenPopup({.playedCount = 1});
  ASSERT_FALSE(realtime::Network::insideLobby());
  Tap(*popup.fightButton);
  Step(5);
  EXPECT_FALSE(Shown(popup.loadingPopup));
  EXPECT_EQ(Warning(), Key(LangKeys::NoConnection));
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), SceneLoader::sceneMainScreen);
}

TEST_F(EventPopupTest, TheMainScreenReopensThePopupAfterTheEventBattleOnly) {
  SetEvent({.playedCount = 3});
  LoadMainScreen();
  Step(5);
  // Reaching the main screen without a battle leaves the popup closed. The second visit comes from
  // the event battle, and there the popup opens with no tap on the event button.
  EXPECT_FALSE(Shown(Modals::Instance()->_eventObj.Get()));
  engine::SceneManager::LoadScene(SceneLoader::sceneGameplayHalloween);
  Step(2);
  engine::SceneManager::LoadScene(SceneLoader::sceneMainScreen);
  Step(5);
  EXPECT_TRUE(Shown(Modals::Instance()->_eventObj.Get()));
}

TEST_F(EventPopupTest, TheCloseButtonSlidesThePopupAwayAndTheButtonBringsItBack) {
  HalloweenEvent& popup = OpenPopup({.playedCount = 6, .sinceLastPlay = std::chrono::hours(1)});
  Tap(popup.container->transform().Find("CloseButton")->gameObject());
  Step(30);
  EXPECT_FALSE(Shown(&popup.gameObject()));
  EXPECT_FALSE(Modals::Instance()->isPopupOpen);
  // A different age for the last play shows that the reopened popup reads the model again: one
  // hour ago would leave 3:00:00, two hours ago leaves 2:00:00.
  HalloweenEvent& again = OpenPopup({.playedCount = 6, .sinceLastPlay = std::chrono::hours(2)});
  EXPECT_EQ(&again, &popup);
  EXPECT_EQ(Text(again.waitTimeLabel), "2:00:00");
  EXPECT_EQ(again.container->transform().localPosition.y, 0.f);
}

// ---- against the service ---------------------------------------------------------------------------

// The embedded service with its own reward chain, on the tests' clock, with the account's event
// and balance written into its store.
class EventPopupOnTheService : public EventPopupTest {
 protected:
  // Called from the base SetUp, so the service is open before the client signs in. The database
  // goes into the test's own folder, where StoreAccount opens it again.
  std::shared_ptr<backend::Endpoint> Endpoint() override {
    server::ServiceOptions options;
    options.databasePath = dir_.path() + "/backend.sqlite";
    options.contentFolder = std::string(ZUNT_SOURCE_DIR) + "/content";
    // Fixed at the same moment as the client's frozen clock, so both sides agree on how much of
    // the waiting period is left.
    options.clock = [] { return EpochSeconds(kNow); };
    std::string error;
    service = server::BackendService::Open(options, &error);
    EXPECT_TRUE(service) << error;
    return service;
  }
  // Works only after sign-in, because it looks up the account row by the signed-in user's id. It
  // opens the service's database file a second time and writes the sections straight into it, so a
  // test must pass the same state to OpenPopup to keep client and service in step.
  void StoreAccount(const EventState& state, int diamonds) {
    server::Database db(dir_.path() + "/backend.sqlite");
    auto st = db.Prepare("SELECT id FROM accounts WHERE user_id = ?");
    st.Bind(1, backend::Client::Current().userId());
    ASSERT_TRUE(st.Step());
    server::PlayerStore store(db, st.Int(0));
    // The sections a collection touches, as a new player's document holds them.
    const auto data = datatest::NewPlayerScriptData().GetDocument("data").value();
    for (const char* section : {"deck", "heroes"}) store.SetSection(section, data.json()[section]);
    store.SetSection("balance", Balance(100, diamonds));
    store.SetSection("specialEvent", state.ToJson());
  }
  std::shared_ptr<server::BackendService> service;
};

// Traces the diamonds through both requests: 100 at the start, 110 after the reward, 80 after the
// rush at 30. The scripted tests assume a reply format; this one checks that the real service's
// replies fit the client.
TEST_F(EventPopupOnTheService, TheServicesCollectAndRushRepliesAreApplied) {
  // The chain's first reward (200 gold, 10 diamonds at 1000 points) reached with the plays used.
  const EventState state{.playedCount = 6, .score = 1000, .gold = 200, .diamond = 10, .scoreRequired = 1000,
                         .sinceLastPlay = std::chrono::hours(1)};
  StoreAccount(state, 100);
  HalloweenEvent& popup = OpenPopup(state);
  Tap(popup.rewardItem);
  // Loading is already up when the tap returns, so waiting for it to clear covers the whole
  // exchange.
  ASSERT_TRUE(world().StepUntil([&] { return !Loading(); }, 120));
  EXPECT_EQ(Warning(), "");
  EXPECT_EQ(flyOuts_, (std::vector<FlyOut>{{200, Currency::Gold}, {10, Currency::Diamond}}));
  EXPECT_EQ(LocalGameData::SpecialEventData().RewardScoreRequired(), 2500);
  EXPECT_EQ(LocalGameData::CurrencyData().Diamond(), 110);
  EXPECT_EQ(Text(popup.progressLabel), "1000/2500");

  // Collecting does not reset the plays. The count is still six, so this tap leads to the payment
  // dialog and not to a battle.
  Tap(*popup.fightButton);
  Tap(*Modals::Instance()->_confirmationPopup->GetComponent<PopupModal>()->posBtn);
  ASSERT_TRUE(world().StepUntil([&] { return !Loading(); }, 120));
  EXPECT_EQ(Warning(), "");
  EXPECT_EQ(LocalGameData::CurrencyData().Diamond(), 110 - 30);
  EXPECT_EQ(LocalGameData::SpecialEventData().PlayedCount(), 0);
  EXPECT_TRUE(popup.canFight);
  EXPECT_TRUE(Shown(popup.fightContainer));
}

}  // namespace
