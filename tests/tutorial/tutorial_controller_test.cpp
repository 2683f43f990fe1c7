// The tutorial's dispatcher on the game's road: which script each part index runs, what every
// step change reports, and what is saved as the player's progress.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/savefile/save_file.h"
#include "startup/scene_loader.h"
#include "tests/tutorial/tutorial_fixture.h"

namespace tutorial_test {
namespace {

std::optional<std::int32_t> StoredPart() {
  return savefile::SaveFile::Load<std::int32_t>(
      {engine::Application::persistentDataPath() + "/" + std::string(TutorialData::fileName), "tutorialPart"});
}

// ---- the dispatch by part index ----------------------------------------------------------------

struct DispatchCase {
  std::string name;
  int savedPart;
  int partChanges;  // ChangeTutorialPart calls after Init, as the parts' ends would make them
  std::optional<int> runs;  // the part index whose script the last change runs
  std::string reported;
  friend void PrintTo(const DispatchCase& c, std::ostream* os) { *os << c.name; }
};

class TutorialDispatch : public TutorialTest, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(TutorialDispatch, RunsThePartsScriptAndReportsTheStep) {
  const DispatchCase& c = GetParam();
  StartOnTheMainScreen();
  RecordTheScripts();
  if (c.partChanges == 0) {
    MarkEvents();
    InitAt(c.savedPart);
  } else {
    InitAt(c.savedPart);
    for (int i = 1; i < c.partChanges; ++i) Controller().ChangeTutorialPart();
    ran_.clear();
    MarkEvents();
    Controller().ChangeTutorialPart();
  }
  const std::vector<Run> expected = c.runs ? std::vector<Run>{{*c.runs, 0}} : std::vector<Run>{};
  EXPECT_EQ(ran_, expected);
  EXPECT_EQ(NewEvents(), std::vector<std::string>{c.reported}) << "one event for the one step change";
  EXPECT_TRUE(Modals::HasInitTutorial());
}

INSTANTIATE_TEST_SUITE_P(
    Parts, TutorialDispatch,
    ::testing::Values(DispatchCase{"TheFirstPart", 0, 0, 0, "TUTORIAL_PART_1_STEP_1"},
                      DispatchCase{"ABattlePart", 4, 0, 4, "TUTORIAL_PART_5_STEP_1"},
                      DispatchCase{"AMetaPartReachedByTheEndOfTheOneBefore", 6, 1, 7, "TUTORIAL_PART_8_STEP_1"},
                      DispatchCase{"TheLastPart", 10, 0, 10, "TUTORIAL_PART_11_STEP_1"},
                      DispatchCase{"PastTheLastPart", 10, 1, std::nullopt, "TUTORIAL_PART_12_STEP_1"},
                      DispatchCase{"BelowTheFirstPart", -3, 0, std::nullopt, "TUTORIAL_PART_-2_STEP_1"}),
    [](const auto& info) { return info.param.name; });

using UnscriptedPart = TutorialTest;

// Until the parts' scripts are written, reaching one goes on to the last part: the player is
// brought to the main screen and told the tutorial is over, rather than left in a part that
// waits for ever.
TEST_F(UnscriptedPart, GoesOnToTheLastPartOnTheMainScreen) {
  StartOnTheMainScreen();
  ASSERT_FALSE(TutorialScripts::Get().parts[3]) << "part 4 has no script yet";
  MarkEvents();
  InitAt(3);
  EXPECT_EQ(NewEvents(), (std::vector<std::string>{"TUTORIAL_PART_4_STEP_1", "TUTORIAL_PART_11_STEP_1"}));
  EXPECT_EQ(Controller().CurrentTutorialPart(), TutorialController::kLastPart);
  EXPECT_EQ(Controller().TotalSteps(), 3);
  EXPECT_EQ(StoredPart(), TutorialController::kLastPart) << "a restart resumes at the end";

  // Back on the main screen (through the Loading scene), whose start is the farewell's step.
  ASSERT_TRUE(ReachScene("Loading"));
  ASSERT_TRUE(ReachScene("MainScreen"));
  ASSERT_TRUE(world().StepUntil([] { return Modals::Instance()->_tutorialPopup.Get() &&
                                            Modals::Instance()->_tutorialPopup->activeInHierarchy(); },
                                100));
  EXPECT_EQ(Controller().TutorialSteps(), 1);
  EXPECT_EQ(NewEvents().back(), "TUTORIAL_PART_11_STEP_2");
}

// ---- what each step change reports -------------------------------------------------------------

struct ReportCase {
  std::string name;
  int part;
  int totalSteps;  // as the part's script leaves it
  int step;
  std::string reported;
  friend void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }
};

class TutorialReport : public TutorialTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(TutorialReport, NamesThePartAndStepCountedFromOne) {
  const ReportCase& c = GetParam();
  StartOnTheMainScreen();
  RecordTheScripts();
  TutorialScripts::Get().parts[static_cast<std::size_t>(c.part)] = [total = c.totalSteps](TutorialController& t) {
    t.SetTotalSteps(total);
  };
  MarkEvents();
  InitAt(c.part);
  if (c.step > 0) {
    MarkEvents();
    Controller().SetTutorialSteps(c.step);
  }
  EXPECT_EQ(NewEvents(), std::vector<std::string>{c.reported});
}

INSTANTIATE_TEST_SUITE_P(
    Steps, TutorialReport,
    ::testing::Values(ReportCase{"FirstStepOfTheFirstPart", 0, 0, 0, "TUTORIAL_PART_1_STEP_1"},
                      ReportCase{"ALaterStepOfAMetaPart", 5, 0, 6, "TUTORIAL_PART_6_STEP_7"},
                      ReportCase{"FirstStepOfTheLastPart", 10, 3, 0, "TUTORIAL_PART_11_STEP_1"},
                      ReportCase{"SecondStepOfTheLastPart", 10, 3, 1, "TUTORIAL_PART_11_STEP_2"},
                      ReportCase{"TheLastStepOfTheLastPart", 10, 3, 2, "TUTORIAL_FINISHED"},
                      // The total is the last part's: another part's third step is only a step.
                      ReportCase{"ThirdStepOfAPartWithoutATotal", 1, 0, 2, "TUTORIAL_PART_2_STEP_3"}),
    [](const auto& info) { return info.param.name; });

using TutorialSteps = TutorialTest;

// A script that steps on while it runs re-enters the dispatcher: the inner change reports first,
// then the outer one reports what the script left, so both name the step it reached.
TEST_F(TutorialSteps, AStepTakenInsideAScriptReportsBeforeTheStepThatRanIt) {
  StartOnTheMainScreen();
  RecordTheScripts();
  TutorialScripts::Get().parts[2] = [this](TutorialController& c) {
    ran_.push_back({2, c.TutorialSteps()});
    if (c.TutorialSteps() == 0) c.Step();
  };
  MarkEvents();
  InitAt(2);
  EXPECT_EQ(ran_, (std::vector<Run>{{2, 0}, {2, 1}}));
  EXPECT_EQ(NewEvents(), (std::vector<std::string>{"TUTORIAL_PART_3_STEP_2", "TUTORIAL_PART_3_STEP_2"}));
  EXPECT_EQ(Controller().TutorialSteps(), 1);
}

// ---- the saved progress ------------------------------------------------------------------------

struct ProgressCase {
  std::string name;
  int savedPart;
  int savedAfterTheChange;
  friend void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.name; }
};

class TutorialProgress : public TutorialTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(TutorialProgress, TheNextPartIsSavedUpToTheLast) {
  const ProgressCase& c = GetParam();
  StartOnTheMainScreen();
  RecordTheScripts();
  InitAt(c.savedPart);
  Controller().ChangeTutorialPart();
  EXPECT_EQ(Controller().CurrentTutorialPart(), c.savedPart + 1);
  EXPECT_EQ(Controller().TutorialSteps(), 0);
  EXPECT_EQ(StoredPart(), c.savedAfterTheChange);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TutorialProgress,
    ::testing::Values(ProgressCase{"FromTheFirstPart", 0, 1}, ProgressCase{"FromABattlePart", 4, 5},
                      ProgressCase{"ToTheLastPart", 9, 10},
                      // An arena tap on the closing screen while the closing event has not come
                      // back: the next start closes the tutorial again.
                      ProgressCase{"PastTheLastPartTheLastStaysSaved", 10, 10}),
    [](const auto& info) { return info.param.name; });

TEST_F(TutorialProgress, AMissingValueStartsTheFirstPartAndIsStoredAsIt) {
  StartOnTheMainScreen();
  RecordTheScripts();
  std::filesystem::remove(engine::Application::persistentDataPath() + "/" + std::string(TutorialData::fileName));
  ASSERT_EQ(StoredPart(), std::nullopt);
  Controller().Init();
  EXPECT_EQ(Controller().CurrentTutorialPart(), 0);
  EXPECT_EQ(ran_, (std::vector<Run>{{0, 0}}));
  EXPECT_EQ(StoredPart(), 0);
}

// Earlier builds saved the part after the last one; such a player is told the end again.
TEST_F(TutorialProgress, ASavedPartPastTheLastStartsTheLast) {
  StartOnTheMainScreen();
  RecordTheScripts();
  InitAt(11);
  EXPECT_EQ(Controller().CurrentTutorialPart(), TutorialController::kLastPart);
  EXPECT_EQ(ran_, (std::vector<Run>{{10, 0}}));
}

}  // namespace
}  // namespace tutorial_test
