// The quests popup on the caravan screen: its daily rows and series rows as the models fill them,
// the descriptions, the rewards, the daily tooltip and the quests badge.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "foundation/popups/popup_tooltip.h"
#include "platform/savefile/date_time.h"
#include "shell/quests/popup_achievements.h"
#include "tests/shell/quests_fixture.h"
#include "tests/support/param_names.h"

namespace shelltest {
namespace {

using savefile::DateTime;
using savefile::DateTimeKind;

// ---- targets and the collectable state ----------------------------------------------------------

struct TargetCase {
  const char* name;
  const char* type;
  float progress;
  // Matters to completeRewards, whose target is the number of rewards on the track.
  int trackLength;
  const char* shown;
  bool collectable;
};
// GoogleTest finds this overload through the argument's namespace and prints the case by its name
// instead of its raw bytes.
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class QuestTargets : public QuestsTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(QuestTargets, TheRowShowsWholeStepsOfItsTargetAndIsCollectableOnlyWhenReached) {
  const TargetCase& c = GetParam();
  // By position: parameter 0, then 10 gold, 1 diamond and 5 hero experience.
  SetGeneral({{c.type, c.progress, 0, 10, 1, 5}}, c.trackLength);
  PopupQuests& popup = OpenQuests();
  const auto rows = popup.DailyRows();
  // Fatal, because the lines below index the first row.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(Label(rows[0]->progressLabel), c.shown);
  EXPECT_EQ(rows[0]->CanCollect(), c.collectable);
  // The label, the pulse and CanCollect have to agree, so a row cannot invite a tap that it would
  // ignore.
  EXPECT_EQ(rows[0]->doneLabel->activeSelf(), c.collectable);
  EXPECT_EQ(rows[0]->tweenScale->enabled(), c.collectable) << "only a collectable row pulses";
}

// Steps are rounded down: 0.999 of 3 is 2.997 and shows 2/3, so an almost finished mission does
// not look done. A type missing from the table has target 0 and stays uncollectable even at full
// progress, which the 0/0 cases hold in place.
INSTANTIATE_TEST_SUITE_P(
    PopupQuests, QuestTargets,
    ::testing::Values(TargetCase{"almost three of three", "battle3", 0.999f, 8, "2/3", false},
                      TargetCase{"three of three", "battle3", 1.0f, 8, "3/3", true},
                      TargetCase{"five of five by faction", "battle5faction", 1.0f, 8, "5/5", true},
                      TargetCase{"three of five with a hero", "useHero5", 0.6f, 8, "3/5", false},
                      TargetCase{"the whole track", "completeRewards", 1.0f, 8, "8/8", true},
                      TargetCase{"a track of five", "completeRewards", 1.0f, 5, "5/5", true},
                      TargetCase{"an unknown type", "winTheLottery", 1.0f, 8, "0/0", false},
                      TargetCase{"nothing of nothing", "", 0.0f, 8, "0/0", false}),
    testsupport::PrintedName{});

// The completeRewards target is read from the general section at the time of the call: 8 with the
// first section, 3 once the second replaces it. The other types have fixed targets that do not
// depend on the track.
TEST_F(QuestsTest, TheTableOfTargetsFollowsTheTracksCurrentLength) {
  SetGeneral({}, 8);
  EXPECT_EQ(PopupAchievements::GetMaxProgress("completeRewards"), 8);
  SetGeneral({}, 3);
  EXPECT_EQ(PopupAchievements::GetMaxProgress("completeRewards"), 3);
  EXPECT_EQ(PopupQuests::GetMaxProgress("battle3faction"), 3);
  EXPECT_EQ(PopupQuests::GetMaxProgress("useHero5"), 5);
  EXPECT_EQ(PopupQuests::GetMaxProgress("Battle3"), 0) << "types are matched exactly";
}

// ---- descriptions -------------------------------------------------------------------------------

struct DescriptionCase {
  const char* name;
  const char* type;
  // Selects the hero or the faction named in the text, depending on the type.
  int parameter;
  const char* text;
};
void PrintTo(const DescriptionCase& c, std::ostream* os) { *os << c.name; }

class QuestDescriptions : public QuestsTest, public ::testing::WithParamInterface<DescriptionCase> {};

TEST_P(QuestDescriptions, NameTheMissionsHeroOrFaction) {
  const DescriptionCase& c = GetParam();
  // The reward fields are left at zero, since the description does not depend on them.
  SetGeneral({{c.type, 0.f, c.parameter}});
  PopupQuests& popup = OpenQuests();
  ASSERT_EQ(popup.DailyRows().size(), 1u);
  EXPECT_EQ(Label(popup.DailyRows()[0]->descriptionLabel), c.text);
}

// Factions run from 0 to 5. Values just outside, 6 and -1, give a text with no name and no
// trailing space, and neither one reads past the list. The battle3 case has a parameter of 4 that
// leaves its text unchanged.
INSTANTIATE_TEST_SUITE_P(
    QuestItem, QuestDescriptions,
    ::testing::Values(DescriptionCase{"a hero", "useHero3", 1, "Fight 3 battles with this hero in your team: Shieldbearer"},
                      DescriptionCase{"the king", "useHero5", 18, "Fight 5 battles with this hero in your team: King"},
                      DescriptionCase{"the first faction", "battle3faction", 0, "Fight 3 battles with a team of Sunguard"},
                      DescriptionCase{"the last faction", "battle5faction", 5, "Fight 5 battles with a team of Wanderers"},
                      DescriptionCase{"faction 6", "battle5faction", 6, "Fight 5 battles with a team of"},
                      DescriptionCase{"faction -1", "battle3faction", -1, "Fight 3 battles with a team of"},
                      DescriptionCase{"a parameter no text reads", "battle3", 4, "Fight 3 battles"}),
    testsupport::PrintedName{});

TEST_F(QuestsTest, ADescriptionFollowsTheLanguageWhenItsRowIsShownAgain) {
  SetGeneral({{"battle3faction", 0.f, 2}});
  PopupQuests& popup = OpenQuests();
  // The language changes while the row is on screen. Closing and reopening the popup is what makes
  // the row compose its text again, since the list itself is not rebuilt.
  ASSERT_TRUE(ui::Localization::SetLanguage("German"));
  popup.ClosePopup();
  Step();
  Tap(engine::GameObject::Find("QuestsButton"));
  Step();
  EXPECT_EQ(Label(popup.DailyRows()[0]->descriptionLabel), "Bestreite 3 Kämpfe mit einem Team von Smaragdhain");
}

// ---- rewards ------------------------------------------------------------------------------------

TEST_F(QuestsTest, RewardsBelowOneShowADashAndTheOthersCarryTheLevelBonus) {
  // Player level 3: a bonus of 10 %.
  SetBalance(0, 0, 10);
  // By position: gold 0, diamonds -2, hero experience 45. Zero and negative amounts both turn into
  // a dash, while 45 plus 10 % is 49.5 and is cut down to 49.
  SetGeneral({{"battle3", 1.f, 0, 0, -2, 45}});
  PopupQuests& popup = OpenQuests();
  QuestItem& row = *popup.DailyRows().at(0);
  EXPECT_EQ(Label(row.coinRewardLabel), "-");
  EXPECT_EQ(Label(row.diamondRewardLabel), "-");
  EXPECT_EQ(Label(row.expRewardLabel), "49");
  EXPECT_EQ(row.HeroExp(), 49);
}

// ---- series rows --------------------------------------------------------------------------------

TEST_F(QuestsTest, EachSeriesShowsItsFirstAchievementNotEarnedWithItsStars) {
  // 12 wins and 4 battles. The win rows count from the first number, which is why the label
  // further down reads 12/50.
  SetRanking(0, 12, 4);
  // win_1 is earned, so the series stands at win_2, and win_3 waits behind it without a row of its
  // own. Both battle achievements are earned, which leaves that series with nothing to show.
  SetAchievements({{"AchievementWin1", "win_1", true, 10, 100},
                   {"AchievementWin2", "win_2", false, 50, 400},
                   {"AchievementWin3", "win_3", false, 200, 900},
                   {"AchievementBattle1", "battle_1", true, 10},
                   {"AchievementBattle2", "battle_2", true, 100}});
  PopupQuests& popup = OpenQuests();
  const auto rows = popup.SeriesRows();
  ASSERT_EQ(rows.size(), 1u) << "a series whose achievements are all earned shows no row";
  QuestItem& win = *rows[0];
  EXPECT_EQ(win.QuestCode(), "win_2");
  EXPECT_FALSE(win.IsDaily());
  EXPECT_EQ(Label(win.descriptionLabel), "Win 50 battles");
  EXPECT_EQ(Label(win.progressLabel), "12/50");
  // 12 of 50 is not reached, yet the second star is full: the stars show the position in the
  // series, not whether the reward can be taken.
  EXPECT_FALSE(win.CanCollect());
  // Second of three: two full stars, the third shown as it is, the rest of the row's stars hidden.
  ASSERT_EQ(win.stars.size(), 5u);
  EXPECT_EQ(win.stars[0]->spriteName, "star_full");
  EXPECT_EQ(win.stars[1]->spriteName, "star_full");
  EXPECT_EQ(win.stars[2]->spriteName, "star_empty");
  EXPECT_TRUE(win.stars[2]->gameObject().activeSelf());
  EXPECT_FALSE(win.stars[3]->gameObject().activeSelf());
  EXPECT_EQ(win.pamphletSprite->spriteName, "quest_pamphlet_series");
}

TEST_F(QuestsTest, ACollectedSeriesRowMovesOnToTheNextAchievementAndGoesAfterTheLast) {
  // 60 wins reach both targets, 10 and 50, so the row is collectable again as soon as it moves on
  // to win_2.
  SetRanking(0, 60, 0);
  SetAchievements({{"AchievementWin1", "win_1", false, 10}, {"AchievementWin2", "win_2", false, 50}});
  PopupQuests& popup = OpenQuests();
  // Fatal, because the row is dereferenced next.
  ASSERT_EQ(popup.SeriesRows().size(), 1u);
  QuestItem& row = *popup.SeriesRows()[0];
  ASSERT_EQ(row.QuestCode(), "win_1");
  // The list the popup holds still says win_1 is not earned: the collect itself moves it on.
  popup.QuestCollected(row);
  ASSERT_EQ(popup.SeriesRows().size(), 1u);
  // Compared by address: the popup refills the existing row and does not make a new one, so
  // references held to it stay usable.
  EXPECT_EQ(popup.SeriesRows()[0], &row) << "the same row comes back";
  EXPECT_EQ(row.QuestCode(), "win_2");
  EXPECT_TRUE(row.CanCollect());
  // The row now stands second in its series, so the second star has to be full as well.
  EXPECT_EQ(row.stars[1]->spriteName, "star_full");
  popup.QuestCollected(row);
  EXPECT_TRUE(popup.SeriesRows().empty()) << "after the series' last achievement its row disappears";
}

TEST_F(QuestsTest, ACollectedDailyRowLeavesAndTheRowsBelowMoveUp) {
  // Three rows, with the middle one collected later, so that there is a row both above and below
  // the gap.
  SetGeneral({{"battle3", 1.f}, {"battle5", 0.f}, {"useHero3", 0.f, 1}});
  PopupQuests& popup = OpenQuests();
  auto rows = popup.DailyRows();
  ASSERT_EQ(rows.size(), 3u);
  // Taken before the collect, because it is the place the third row must end up in.
  const float secondY = rows[1]->transform().localPosition.y;
  QuestItem* third = rows[2];
  popup.QuestCollected(*rows[1]);
  // Gives the layout time to settle before positions are read.
  Step(10);
  // The earlier list was taken before the collect and still includes the removed row, so it is
  // fetched again.
  rows = popup.DailyRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1], third);
  EXPECT_EQ(third->transform().localPosition.y, secondY);
}

TEST_F(QuestsTest, DailyRowsHideEveryStarAndSkipEarnedMissions) {
  // The final true marks battle5 as earned. It is as complete as battle3 but must be left out, so
  // two rows remain from three missions, in the order of the model.
  SetGeneral({{"battle3", 1.f}, {"battle5", 1.f, 0, 0, 0, 0, true}, {"useHero3", 0.f, 2}});
  PopupQuests& popup = OpenQuests();
  const auto rows = popup.DailyRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->QuestCode(), "battle3");
  EXPECT_EQ(rows[1]->QuestCode(), "useHero3");
  // Stars show the place in a series, and a daily mission has none.
  for (const auto& star : rows[0]->stars) EXPECT_FALSE(star->gameObject().activeSelf());
  EXPECT_EQ(rows[0]->pamphletSprite->spriteName, "quest_pamphlet_daily");
}

TEST_F(QuestsTest, WhileTheTutorialRunsTheFirstDailyRowIsTheFixedMission) {
  // With no hero experience there is no level bonus, so the fixed mission's 25, 5 and 40 can be
  // compared exactly.
  SetBalance(0, 0, 0);
  SetGeneral({{"useHero5", 0.2f, 3, 1, 1, 1}, {"battle5", 0.f}});
  // Set before the popup opens, because the replacement happens while the lists are being built.
  Modals::SetHasInitTutorial(true);
  PopupQuests& popup = OpenQuests();
  const auto rows = popup.DailyRows();
  // The first mission is exchanged, not added: two missions went in and two rows come out, with
  // battle5 still in second place.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->QuestCode(), "battle3");
  EXPECT_TRUE(rows[0]->CanCollect());
  EXPECT_EQ(rows[0]->Gold(), 25);
  EXPECT_EQ(rows[0]->Diamond(), 5);
  EXPECT_EQ(rows[0]->HeroExp(), 40);
  EXPECT_EQ(LocalGameData::GeneralData().Missions()[0].Type, "battle3") << "the model keeps the replacement";
}

// ---- the daily tooltip --------------------------------------------------------------------------

struct TooltipCase {
  const char* name;
  int hour, minute, second;
  // The time left until midnight, as hours and minutes.
  const char* clock;
};
void PrintTo(const TooltipCase& c, std::ostream* os) { *os << c.name; }

class DailyTooltip : public QuestsTest, public ::testing::WithParamInterface<TooltipCase> {};

TEST_P(DailyTooltip, CountsDownToMidnightUtcInWholeHoursAndMinutes) {
  const TooltipCase& c = GetParam();
  // The clock is frozen before the tooltip opens, so that the countdown does not depend on when
  // the test runs or how long it takes.
  savefile::WallClock::Freeze(DateTime(2027, 3, 9, c.hour, c.minute, c.second, DateTimeKind::Utc));
  SetGeneral({{"battle3", 0.f}});
  PopupQuests& popup = OpenQuests();
  Tap(engine::GameObject::Find("DailyInfoButton"));
  Step();
  PopupTooltip* tooltip = Modals::Instance()->GetPopupTooltip();
  ASSERT_NE(tooltip, nullptr);
  // The countdown follows the localized text on a new line, wrapped in the label's colour markup,
  // so the whole string is compared.
  EXPECT_EQ(tooltip->DescriptionText(),
            ui::Localization::Get("TooltipDailyMission") + "\n[FFC000FF]" + c.clock + "[-]");
  (void)popup;
}

// The seconds are dropped: at 00:00:30 there are 23:59:30 left, shown as 23:59. Exactly at
// midnight a full day remains and the clock reads 00:00, not 24:00. At 14:25 the remainder is 9
// hours 35 minutes.
INSTANTIATE_TEST_SUITE_P(PopupQuests, DailyTooltip,
                         ::testing::Values(TooltipCase{"at midnight", 0, 0, 0, "00:00"},
                                           TooltipCase{"a minute past midnight", 0, 1, 0, "23:59"},
                                           TooltipCase{"half a minute past midnight", 0, 0, 30, "23:59"},
                                           TooltipCase{"a minute to midnight", 23, 59, 0, "00:01"},
                                           TooltipCase{"the afternoon", 14, 25, 0, "09:35"}),
                         testsupport::PrintedName{});

TEST_F(QuestsTest, AShownDailyTooltipGetsAFreshCountdownEveryTwentySeconds) {
  savefile::WallClock::Freeze(DateTime(2027, 3, 9, 10, 0, 0, DateTimeKind::Utc));
  SetGeneral({{"battle3", 0.f}});
  OpenQuests();
  Tap(engine::GameObject::Find("DailyInfoButton"));
  Step();
  PopupTooltip* tooltip = Modals::Instance()->GetPopupTooltip();
  ASSERT_NE(tooltip, nullptr);
  // Frozen at 10:00, the day has 14 hours left; this pins the starting text before the clock
  // moves.
  ASSERT_NE(tooltip->DescriptionText().find("14:00"), std::string::npos);
  // Wall time and stepped time are separate here. Moving the clock changes no text by itself; the
  // steps below bring the refresh, which then reads 14:00 less three minutes.
  savefile::WallClock::Advance(std::chrono::minutes(3));
  // Twenty seconds at 60 steps a second, plus five steps so that the refresh has surely run.
  Step(20 * 60 + 5);
  EXPECT_NE(tooltip->DescriptionText().find("13:57"), std::string::npos) << tooltip->DescriptionText();
}

// ---- the quests badge ---------------------------------------------------------------------------

struct BadgeCase {
  const char* name;
  std::vector<AchievementRecord> achievements;
  std::vector<MissionRecord> missions;
  // The number expected on the badge, which can be higher than the number of rows the popup would
  // show.
  int count;
};
void PrintTo(const BadgeCase& c, std::ostream* os) { *os << c.name; }

class QuestsBadge : public QuestsTest, public ::testing::WithParamInterface<BadgeCase> {};

// Ten wins and three battles played; the badge reads the same rule as the rows.
TEST_P(QuestsBadge, CountsWhatCanBeCollected) {
  const BadgeCase& c = GetParam();
  SetRanking(0, 10, 3);
  SetAchievements(c.achievements);
  // Both models are filled before the screen opens, because the badge is checked right after
  // opening, with no later change to the models.
  SetGeneral(c.missions);
  OpenMetaScreen(SceneLoader::sceneCaravan);
  EXPECT_EQ(QuestsAlert::CollectableCount(), c.count);
  QuestsAlert* alert = Alert();
  ASSERT_NE(alert, nullptr);
  // Zero hides the icon, but the label behind it is still written as "0".
  EXPECT_EQ(alert->questsAlertIcon->activeSelf(), c.count > 0);
  EXPECT_EQ(Label(alert->questsLabel), std::to_string(c.count));
}

// The badge counts achievements, not rows: with three battles played, battle_1 (target 2) and
// battle_2 (target 3) give 2, although one series would show a single row. A target of zero does
// not count even when the progress exceeds it, as in ten wins against 0, and this matches the rows
// that show 0/0.
INSTANTIATE_TEST_SUITE_P(
    QuestsAlert, QuestsBadge,
    ::testing::Values(
        BadgeCase{"nothing reached", {{"Winner II", "win_2", false, 50}}, {{"battle3", 0.5f}}, 0},
        BadgeCase{"a reached achievement", {{"Winner I", "win_1", false, 10}}, {}, 1},
        BadgeCase{"an earned one", {{"Winner I", "win_1", true, 10}}, {{"battle3", 1.f, 0, 0, 0, 0, true}}, 0},
        BadgeCase{"two of one series", {{"Fighter I", "battle_1", false, 2}, {"Fighter II", "battle_2", false, 3}}, {}, 2},
        BadgeCase{"a done mission", {{"Winner II", "win_2", false, 50}}, {{"battle3", 1.f}, {"battle5", 0.9f}}, 1},
        BadgeCase{"zero of zero", {{"Smith I", "forge_1", false, 0}}, {{"", 0.f}}, 0},
        BadgeCase{"ten of zero", {{"Winner I", "win_1", false, 0}}, {{"winTheLottery", 1.f}}, 0}),
    testsupport::PrintedName{});

TEST_F(QuestsTest, BeforeTheAchievementListTheBadgeIsLeftAsItIs) {
  // The mission is done and would count, so a badge that stays blank shows that the missing
  // achievement list is what holds it back.
  SetGeneral({{"battle3", 1.f}});
  OpenMetaScreen(SceneLoader::sceneCaravan);
  QuestsAlert* alert = Alert();
  ASSERT_NE(alert, nullptr);
  EXPECT_FALSE(alert->questsAlertIcon->activeSelf());
  // Empty text, not "0": the label has not been written at all, unlike a count that came to
  // nothing.
  EXPECT_EQ(Label(alert->questsLabel), "");
}

// ---- the popup itself ---------------------------------------------------------------------------

TEST_F(QuestsTest, TheHeroExperienceCounterFollowsTheBalanceWhileShown) {
  SetBalance(0, 0, 0);
  SetGeneral({});
  PopupQuests& popup = OpenQuests();
  EXPECT_EQ(Label(popup._heroExpLabel), "0");
  const auto doc = backend::Document::Parse(R"({"balance":{"gold":1,"diamond":2,"heroExp":345}})");
  // The section goes straight into the model and no step follows, so the label must change during
  // this call, through the model's notification and not at a later frame.
  ASSERT_TRUE(doc && LocalGameData::CurrencyData().FromBackendData("balance", *doc));
  EXPECT_EQ(Label(popup._heroExpLabel), "345");
}

TEST_F(QuestsTest, EscapeClosesThePopupUnlessTheTutorialRuns) {
  SetGeneral({});
  PopupQuests& popup = OpenQuests();
  // Raised after the popup is open, so this concerns the key alone: the same open popup first
  // ignores Escape and then, with the flag lowered, closes on it.
  Modals::SetHasInitTutorial(true);
  PressEscape();
  EXPECT_TRUE(popup.gameObject().activeInHierarchy());
  Modals::SetHasInitTutorial(false);
  PressEscape();
  EXPECT_FALSE(popup.gameObject().activeInHierarchy());
  EXPECT_FALSE(RoutedToMainScreen()) << "the popup took the key, not the screen";
}

TEST_F(QuestsTest, TheListsAreBuiltOnceAndAnnouncedToTheirSubscribers) {
  SetGeneral({{"battle3", 1.f}});
  OpenMetaScreen(SceneLoader::sceneCaravan);
  PopupQuests* popup = Popup();
  ASSERT_NE(popup, nullptr);
  int raised = 0;
  // Subscribed before the tap, since the event is raised while the lists are being built and a
  // later subscriber would miss it.
  popup->OnFinishedPopulating.Add([&] { ++raised; });
  Tap(engine::GameObject::Find("QuestsButton"));
  ASSERT_TRUE(world().StepUntil([&] { return popup->HasPopulated(); }, 20));
  EXPECT_EQ(raised, 1);
  popup->ClosePopup();
  Step();
  Tap(engine::GameObject::Find("QuestsButton"));
  // Enough steps for a second build to show itself, either as another event or as a doubled row.
  Step(3);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(popup->DailyRows().size(), 1u) << "reopening does not build the list again";
}

// ---- the achievements popup ---------------------------------------------------------------------

class AchievementsPopup : public QuestsTest {
 protected:
  // A popup of three rows in a grid, under the caravan's root.
  PopupAchievements& Build() {
    // The popup is put together by hand under the loaded caravan screen, with its grid and row
    // template assigned directly, so hiding can be tested without a backend or an achievement
    // list.
    OpenMetaScreen(SceneLoader::sceneCaravan);
    auto& go = ui::Tools::AddChild(*Exposed("Root"), "PopupAchievements");
    auto& popup = go.AddComponent<PopupAchievements>();
    auto& grid = ui::Tools::AddChild(go, "Grid").AddComponent<ui::Grid>();
    grid.arrangement = ui::Grid::Arrangement::Vertical;
    grid.cellHeight = 100;
    popup._grid = grid;
    popup._questTemplate = engine::AssetRef<engine::GameObject>(engine::Resources::Load(shell::kQuestItemTemplate));
    for (int i = 0; i < 3; ++i) {
      auto& row = ui::Tools::AddChild(grid.gameObject(), *popup._questTemplate.Get());
      row.SetName("Row" + std::to_string(i));
      rows_.push_back(row.GetComponent<QuestItem>());
    }
    // Lays the rows out at once, because the test reads their positions before it takes a step.
    grid.Reposition();
    return popup;
  }
  // In grid order from top to bottom. The pointers stay in use after a row is hidden, which works
  // because hiding deactivates the row and takes it out of the grid without destroying it at once.
  std::vector<QuestItem*> rows_;
};

TEST_F(AchievementsPopup, HidingAnotherRowLaysOutTheRestAndHidingTheLastHidesThePopup) {
  PopupAchievements& popup = Build();
  // The slot the third row should move into once the first is hidden and the second has taken the
  // top place.
  const float secondY = rows_[1]->transform().localPosition.y;
  popup.HideQuest(*rows_[0]);
  EXPECT_FALSE(rows_[0]->gameObject().activeSelf());
  // The hidden row must leave the grid and not merely be inactive, because the popup closes when
  // no rows remain in it: the count goes from 3 to 2 here and reaches 0 at the end.
  EXPECT_EQ(popup._grid->transform().childCount(), 2);
  EXPECT_TRUE(popup.gameObject().activeSelf());
  EXPECT_EQ(rows_[2]->transform().localPosition.y, secondY) << "the rows below moved up";
  popup.HideQuest(*rows_[1]);
  // One row is left at this point, so the popup must still be open; hiding that last one closes
  // it.
  EXPECT_TRUE(popup.gameObject().activeSelf());
  popup.HideQuest(*rows_[2]);
  EXPECT_EQ(popup._grid->transform().childCount(), 0);
  EXPECT_FALSE(popup.gameObject().activeSelf());
}

}  // namespace
}  // namespace shelltest
