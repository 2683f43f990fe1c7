// The win-reward track of the main screen: its slots by the rewards already collected, a track
// shorter than eight, the countdown to its renewal, the player's name and the gold achievements.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "foundation/services/games/game_platform.h"
#include "foundation/services/games/game_service_ids.h"
#include "platform/savefile/date_time.h"
#include "platform/services/games_service.h"
#include "shell/rewards/rewards_handler.h"
#include "shell/rewards/rewards_layout.h"
#include "tests/shell/quests_fixture.h"
#include "tests/support/param_names.h"

namespace shelltest {
namespace {

using savefile::DateTime;
using savefile::DateTimeKind;
using services::GamesService;

// Each test sets the general data, and where needed the balance or the clock, then builds the
// track with ShowTrack and reads its slots, labels and reports. SetUp signs in to the games
// service for every test, because achievements are reported while the track is shown. The small
// static helpers turn a slot's look into one value: its sprite, whether it is grey, whether its
// children show. Data must be in place before ShowTrack; a later change is drawn by calling
// CheckRewards, and the countdown catches up by itself as frames pass.
class RewardsTrack : public QuestsTest {
 protected:
  void SetUp() override {
    QuestsTest::SetUp();
    // The base's ASSERT ends only the base's SetUp, so its failure is asked for here.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(GameServiceIds::Get().Load(std::string(ZUNT_SOURCE_DIR) + "/content/games_service.json"));
    com::qor::standards::GamePlatform::Instance();
    Step(2);
    ASSERT_TRUE(com::qor::standards::GamePlatform::isSignedIn());
  }
  RewardsHandler& ShowTrack() {
    OpenMetaScreen(SceneLoader::sceneBlacksmith);
    engine::GameObject& track = shell::BuildRewardsTrack(*Exposed("Root"), {});
    Step(2);
    return *track.GetComponent<RewardsHandler>();
  }
  static engine::GameObject& Slot(RewardsHandler& h, int i) { return *h.rewards[static_cast<std::size_t>(i)].Get(); }
  static std::string SlotSprite(RewardsHandler& h, int i) { return Slot(h, i).GetComponent<ui::Sprite>()->spriteName; }
  // True only if both the slot's sprite and its label are grey. False therefore means that at
  // least one of them is not, not that both have their normal colour.
  static bool Grey(RewardsHandler& h, int i) {
    return Slot(h, i).GetComponent<ui::Sprite>()->color() == RewardsHandler::kGrey &&
           h.rewardsLabels[static_cast<std::size_t>(i)]->color() == RewardsHandler::kGrey;
  }
  static bool ChildrenShown(RewardsHandler& h, int i) {
    engine::Transform& t = Slot(h, i).transform();
    // One hidden child is enough for false. A slot without children is false as well, so that an
    // empty slot cannot pass as shown.
    for (int c = 0; c < t.childCount(); ++c)
      if (!t.GetChild(c).gameObject().activeSelf()) return false;
    return t.childCount() > 0;
  }
  // Tells whether any progress was recorded for the id, not how much.
  static bool Reported(const std::string& id) { return GamesService::AchievementProgress(id).has_value(); }
};

// ---- the slots ----------------------------------------------------------------------------------

struct SlotCase {
  const char* name;
  int rewardsWin;
};
void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.name; }

class TrackSlots : public RewardsTrack, public ::testing::WithParamInterface<SlotCase> {};

// With 3 collected, slots 0 to 2 are torn off, slot 3 is normal and slots 4 to 7 are grey. With 8
// there is no next slot, and with 0 the first slot is the next.
TEST_P(TrackSlots, CollectedSlotsAreTornOffTheNextIsNormalAndTheRestGrey) {
  const int won = GetParam().rewardsWin;
  SetGeneral({}, 8, won);
  RewardsHandler& track = ShowTrack();
  for (int i = 0; i < RewardsHandler::kSlots; ++i) {
    SCOPED_TRACE("slot " + std::to_string(i));
    EXPECT_TRUE(Slot(track, i).activeSelf());
    if (i < won) {
      EXPECT_EQ(SlotSprite(track, i), "folha arrancada");
      EXPECT_FALSE(Slot(track, i).transform().GetChild(0).gameObject().activeSelf()) << "its icon and label go";
    } else {
      EXPECT_EQ(SlotSprite(track, i), "reward_slot");
      EXPECT_TRUE(ChildrenShown(track, i));
      EXPECT_EQ(Grey(track, i), i > won);
    }
  }
  // The achievement is tied to the full track: it must be absent at 0 and 3 and present at 8.
  EXPECT_EQ(Reported(GameServiceIds::Get().achievementAllWinRewards), won == 8);
}

INSTANTIATE_TEST_SUITE_P(RewardsHandler, TrackSlots,
                         ::testing::Values(SlotCase{"none collected", 0}, SlotCase{"three collected", 3},
                                           SlotCase{"all eight collected", 8}),
                         testsupport::PrintedName{});

TEST_F(RewardsTrack, DiamondSlotsShowDiamondsAndEveryAmountCarriesTheLevelBonus) {
  SetBalance(0, 0, 50);  // level 11: a bonus of 50 %
  SetGeneral({}, 8);     // slot i: 10 (i + 1) gold and i diamonds
  RewardsHandler& track = ShowTrack();
  // Slots 3, 5 and 7 hold diamonds. The bonus is cut to whole numbers, not rounded: 3 diamonds
  // make 4.5 and show 4, 5 make 7.5 and show 7, 7 make 10.5 and show 10. Gold comes out even, as
  // 50 makes 75 in slot 4.
  const char* expected[] = {"15", "30", "45", "4", "75", "7", "105", "10"};
  for (int i = 0; i < RewardsHandler::kSlots; ++i)
    EXPECT_EQ(Label(track.rewardsLabels[static_cast<std::size_t>(i)]), expected[i]) << "slot " << i;
}

TEST_F(RewardsTrack, AShorterTrackShowsTheRewardsItHasAndHidesTheOtherSlots) {
  // Five rewards with two collected: slot 1 is the last torn off, slot 2 the next, slot 4 the last
  // one shown, and slots 5 to 7 are hidden.
  SetGeneral({}, 5, 2);
  RewardsHandler& track = ShowTrack();
  for (int i = 0; i < RewardsHandler::kSlots; ++i) EXPECT_EQ(Slot(track, i).activeSelf(), i < 5) << "slot " << i;
  EXPECT_EQ(SlotSprite(track, 1), "folha arrancada");
  EXPECT_FALSE(Grey(track, 2));
  EXPECT_TRUE(Grey(track, 4));
}

TEST_F(RewardsTrack, ARenewedTrackIsDrawnFromTheSlotsNormalLook) {
  SetGeneral({}, 8, 6);
  RewardsHandler& track = ShowTrack();
  // Makes sure slot 0 really was torn off, or the checks after the renewal would prove nothing.
  ASSERT_EQ(SlotSprite(track, 0), "folha arrancada");
  SetGeneral({}, 8, 0);
  // Redraws the same slot objects, so the sprite, children and colours changed by the first
  // drawing have to be put back.
  track.CheckRewards();
  EXPECT_EQ(SlotSprite(track, 0), "reward_slot");
  EXPECT_TRUE(ChildrenShown(track, 0));
  EXPECT_FALSE(Grey(track, 0));
  EXPECT_TRUE(Grey(track, 7));
}

// ---- the countdown ------------------------------------------------------------------------------

struct CountdownCase {
  const char* name;
  int days, hours, minutes, seconds;
  const char* text;
};
void PrintTo(const CountdownCase& c, std::ostream* os) { *os << c.name; }

class TrackCountdown : public RewardsTrack, public ::testing::WithParamInterface<CountdownCase> {};

// Whole days and seconds are dropped, and a minute part of 0 is shown as 1. So 27 hours 5 minutes
// reads 03:05, exactly two hours reads 02:01 and forty seconds reads 00:01.
TEST_P(TrackCountdown, ShowsTheHoursAndMinutesLeftWithAtLeastOneMinute) {
  const CountdownCase& c = GetParam();
  SetGeneral({}, 8);
  const auto left = std::chrono::hours(24 * c.days + c.hours) + std::chrono::minutes(c.minutes) +
                    std::chrono::seconds(c.seconds);
  // The renewal time is derived from the general data, so SetGeneral has to come first.
  const DateTime renewal =
      LocalGameData::GeneralData().RewardsTime() + LocalGameData::MetaData().BattleRewardsRefreshInterval();
  // Freezing the clock keeps the time left exact while ShowTrack runs its frames.
  savefile::WallClock::Freeze(renewal - std::chrono::duration_cast<savefile::TimeSpan>(left));
  RewardsHandler& track = ShowTrack();
  EXPECT_EQ(Label(track.rewardTime), c.text);
  // Time is still left in every case, so no refresh may have been made.
  EXPECT_FALSE(track.hasRefreshed);
}

INSTANTIATE_TEST_SUITE_P(RewardsHandler, TrackCountdown,
                         ::testing::Values(CountdownCase{"two hours", 0, 2, 0, 0, "02:01"},
                                           CountdownCase{"a day three hours five minutes", 1, 3, 5, 0, "03:05"},
                                           CountdownCase{"forty seconds", 0, 0, 0, 40, "00:01"},
                                           CountdownCase{"ten hours half a minute", 0, 10, 0, 30, "10:01"}),
                         testsupport::PrintedName{});

TEST_F(RewardsTrack, TheCountdownIsRewrittenEveryFifteenSeconds) {
  SetGeneral({}, 8);
  const DateTime renewal =
      LocalGameData::GeneralData().RewardsTime() + LocalGameData::MetaData().BattleRewardsRefreshInterval();
  savefile::WallClock::Freeze(renewal - std::chrono::hours(3) - std::chrono::minutes(10));
  RewardsHandler& track = ShowTrack();
  EXPECT_EQ(Label(track.rewardTime), "03:10");
  savefile::WallClock::Advance(std::chrono::minutes(5));
  // Fifteen seconds at 60 frames a second, and two frames more. The frames do not move the frozen
  // clock; if they did, 3:04:45 would be left and the label would read 03:04.
  Step(15 * 60 + 2);
  EXPECT_EQ(Label(track.rewardTime), "03:05");
}

// ---- the name and the gold achievements ---------------------------------------------------------

TEST_F(RewardsTrack, ThePlayersNameShowsAsTyped) {
  // Bold and colour tags in a name must stay plain characters, or players could style their names.
  LocalGameData::PersonalData().PlayerName = "[b]Ann[/b] [FF0000]x[-]";
  SetGeneral({}, 8);
  RewardsHandler& track = ShowTrack();
  ui::Label& name = *track.nameLabel.Get();
  EXPECT_EQ(name.text(), "[b]Ann[/b] [FF0000]x[-]");
  // The processed text equals the typed one only if no tag was taken out as markup.
  EXPECT_EQ(name.processedText(), "[b]Ann[/b] [FF0000]x[-]");
  // A colour or bold tag that took effect would split the text into several runs. The ASSERT also
  // guards the index below.
  ASSERT_EQ(name.runs().size(), 1u);
  EXPECT_FALSE(name.runs()[0].bold);
}

struct GoldCase {
  const char* name;
  int gold;
  const char* reported;  // "1000", "3000", "5000" or ""
};
void PrintTo(const GoldCase& c, std::ostream* os) { *os << c.name; }

class GoldAchievements : public RewardsTrack, public ::testing::WithParamInterface<GoldCase> {};

// Each threshold counts from its exact amount, and only the highest one reached is reported: 4999
// gold gives 3000 and leaves 1000 without progress, while 999 gives none.
TEST_P(GoldAchievements, TheBalanceUnlocksTheHighestGoldAchievementOnly) {
  const GoldCase& c = GetParam();
  SetBalance(c.gold, 0, 0);
  SetGeneral({}, 8);
  ShowTrack();
  const GameServiceIds& ids = GameServiceIds::Get();
  // The std::string makes this a comparison of text; two char pointers would be compared by
  // address.
  EXPECT_EQ(Reported(ids.achievementGold1000), std::string(c.reported) == "1000");
  EXPECT_EQ(Reported(ids.achievementGold3000), std::string(c.reported) == "3000");
  EXPECT_EQ(Reported(ids.achievementGold5000), std::string(c.reported) == "5000");
}

INSTANTIATE_TEST_SUITE_P(RewardsHandler, GoldAchievements,
                         ::testing::Values(GoldCase{"999 gold", 999, ""}, GoldCase{"1000 gold", 1000, "1000"},
                                           GoldCase{"4999 gold", 4999, "3000"}, GoldCase{"5000 gold", 5000, "5000"}),
                         testsupport::PrintedName{});

}  // namespace
}  // namespace shelltest
