// The hero information panel's figures: hit points and attack values by level, the resistance
// lines, the critical, block and speed texts, and what the upgrade of each level costs.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "collection/hero_info/hero_figures.h"
#include "foundation/text/localization_manager.h"
#include "foundation/text/shipped_localization.h"
#include "platform/ui/localization.h"
#include "tests/support/param_names.h"
#include "tests/support/world_fixture.h"

namespace {

using Row = Game::Backend::DataModels::MetaData::Currency;
using Game::Backend::DataModels::Currency;

// Runs in a test world with the shipped texts loaded, because the resistance and block lines
// contain localized words. Expected strings look those words up too, so a changed translation does
// not break the tests.
class HeroFigures : public testsupport::WorldTest {
 protected:
  // A constructor cannot hold a fatal assertion, so a failed load is recorded and the test still
  // runs.
  HeroFigures() { EXPECT_TRUE(LoadShippedLocalization()); }
};

TEST_F(HeroFigures, HitPointsScaleWithTheStoredLevelRoundedDown) {
  EXPECT_EQ(hero_info::HitPoints(105, 0), 105);
  // 1.9 x 105 = 199.5, below in single precision: the battle's hero has 199 too.
  EXPECT_EQ(hero_info::HitPoints(105, 9), 199);
  // The factor is 1 plus a tenth of the stored level: 1.9 at level 9 and 3.9 at level 29. These
  // products are whole numbers, so rounding down must not lose a point to float error.
  EXPECT_EQ(hero_info::HitPoints(100, 9), 190);
  EXPECT_EQ(hero_info::HitPoints(100, 29), 390);
}

TEST_F(HeroFigures, AttackValuesFollowEachOrdersMultiplierAndModifier) {
  // An order left at its defaults deals the plain attack value, 12 at level 0; the multiplier of
  // 2.5 turns that into 30.
  HeroAttack::AttackOrder once, twiceAndAHalf, plusThree;
  twiceAndAHalf.valueMultiplier = 2.5f;
  plusThree.valueModifier = 3;
  EXPECT_EQ(hero_info::HitValues({once, once, twiceAndAHalf}, 12, 0), "12/12/30");
  // Level 9: floor(1.9 x 12) = 22; the modifier adds before the multiplier, rounded up.
  EXPECT_EQ(hero_info::HitValues({once, plusThree, twiceAndAHalf}, 12, 9), "22/25/55");
  // No orders give an empty text, without a stray slash.
  EXPECT_EQ(hero_info::HitValues({}, 12, 0), "");
}

TEST_F(HeroFigures, AResistanceShowsWhatGetsThroughAWeaknessWhatIsAddedAndImmunityItsText) {
  const std::string piercing = ui::Localization::Get("PIERCING");
  const std::string fire = ui::Localization::Get("FIRE");
  const std::string poison = ui::Localization::Get("POISON");
  // The value is the share held back: 0.75 lets 1 - 0.75 = 25% through. Above 1 it is a weakness,
  // so 1.25 shows the extra 25% under its own heading, and exactly 1 is immunity, shown without a
  // percentage.
  EXPECT_EQ(hero_info::ResistanceText({{Modifier::PIERCING, 0.75f}}), "[34130AFF]25% " + piercing + "[-]\n");
  EXPECT_EQ(hero_info::ResistanceText({{Modifier::FIRE, 1.25f}}),
            "[b][FFFFFF]" + LocalizationManager::GetKeys(LangKeys::Weakness) + ":[-][/b]\n[34130AFF]25% " + fire +
                "[-]\n");
  EXPECT_EQ(hero_info::ResistanceText({{Modifier::POISON, 1.f}}),
            "[FFFFFF]" + LocalizationManager::GetKeys(LangKeys::Immune) + "[-]\n" + poison + "[-]\n");
  EXPECT_EQ(hero_info::ResistanceText({}), "");
}

TEST_F(HeroFigures, CriticalBlockAndSpeedReadAsTheirShortestNumbers) {
  // The critical multiplier is shown as the damage added: 1.5 reads as 50%.
  EXPECT_EQ(hero_info::CriticalText(10.f, 1.5f), "10% / 50%");
  EXPECT_EQ(hero_info::BlockText(12.5f), "12.5% " + LocalizationManager::GetKeys(LangKeys::Chance));
  // Speeds of 999 and above read as a dash, so the limit itself is tested along with a larger
  // value.
  EXPECT_EQ(hero_info::SpeedText(999.f), "-");
  EXPECT_EQ(hero_info::SpeedText(1500.f), "-");
  EXPECT_EQ(hero_info::SpeedText(1.5f), "1.5");
  EXPECT_EQ(hero_info::SpeedText(2.f), "2");
}

// When shown is false the test stops early, so currency and price are placeholders in that row.
struct UpgradeCase {
  int storedLevel;
  bool shown;
  Currency currency;
  int price;
  friend void PrintTo(const UpgradeCase& c, std::ostream* os) { *os << "stored level " << c.storedLevel; }
};

class HeroUpgradeOffer : public ::testing::TestWithParam<UpgradeCase> {};

TEST_P(HeroUpgradeOffer, IsPricedByTheRowOfTheCurrentLevel) {
  const UpgradeCase& c = GetParam();
  // The experience passed equals the row's requirement of 100, which is just enough for the button
  // to be enabled.
  const auto offer = hero_info::UpgradeFor(c.storedLevel, Row(700, 40, 100, 0), 100);
  EXPECT_EQ(offer.shown, c.shown);
  if (!c.shown) return;
  EXPECT_EQ(offer.currency, c.currency);
  EXPECT_EQ(offer.price, c.price);
  EXPECT_TRUE(offer.enabled);
}

// Stored levels 8, 18 and 28 are paid in diamonds, their neighbours 7 and 9 in gold. Level 29
// offers nothing even though a price row is passed.
INSTANTIATE_TEST_SUITE_P(Levels, HeroUpgradeOffer,
                         ::testing::Values(UpgradeCase{0, true, Currency::Gold, 700},
                                           UpgradeCase{7, true, Currency::Gold, 700},
                                           UpgradeCase{8, true, Currency::Diamond, 40},
                                           UpgradeCase{9, true, Currency::Gold, 700},
                                           UpgradeCase{18, true, Currency::Diamond, 40},
                                           UpgradeCase{28, true, Currency::Diamond, 40},
                                           UpgradeCase{29, false, Currency::Gold, 0}),
                         testsupport::PrintedName());

TEST(HeroUpgradeThreshold, BelowTheLevelsHeroExperienceTheButtonIsShownButDisabled) {
  const auto below = hero_info::UpgradeFor(3, Row(800, 0, 70, 0), 69);
  EXPECT_TRUE(below.shown);
  EXPECT_FALSE(below.enabled);
  EXPECT_TRUE(hero_info::UpgradeFor(3, Row(800, 0, 70, 0), 70).enabled);
}

TEST(HeroUpgradeThreshold, ALevelWithoutATableRowOffersNoUpgrade) {
  // Experience of 1000 rules out the threshold as the reason: the absent row alone hides the
  // offer.
  EXPECT_FALSE(hero_info::UpgradeFor(12, std::nullopt, 1000).shown);
}

}  // namespace
