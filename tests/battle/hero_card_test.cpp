/*
 * Checks what a hero card draws for a given hero, ownership, level and hero experience. ShowHero
 * stores the player's data first and then draws a card from it, and the tests read the labels,
 * sprites and stars of the card's HeroCardVisual, the face. Experience progress and the upgrade
 * marker belong to the card, while level, stars, tint and prices belong to the face. Some tests
 * build a bare face to drive its price display without a card. Others redraw an existing card to
 * see which parts change and which stay.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/battle/card_widgets_fixture.h"
#include "tests/support/param_names.h"

namespace battletest {
namespace {

class HeroCardTest : public CardWidgetsTest {
 protected:
  // A hero card after the player's heroes and hero experience were set.
  HeroCard& ShowHero(int heroId, bool isOwned, int level = 0, int heroExp = 0) {
    // The stored level and experience must be in place before SetVisuals, which draws from them.
    // The hero is stored even when isOwned is false, so ownership on the card comes from the
    // argument and not from the stored heroes.
    OwnHeroes({{heroId, level}});
    SetHeroExp(heroExp);
    HeroCard& card = HeroTile();
    card.SetVisuals(Hero(heroId), isOwned);
    return card;
  }
  static HeroCardVisual& Face(HeroCard& card) {
    HeroCardVisual* face = card.GetHeroCardVisual();
    EXPECT_NE(face, nullptr);
    return *face;
  }
  // A face on its own, without a card around it and with no hero set yet.
  static HeroCardVisual& BareFace() { return Make<HeroCardVisual>(battle::kHeroCardFaceTemplate); }
  static bool AllSprites(HeroCardVisual& face, engine::Color tint) {
    // The argument true includes inactive children, so hidden parts such as the stars or the price
    // are checked for the tint too. The check for an empty list keeps a face without sprites from
    // passing by default.
    auto sprites = face.gameObject().GetComponentsInChildren<ui::Sprite>(true);
    EXPECT_FALSE(sprites.empty());
    for (ui::Sprite* s : sprites)
      if (s->color() != tint) return false;
    return true;
  }
};

// ---- level and stars ------------------------------------------------------------------------------

struct HeroLevelCase {
  // Stored levels count from 0 while the label counts from 1, so 9 is shown as "Level 10".
  int storedLevel;
  std::string text;
  // One star per ten shown levels, rounded down: stored 9 gives 10 / 10 = 1, stored 0 gives 1 / 10
  // = 0.
  int fullStars;
  std::string progress;  // with 15 hero experience
  friend void PrintTo(const HeroLevelCase& c, std::ostream* os) { *os << "stored level " << c.storedLevel; }
};

class HeroCardLevel : public HeroCardTest, public ::testing::WithParamInterface<HeroLevelCase> {};

// The shipped hero table: stored level 0 needs 10 hero experience, level 9 needs 460.
TEST_P(HeroCardLevel, ShowsTheStoredLevelPlusOneAStarPerTenLevelsAndTheMaximumAtTheTop) {
  const HeroLevelCase& c = GetParam();
  // The experience stays at 15 for every row, so only the needed amount after the slash varies
  // with the level.
  HeroCard& card = ShowHero(kRareHero, true, c.storedLevel, 15);
  HeroCardVisual& face = Face(card);
  EXPECT_EQ(Text(face.levelLabel), c.text);
  EXPECT_EQ(FullStars(face.rankSprites), c.fullStars);
  // Three stars are visible at every level; the level decides only how many of them are full.
  EXPECT_EQ(ShownStars(face.rankSprites), 3);
  EXPECT_EQ(Text(card.progressLabel), c.progress);
}

// The rows sit on the levels where a star is gained. Stored level 29 is the last one, so there is
// no next level to measure against and the label reads "MAX".
INSTANTIATE_TEST_SUITE_P(Levels, HeroCardLevel,
                         ::testing::Values(HeroLevelCase{0, "Level 1", 0, "15/10"},
                                           HeroLevelCase{9, "Level 10", 1, "15/460"},
                                           HeroLevelCase{19, "Level 20", 2, "15/1910"},
                                           HeroLevelCase{29, "Level 30", 3, "MAX"}),
                         testsupport::PrintedName());

struct ProgressCase {
  std::string what;
  int level;
  int heroExp;
  // The share of the needed experience, held at 1: 5 of 10 gives 0.5, while 25 of 10 stays at 1
  // instead of 2.5.
  float fill;
  bool canUpgrade;
  friend void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.what; }
};

class HeroCardProgress : public HeroCardTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(HeroCardProgress, MeasuresTheHeroExperienceAgainstTheNextLevel) {
  const ProgressCase& c = GetParam();
  HeroCard& card = ShowHero(kCommonHero, true, c.level, c.heroExp);
  EXPECT_FLOAT_EQ(card.barSprite->fillAmount(), c.fill);
  EXPECT_EQ(card.CanUpgrade(), c.canUpgrade);
}

// Level 0 needs 10 and level 1 needs 20, so the same 10 experience fills the bar at level 0 but
// only half of it at level 1. Reaching the need exactly is enough to upgrade. At the top level the
// bar is full, yet no amount of experience allows an upgrade.
INSTANTIATE_TEST_SUITE_P(Experience, HeroCardProgress,
                         ::testing::Values(ProgressCase{"half of level 0", 0, 5, 0.5f, false},
                                           ProgressCase{"all of level 0", 0, 10, 1.f, true},
                                           ProgressCase{"more than level 0", 0, 25, 1.f, true},
                                           ProgressCase{"half of level 1", 1, 10, 0.5f, false},
                                           ProgressCase{"the top level", 29, 100000, 1.f, false}),
                         testsupport::PrintedName());

// A stored hero level has no cap; past the table the card shows the maximum without reading it.
TEST_F(HeroCardTest, AHeroPastTheTopLevelShowsTheMaximumWithoutAnError) {
  HeroCard& card = ShowHero(kCommonHero, true, 35, 10);
  EXPECT_EQ(Text(card.progressLabel), "MAX");
  // The label still follows the stored level past the table, 35 + 1 = 36; only the progress is
  // replaced by the maximum.
  EXPECT_EQ(Text(Face(card).levelLabel), "Level 36");
}

// ---- owned or not, and prices ----------------------------------------------------------------------

struct RarityCase {
  int heroId;
  std::string frame;
  std::string attackIcon;
  std::string faction;
  std::string price;
  friend void PrintTo(const RarityCase& c, std::ostream* os) { *os << c.frame; }
};

class HeroCardRarity : public HeroCardTest, public ::testing::WithParamInterface<RarityCase> {};

TEST_P(HeroCardRarity, AHeroNotOwnedShowsItsDiamondPriceInsteadOfTheStarsGreyed) {
  const RarityCase& c = GetParam();
  HeroCardVisual& face = Face(ShowHero(c.heroId, false));
  EXPECT_EQ(Image(face.heroSprite), "hero" + std::to_string(c.heroId));
  EXPECT_EQ(Image(face.frameSprite), c.frame);
  EXPECT_EQ(Image(face.atkIconSprite), c.attackIcon);
  // The accessor must return the very sprite whose image was just checked, not another one with
  // the same picture.
  EXPECT_EQ(face.AtkIcon(), face.atkIconSprite.Get());
  EXPECT_EQ(Image(face.factionSprite), c.faction);
  EXPECT_TRUE(Shown(face.diamondPriceGo));
  EXPECT_EQ(Text(face.diamondPriceLabel), c.price);
  EXPECT_FALSE(Shown(face.goldPriceGo));
  EXPECT_EQ(ShownStars(face.rankSprites), 0);
  // The tint applies to the whole face, hidden parts included, not only to the portrait.
  EXPECT_TRUE(AllSprites(face, HeroCardVisual::kNotOwnedTint));
}

TEST_P(HeroCardRarity, AnOwnedHeroShowsTheStarsAndNoPrice) {
  const RarityCase& c = GetParam();
  HeroCardVisual& face = Face(ShowHero(c.heroId, true));
  EXPECT_EQ(Image(face.frameSprite), c.frame);
  EXPECT_EQ(Image(face.atkIconSprite), c.attackIcon);
  EXPECT_EQ(ShownStars(face.rankSprites), 3);
  EXPECT_FALSE(Shown(face.diamondPriceGo));
  EXPECT_FALSE(Shown(face.goldPriceGo));
  EXPECT_TRUE(AllSprites(face, engine::Color::White()));
}

INSTANTIATE_TEST_SUITE_P(
    Rarities, HeroCardRarity,
    ::testing::Values(RarityCase{kCommonHero, "frame_common", "melee_common", "Amarelo", "100"},
                      RarityCase{kRareHero, "frame_rare", "melee_rare", "Vermelho", "250"},
                      RarityCase{kUltraRareHero, "frame_ultra", "arrow_ultra", "Vermelho", "500"},
                      RarityCase{kLegendaryHero, "frame_legendary", "staff_legendary", "Neutro", "2000"}),
    testsupport::PrintedName());

// The price toggle works on whichever price was set last. Here SetVisuals never ran, so there is
// none to show: the stars disappear and come back, and both price objects stay hidden.
TEST_F(HeroCardTest, ShowingAPriceOnAFaceThatNeverShowedOneOnlyHidesTheStars) {
  HeroCardVisual& face = BareFace();
  face.ShowHidePrice(true);
  EXPECT_EQ(ShownStars(face.rankSprites), 0);
  EXPECT_FALSE(Shown(face.diamondPriceGo));
  EXPECT_FALSE(Shown(face.goldPriceGo));
  face.ShowHidePrice(false);
  EXPECT_EQ(ShownStars(face.rankSprites), 3);
}

// The caravan shows an offered hero as owned at the player's level, then its gold price.
TEST_F(HeroCardTest, AGoldPriceShownLastIsTheOneThatShowsAndHides) {
  OwnHeroes({{kRareHero, 4}});
  HeroCardVisual& face = BareFace();
  face.SetVisuals(Hero(kRareHero), true, 4);
  // At this point no price has been set, because the hero was drawn as owned. SetGoldPrice
  // afterwards is what makes the gold price appear.
  face.ShowHidePrice(true);
  face.SetGoldPrice(1500);
  EXPECT_TRUE(Shown(face.goldPriceGo));
  EXPECT_EQ(Text(face.goldPriceLabel), "1500");
  EXPECT_FALSE(Shown(face.diamondPriceGo));
  EXPECT_EQ(ShownStars(face.rankSprites), 0);
  EXPECT_EQ(Text(face.levelLabel), "Level 5");

  // Hiding the price brings the stars back, so the two never share the space.
  face.ShowHidePrice(false);
  EXPECT_FALSE(Shown(face.goldPriceGo));
  EXPECT_EQ(ShownStars(face.rankSprites), 3);
}

TEST_F(HeroCardTest, ALevelOnlyUpdateLeavesTheSpritesTintAndPriceAsTheyWere) {
  HeroCard& card = ShowHero(kUltraRareHero, false, 0);
  HeroCardVisual& face = Face(card);
  // A marker name that a full redraw would overwrite with the hero's own image. Finding it
  // unchanged below proves that the sprites were not touched.
  face.heroSprite->SetSpriteName("stale");
  OwnHeroes({{kUltraRareHero, 9}});

  // The level is read again from the stored heroes, now 9. Ownership is passed as true on purpose:
  // a level-only update must not act on it, so the grey tint and the price remain.
  card.UpdateVisuals(/*isLevelUpdate=*/true, /*isOwned=*/true);
  EXPECT_EQ(Text(face.levelLabel), "Level 10");
  // The stars are filled for level 10 even though they are hidden behind the price, so they are
  // right when they show again.
  EXPECT_EQ(FullStars(face.rankSprites), 1);
  EXPECT_EQ(Image(face.heroSprite), "stale");
  EXPECT_TRUE(AllSprites(face, HeroCardVisual::kNotOwnedTint));
  EXPECT_TRUE(Shown(face.diamondPriceGo));
  EXPECT_EQ(ShownStars(face.rankSprites), 0);
}

// Callers make a new card after a hire: the widgets never undo the grey of a hero not owned.
TEST_F(HeroCardTest, ARedrawAsOwnedKeepsTheGreyButTradesThePriceForTheStars) {
  HeroCard& card = ShowHero(kCommonHero, false);
  // A full redraw, unlike the level-only update above: it switches between price and stars but
  // leaves the tint alone.
  card.UpdateVisuals(false, true);
  HeroCardVisual& face = Face(card);
  EXPECT_TRUE(AllSprites(face, HeroCardVisual::kNotOwnedTint));
  EXPECT_FALSE(Shown(face.diamondPriceGo));
  EXPECT_EQ(ShownStars(face.rankSprites), 3);
}

TEST_F(HeroCardTest, TheCardFollowsTheCellItWasPutIn) {
  auto& cell = ui::Tools::AddWidget<ui::Widget>(Root(), "Cell", 130, 200);
  engine::GameObject* original = engine::Resources::Load(battle::kHeroCardTileTemplate);
  ASSERT_NE(original, nullptr);
  // Added as a child of the cell straight from the template, since the card takes its size from
  // the parent it is put in.
  HeroCard& card = *ui::Tools::AddChild(cell.gameObject(), *original).GetComponent<HeroCard>();
  OwnHeroes({{kCommonHero, 0}});
  card.SetVisuals(Hero(kCommonHero), true);
  cell.SetDimensions(260, 400);
  // The new size reaches the card in the next step, not at the moment the cell changes.
  Step();
  const auto& widget = *card.GetComponent<ui::Widget>();
  EXPECT_EQ(widget.width(), 260);
  EXPECT_EQ(widget.height(), 400);
  // The face fills its container, which follows the card.
  EXPECT_GT(card.GetHeroCardVisual()->GetComponent<ui::Widget>()->width(), 200);
}

// ---- the level-up marker --------------------------------------------------------------------------

TEST_F(HeroCardTest, InTheTavernAnOwnedHeroWithEnoughExperienceShowsTheMarker) {
  // The screen is loaded before the cards are made, because the marker depends on the card being
  // shown in the tavern.
  LoadScreen(SceneLoader::sceneTavern);
  HeroCard& owned = ShowHero(kCommonHero, true, 0, 10);
  EXPECT_TRUE(owned.CanUpgrade());
  EXPECT_TRUE(Shown(owned._levelUp));

  HeroCard& notOwned = ShowHero(kRareHero, false, 0, 10);
  // CanUpgrade looks at level and experience but not at ownership, so it is true here as well. The
  // marker needs ownership too, and for this hero it is not even created.
  EXPECT_TRUE(notOwned.CanUpgrade());
  EXPECT_FALSE(notOwned._levelUp);
}

// ---- faults -----------------------------------------------------------------------------------------

// A definition with a rarity outside the four has no hire price: nothing is offered for it.
TEST_F(HeroCardTest, AHeroOfAnUnknownRarityShowsNoPrice) {
  ExpectErrors();
  // Works on a copy, so the odd rarity does not leak into the shared definition that other tests
  // read.
  HeroStats& odd = engine::Object::Instantiate(Hero(kRareHero));
  odd.rarity = static_cast<Rarity>(4);
  OwnHeroes({{kRareHero, 0}});
  HeroCard& card = HeroTile();
  card.SetVisuals(odd, false);
  HeroCardVisual& face = Face(card);
  EXPECT_FALSE(Shown(face.diamondPriceGo));
  EXPECT_FALSE(Shown(face.goldPriceGo));
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "Rarity not found"));
}

TEST_F(HeroCardTest, ACardWithoutAHeroLogsAndDrawsNothing) {
  ExpectErrors();
  HeroCard& card = HeroTile();
  // UpdateVisuals is called without SetVisuals before it, so the card has no hero. It must log
  // this and return before it creates a face.
  card.UpdateVisuals(false, true);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "no hero to show"));
  EXPECT_FALSE(card._heroCardVisual);
}

}  // namespace
}  // namespace battletest
