// The main screen on the game's whole road, on virtual time with the embedded backend and offline
// real-time rooms: the title and its tap, the name choice, the hub and where each building leads,
// in the first play and after it.

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "foundation/popups/popup_modal.h"
#include "platform/backend/document.h"
#include "platform/ui/panel.h"
#include "shell/main_screen/main_screen_manager.h"
#include "tests/startup/road_fixture.h"
#include "tests/support/param_names.h"
#include "tutorial/tutorial_controller.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_scripts.h"

namespace shelltest {
namespace {

using namespace startup_test;

class MainScreenRoad : public RoadTest {
 protected:
  static MainScreenViewController& View() { return *MainScreenManager::Find()->mainViewController; }
  static bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
  static bool Shown(std::string_view name) { return Shown(engine::GameObject::Find(name)); }
  // A tap where the object is drawn: whatever lies on top there gets it.
  static bool Tap(std::string_view name) {
    engine::GameObject* go = engine::GameObject::Find(name);
    return go && ui::Camera::ClickObject(*go);
  }
  bool InHub() {
    auto* dummy = View().dummyContainer.Get();
    return !Shown("BlockPanel") && !Shown("LoginPanel") && dummy && dummy->transform().localPosition.y == -720.f;
  }
  static std::string WarningText() {
    auto* warning = Modals::Instance()->_warningPopup.Get();
    return Shown(warning) ? warning->GetComponent<PopupModal>()->GetBodyText() : std::string();
  }

  // A new player is first told that the tutorial is over (its parts have no scripts yet): the
  // farewell's button lets the title through.
  void ConfirmTheFarewell() {
    if (!Modals::HasInitTutorial()) return;
    ASSERT_TRUE(world().StepUntil([] { return Shown("PositiveButton"); }, 100, 0.05)) << "no farewell";
    ASSERT_TRUE(Tap("PositiveButton"));
    ASSERT_TRUE(world().StepUntil([] { return !Shown("PositiveButton"); }, 100, 0.05));
  }
  // A new player held in the tutorial's first part: every part has a script, doing nothing, so
  // none is skipped to the farewell.
  void StartInTheTutorial() {
    Start();
    for (int i = 0; i + 1 < TutorialScripts::kParts; ++i)
      TutorialScripts::Get().parts[static_cast<std::size_t>(i)] = [](TutorialController&) {};
    ASSERT_TRUE(ReachMainScreen());
    ASSERT_TRUE(Modals::HasInitTutorial());
  }

  // Taps the title once it asks for the tap.
  void TapTheTitle() {
    ASSERT_TRUE(world().StepUntil([] { return View().connected; }, 100, 0.05)) << "the title never asked for the tap";
    ASSERT_TRUE(Tap("BlockPanel"));
    Step();
  }
  // Types a name into the name box and confirms it.
  void ChooseName(const std::string& name) {
    ASSERT_TRUE(Shown("ChooseNameBox"));
    engine::InputFeed::Type(name);
    Step(2);
    ASSERT_EQ(View().nameInput->value(), name);
    ASSERT_TRUE(Tap("ConfirmNameButton"));
  }
  // As a player leaves the title: the tap and, for a player without a name, the guest login and a
  // name; until the hub is in view.
  void PassTheTitle(const std::string& name = "Tester") {
    TapTheTitle();
    if (Shown("LoginPanel")) {
      ASSERT_TRUE(Tap("GuestButton"));
      Step();
      ChooseName(name);
    }
    ASSERT_TRUE(world().StepUntil([&] { return InHub(); }, 200, 0.05)) << "the hub never came into view";
  }
  // The day's news, shown as the hub comes into view, closed as a player closes it.
  static void CloseTheNews() {
    if (auto* news = Modals::Instance()->_newsPopup.Get(); Shown(news)) Modals::ClosePopup(news);
  }
};

TEST_F(MainScreenRoad, APlayerPassesTheTitleChoosesANameAndReachesTheHub) {
  Start();
  ASSERT_TRUE(ReachMainScreen());
  ConfirmTheFarewell();
  EXPECT_TRUE(Shown("Title"));
  EXPECT_TRUE(Shown("BlockPanel"));
  EXPECT_FALSE(InHub());

  TapTheTitle();
  ASSERT_TRUE(Shown("LoginBox")) << "a new player has no name yet";
  ASSERT_TRUE(Tap("GuestButton"));
  Step();
  EXPECT_FALSE(Shown("LoginBox"));
  ASSERT_TRUE(Shown("ChooseNameBox"));
  EXPECT_TRUE(View().nameInput->isSelected());

  // No name: the player is asked for one and nothing is sent.
  ASSERT_TRUE(Tap("ConfirmNameButton"));
  Step();
  EXPECT_EQ(WarningText(), LocalizationManager::GetKeys(LangKeys::PleaseChooseNick));
  Modals::ClosePopup(Modals::Instance()->_warningPopup.Get());
  EXPECT_TRUE(Shown("ChooseNameBox"));

  View().nameInput->SetSelected(true);
  ChooseName("Tester");
  ASSERT_TRUE(world().StepUntil([&] { return InHub(); }, 200, 0.05)) << "the hub never came into view";
  CloseTheNews();
  Step();
  EXPECT_EQ(LocalGameData::PersonalData().PlayerName, "Tester");
  EXPECT_FALSE(Shown("Title"));
  EXPECT_FALSE(MainScreenViewController::canShowIntro());

  // Back from another screen the hub opens at once.
  ASSERT_TRUE(Tap("TavernButton"));
  ASSERT_TRUE(ReachScene(SceneLoader::sceneTavern));
  ASSERT_TRUE(Tap("BackButton"));
  ASSERT_TRUE(ReachMainScreen());
  Step(2);
  EXPECT_TRUE(InHub());

  // The service kept the name: at the next start the title's tap leads straight to the hub.
  setup_.reset();
  trace_.reset();
  Relaunch();
  Start();
  ASSERT_TRUE(ReachMainScreen());
  EXPECT_EQ(LocalGameData::PersonalData().PlayerName, "Tester");
  EXPECT_TRUE(Shown("Title")) << "a new start shows the title again";
  const float titleY = View().titleWidget->transform().localPosition.y;
  TapTheTitle();
  EXPECT_FALSE(Shown("LoginPanel"));
  // A second tap while the hub slides in does not start the slide over.
  ASSERT_TRUE(Tap("BlockPanel"));
  ASSERT_TRUE(world().StepUntil([&] { return InHub(); }, 200, 0.05));
  EXPECT_EQ(View().titleWidget->transform().localPosition.y, titleY + static_cast<float>(View().titleWidget->height()));
}

TEST_F(MainScreenRoad, AfterAConnectionLossTheTitleIsShownAgain) {
  StartPastTheTutorial();
  if (HasFatalFailure()) return;
  PassTheTitle();
  realtime::Network::Disconnect();
  ASSERT_TRUE(world().StepUntil([] { return ActiveScene() == "Loading"; }, 200, 0.05)) << "the watcher never acted";
  ASSERT_TRUE(ReachMainScreen());
  Step(2);
  EXPECT_TRUE(MainScreenViewController::canShowIntro());
  EXPECT_TRUE(Shown("Title"));
  EXPECT_TRUE(Shown("BlockPanel"));
  PassTheTitle();
}

// ---- the news ------------------------------------------------------------------------------------

struct NewsCase {
  const char* name;
  int savedDaysAgo;           // -1: never shown
  bool savedTextIsTheFirst;   // the text saved when it was last shown is the first description
  bool withVersion;           // the balance tables' news carries its version text
  bool shown;
  friend void PrintTo(const NewsCase& c, std::ostream* os) { *os << c.name; }
};

class News : public MainScreenRoad, public ::testing::WithParamInterface<NewsCase> {};

TEST_P(News, IsShownOncePerDayAndAgainWhenItsTextChanged) {
  const NewsCase& c = GetParam();
  testsupport::TempDir content;
  const std::string folder = content.path() + "/content";
  std::filesystem::copy(engine::ContentFolder(), folder, std::filesystem::copy_options::recursive);
  const auto news = backend::ReadJsonFile(folder + "/news.json");
  ASSERT_TRUE(news);
  if (!c.withVersion) {
    backend::Json changed = *news;
    changed["version"] = "";
    std::ofstream(folder + "/news.json", std::ios::binary) << changed.dump(2);
  }
  const std::string first = (*news)["descriptions"][0].get<std::string>();
  auto& local = LocalSaveData::LocalData();
  if (c.savedDaysAgo >= 0) local.SetNewsDate(savefile::DateTime::Today().AddDays(-c.savedDaysAgo));
  local.SetNewsDescription(c.savedTextIsTheFirst ? first : "Last season's news");

  Start(nullptr, [&](zunt::Options& o) { o.contentFolder = folder; });
  // The news popup comes with its own screen; a stand-in takes its place.
  engine::Resources::Register(std::string(Modals::kNewsPath), [](engine::GameObject& root) {
    root.AddComponent<ui::Panel>().depth = 100;
  });
  ASSERT_TRUE(ReachMainScreen());
  ConfirmTheFarewell();
  PassTheTitle();
  EXPECT_EQ(Shown(Modals::Instance()->_newsPopup.Get()), c.shown);
  if (c.shown) {
    EXPECT_EQ(local.NewsDate(), savefile::DateTime::Today()) << "shown today";
  }
}

INSTANTIATE_TEST_SUITE_P(Days, News,
                         ::testing::Values(NewsCase{"never shown", -1, false, true, true},
                                           NewsCase{"shown today", 0, true, true, false},
                                           NewsCase{"changed since it was shown today", 0, false, true, true},
                                           NewsCase{"shown yesterday", 1, true, true, true},
                                           NewsCase{"without a version", -1, false, false, false}),
                         testsupport::PrintedName());

// ---- the buildings --------------------------------------------------------------------------------

enum class Leads { Store, EventPopup, ExitQuestion, ThroughLoading, Directly, NextTutorialPart };

struct BuildingCase {
  const char* scene;   // the building's action
  const char* button;  // its button
  bool firstPlay;      // a new player, in the tutorial
  Leads leads;
  friend void PrintTo(const BuildingCase& c, std::ostream* os) {
    *os << c.scene << (c.firstPlay ? " in the tutorial" : " after the tutorial");
  }
};

class Building : public MainScreenRoad, public ::testing::WithParamInterface<BuildingCase> {};

TEST_P(Building, LeadsWhereItsActionSays) {
  const BuildingCase& c = GetParam();
  if (c.firstPlay) {
    StartInTheTutorial();
    if (HasFatalFailure()) return;
  } else {
    StartPastTheTutorial();
    if (HasFatalFailure()) return;
  }
  PassTheTitle();
  CloseTheNews();
  Step();
  if (c.leads == Leads::Store) {
    LocalSaveData::LocalData().SetCanShowPromoAlert(true);
    View().storeAlertIcon->SetActive(true);
  }
  printed_.clear();
  ASSERT_TRUE(Tap(c.button)) << c.button;
  Step(2);

  switch (c.leads) {
    case Leads::Store:
      // The store itself comes with its own screen; the badge goes as the player looks.
      EXPECT_FALSE(LocalSaveData::LocalData().CanShowPromoAlert());
      EXPECT_FALSE(Shown(View().storeAlertIcon.Get()));
      break;
    case Leads::EventPopup:
      EXPECT_TRUE(Shown(Modals::Instance()->_eventObj.Get()));
      break;
    case Leads::ExitQuestion: {
      auto* question = Modals::Instance()->_questionPopup.Get();
      ASSERT_TRUE(Shown(question));
      EXPECT_EQ(question->GetComponent<PopupModal>()->GetBodyText(), LocalizationManager::GetKeys(LangKeys::ConfirmExit));
      EXPECT_FALSE(world().quitRequested()) << "only the answer quits";
      break;
    }
    case Leads::ThroughLoading:
      ASSERT_TRUE(ReachScene(c.scene));
      EXPECT_TRUE(Printed("scene Loading"));
      break;
    case Leads::Directly:
      ASSERT_TRUE(ReachScene(c.scene));
      EXPECT_FALSE(Printed("scene Loading"));
      break;
    case Leads::NextTutorialPart:
      Step(60);
      EXPECT_EQ(ActiveScene(), SceneLoader::sceneMainScreen) << "the arena is not loaded by name";
      EXPECT_FALSE(Printed("scene Loading"));
      EXPECT_EQ(TutorialManager::Instance()->controller->CurrentTutorialPart(), 1);
      EXPECT_EQ(LocalSaveData::TutorialData().TutorialPart(), 1);
      break;
  }
}

constexpr BuildingCase kBuildingCases[] = {
    {"Shop", "ShopButton", false, Leads::Store},
    {"DeckScreen", "DeckScreenButton", false, Leads::Directly},
    {"Gameplay", "GameplayButton", false, Leads::ThroughLoading},
    {"Tavern", "TavernButton", false, Leads::Directly},
    {"Blacksmith", "BlacksmithButton", false, Leads::Directly},
    {"Caravan", "CaravanButton", false, Leads::Directly},
    {"Events", "EventButton", false, Leads::EventPopup},
    {"Exit", "ExitButton", false, Leads::ExitQuestion},
    {"Shop", "ShopButton", true, Leads::Store},
    {"DeckScreen", "DeckScreenButton", true, Leads::Directly},
    {"Gameplay", "GameplayButton", true, Leads::NextTutorialPart},
    {"Tavern", "TavernButton", true, Leads::Directly},
    {"Blacksmith", "BlacksmithButton", true, Leads::Directly},
    {"Caravan", "CaravanButton", true, Leads::Directly},
    {"Events", "EventButton", true, Leads::EventPopup},
    {"Exit", "ExitButton", true, Leads::ExitQuestion},
};

INSTANTIATE_TEST_SUITE_P(Buildings, Building, ::testing::ValuesIn(kBuildingCases), testsupport::PrintedName());

}  // namespace
}  // namespace shelltest
