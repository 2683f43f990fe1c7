// The player-level popup (its thirty rows by the player's experience and the centring on the
// current one) and the level-up popup that a rise of the player's level opens.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "shell/level/kingdom_level_handler.h"
#include "shell/level/kingdom_level_item.h"
#include "shell/level/level_up_feedback.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/param_names.h"

namespace shelltest {
namespace {

// These tests drive the level popups through the player's experience and read back what the rows,
// labels and heading bar show. The expected numbers follow one rule: every five experience finish
// a level, so the level is experience / 5 + 1, held at 30. The first half sets the experience,
// opens the screen and then the popup, because the rows are filled as it is shown. The second half
// starts at level 9 with the screen already open, so that a later balance change counts as a rise
// and opens the other popup by itself.
struct LevelCase {
  const char* name;
  int playerExp;
  int level;
  float ownFill;  // the fill of the player's own row
};
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class KingdomLevelRows : public ShellTest, public ::testing::WithParamInterface<LevelCase> {
 protected:
  // Shows the popup through the same call in each row test. The check is an EXPECT because gtest's
  // fatal assertions cannot be used in a function that returns a value.
  KingdomLevelHandler& Open() {
    engine::GameObject* popup = Modals::ShowKingdomLevelPopup();
    EXPECT_TRUE(Shown(popup));
    return *popup->GetComponent<KingdomLevelHandler>();
  }
};

TEST_P(KingdomLevelRows, RowsUpToThePlayersLevelAreFullAndWhiteTheOthersEmptyAndGrey) {
  const LevelCase& c = GetParam();
  SetBalance(0, 0, c.playerExp);
  OpenMetaScreen();
  KingdomLevelHandler& popup = Open();
  EXPECT_EQ(Text(popup.levelLabel), std::to_string(c.level));
  for (int n = 1; n <= KingdomLevelHandler::kLevels; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    // The vector runs from level 1 at index 0 upward, the reverse of the grid's children, which
    // start at level 30.
    KingdomLevelItem* row = popup.kingdomLevelItems[static_cast<std::size_t>(n - 1)].Get();
    ASSERT_NE(row, nullptr);
    // With experience 12 the level is 3: rows 1 and 2 are full, row 3 holds 2 of its 5 points, or
    // 0.4, and rows 4 to 30 are empty.
    const float fill = n < c.level ? 1.f : n == c.level ? c.ownFill : 0.f;
    EXPECT_FLOAT_EQ(row->levelBarSprite->fillAmount(), fill);
    // The bonus starts at +0% on level 1 and gains five points a level, up to +145% on level 30.
    const std::string bonus = "+" + std::to_string(5 * n - 5) + "%";
    EXPECT_EQ(Text(row->goldLabel), bonus);
    EXPECT_EQ(Text(row->diamondLabel), bonus);
    EXPECT_EQ(Text(row->heroExpLabel), bonus);
    // The experience at which the level is finished: row 3 reads 15, and reaching 15 makes the
    // player level 4.
    EXPECT_EQ(Text(row->expLabel), std::to_string(5 * n));
    // The player's own row counts as reached even when its bar is only partly filled.
    const bool reached = n <= c.level;
    const engine::Color tint = reached ? engine::Color::White() : KingdomLevelItem::kLockedTint;
    for (auto* sprite : row->gameObject().GetComponentsInChildren<ui::Sprite>(true))
      EXPECT_EQ(sprite->color(), tint) << sprite->name();
    EXPECT_FLOAT_EQ(row->expLabel->alpha(), reached ? 1.f : KingdomLevelItem::kLockedLabelAlpha);
  }
}

TEST_P(KingdomLevelRows, TheListCentresOnThePlayersRowAQuarterSecondAfterShowing) {
  const LevelCase& c = GetParam();
  SetBalance(0, 0, c.playerExp);
  OpenMetaScreen();
  KingdomLevelHandler& popup = Open();
  auto* centre = popup.grid->GetComponent<ui::CenterOnChild>();
  ASSERT_NE(centre, nullptr);
  Step(12, 0.02);  // 0.24 s
  EXPECT_EQ(centre->centeredObject(), nullptr);
  // Two more frames bring the time to 0.28 s, just past the quarter second, so the pair of steps
  // brackets the delay from both sides.
  Step(2, 0.02);
  engine::GameObject* own = &popup.kingdomLevelItems[static_cast<std::size_t>(c.level - 1)]->gameObject();
  EXPECT_EQ(centre->centeredObject(), own);
  EXPECT_EQ(own->name(), "Level" + std::to_string(c.level));
}

// Experience 150 tests the cap: 150 / 5 + 1 would be 31, yet the player stays on row 30 and its
// bar is full.
INSTANTIATE_TEST_SUITE_P(KingdomLevelHandler, KingdomLevelRows,
                         ::testing::Values(LevelCase{"experience 12", 12, 3, 0.4f},
                                           LevelCase{"experience 150", 150, 30, 1.f}),
                         testsupport::PrintedName{});

TEST_F(ShellTest, TheRowsAreMadeOnceHighestLevelFirstAndFilledAgainAtEveryShowing) {
  SetBalance(0, 0, 12);
  OpenMetaScreen();
  engine::GameObject* popup = Modals::ShowKingdomLevelPopup();
  auto& handler = *popup->GetComponent<KingdomLevelHandler>();
  Tap(Part(*popup, "CloseButton"));
  SetBalance(0, 0, 20);
  // Getting the same object back shows that the popup is reused, so the thirty rows counted below
  // were not added a second time.
  ASSERT_EQ(Modals::ShowKingdomLevelPopup(), popup);
  const auto& rows = handler.grid->gameObject().children();
  ASSERT_EQ(rows.size(), 30u);
  EXPECT_EQ(rows.front()->name(), "Level30");
  EXPECT_EQ(rows.back()->name(), "Level1");
  EXPECT_GT(rows.front()->transform().localPosition.y, rows.back()->transform().localPosition.y);
  EXPECT_EQ(Text(handler.levelLabel), "5");
  // Experience 20 lies exactly on a boundary: level 4 is finished and its bar full, while level 5
  // has just begun and is empty.
  EXPECT_FLOAT_EQ(handler.kingdomLevelItems[4]->levelBarSprite->fillAmount(), 0.f);
  EXPECT_FLOAT_EQ(handler.kingdomLevelItems[3]->levelBarSprite->fillAmount(), 1.f);
}

TEST_F(ShellTest, ClosingTheLevelPopupHidesItAndTellsWhoWaits) {
  OpenMetaScreen();
  engine::GameObject* popup = Modals::ShowKingdomLevelPopup();
  int closed = 0;
  popup->GetComponent<KingdomLevelHandler>()->OnClose.Add([&] { ++closed; });
  Tap(Part(*popup, "CloseButton"));
  EXPECT_FALSE(Shown(popup));
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(Modals::Instance()->isPopupOpen);
}

// ---- level-up ----------------------------------------------------------------------------------

class LevelUpTest : public ShellTest {
 protected:
  // The balance is set before the screen opens, so the bar starts at level 9 (40 / 5 + 1) and each
  // test begins with no level-up popup.
  void SetUp() override {
    ShellTest::SetUp();
    SetBalance(100, 10, 40);  // level 9; the first experience after start is no rise
    heading_ = &OpenMetaScreen();
  }
  // Looks the popup up afresh at each call and gives null while it is not shown, so one call tells
  // both whether a rise opened it and what it holds.
  static LevelUpFeedback* Feedback() {
    engine::GameObject* go = Modals::Instance()->_levelUpFeedPopup.Get();
    return Shown(go) ? go->GetComponent<LevelUpFeedback>() : nullptr;
  }
  HeadingUI* heading_ = nullptr;
};

TEST_F(LevelUpTest, ARiseFromNineToTenOpensThePopupAndReportsTheLevelBeforeTheBarRedraws) {
  ASSERT_EQ(Feedback(), nullptr);
  bool popupUpFirst = false;
  std::string barLevelAtRise;
  // Both values are taken inside the event, because once SetBalance returns the popup is up and
  // the bar redrawn, and their order can no longer be seen.
  LocalGameData::CurrencyData().OnPlayerLevelUp.Add([&](int) {
    popupUpFirst = Feedback() != nullptr;
    barLevelAtRise = Text(heading_->levelLabel);
  });
  SetBalance(100, 10, 45);
  EXPECT_TRUE(popupUpFirst);
  EXPECT_EQ(barLevelAtRise, "9") << "the popup opens before the balances change on screen";
  EXPECT_EQ(Text(heading_->levelLabel), "10");
  const auto reports = Reports();
  EXPECT_EQ(std::count(reports.begin(), reports.end(), "NEW_LEVEL_10"), 1);

  LevelUpFeedback* feedback = Feedback();
  ASSERT_NE(feedback, nullptr);
  EXPECT_EQ(Text(feedback->levelLabel), "10");
  for (auto* label : {feedback->goldLabel.Get(), feedback->diamondLabel.Get(), feedback->heroExpLabel.Get()})
    EXPECT_EQ(label->text(), "+45%");
  // No frame has run since the popup opened, so it still has no size; the 20 steps below cover 0.4
  // s, twice the growing time.
  EXPECT_EQ(feedback->levelUpPopup->transform().localScale, engine::Vector3::Zero());
  Step(20, 0.02);
  EXPECT_EQ(feedback->levelUpPopup->transform().localScale, engine::Vector3::One()) << "grown in after 0.2 s";
}

TEST_F(LevelUpTest, TheLevelLabelTakesOnlyTheFirstCurrencyChangeAfterTheShowing) {
  SetBalance(100, 10, 45);
  LevelUpFeedback* feedback = Feedback();
  ASSERT_NE(feedback, nullptr);
  // Raised by hand, without touching the stored balance. The popup already took its one change
  // from SetBalance and must ignore level 17, while the bar follows it.
  LocalGameData::CurrencyData().OnChangeMoney.Raise(1, 2, 3, 17, 80);
  EXPECT_EQ(Text(feedback->levelLabel), "10");
  EXPECT_EQ(Text(heading_->levelLabel), "17") << "the bar still hears every change";
}

TEST_F(LevelUpTest, ASecondRiseWhileThePopupIsStillUpShowsTheNewerLevel) {
  SetBalance(100, 10, 45);
  // The popup is not closed in between, so the second rise must make it take one more change: 50 /
  // 5 + 1 is level 11, with a bonus of +50%.
  SetBalance(100, 10, 50);
  LevelUpFeedback* feedback = Feedback();
  ASSERT_NE(feedback, nullptr);
  EXPECT_EQ(Text(feedback->levelLabel), "11");
  EXPECT_EQ(feedback->goldLabel->text(), "+50%");
  EXPECT_EQ(Reports().back(), "NEW_LEVEL_11");
}

TEST_F(LevelUpTest, NoRiseNoPopup) {
  // 44 is the last experience of level 9; one more point would be a rise. The first balance
  // changes too, which alone must not open the popup.
  SetBalance(500, 10, 44);
  EXPECT_EQ(Feedback(), nullptr);
  const auto reports = Reports();
  // Searching backwards from position 0 matches only at the start of the string, so this counts
  // the reports of any new level, not just level 10.
  EXPECT_EQ(std::count_if(reports.begin(), reports.end(),
                          [](const std::string& r) { return r.rfind("NEW_LEVEL_", 0) == 0; }),
            0);
}

}  // namespace
}  // namespace shelltest
