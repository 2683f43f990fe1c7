// The Loading scene's sequence and the login's pacing, reset, retry and watcher paths, each
// driven through the whole game on virtual time.

#include "data/connection/connection_hooks.h"
#include "platform/services/social.h"
#include "platform/ui/label.h"
#include "startup/loading_screen.h"
#include "tests/startup/road_fixture.h"
#include "tutorial/tutorial_manager.h"
#include "tests/support/param_names.h"

namespace {

using namespace startup_test;

// ---- the definition refresh's pacing --------------------------------------------------------

struct PacingCase {
  bool preview;
  int heroes;
  int cards;
  std::vector<int> heroPauses;  // positions followed by a pause
  std::vector<int> cardPauses;
};

// GoogleTest finds this overload by argument-dependent lookup and prints a failing case as its
// build kind instead of raw bytes.
void PrintTo(const PacingCase& c, std::ostream* os) { *os << (c.preview ? "preview build" : "release build"); }
class PacingTest : public RoadTest, public ::testing::WithParamInterface<PacingCase> {};

// The refresh's own hooks are replaced by recorders that note the game time of each call, so the
// pacing is read from time stamps alone and no request is needed. The hooks are set after Start()
// and before the world is stepped, so the recorders see the refresh from its first hero.
TEST_P(PacingTest, BurstsArePausedAfterEveryStepthRequest) {
  const PacingCase& c = GetParam();
  backend::Client::Current().settings().previewBuild = c.preview;
  Start();
  // Each refresh notes the game time it went out at.
  std::vector<float> heroTimes, cardTimes;
  auto& hooks = Game::Backend::ConnectionHooks::Get();
  hooks.heroCount = [&] { return c.heroes; };
  hooks.refreshHero = [&](int) { heroTimes.push_back(engine::Time::time()); };
  hooks.cardCount = [&] { return c.cards; };
  hooks.refreshCard = [&](int) { cardTimes.push_back(engine::Time::time()); };
  // Stops at the last card's call, so a pause after the very last position is never observed; the
  // expected lists name only pauses that have a later neighbour.
  ASSERT_TRUE(world().StepUntil([&] { return static_cast<int>(cardTimes.size()) == c.cards; }, 4000, 0.05));

  // A pause shows as a time step of about one second between two neighbours.
  auto pauses = [](const std::vector<float>& times) {
    std::vector<int> out;
    // Starts at 1 because each entry is compared with the one before it; an empty or single-entry
    // list gives no pauses. Times 5.0, 6.0, 6.05 give a gap of 1.0 at i = 1, so position 0 is
    // recorded, and the 0.05 gap is ignored. The 0.9 limit leaves room for frame rounding.
    for (std::size_t i = 1; i < times.size(); ++i)
      if (times[i] - times[i - 1] > 0.9f) out.push_back(static_cast<int>(i - 1));
    return out;
  };
  EXPECT_EQ(pauses(heroTimes), c.heroPauses);
  EXPECT_EQ(pauses(cardTimes), c.cardPauses);
  // The cards follow the heroes after the last hero's pause, if any.
  ASSERT_FALSE(heroTimes.empty());
  EXPECT_GE(cardTimes.front(), heroTimes.back());
}

// The release case pauses after every position divisible by 30, the preview case after every one
// divisible by 8, position 0 included. Forty heroes therefore pause at 0 and 30, a hundred cards
// at 0, 30, 60 and 90, and twenty preview entries at 0, 8 and 16.
INSTANTIATE_TEST_SUITE_P(Builds, PacingTest,
                         ::testing::Values(PacingCase{false, 40, 100, {0, 30}, {0, 30, 60, 90}},
                                           PacingCase{true, 20, 20, {0, 8, 16}, {0, 8, 16}}),
                         testsupport::PrintedName());

TEST_F(RoadTest, TheRefreshStartsOneSecondAfterTheLoginAndPreviewWaitsOnceMore) {
  // Both builds run in one test, so each pass sets the preview flag again before Start() and ends
  // by tearing the game down and relaunching it.
  for (bool preview : {false, true}) {
    backend::Client::Current().settings().previewBuild = preview;
    Start();
    float loginTime = -1, firstHero = -1;
    auto& hooks = Game::Backend::ConnectionHooks::Get();
    hooks.heroCount = [] { return 1; };
    hooks.refreshHero = [&](int) { firstHero = engine::Time::time(); };
    // With no cards and a single hero, the one recorded call is the start of the refresh.
    hooks.cardCount = [] { return 0; };
    ASSERT_TRUE(world().StepUntil([&] {
      // The condition also samples the login: the check for a negative time keeps the first frame
      // on which hasInit is seen, and Backend() is tested first because it may still be null in
      // early frames.
      if (loginTime < 0 && Backend() && Backend()->hasInit) loginTime = engine::Time::time();
      return firstHero >= 0;
    }, 400, 0.05));
    // The tolerance covers two 0.05 s frames plus float rounding, since both times are only seen
    // on frame boundaries.
    EXPECT_NEAR(firstHero - loginTime, preview ? 2.f : 1.f, 0.11f) << "preview " << preview;
    setup_.reset();
    trace_.reset();
    Relaunch();
  }
}

// ---- login failures, reset and the watcher ---------------------------------------------------

TEST_F(RoadTest, AFailedDeviceLoginIsTriedAgainFromItsRetry) {
  auto service = OpenService();
  ASSERT_TRUE(service);
  // Counts down to zero at the first device login, so that one is refused and the retry gets
  // std::nullopt, which leaves the request unanswered here.
  int refusals = 1;
  Start(std::make_shared<Intercept>(service, [&](const backend::Json& in) -> std::optional<std::string> {
    if (in.value("kind", "") != "deviceAuth" || refusals == 0) return std::nullopt;
    --refusals;
    return R"({"ok":false,"error":{"code":"internal","message":"try later"}})";
  }));
  const std::string body = LocalizationManager::GetKeys(LangKeys::NotAuthenticated);
  PopupModal* popup = nullptr;
  ASSERT_TRUE(world().StepUntil([&] {
    auto* modals = engine::Object::FindObjectOfType<Modals>();
    popup = modals ? modals->currentPopupModal.Get() : nullptr;
    // The body text is compared too, so a different popup that happens to be open does not end the
    // wait.
    return popup && popup->gameObject().activeInHierarchy() && popup->GetBodyText() == body;
  }, 400, 0.05));
  popup->ConfirmStep(false);  // Retry
  ASSERT_TRUE(ReachMainScreen());
  EXPECT_FALSE(LocalGameData::GeneralData().UserID().empty());
}

TEST_F(RoadTest, AnAccountResetLogsInAnewAndLoadsTheWholeDocumentAgain) {
  Start();
  ASSERT_TRUE(ReachMainScreen());
  // Capturing starts only after the first login, so the REQUEST_PLAYER_DATA found at the end must
  // come from the login after the reset.
  engine::LogCapture log;
  backend::Client::Current().Reset();
  Backend()->SetIsResettingAccount(true);
  Modals::SetHasInitTutorial(false);
  SceneLoader::Load("Loading");
  // The small limit matters: the player data must be seen as not loaded before the new login has
  // had time to fetch it.
  ASSERT_TRUE(ReachScene("Loading", 5));
  EXPECT_FALSE(Backend()->IsPlayerDataLoaded());
  ASSERT_TRUE(ReachMainScreen());
  EXPECT_TRUE(backend::Client::Current().authenticated());
  EXPECT_FALSE(Backend()->IsResettingAccount());
  EXPECT_TRUE(Backend()->IsEssentialDataLoaded());
  EXPECT_TRUE(log.Has(engine::LogLevel::Info, "REQUEST_PLAYER_DATA"));
}

TEST_F(RoadTest, ALostConnectionDuringTheTutorialStartsItOver) {
  Start();
  ASSERT_TRUE(ReachMainScreen());
  ASSERT_TRUE(Modals::HasInitTutorial());
  // A handle turns false once its object is destroyed, which a raw pointer could not show; this
  // proves that the old manager is gone and not reused.
  engine::Handle<TutorialManager> first(engine::Object::FindObjectOfType<TutorialManager>());
  ASSERT_TRUE(first);
  realtime::Network::Disconnect();
  ASSERT_TRUE(ReachScene("Loading", 5));
  world().Step();
  EXPECT_FALSE(first);
  // The next sequence reconnects and initialises the tutorial again from its saved part, with a
  // manager of its own.
  ASSERT_TRUE(ReachScene("MainScreen"));
  EXPECT_TRUE(Modals::HasInitTutorial());
  EXPECT_NE(engine::Object::FindObjectOfType<TutorialManager>(), nullptr);
  EXPECT_TRUE(realtime::Network::connected());
}

TEST_F(RoadTest, ALostConnectionOutsideTheTutorialRoutesToTheMainScreenAgain) {
  StartPastTheTutorial();
  SceneLoader::Load("Tavern");
  ASSERT_TRUE(ReachScene("Tavern"));
  realtime::Network::Disconnect();
  ASSERT_TRUE(ReachScene("Loading", 5));
  EXPECT_EQ(SceneLoader::Instance()->LevelLoaderScene(), "MainScreen");
  ASSERT_TRUE(ReachScene("MainScreen"));
}

TEST_F(RoadTest, ALostConnectionAtTheBlacksmithIsLeftToTheScreen) {
  StartPastTheTutorial();
  SceneLoader::Load("Blacksmith");
  ASSERT_TRUE(ReachScene("Blacksmith"));
  realtime::Network::Disconnect();
  // Nothing signals that no routing happens, so the test lets 40 frames of 0.05 s, two seconds of
  // game time, pass and then checks that the scene has not changed.
  world().StepFrames(40, 0.05);
  EXPECT_EQ(ActiveScene(), "Blacksmith");
}

// ---- the progress ----------------------------------------------------------------------------

TEST_F(RoadTest, TheProgressReadsWholePercentsUpToAHundred) {
  Start();
  std::vector<std::string> shown;
  // The label is sampled once per check and a text is stored only when it differs from the last
  // one, so the list holds the sequence of changes. The label may be missing on some frames, which
  // are skipped.
  ASSERT_TRUE(world().StepUntil([&] {
    if (auto* go = engine::GameObject::Find("ProgressLabel"))
      if (auto* label = go->GetComponent<ui::Label>(); label && (shown.empty() || shown.back() != label->text()))
        shown.push_back(label->text());
    return ActiveScene() == "MainScreen";
  }, 1200, 0.05));
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), "100%");
  for (auto& text : shown) EXPECT_NE(text.find('%'), std::string::npos) << text;
  // The scene load begins at 50 % and stops at 99 % while its activation is held.
  EXPECT_NE(std::find(shown.begin(), shown.end(), "99%"), shown.end());
  for (auto& text : shown) EXPECT_EQ(text.find('.'), std::string::npos) << text;
}

// ---- the first launch's system check -------------------------------------------------------

struct SystemCase {
  std::string operatingSystem;
  bool shadows;
};
void PrintTo(const SystemCase& c, std::ostream* os) { *os << c.operatingSystem; }

// Needs no backend or road: a bare world with only the LoadingScreen component is enough, and the
// expectations are checked without stepping a frame, so the check must finish while the component
// is being added.
class SystemCheckTest : public ::testing::TestWithParam<SystemCase> {};

TEST_P(SystemCheckTest, TheApiLevelDecidesTheShadows) {
  testsupport::TempDir dir;
  auto settings = testsupport::TestSettings(dir.path());
  settings.operatingSystem = GetParam().operatingSystem;
  engine::World world(settings);
  engine::World::Scope scope(world);
  // Set to a value other than 60 first, so the last expectation proves that the loading screen
  // changes the frame rate.
  engine::Application::SetTargetFrameRate(15);
  engine::GameObject::Create("LoadingScreen").AddComponent<LoadingScreen>();
  EXPECT_EQ(LocalSaveData::LocalData().CanShowShadows(), GetParam().shadows);
  EXPECT_FALSE(LocalSaveData::LocalData().CanSaveBattery());
  EXPECT_TRUE(LocalSaveData::LocalData().HasFirstAccess());
  EXPECT_EQ(LocalSaveData::LocalData().MusicVolume(), 1.f);
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
}

// API level 28 gets shadows and 22 does not; a system name without an API level also ends without
// them.
INSTANTIATE_TEST_SUITE_P(Systems, SystemCheckTest,
                         ::testing::Values(SystemCase{"Android OS 9 / API-28", true},
                                           SystemCase{"Android OS 5.1 / API-22", false},
                                           SystemCase{"Linux 6.1 (x86_64)", false}),
                         testsupport::PrintedName());

}  // namespace

namespace {

using namespace startup_test;

TEST_F(RoadTest, ASocialLoginReadsTheProfileAndItsRetryFallsBackToTheDeviceLogin) {
  Start();
  ASSERT_TRUE(ReachMainScreen());
  // Kept to show later that the fallback device login returns to the same account instead of
  // creating another.
  const std::string user = LocalGameData::GeneralData().UserID();
  services::Social::Settings().configured = true;
  Backend()->ConnectWithFacebook();
  const std::string body = LocalizationManager::GetKeys(LangKeys::NotAuthenticated);
  PopupModal* popup = nullptr;
  ASSERT_TRUE(world().StepUntil([&] {
    popup = Modals::Instance()->currentPopupModal.Get();
    return popup && popup->gameObject().activeInHierarchy() && popup->GetBodyText() == body;
  }, 100, 0.05));
  // The profile is read separately from the refused login, so a few more frames pass before the
  // age range is checked.
  world().StepFrames(10, 0.05);
  EXPECT_EQ(LocalGameData::PersonalData().AgeRange(), "age_range: {\"min\":21} | id: social-user | ");
  EXPECT_EQ(services::Social::ActivationCount(), 1);

  // Starts after the earlier logins, so the player data request it waits for belongs to the retry.
  engine::LogCapture log;
  popup->ConfirmStep(false);  // Retry: the device login
  ASSERT_TRUE(world().StepUntil([&] { return log.Has(engine::LogLevel::Info, "REQUEST_PLAYER_DATA"); }, 100, 0.05));
  EXPECT_EQ(LocalGameData::GeneralData().UserID(), user);
  EXPECT_TRUE(backend::Client::Current().authenticated());
}

}  // namespace

namespace {

using namespace startup_test;

TEST_F(RoadTest, ASecondBackendObjectRemovesItself) {
  Start();
  ASSERT_TRUE(ReachMainScreen());
  auto* first = Backend();
  auto& copy = engine::GameObject::Create("Backend");
  copy.AddComponent<Game::Backend::BackendConnection>();
  copy.AddComponent<Game::Backend::KeepBackendAlive>();
  // Taken before the step because the copy is expected to be destroyed during it; the reference
  // itself must not be used afterwards.
  engine::Handle<engine::GameObject> copyHandle(&copy);
  world().Step();
  EXPECT_FALSE(copyHandle);
  EXPECT_EQ(Backend(), first);
}

TEST_F(RoadTest, ALostConnectionInTheLoadingSceneWarnsOncePerVisit) {
  Start();
  // Only the service goes offline. The realtime connection still comes up, as the wait below
  // requires, so it can be dropped repeatedly within one visit.
  setup_->embeddedTransport()->SetOnline(false);  // holds the road in the Loading scene
  ASSERT_TRUE(ReachScene("Loading"));
  ASSERT_TRUE(world().StepUntil([] { return realtime::Network::connected(); }, 100, 0.05));
  const std::string body = LocalizationManager::GetKeys(LangKeys::NoConnection);
  int shows = 0;
  engine::LogCapture log;
  // Two losses in the same visit, each followed by a reconnection. The popup is closed after it is
  // counted; left open, it would be counted again in the second pass and hide whether a new
  // warning was shown.
  for (int i = 0; i < 2; ++i) {
    realtime::Network::Disconnect();
    ASSERT_TRUE(world().StepUntil([] { return realtime::Network::connected(); }, 100, 0.05));
    auto* popup = Modals::Instance()->currentPopupModal.Get();
    if (popup && popup->gameObject().activeInHierarchy() && popup->GetBodyText() == body) {
      ++shows;
      EXPECT_FALSE(popup->CanBlockClose());
      popup->ClosePopup();
      world().Step();
    }
  }
  EXPECT_EQ(shows, 1);
  EXPECT_EQ(ActiveScene(), "Loading");
}

}  // namespace
