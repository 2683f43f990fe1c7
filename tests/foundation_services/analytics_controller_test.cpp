/*
 * Tests which analytics events get through, under which names and from what moment. The fixture
 * supplies a user id, backend settings and a small localisation table; a test starts the
 * controller, calls its track operations and reads the events that the service recorded. The start
 * is asynchronous: a dependency check answers on a worker thread and takes effect on the main
 * thread in a later frame, so tests wait for the tasks and then step the world. Wire has to run
 * before the start, and again after a relaunch.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/services/analytics/analytics_controller.h"
#include "platform/backend/client.h"
#include "platform/engine/services.h"
#include "platform/services/analytics_service.h"
#include "platform/ui/localization.h"
#include "tests/support/world_fixture.h"

namespace foundationservicestest {
namespace {

using services::AnalyticsService;
using services::DependencyStatus;
using services::Settings;

class AnalyticsTest : public testsupport::WorldTest {
 protected:
  // The fields below have their initial values by the time this body runs, so Wire can already
  // read the key and the preview flag.
  AnalyticsTest() { Wire(); }

  // What the backend login, the player data and the localisation table provide. The player reads
  // German, but reports name heroes and cards in the table's first column.
  void Wire() {
    engine::Service<AnalyticsInputs>::Emplace().userId = [] { return std::string("user-42"); };
    auto& backendSettings = backend::Client::Current().settings();
    // Taken from the fields, so a test that changes them has to call Wire again before it starts
    // the controller.
    backendSettings.apiKey = apiKey;
    backendSettings.testEnvironmentApiKey = "test12345678";
    backendSettings.previewBuild = preview;
    ui::Localization::LoadCSV("KEY,English,German\nchar12_name,Knight,Ritter\ncard7_name,Fireball,Feuerball\n");
    // Chosen after the table is loaded, and different from the first column, so a report that used
    // the language in force would say Ritter and be caught.
    ui::Localization::SetLanguage("German");
  }
  // Lets the worker threads answer and their answers reach the main thread.
  void Settle() {
    // Waiting comes before stepping, because an answer reaches the main thread only in a frame
    // that follows it. Several rounds are made since handling one answer can lead to another task,
    // as when a failed check is followed by a fix.
    for (int i = 0; i < 4; ++i) {
      AnalyticsService::WaitForPendingTasks();
      Step();
    }
  }
  void Start() {
    AnalyticsController::Init();
    Settle();
  }
  // Copies just the names, in the order of sending, for tests that do not look at parameters or
  // users.
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const auto& e : AnalyticsService::events()) out.push_back(e.name);
    return out;
  }
  AnalyticsController& Controller() { return *AnalyticsController::Instance(); }

  std::string apiKey = "live12345678";
  bool preview = false;
};

TEST_F(AnalyticsTest, EachTrackOperationSendsItsExactName) {
  Start();
  using A = AnalyticsController;
  struct Case {
    std::function<void()> track;
    const char* name;
  };
  // Several pairs pin down exact matching: Facebook is recognised, but facebook falls through to
  // the Google Play name, and Male with a capital counts as unknown. The tutorial takes a part and
  // a step, each followed by its total. Only 11 of 11 with 9 of 9 is finished; 11 of 11 with step
  // 1 of 9 still reports its part and step.
  const std::vector<Case> cases{
      {A::TrackOpenStore, "OPENED_STORE"},
      {A::TrackOpenProfile, "OPENED_PROFILE"},
      {A::TrackWatchVideoReward, "WATCHED_VIDEO"},
      {A::TrackBattleRewards, "COMPLETED_BATTLE_REWARDS"},
      {[] { A::TrackUnlockForge(2); }, "UNLOCKED_FORGE_2"},
      {[] { A::TrackLoginMethod("Facebook"); }, "LOGIN_FB"},
      {[] { A::TrackLoginMethod("facebook"); }, "LOGIN_GOOGLEPLAY"},
      {[] { A::TrackLoginMethod("GooglePlay"); }, "LOGIN_GOOGLEPLAY"},
      {[] { A::TrackPlayerGender("male"); }, "PLAYER_GENDER_MALE"},
      {[] { A::TrackPlayerGender("female"); }, "PLAYER_GENDER_FEMALE"},
      {[] { A::TrackPlayerGender("Male"); }, "PLAYER_GENDER_UNKNOWN"},
      {[] { A::TrackMatchAgainst("Human"); }, "MATCH_OPPONENT_HUMAN"},
      {[] { A::TrackMatchAgainst("AI"); }, "MATCH_OPPONENT_AI"},
      {[] { A::TrackCaravanRefresh("Video"); }, "CARAVAN_REFRESH_VIDEO"},
      {[] { A::TrackCaravanRefresh("Diamond"); }, "CARAVAN_REFRESH_DIAMONDS"},
      {[] { A::TrackForgedCard(A::ForgedType::FREE); }, "FORGED_CARD_FREE"},
      {[] { A::TrackForgedCard(A::ForgedType::DIAMOND); }, "FORGED_CARD_DIAMOND"},
      {[] { A::TrackSelectFaction(Faction::YELLOW); }, "SELECTED_FACTION_YELLOW"},
      {[] { A::TrackSelectFaction(Faction::NEUTRAL); }, "SELECTED_FACTION_NEUTRAL"},
      {[] { A::TrackMatchResult(MatchResult::Timeout); }, "MATCH_RESULT_TIMEOUT"},
      {[] { A::TrackMatchResult(MatchResult::Victory); }, "MATCH_RESULT_VICTORY"},
      {[] { A::TrackFirstMatches(7); }, "FIRST_MATCHES_7"},
      {[] { A::TrackTutorial(11, 11, 9, 9); }, "TUTORIAL_FINISHED"},
      {[] { A::TrackTutorial(3, 11, 2, 9); }, "TUTORIAL_PART_3_STEP_2"},
      {[] { A::TrackTutorial(11, 11, 1, 9); }, "TUTORIAL_PART_11_STEP_1"},
      {[] { A::TrackPlayerLevelUp(5); }, "NEW_LEVEL_5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The service keeps the events of earlier cases, so each case is measured by what it adds.
    const auto before = AnalyticsService::events().size();
    c.track();
    // Stops here if nothing was added, since the last event would then belong to the case before.
    ASSERT_EQ(AnalyticsService::events().size(), before + 1);
    EXPECT_EQ(AnalyticsService::events().back().name, c.name);
    EXPECT_TRUE(AnalyticsService::events().back().parameters.empty());
  }
}

TEST_F(AnalyticsTest, HeroAndCardNamesComeFromTheFirstLanguageColumn) {
  Start();
  // The number becomes part of a localisation key: 12 gives char12_name, and 7 below gives
  // card7_name.
  AnalyticsController::TrackHireHero(12);
  AnalyticsController::TrackImproveCards(7);
  const auto& events = AnalyticsService::events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "HIRED_HERO");
  EXPECT_EQ(events[0].parameters, (std::map<std::string, std::string>{{"Hero", "Knight"}}));
  EXPECT_EQ(events[1].name, "IMPROVED_CARDS");
  EXPECT_EQ(events[1].parameters, (std::map<std::string, std::string>{{"Card", "Fireball"}}));
  EXPECT_EQ(events[1].userId, "user-42");

  engine::LogCapture log;
  AnalyticsController::TrackHireHero(99);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "AnalyticsController: no localisation text for the key char99_name"));
  // An unknown hero is still reported, with the key in place of the name, next to the error in the
  // log.
  EXPECT_EQ(AnalyticsService::events().back().parameters.at("Hero"), "char99_name");
}

TEST_F(AnalyticsTest, EventsBeforeTheStartHasReachedTheMainThreadAreDropped) {
  // Three moments are tried in turn: before Init, right after it, and once the worker has answered
  // but no frame has run. None of these events may come out later.
  AnalyticsController::TrackOpenStore();
  AnalyticsController::Init();
  AnalyticsController::TrackOpenProfile();
  // The check has answered on its worker, but the answer waits for the next frame: nothing is
  // set up and nothing is let through before it arrives.
  AnalyticsService::WaitForPendingTasks();
  AnalyticsController::TrackWatchVideoReward();
  // Dropped like the events: the id found at the end is the one from the fixture's inputs, not
  // this one.
  AnalyticsController::SetUserId("early");
  EXPECT_FALSE(Controller().hasCompletedDependenciesCheck);
  EXPECT_FALSE(AnalyticsService::collectionEnabled());
  // This frame delivers the answer to the main thread; from here on events are let through.
  Step();
  EXPECT_TRUE(Controller().hasCompletedDependenciesCheck);
  EXPECT_TRUE(Names().empty()) << "dropped, not sent later";
  AnalyticsController::TrackBattleRewards();
  EXPECT_EQ(Names(), std::vector<std::string>{"COMPLETED_BATTLE_REWARDS"});
  EXPECT_EQ(AnalyticsService::userId(), "user-42");
}

TEST_F(AnalyticsTest, TheStartSetsTheServiceUpOnce) {
  Start();
  // A second Init after a completed start must change nothing. If it ran the set-up again, the
  // token event would have two subscribers.
  AnalyticsController::Init();
  Settle();
  EXPECT_TRUE(Controller().hasInitialized);
  EXPECT_EQ(Controller().dependencyStatus, DependencyStatus::Available);
  EXPECT_EQ(services::PushMessaging::TokenReceived().Count(), 1u) << "started only once";
  EXPECT_EQ(AnalyticsService::userProperties().at("sign_up_method"), "Google");
  EXPECT_EQ(AnalyticsService::minimumSessionDuration(), 10);
  EXPECT_EQ(AnalyticsService::sessionTimeoutDuration(), 1800);
  // Once the start is complete, an id set by hand replaces the one taken from the inputs.
  AnalyticsController::SetUserId("named");
  EXPECT_EQ(AnalyticsService::userId(), "named");
}

TEST_F(AnalyticsTest, TheTestEnvironmentAndPreviewBuildsSendNothing) {
  struct Case {
    const char* what;
    std::string key;
    bool preview;
  };
  // Either condition is enough by itself: the first case has the test environment's key without
  // the preview flag, the second a live key with it.
  for (const Case& c : {Case{"test key", "test12345678", false}, Case{"preview", "live12345678", true}}) {
    SCOPED_TRACE(c.what);
    Relaunch();
    apiKey = c.key;
    preview = c.preview;
    // The relaunch comes first and the fields are set before this call, so the new settings are in
    // place when Start reads them.
    Wire();
    Start();
    AnalyticsController::TrackOpenStore();
    EXPECT_FALSE(Controller().hasInitialized);
    EXPECT_TRUE(Names().empty());
  }
}

TEST_F(AnalyticsTest, TheEditorSendsNothing) {
  // The data path is read from the fixture's world here, before the editor world becomes the
  // current one.
  auto settings = testsupport::TestSettings(engine::Application::persistentDataPath(), "editor");
  settings.platform = engine::RuntimePlatform::Editor;
  engine::World editor(settings);
  engine::World::Scope scope(editor);
  AnalyticsController::Init();
  AnalyticsService::WaitForPendingTasks();
  // Settle would step the fixture's world; the answer to this Init has to be delivered by a frame
  // of the editor world.
  editor.Step();
  AnalyticsController::TrackOpenStore();
  EXPECT_FALSE(AnalyticsController::Instance()->hasInitialized);
  EXPECT_TRUE(AnalyticsService::events().empty());
}

TEST_F(AnalyticsTest, AFailedCheckIsFixedOnceOrLeavesAnalyticsOff) {
  struct Case {
    DependencyStatus afterFix;
    bool running;
  };
  // Both cases begin with a missing dependency and differ only in what the repair leads to: it
  // either becomes available, or stays unusable for another reason.
  for (const Case& c : {Case{DependencyStatus::Available, true}, Case{DependencyStatus::UnavailableOther, false}}) {
    SCOPED_TRACE(services::ToString(c.afterFix));
    Relaunch();
    Wire();
    Settings().analytics.dependencyCheck = DependencyStatus::UnavailableMissing;
    Settings().analytics.dependencyAfterFix = c.afterFix;
    engine::LogCapture log;
    Start();
    AnalyticsController::TrackOpenStore();
    // The controller keeps the status found after the fix, not the first one.
    EXPECT_EQ(Controller().dependencyStatus, c.afterFix);
    // A check that ends badly never counts as completed, so the store event is dropped as if the
    // start had not finished.
    EXPECT_EQ(Controller().hasCompletedDependenciesCheck, c.running);
    EXPECT_EQ(Names().size(), c.running ? 1u : 0u);
    EXPECT_EQ(log.Has(engine::LogLevel::Error, "Could not resolve all Analytics dependencies: UnavailableOther"),
              !c.running);
  }
}

}  // namespace
}  // namespace foundationservicestest
