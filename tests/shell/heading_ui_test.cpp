// The heading bar on the meta screens: its counters, level and bar by experience, its buttons, the
// first play of the tutorial and the Escape key with and without a popup up.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "foundation/local_save/local_save_data.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/param_names.h"

namespace shelltest {
namespace {

// ---- level and fill by experience --------------------------------------------------------------

struct FillCase {
  const char* name;
  // The total collected, not the part within the current level.
  int playerExp;
  const char* level;
  float fill;
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class HeadingFill : public ShellTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(HeadingFill, TheLevelAndTheBarFollowThePlayerExperience) {
  const FillCase& c = GetParam();
  // Gold, diamonds and experience, set before the screen opens so that the first drawing already
  // has them.
  SetBalance(120, 7, c.playerExp);
  HeadingUI& heading = OpenMetaScreen();
  EXPECT_EQ(Text(heading.levelLabel), c.level);
  EXPECT_FLOAT_EQ(heading.levelBarSprite->fillAmount(), c.fill);
  EXPECT_EQ(Text(heading.gold), "120");
  EXPECT_EQ(Text(heading.diamond), "7");
}

// A level takes 5 experience and the count starts at 1: 12 is two full levels and 2 of 5, so level
// 3 at 0.4. At 145 the last level, 30, begins empty; from 150 on the bar stays full and the level
// stays at 30.
INSTANTIATE_TEST_SUITE_P(HeadingUI, HeadingFill,
                         ::testing::Values(FillCase{"no experience", 0, "1", 0.f},
                                           FillCase{"experience 3", 3, "1", 0.6f},
                                           FillCase{"experience 12", 12, "3", 0.4f},
                                           FillCase{"experience 145", 145, "30", 0.f},
                                           FillCase{"experience 150", 150, "30", 1.f},
                                           FillCase{"experience 400", 400, "30", 1.f}),
                         testsupport::PrintedName{});

TEST_F(ShellTest, TheBarRedrawsOnEveryCurrencyChangeWhileShownAndLetsGoWhenHidden) {
  SetBalance(100, 5, 0);
  HeadingUI& heading = OpenMetaScreen();
  // No frame is stepped before the checks, so the redraw has to come from the change itself.
  // Experience 7 is one full level and 2 of 5, so level 2 at 0.4.
  SetBalance(250, 9, 7);
  EXPECT_EQ(Text(heading.gold), "250");
  EXPECT_EQ(Text(heading.diamond), "9");
  EXPECT_EQ(Text(heading.levelLabel), "2");
  EXPECT_FLOAT_EQ(heading.levelBarSprite->fillAmount(), 0.4f);

  heading.gameObject().SetActive(false);
  // Changed while the bar is hidden: the old 250 shows that it no longer listens, and the 999
  // after it is shown again that it catches up by itself.
  SetBalance(999, 99, 0);
  EXPECT_EQ(Text(heading.gold), "250");
  heading.gameObject().SetActive(true);
  EXPECT_EQ(Text(heading.gold), "999") << "showing the bar again reads the balances anew";
}

TEST_F(ShellTest, TheMetaScreensEachCarryOneBar) {
  for (const char* meta : startup::kMetaScreens) {
    engine::SceneManager::LoadScene(meta);
    Step();
    // Exactly one also rules out a bar carried over from the screen loaded before.
    EXPECT_EQ(engine::Object::FindObjectsOfType<HeadingUI>().size(), 1u) << meta;
  }
}

// ---- the first play of the tutorial ------------------------------------------------------------

TEST_F(ShellTest, DuringTheFirstPlayTheBarShowsZeroesAndAFullBarWithItsButtonsOff) {
  auto doc = backend::Document::Parse(R"({"general":{"firstPlay":true,"rewardsWin":0,"rewardsLastRefresh":"2024-03-09T10:00:00Z","rewards":[]}})");
  ASSERT_TRUE(doc && LocalGameData::GeneralData().FromBackendData("general", *doc));
  // The balances are deliberately not zero, so the zeroes on the bar can only come from the first
  // play.
  SetBalance(500, 20, 12);
  // Set before the screen opens, because the bar picks its display and its buttons as it comes up.
  Modals::SetHasInitTutorial(true);
  HeadingUI& heading = OpenMetaScreen();
  EXPECT_EQ(Text(heading.gold), "0");
  EXPECT_EQ(Text(heading.diamond), "0");
  EXPECT_EQ(Text(heading.levelLabel), "0");
  EXPECT_FLOAT_EQ(heading.levelBarSprite->fillAmount(), 1.f);
  EXPECT_FALSE(heading.btnBack->isEnabled());
  EXPECT_FALSE(heading.btnStore->isEnabled());
  EXPECT_FALSE(heading.btnProfile->isEnabled());
  // The level button is the one of the four that stays on.
  EXPECT_TRUE(heading.btnKingdomLevel->isEnabled());

  // The tutorial writes its own amounts, then gives the buttons back.
  heading.RefreshMoneyDisplay(30, 2, 0, 1, 0);
  EXPECT_EQ(Text(heading.gold), "30");
  // Gives back the back and store buttons only.
  heading.ActivateButtons(true);
  EXPECT_TRUE(heading.btnBack->isEnabled());
  EXPECT_TRUE(heading.btnStore->isEnabled());
  EXPECT_FALSE(heading.btnProfile->isEnabled()) << "the profile button is not the tutorial's to give back";
}

// ---- buttons -----------------------------------------------------------------------------------

TEST_F(ShellTest, TheButtonsOpenTheLevelAndProfilePopupsAndGoBack) {
  HeadingUI& heading = OpenMetaScreen();
  Tap(&heading.btnKingdomLevel->gameObject());
  EXPECT_TRUE(Shown(Modals::Instance()->_kingdomLevelObj.Get()));
  // Closed before the next tap, so that the profile opens with no other popup up.
  Modals::ClosePopup(Modals::Instance()->_kingdomLevelObj.Get());

  Tap(&heading.btnProfile->gameObject());
  EXPECT_TRUE(Shown(Modals::Instance()->_profileObj.Get()));
  EXPECT_EQ(Reports().back(), "OPENED_PROFILE");
  Modals::ClosePopup(Modals::Instance()->_profileObj.Get());

  Tap(&heading.btnBack->gameObject());
  // Leaving the screen takes effect over the next frames, not within the tap.
  Step(2);
  EXPECT_TRUE(RoutedToMainScreen()) << ActiveScene();
}

TEST_F(ShellTest, OpeningTheStoreFromTheBarClearsTheBadgeAndItsSavedFlag) {
  LocalSaveData::LocalData().SetCanShowPromoAlert(true);
  HeadingUI& heading = OpenMetaScreen();
  // Switched on by hand, so the check does not depend on when the bar itself decides to show the
  // badge.
  heading.storeAlertIcon->SetActive(true);
  Tap(&heading.btnStore->gameObject());
  EXPECT_FALSE(LocalSaveData::LocalData().CanShowPromoAlert());
  EXPECT_FALSE(Shown(heading.storeAlertIcon.Get()));
}

// ---- Escape ------------------------------------------------------------------------------------

enum class Outcome { GoesBack, RunsTheScreensAction, Stays };

// Each case brings the open screen into some state, and one Escape must then have exactly the
// named outcome.
struct EscapeCase {
  const char* name;
  // Done on the open screen before the key; may set the screen's own back action.
  std::function<void(ShellTest&, HeadingUI&, int& screenActions)> before;
  // Decides both later checks: whether the main screen is reached and whether the counter stands
  // at 1 or 0.
  Outcome outcome;
};
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class HeadingEscape : public ShellTest, public ::testing::WithParamInterface<EscapeCase> {
 public:
  // Closes a popup with its own button and not through Modals::ClosePopup. Popups that close
  // themselves must also clear the state that holds Escape back, or the key would do nothing
  // afterwards.
  static void TapClose(engine::GameObject* popup, const char* button) {
    ASSERT_TRUE(Shown(popup));
    Tap(Part(*popup, button));
    ASSERT_FALSE(Shown(popup));
  }
};

TEST_P(HeadingEscape, EscapeRunsTheBackActionOnlyWithNoPopupUpAndNoTutorial) {
  const EscapeCase& c = GetParam();
  HeadingUI& heading = OpenMetaScreen();
  int screenActions = 0;
  // Runs after the screen is open, since a case may replace the bar's callback or open a popup on
  // it. The counter outlives the key press, so a callback may hold a reference to it.
  c.before(*this, heading, screenActions);
  PressEscape();
  EXPECT_EQ(RoutedToMainScreen(), c.outcome == Outcome::GoesBack) << ActiveScene();
  EXPECT_EQ(screenActions, c.outcome == Outcome::RunsTheScreensAction ? 1 : 0);
  // With no scene named, OpenMetaScreen brings up the blacksmith, so that is where a held or
  // replaced Escape must leave the player.
  if (c.outcome != Outcome::GoesBack) EXPECT_EQ(ActiveScene(), SceneLoader::sceneBlacksmith);
}

INSTANTIATE_TEST_SUITE_P(
    HeadingUI, HeadingEscape,
    ::testing::Values(
        EscapeCase{"no popup goes back", [](ShellTest&, HeadingUI&, int&) {}, Outcome::GoesBack},
        EscapeCase{"a screen action runs instead",
                   [](ShellTest&, HeadingUI& h, int& actions) {
                     // Takes the place of going back instead of adding to it: the counter rises
                     // and the scene stays.
                     h.btnBackCallback = ui::EventDelegate([&actions] { ++actions; });
                   },
                   Outcome::RunsTheScreensAction},
        EscapeCase{"an open level popup holds it", [](ShellTest&, HeadingUI&, int&) { Modals::ShowKingdomLevelPopup(); },
                   Outcome::Stays},
        EscapeCase{"after the level popup closed itself",
                   [](ShellTest&, HeadingUI&, int&) {
                     HeadingEscape::TapClose(Modals::ShowKingdomLevelPopup(), "CloseButton");
                   },
                   Outcome::GoesBack},
        EscapeCase{"after the level-up popup closed itself",
                   [](ShellTest&, HeadingUI&, int&) {
                     // The button sits one level down inside the popup, hence the path.
                     HeadingEscape::TapClose(Modals::ShowLevelUpFeedback(), "LevelUpPopup/OkButton");
                   },
                   Outcome::GoesBack},
        EscapeCase{"after the profile closed itself",
                   [](ShellTest&, HeadingUI&, int&) {
                     HeadingEscape::TapClose(Modals::ShowProfilePopup(), "CloseButton");
                   },
                   Outcome::GoesBack},
        EscapeCase{"the tutorial holds it", [](ShellTest&, HeadingUI&, int&) { Modals::SetHasInitTutorial(true); },
                   Outcome::Stays}),
    testsupport::PrintedName{});

TEST_F(ShellTest, EscapeClosesTheProfileAndASecondEscapeGoesBack) {
  OpenMetaScreen();
  engine::GameObject* profile = Modals::ShowProfilePopup();
  // The first press is used up by the popup and must not also leave the screen. The second finds
  // no popup and goes back.
  PressEscape();
  EXPECT_FALSE(Shown(profile));
  EXPECT_EQ(ActiveScene(), SceneLoader::sceneBlacksmith);
  PressEscape();
  EXPECT_TRUE(RoutedToMainScreen()) << ActiveScene();
}

}  // namespace
}  // namespace shelltest
