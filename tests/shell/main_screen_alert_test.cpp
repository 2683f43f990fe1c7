// The main screen's badges: the tests behind each, on plain values, and the component on a world
// that shows and keeps them.

#include "shell/main_screen/main_screen_alert_controller.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/local_game_data.h"
#include "foundation/local_save/local_save_data.h"
#include "platform/engine/engine.h"
#include "tests/support/world_fixture.h"

namespace {

using Forge = Game::Backend::DataModels::BlacksmithData::ForgeData;
using savefile::DateTime;

// Each badge rule is first checked as a static function on plain values, with no world needed, and
// then the component is run for a few frames to see which icons it turns on or off. The value
// tables concentrate on boundaries: exactly enough, one short, a zero requirement and an absent
// one. The component tests build an object with five hidden badges, prepare the saved data or the
// icons, and only then step the world, because the component does its work during those frames.
struct CardCase {
  const char* name;
  int upgradable;
  // None stands for a card with no upgrade entry, which is different from a requirement of zero:
  // ten copies with no entry raise no badge, while one copy against zero does.
  std::optional<int> required;
  bool badge;
};

class DeckBadge : public ::testing::TestWithParam<CardCase> {};

TEST_P(DeckBadge, ShowsWhenTheSpareCopiesReachTheNextLevel) {
  const CardCase& c = GetParam();
  EXPECT_EQ(MainScreenAlertController::CanUpgradeCard(c.upgradable, c.required), c.badge);
}

// The boundary is inclusive, 4 of 4 being enough. A requirement of zero follows division: 1/0 is
// infinite and passes, but 0/0 compares false with everything.
INSTANTIATE_TEST_SUITE_P(MainScreenAlerts, DeckBadge,
                         ::testing::Values(CardCase{"ExactlyTheRequired", 4, 4, true},
                                           CardCase{"OneShort", 3, 4, false},
                                           CardCase{"MoreThanRequired", 9, 4, true},
                                           CardCase{"RequiredZeroWithACopy", 1, 0, true},
                                           // 0/0 is not a number and fails the test.
                                           CardCase{"ZeroOverZero", 0, 0, false},
                                           CardCase{"NoUpgradeEntry", 10, std::nullopt, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct HeroCase {
  const char* name;
  int heroExp;
  // None means that the table has no row for the level, so no amount of experience can pay for it.
  std::optional<int> cost;
  bool badge;
};

class TavernBadge : public ::testing::TestWithParam<HeroCase> {};

TEST_P(TavernBadge, ShowsWhenTheHeroExperiencePaysALevel) {
  const HeroCase& c = GetParam();
  EXPECT_EQ(MainScreenAlertController::CanAffordHeroLevel(c.heroExp, c.cost), c.badge);
}

// The same edges as for the cards: 100 of 100 pays, and a free level raises the badge only when
// the player has some experience, 5 against 0 but not 0 against 0.
INSTANTIATE_TEST_SUITE_P(MainScreenAlerts, TavernBadge,
                         ::testing::Values(HeroCase{"Affordable", 100, 100, true}, HeroCase{"Short", 99, 100, false},
                                           HeroCase{"FreeLevelWithExperience", 5, 0, true},
                                           HeroCase{"FreeLevelWithNone", 0, 0, false},
                                           HeroCase{"NoTableRow", 1000, std::nullopt, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// One list of forges and the single answer for all of them; one waiting forge is enough, and an
// empty list gives no badge.
struct ForgeCase {
  const char* name;
  std::vector<Forge> forges;
  bool badge;
};

class BlacksmithBadge : public ::testing::TestWithParam<ForgeCase> {};

TEST_P(BlacksmithBadge, ShowsForAnUnlockedForgeThatIsIdleOrDone) {
  EXPECT_EQ(MainScreenAlertController::ForgeWaits(GetParam().forges), GetParam().badge);
}

// In these rows the first flag marks a finished forge, -1 an idle one, and the last flag an
// unlocked one. The date is left at its default throughout, so no answer here depends on it. In
// the mixed list the first forge is still busy and the second is locked, so only the third raises
// the badge.
INSTANTIATE_TEST_SUITE_P(
    MainScreenAlerts, BlacksmithBadge,
    ::testing::Values(ForgeCase{"UnlockedAndIdle", {Forge(false, -1, DateTime(), true)}, true},
                      ForgeCase{"UnlockedAndDone", {Forge(true, 2, DateTime(), true)}, true},
                      ForgeCase{"UnlockedAndForging", {Forge(false, 2, DateTime(), true)}, false},
                      ForgeCase{"LockedAndIdle", {Forge(false, -1, DateTime(), false)}, false},
                      ForgeCase{"LockedAndDone", {Forge(true, 1, DateTime(), false)}, false},
                      ForgeCase{"OneOfSeveral",
                                {Forge(false, 2, DateTime(), true), Forge(false, -1, DateTime(), false),
                                 Forge(true, 0, DateTime(), true)},
                                true},
                      ForgeCase{"NoForges", {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The renewal comes first and the last visit second, and the comparison is strict: one second
// later raises the badge, the same instant does not. No current time is passed in.
TEST(CaravanBadge, ComparesOnlyTheTwoInstants) {
  const DateTime seen(2026, 5, 1, 10, 0, 0, savefile::DateTimeKind::Utc);
  EXPECT_TRUE(MainScreenAlertController::HasUnseenRenewal(seen.AddSeconds(1), seen));
  EXPECT_FALSE(MainScreenAlertController::HasUnseenRenewal(seen, seen));
  EXPECT_FALSE(MainScreenAlertController::HasUnseenRenewal(seen.AddHours(-4), seen));
  // Never visited: the absent date is the earliest one.
  EXPECT_TRUE(MainScreenAlertController::HasUnseenRenewal(seen, DateTime::MinValue()));
}

// ---- the component ---------------------------------------------------------------------------------

class MainScreenAlertComponent : public testsupport::WorldTest {
 protected:
  // Gives the component all its icons before the first frame runs. Callers may still change the
  // icons or the saved data afterwards, up to their first Step.
  MainScreenAlertController& Build() {
    auto& go = engine::GameObject::Create("Alerts");
    auto& alerts = go.AddComponent<MainScreenAlertController>();
    // The list holds the addresses of the fields, so the assignment in the loop fills the
    // component's own handles and not copies.
    for (auto* icon : {&alerts.caravanAlertIcon, &alerts.blacksmithAlertIcon, &alerts.deckAlertIcon,
                       &alerts.tavernAlertIcon, &alerts.storeAlertIcon}) {
      auto& badge = engine::GameObject::Create("Badge");
      // Hidden at first, so a badge found shown later was turned on by the component or by the
      // test itself.
      badge.SetActive(false);
      *icon = badge.handle();
    }
    return alerts;
  }
  // The handle is tested before it is followed, so an empty one reads as not shown.
  static bool Shown(const engine::Handle<engine::GameObject>& badge) { return badge && badge->activeSelf(); }
};

TEST_F(MainScreenAlertComponent, TheBlacksmithBadgeIsHiddenAsWellAsShownAndTheTavernsOnlyShown) {
  auto& alerts = Build();
  // Both badges are turned on by hand, since only a badge already showing can reveal whether the
  // component hides it.
  alerts.blacksmithAlertIcon->SetActive(true);
  alerts.tavernAlertIcon->SetActive(true);
  // No forge at all, no hero: the blacksmith's badge goes, the tavern's stays as it was.
  Step(2);
  EXPECT_FALSE(Shown(alerts.blacksmithAlertIcon));
  EXPECT_TRUE(Shown(alerts.tavernAlertIcon));
  // Confirms that the tavern badge did not stay up because an upgrade was available: its test
  // fails here, and the failure leaves the icon alone.
  EXPECT_FALSE(alerts.IsHeroUpgradeAvailable());
}

TEST_F(MainScreenAlertComponent, TheStoreBadgeFollowsThePromotionFlagAtTheEndOfTheFirstFrame) {
  // The flag is saved before the component exists, so it is in place whenever the component reads
  // it.
  LocalSaveData::LocalData().SetCanShowPromoAlert(true);
  auto& alerts = Build();
  // The badge is set only as the first frame ends, and the second step makes sure that point has
  // passed.
  Step(2);
  EXPECT_TRUE(Shown(alerts.storeAlertIcon));
}

TEST_F(MainScreenAlertComponent, AnOfferNoNewerThanTheSeenOneRaisesNoCaravanBadge) {
  LocalSaveData::LocalData().SetCaravanLastRefreshedTime(DateTime(2026, 5, 1, 9, 0, 0, savefile::DateTimeKind::Utc));
  // The model's renewal stays at the earliest date: nothing new.
  auto& alerts = Build();
  // The earliest date is not later than the saved visit at nine o'clock, so the badge must remain
  // hidden as Build left it.
  Step(2);
  EXPECT_FALSE(Shown(alerts.caravanAlertIcon));
}

}  // namespace
