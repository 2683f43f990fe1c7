// The game as the composition root wires it, over runs longer than the first road: what is left
// unwired, the definitions across many Loading visits, the saved language on a later start, the
// analytics the road reports and the warnings of refused results.

#include "data/catalogue/cached_resources.h"
#include "foundation/local_save/local_save_data.h"
#include "foundation/services/analytics/analytics_controller.h"
#include "platform/services/analytics_service.h"
#include "platform/ui/label.h"
#include "platform/ui/localization.h"
#include "tests/startup/road_fixture.h"

namespace {

using namespace startup_test;
using services::AnalyticsService;

using CompositionRoot = RoadTest;
using LongRun = RoadTest;
using SavedLanguage = RoadTest;
using RoadAnalytics = RoadTest;
using RefusedResults = RoadTest;

// The hooks no part of the game fills yet, each with the part that will. Wiring a new screen
// changes this list.
TEST_F(CompositionRoot, LeavesEmptyOnlyTheHooksOfThePartsNotBuiltYet) {
  engine::LogCapture log;
  Start();
  const std::vector<std::string> expected = {
      // the tutorial's part scripts
      "TutorialScripts.part1", "TutorialScripts.part2", "TutorialScripts.part3", "TutorialScripts.part4",
      "TutorialScripts.part5", "TutorialScripts.part6", "TutorialScripts.part7", "TutorialScripts.part8",
      "TutorialScripts.part9", "TutorialScripts.part10"};
  EXPECT_EQ(setup_->EmptyHooks(), expected);
  for (const auto& name : expected) EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Hook left empty: " + name)) << name;
  ASSERT_TRUE(ReachMainScreen());
  for (auto& e : log.Entries()) EXPECT_NE(e.level, engine::LogLevel::Error) << e.text;
}

// Every fifth visit of the Loading scene frees the templates nothing holds; the catalogue holds
// its definitions, so every hero and card is still found, with what the login's refresh put in.
TEST_F(LongRun, EveryDefinitionIsStillFoundAfterSixVisitsOfTheLoadingScene) {
  Start();
  ASSERT_TRUE(ReachMainScreen());
  const auto heroIds = [] {
    std::vector<int> ids;
    for (const auto& [id, hero] : CachedResources::GetCachedHeroes()) ids.push_back(id);
    return ids;
  }();
  const auto cardIds = [] {
    std::vector<int> ids;
    for (const auto& [id, card] : CachedResources::GetCachedCards()) ids.push_back(id);
    return ids;
  }();
  ASSERT_EQ(heroIds.size(), engine::Resources::LoadAll("Heroes").size());
  ASSERT_EQ(cardIds.size(), engine::Resources::LoadAll("Cards").size());
  const auto* firstHero = CachedResources::GetCachedHeroes().Find(heroIds.front());

  for (int visit = 0; visit < 6; ++visit) {
    const std::string target = visit % 2 == 0 ? SceneLoader::sceneTavern : SceneLoader::sceneMainScreen;
    SceneLoader::Load(target);
    ASSERT_TRUE(ReachScene(target)) << "visit " << visit;
  }
  for (int id : heroIds) EXPECT_NE(CachedResources::GetCachedHeroes().Find(id), nullptr) << "hero " << id;
  for (int id : cardIds) EXPECT_NE(CachedResources::GetCachedCards().Find(id), nullptr) << "card " << id;
  EXPECT_EQ(CachedResources::GetCachedHeroes().Find(heroIds.front()), firstHero) << "the same template";
  // The models' own links to the definitions are those templates too.
  for (const auto& hero : LocalGameData::HeroData().AllHeroes())
    EXPECT_TRUE(hero.HeroStats()) << "owned hero " << hero.HeroID();
}

TEST_F(SavedLanguage, IsShownFromTheSplashOnAtTheNextStart) {
  Start();
  ASSERT_TRUE(ReachMainScreen());
  // As the settings panel saves the player's choice.
  LocalSaveData::LocalData().SetChosenLanguage("German");
  setup_.reset();
  trace_.reset();
  Relaunch();

  Start();
  EXPECT_EQ(ui::Localization::language(), "German") << "before the first screen shows";
  ASSERT_TRUE(ReachMainScreen());
  EXPECT_EQ(ui::Localization::language(), "German") << "also after the downloaded table replaced the shipped one";
  auto* label = engine::GameObject::Find("DeckScreenLabel");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetComponent<ui::Label>()->text(), "Deck bearbeiten");
}

// The backend confirms a card upgrade (the service's handler comes with the screens that send it;
// here the reply is the one such a handler gives).
class CardUpgradeReply : public RoadTest {
 protected:
  void StartWithUpgrades() {
    auto service = OpenService();
    ASSERT_TRUE(service);
    Start(std::make_shared<Intercept>(service, [](const backend::Json& in) -> std::optional<std::string> {
      if (in.value("key", "") != "IMPROVE_CARDS") return std::nullopt;
      return R"({"ok": true, "scriptData": {
          "deck": {"selectedDeck": 0, "allCards": [{"cardID": 1, "amount": 1}], "decks": [{"name": "A", "cardData": [1]}],
                   "levels": [{"cardID": 1, "level": 1}]},
          "balance": {"gold": 400, "diamond": 50}}})";
    }));
  }
};

TEST_F(CardUpgradeReply, IsReportedWithTheCardsNameInTheFirstLanguageOnTheFullRoad) {
  LocalSaveData::LocalData().SetChosenLanguage("German");
  StartWithUpgrades();
  // The analytics start answers on a worker thread; its answer is on the world's next frame.
  ASSERT_TRUE(ReachScene("Loading"));
  AnalyticsService::WaitForPendingTasks();
  ASSERT_TRUE(ReachMainScreen());
  EXPECT_EQ(ui::Localization::language(), "German");

  bool refreshed = false;
  LocalGameData::DeckData().ImproveCardRequest(1, [&] { refreshed = true; });
  ASSERT_TRUE(world().StepUntil([&] { return refreshed; }, 100));

  std::vector<std::string> names;
  for (const auto& e : AnalyticsService::events()) names.push_back(e.name);
  // The road of a new player: the tutorial starts at its first step and, the first part having
  // no script yet, goes on to the last part's farewell on the main screen; the main screen reports
  // the games service's first sign-in; then the upgrade.
  EXPECT_EQ(names, (std::vector<std::string>{"TUTORIAL_PART_1_STEP_1", "TUTORIAL_PART_11_STEP_1", "TUTORIAL_PART_11_STEP_2",
                                             "LOGIN_GOOGLEPLAY", "IMPROVED_CARDS"}));
  const auto& upgrade = AnalyticsService::events().back();
  EXPECT_EQ(upgrade.parameters, (std::map<std::string, std::string>{{"Card", "Battle Order"}}));
  EXPECT_EQ(upgrade.userId, LocalGameData::GeneralData().UserID());
  EXPECT_EQ(AnalyticsService::userId(), LocalGameData::GeneralData().UserID());
}

struct EnvironmentCase {
  const char* name;
  std::string apiKey;
  std::string testKey;
  bool preview;
  bool reports;
};
void PrintTo(const EnvironmentCase& c, std::ostream* os) { *os << c.name; }

class BackendEnvironment : public RoadTest, public ::testing::WithParamInterface<EnvironmentCase> {};

TEST_P(BackendEnvironment, DecidesWhetherTheRoadReportsAnything) {
  const auto& c = GetParam();
  auto& settings = backend::Client::Current().settings();
  settings.apiKey = c.apiKey;
  settings.testEnvironmentApiKey = c.testKey;
  settings.previewBuild = c.preview;
  Start();
  ASSERT_TRUE(ReachScene("Loading"));
  AnalyticsService::WaitForPendingTasks();
  ASSERT_TRUE(ReachMainScreen());
  EXPECT_EQ(AnalyticsController::Instance()->hasInitialized, c.reports);
  EXPECT_EQ(AnalyticsService::events().empty(), !c.reports);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, BackendEnvironment,
    ::testing::Values(EnvironmentCase{"LiveKey", "live12345678", "test12345678", false, true},
                      EnvironmentCase{"TestEnvironmentKey", "test12345678", "test12345678", false, false},
                      EnvironmentCase{"PreviewBuild", "live12345678", "test12345678", true, false}),
    [](const ::testing::TestParamInfo<EnvironmentCase>& info) { return std::string(info.param.name); });

// The event result is refused (more than one event battle can score): the player is told.
TEST_F(RefusedResults, ASpecialEventResultShowsTheSomethingWrongWarning) {
  StartPastTheTutorial();
  const int score = LocalGameData::SpecialEventData().Score();
  LocalGameData::SpecialEventData().SendEventResult(1'000'000, false);
  auto popup = [] {
    auto* modals = Modals::Instance();
    auto* p = modals ? modals->currentPopupModal.Get() : nullptr;
    return p && p->gameObject().activeInHierarchy() ? p : nullptr;
  };
  ASSERT_TRUE(world().StepUntil([&] { return popup() != nullptr; }, 100));
  EXPECT_EQ(popup()->GetBodyText(), LocalizationManager::GetKeys(LangKeys::SomethingWrong));
  EXPECT_EQ(LocalGameData::SpecialEventData().Score(), score);
}

}  // namespace
