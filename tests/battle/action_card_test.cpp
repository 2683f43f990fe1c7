/*
 * Checks what a card tile and the card face inside it show for a given card, collection and
 * screen. Most tests store copies and levels, hand a card definition to a tile through ShowTile,
 * and then read the labels, sprites and child objects of the tile and its face; a few build a face
 * with no tile to drive its battle mode directly. The order of calls matters: the screen is loaded
 * and the collection set before the card is shown, because the widgets read both while they draw.
 * Later changes to the collection appear only after UpdateVisuals. Parameterised suites cover
 * levels, rarities and copies, and single tests cover particles, the level-up marker, taps, draw
 * order and faults.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "data/catalogue/cached_resources.h"
#include "foundation/popups/modals.h"
#include "platform/engine/animation.h"
#include "platform/ui/draw_list.h"
#include "tests/battle/card_widgets_fixture.h"
#include "tests/support/param_names.h"

namespace battletest {
namespace {

// Stands for the card description popup of the menu layer, which is not built yet.
class DescriptionStandIn : public engine::Component {};

class ActionCardTest : public CardWidgetsTest {
 protected:
  // A tile showing the card, after the player's collection was set.
  ActionCard& ShowTile(int cardId, int copies, int level) {
    // Zero copies become an empty collection, so the card is not owned at all rather than owned
    // zero times. The level is stored in either case.
    OwnCards(copies > 0 ? std::vector<std::pair<int, int>>{{cardId, copies}} : std::vector<std::pair<int, int>>{},
             {{cardId, level}});
    ActionCard& tile = Tile();
    tile.SetVisuals(Definition(cardId));
    return tile;
  }
  // Call this only after the tile has been given a card: a tile without one has no face.
  static ActionCardVisual& Face(ActionCard& tile) {
    ActionCardVisual* face = tile.CardVisual();
    EXPECT_NE(face, nullptr);
    return *face;
  }
  // Makes a face from its template with no tile around it, so that a test can call SetVisuals
  // itself and choose the battle flag and the level it passes.
  static ActionCardVisual& BareFace(engine::GameObject& parent) {
    engine::GameObject* original = engine::Resources::Load(battle::kCardFaceTemplate);
    EXPECT_NE(original, nullptr);
    return *ui::Tools::AddChild(parent, *original).GetComponent<ActionCardVisual>();
  }
  // Gives an empty list when the face has no particle object. A loop over that list checks nothing
  // and still passes, so tests that rely on the particles also assert that the list is not empty.
  static std::vector<engine::ParticleSystem*> Particles(ActionCardVisual& face) {
    return face.mParticle ? face.mParticle->GetComponentsInChildren<engine::ParticleSystem>(true)
                          : std::vector<engine::ParticleSystem*>{};
  }
};

// ---- the face's level ---------------------------------------------------------------------------

struct LevelCase {
  int storedLevel;
  std::string text;
  int fullStars;
  friend void PrintTo(const LevelCase& c, std::ostream* os) { *os << "stored level " << c.storedLevel; }
};

// The fixture already derives from GoogleTest's Test class, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class ActionCardLevel : public ActionCardTest, public ::testing::WithParamInterface<LevelCase> {};

// The number of full stars is the shown level divided by ten, rounded down: stored level 28 shows
// as 29 and fills two stars, stored level 29 shows as 30 and fills three. The three stars stay
// visible throughout and only their filling changes.
TEST_P(ActionCardLevel, ShowsTheStoredLevelPlusOneAndAStarPerTenLevels) {
  const LevelCase& c = GetParam();
  ActionCardVisual& face = Face(ShowTile(kCommonCard, 4, c.storedLevel));
  EXPECT_EQ(Text(face.levelLabel), c.text);
  EXPECT_EQ(FullStars(face.rankSprites), c.fullStars);
  EXPECT_EQ(ShownStars(face.rankSprites), 3);
}

// In battle the face reads the player's stored level itself, whatever level it is given.
TEST_P(ActionCardLevel, InBattleTheFaceReadsTheStoredLevelOfTheCard) {
  const LevelCase& c = GetParam();
  OwnCards({{kCommonCard, 4}}, {{kCommonCard, c.storedLevel}});
  ActionCardVisual& face = BareFace(Root());
  // The 17 is a decoy. Used as a stored level it would show "Level 18", which no case expects, so
  // the test passes only if the face looked the level up itself.
  face.SetVisuals(Definition(kCommonCard), /*isGameplay=*/true, 17);
  EXPECT_EQ(Text(face.levelLabel), c.text);
  EXPECT_EQ(FullStars(face.rankSprites), c.fullStars);
}

// The cases sit on both sides of the first and third star's thresholds: levels 9 and 10, then 29
// and 30.
INSTANTIATE_TEST_SUITE_P(Levels, ActionCardLevel,
                         ::testing::Values(LevelCase{0, "Level 1", 0}, LevelCase{8, "Level 9", 0},
                                           LevelCase{9, "Level 10", 1}, LevelCase{19, "Level 20", 2},
                                           LevelCase{28, "Level 29", 2}, LevelCase{29, "Level 30", 3}),
                         testsupport::PrintedName());

// ---- the face's picture, cost and frame -----------------------------------------------------------

struct RarityCase {
  int cardId;
  std::string frame;
  friend void PrintTo(const RarityCase& c, std::ostream* os) { *os << c.frame; }
};

class ActionCardRarity : public ActionCardTest, public ::testing::WithParamInterface<RarityCase> {};

TEST_P(ActionCardRarity, ShowsThePictureTheCostAndTheFrameOfTheRarity) {
  const RarityCase& c = GetParam();
  CardModel& card = Definition(c.cardId);
  ActionCardVisual& face = Face(ShowTile(c.cardId, 1, 0));
  EXPECT_EQ(Image(face.cardSprite), "card" + std::to_string(c.cardId));
  EXPECT_EQ(Text(face.manaLabel), std::to_string(card.apCost()));
  EXPECT_EQ(Image(face.frameSprite), c.frame);
  // The hand tints a face's root sprite by what the meter holds.
  EXPECT_EQ(face.GetComponent<ui::Sprite>(), face.frameSprite.Get());
  // Compares addresses, so the face must refer to the definition it was given and not to a copy of
  // it.
  EXPECT_EQ(face.Card(), &card);
}

INSTANTIATE_TEST_SUITE_P(Rarities, ActionCardRarity,
                         ::testing::Values(RarityCase{kCommonCard, "frame_common"}, RarityCase{kRareCard, "frame_rare"},
                                           RarityCase{kUltraRareCard, "frame_ultra"},
                                           RarityCase{kLegendaryCard, "frame_legendary"}),
                         testsupport::PrintedName());

// A card of the hand is a copy whose cost may have changed since it was dealt.
TEST_F(ActionCardTest, AFaceShowsTheCostOfTheCopyItShows) {
  auto& copy = engine::Object::Instantiate(Definition(kUltraRareCard));
  copy.SetApCost(2);
  ActionCardVisual& face = BareFace(Root());
  face.SetVisuals(copy, true, 0);
  EXPECT_EQ(Text(face.manaLabel), "2");
  // The change to the copy must not reach the shared definition, which other faces and later
  // copies read their cost from.
  EXPECT_EQ(Definition(kUltraRareCard).apCost(), 6);
}

// One face is switched from battle to menu mode, which shows that the margin is also taken away
// again. In a slot of 200 by 300 the battle face measures 180 by 255, and afterwards it matches
// the slot exactly. Each Step lets the layout settle before sizes are read.
TEST_F(ActionCardTest, InBattleAFaceKeepsTheHandsMarginElsewhereItFillsItsParent) {
  auto& parent = ui::Tools::AddWidget<ui::Widget>(Root(), "Slot", 200, 300);
  ActionCardVisual& face = BareFace(parent.gameObject());
  auto& widget = *face.GetComponent<ui::Widget>();

  face.SetVisuals(Definition(kCommonCard), /*isGameplay=*/true, 0);
  Step();
  EXPECT_EQ(widget.width(), 180);
  EXPECT_EQ(widget.height(), 255);
  const engine::Rect inBattle = widget.worldRect(), slot = parent.worldRect();
  // World rectangles may be scaled against widget units, so the margin of 10 is converted by the
  // slot's own ratio: a slot 100 world units wide would put the face 5 units in.
  EXPECT_NEAR(inBattle.x - slot.x, 10.f * (slot.width / 200.f), 0.01f);
  // The parts follow the face: the frame covers it at its new size.
  EXPECT_EQ(face.frameSprite->width(), 180);

  face.SetVisuals(Definition(kCommonCard), /*isGameplay=*/false, 0);
  Step();
  EXPECT_EQ(widget.width(), 200);
  EXPECT_EQ(widget.height(), 300);
  EXPECT_EQ(widget.worldRect(), slot);
  EXPECT_EQ(face.frameSprite->height(), 300);
}

TEST_F(ActionCardTest, DeactivatingTheRankVisualsHidesTheThreeStars) {
  // Stored level 12 shows as level 13 with one full star, so the test covers hiding both a full
  // star and empty ones, while the level label must remain.
  ActionCardVisual& face = Face(ShowTile(kCommonCard, 4, 12));
  face.DeactivateRankVisuals();
  EXPECT_EQ(ShownStars(face.rankSprites), 0);
  EXPECT_TRUE(Shown(face.levelLabel));
}

// ---- the legendary particles ----------------------------------------------------------------------

TEST_F(ActionCardTest, ALegendaryCardInTheBlacksmithDrawsItsParticlesAtOrderSeven) {
  // The screen has to be loaded before the tile is shown, since the face picks the particles'
  // drawing order for the screen it is made in.
  LoadScreen(SceneLoader::sceneBlacksmith);
  ActionCardVisual& face = Face(ShowTile(kLegendaryCard, 1, 0));
  Step();
  ASSERT_TRUE(Shown(face.mParticle));
  const auto particles = Particles(face);
  ASSERT_FALSE(particles.empty());
  for (auto* p : particles) {
    EXPECT_EQ(p->sortingOrder, ActionCardVisual::kBlacksmithParticleOrder);
    EXPECT_TRUE(p->isPlaying());
  }
}

TEST_F(ActionCardTest, TheSameFaceShowingARareCardHidesTheParticlesAndALegendaryOneBringsThemBack) {
  LoadScreen(SceneLoader::sceneBlacksmith);
  ActionCard& tile = ShowTile(kLegendaryCard, 1, 0);
  ActionCardVisual& face = Face(tile);
  // A separate handle to the first particle object lets the later checks tell an object that was
  // merely hidden from one that was destroyed or replaced.
  const engine::Handle<engine::GameObject> made = face.mParticle;
  ASSERT_TRUE(Shown(made));

  tile.SetVisuals(Definition(kRareCard));
  EXPECT_TRUE(made);
  EXPECT_FALSE(Shown(made));

  tile.SetVisuals(Definition(kLegendaryCard));
  EXPECT_EQ(face.mParticle, made);
  EXPECT_TRUE(Shown(made));
  // Counts the face's children directly, because a second particle object left behind under the
  // face would not be visible through mParticle.
  int particleObjects = 0;
  for (engine::GameObject* child : face.gameObject().children())
    particleObjects += child->GetComponentInChildren<engine::ParticleSystem>(true) ? 1 : 0;
  EXPECT_EQ(particleObjects, 1);
}

TEST_F(ActionCardTest, ElsewhereTheParticlesKeepTheirOrderUntilAScreenChangesIt) {
  ActionCardVisual& face = Face(ShowTile(kLegendaryCard, 1, 0));
  for (auto* p : Particles(face)) EXPECT_EQ(p->sortingOrder, 0);
  // The card description popup and the card options popup draw them above themselves.
  face.ChangeParticlesSortingOrder(11);
  // Keeps this test from passing on an empty list, in which case neither loop would compare
  // anything.
  ASSERT_FALSE(Particles(face).empty());
  for (auto* p : Particles(face)) EXPECT_EQ(p->sortingOrder, 11);
}

// Changing the order on a face with no particle object must be harmless and must not create one.
TEST_F(ActionCardTest, AFaceWithoutParticlesIgnoresAChangeOfTheirOrder) {
  ActionCardVisual& face = Face(ShowTile(kUltraRareCard, 1, 0));
  face.ChangeParticlesSortingOrder(11);
  EXPECT_FALSE(face.mParticle);
}

// Without particle art the sparkles are drawn; they must come above the face they decorate.
TEST_F(ActionCardTest, TheLegendaryParticlesAreDrawnAboveTheFace) {
  ActionCardVisual& face = Face(ShowTile(kLegendaryCard, 1, 0));
  Step();
  // The starting values lose against any real depth. With no sparkles found, the lowest depth
  // would stay at its huge start and pass the comparison, which is why the sparkles are counted
  // and checked as well.
  int topOfFace = -1, lowestSparkle = 1 << 30, sparkles = 0;
  for (const ui::DrawItem& item : ui::BuildDrawList()) {
    const engine::GameObject& go = item.widget->gameObject();
    // A sparkle is recognised two levels up: its parent is an object that sits directly under
    // mParticle. A sparkle nested at another depth would not be counted.
    const bool inParticles = face.mParticle && go.transform().parent() &&
                             go.transform().parent()->gameObject().parent() == face.mParticle.Get();
    if (inParticles) {
      ++sparkles;
      lowestSparkle = std::min(lowestSparkle, item.depth);
    } else if (&go == &face.gameObject() || item.objectName == "Picture" || item.objectName == "BtnInfo") {
      topOfFace = std::max(topOfFace, item.depth);
    }
  }
  EXPECT_GT(sparkles, 0);
  EXPECT_GT(lowestSparkle, topOfFace);
}

// The face is made inside the tile after the tile's own parts, and the marker inside the face's
// corner: each must come out above what it covers.
TEST_F(ActionCardTest, ATilesFaceIsDrawnAboveItsBaseAndTheMarkerAboveTheFace) {
  LoadScreen(SceneLoader::sceneDeckScreen);
  ActionCard& tile = ShowTile(kCommonCard, 6, 0);
  Step();
  // Builds a fresh draw list on each call and returns the depth of the first item drawn for the
  // object. An object that is not drawn fails the test and yields -1.
  auto depthOf = [](const engine::GameObject* go) {
    for (const ui::DrawItem& item : ui::BuildDrawList())
      if (&item.widget->gameObject() == go) return item.depth;
    ADD_FAILURE() << (go ? go->name() : "nothing") << " is not drawn";
    return -1;
  };
  ActionCardVisual& face = Face(tile);
  EXPECT_GT(depthOf(&face.frameSprite->gameObject()), depthOf(&tile.baseSprite->gameObject()));
  EXPECT_GT(depthOf(&face.cardSprite->gameObject()), depthOf(&tile.baseSprite->gameObject()));
  ASSERT_TRUE(tile._levelUp);
  EXPECT_GT(depthOf(tile._levelUp.Get()), depthOf(&face.btnInfo->gameObject()));
}

// ---- the tile's copies and progress ---------------------------------------------------------------

struct CopiesCase {
  std::string what;
  int cardId;
  int copies;  // 0: not owned
  int level;
  std::string progress;
  // The bar stops at full even when there are spare copies: 3 of 2 gives 1.0, not 1.5.
  float fill;
  bool canUpgrade;
  bool copiesIcon;  // with the white border
  friend void PrintTo(const CopiesCase& c, std::ostream* os) { *os << c.what; }
};

class ActionCardCopies : public ActionCardTest, public ::testing::WithParamInterface<CopiesCase> {};

// The shipped tables: stored level 0 needs 2 copies and level 3 needs 12, over a divider of 1 for
// a common card and 2 for a rare one.
TEST_P(ActionCardCopies, ShowTheCopiesBeyondFourAgainstWhatTheNextLevelNeeds) {
  // The label is the copies beyond four over the stored need divided by the rarity's divider. Ten
  // common copies at level 3 give 6 over 12 and a half-filled bar; five rare copies at level 0
  // give 1 over 2 / 2, so "1/1", and the card can be upgraded.
  const CopiesCase& c = GetParam();
  ActionCard& tile = ShowTile(c.cardId, c.copies, c.level);
  EXPECT_EQ(Text(tile.progressLabel), c.progress);
  EXPECT_FLOAT_EQ(tile.barSprite->fillAmount(), c.fill);
  EXPECT_EQ(tile.CanUpgrade(), c.canUpgrade);
  EXPECT_EQ(Shown(tile.cardAmountIcon), c.copiesIcon);
  // The icon and the white border go together and depend on having more than four copies, not on
  // being able to upgrade: five common copies show both while still one short.
  EXPECT_EQ(tile.borderSprite->color(), c.copiesIcon ? ActionCard::kCopiesBorder : ActionCard::kNoCopiesBorder);
  EXPECT_EQ(Image(tile.baseSprite), c.cardId == kRareCard ? "exp_rare" : "exp_common");
}

// At stored level 29 the label reads "MAX" and the bar is full whatever the copies, yet the card
// cannot be upgraded. The copies still decide the icon, hence the two rows with forty and four.
INSTANTIATE_TEST_SUITE_P(
    Collection, ActionCardCopies,
    ::testing::Values(CopiesCase{"not owned", kCommonCard, 0, 0, "", 0.f, false, false},
                      CopiesCase{"four copies", kCommonCard, 4, 0, "", 0.f, false, false},
                      CopiesCase{"five copies of two needed", kCommonCard, 5, 0, "1/2", 0.5f, false, true},
                      CopiesCase{"six copies of two needed", kCommonCard, 6, 0, "2/2", 1.f, true, true},
                      CopiesCase{"seven copies of two needed", kCommonCard, 7, 0, "3/2", 1.f, true, true},
                      CopiesCase{"a rare card needs half", kRareCard, 5, 0, "1/1", 1.f, true, true},
                      CopiesCase{"ten copies at level 3", kCommonCard, 10, 3, "6/12", 0.5f, false, true},
                      CopiesCase{"forty copies at the top level", kCommonCard, 40, 29, "MAX", 1.f, false, true},
                      CopiesCase{"four copies at the top level", kCommonCard, 4, 29, "MAX", 1.f, false, false}),
    testsupport::PrintedName());

TEST_F(ActionCardTest, ALevelUpdateRedrawsTheLevelAndTheProgressButNotTheFace) {
  ActionCard& tile = ShowTile(kCommonCard, 5, 0);
  ActionCardVisual& face = Face(tile);
  // A planted name that no card has: it survives only as long as the picture is not redrawn, so it
  // tells a level update from a full one.
  face.cardSprite->SetSpriteName("stale");
  OwnCards({{kCommonCard, 6}}, {{kCommonCard, 9}});

  tile.UpdateVisuals(/*isLevelUpdate=*/true);
  EXPECT_EQ(Text(face.levelLabel), "Level 10");
  EXPECT_EQ(FullStars(face.rankSprites), 1);
  EXPECT_EQ(Image(face.cardSprite), "stale");
  // Stored level 9 of a common card needs 100 copies in the shipped tables.
  EXPECT_EQ(Text(tile.progressLabel), "2/100");
  EXPECT_FALSE(tile.CanUpgrade());

  tile.UpdateVisuals(false);
  EXPECT_EQ(Image(face.cardSprite), "card1");
}

// ---- the level-up marker ----------------------------------------------------------------------------

TEST_F(ActionCardTest, InTheDeckEditorAnUpgradableCardShowsTheMarkerUntilItIsNoLongerUpgradable) {
  LoadScreen(SceneLoader::sceneDeckScreen);
  ActionCard& tile = ShowTile(kCommonCard, 6, 0);
  ASSERT_TRUE(tile.CanUpgrade());
  // Held so that the checks below can show the marker is hidden and reused, not destroyed and made
  // again.
  const engine::Handle<engine::GameObject> marker = tile._levelUp;
  ASSERT_TRUE(Shown(marker));
  EXPECT_EQ(marker->transform().parent(), &tile.levelUpContainer->transform());

  // Five copies leave one beyond four against a need of two, so the card stops being upgradable.
  // Eight copies later give four against two, and that time the marker returns through a level
  // update.
  OwnCards({{kCommonCard, 5}}, {{kCommonCard, 0}});
  tile.UpdateVisuals(false);
  EXPECT_TRUE(marker);
  EXPECT_FALSE(Shown(marker));

  OwnCards({{kCommonCard, 8}}, {{kCommonCard, 0}});
  tile.UpdateVisuals(true);
  EXPECT_EQ(tile._levelUp, marker);
  EXPECT_TRUE(Shown(marker));
  EXPECT_EQ(tile.levelUpContainer->children().size(), 1u);
}

TEST_F(ActionCardTest, OutsideTheTavernAndTheDeckEditorNoMarkerIsMade) {
  LoadScreen(SceneLoader::sceneBlacksmith);
  ActionCard& tile = ShowTile(kCommonCard, 6, 0);
  // The card does qualify for an upgrade here, so the missing marker is due to the screen alone.
  EXPECT_TRUE(tile.CanUpgrade());
  EXPECT_FALSE(tile._levelUp);
  EXPECT_TRUE(tile.levelUpContainer->children().empty());
}

// ---- interaction --------------------------------------------------------------------------------------

TEST_F(ActionCardTest, TappingTheTileOffersTheInformationButtonToItsScreen) {
  ActionCard& tile = ShowTile(kCommonCard, 4, 0);
  ActionCardVisual& face = Face(tile);
  Step();
  std::vector<std::pair<engine::GameObject*, bool>> offered;
  // Records each offer, and the list is never cleared: the count must stay at 1 for the tap made
  // while interaction is off and reach 2 once it is on again.
  face.OnShowInfoButton += [&](engine::GameObject& icon, bool show) { offered.emplace_back(&icon, show); };

  Tap(tile.gameObject());
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0].first, face.InfoIcon());
  EXPECT_FALSE(offered[0].second);

  tile.ToggleCardInteraction(false, false);
  Tap(tile.gameObject());
  EXPECT_EQ(offered.size(), 1u);
  EXPECT_FALSE(Shown(face.InfoIcon()));

  tile.ToggleCardInteraction(true, true);
  Tap(tile.gameObject());
  EXPECT_EQ(offered.size(), 2u);
  EXPECT_TRUE(Shown(face.InfoIcon()));
}

TEST_F(ActionCardTest, TheInformationButtonOpensTheCardDescription) {
  engine::Resources::Register(std::string(Modals::kCardDescriptionPath),
                              [](engine::GameObject& go) { go.AddComponent<DescriptionStandIn>(); });
  ActionCardVisual& face = Face(ShowTile(kRareCard, 4, 0));
  Step();
  Tap(*face.InfoIcon());
  auto opened = engine::Object::FindObjectsOfType<DescriptionStandIn>();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(Shown(&opened[0]->gameObject()));
}

// The menus' layer names what opens the popup: it is handed the card the face shows.
TEST_F(ActionCardTest, TheInformationButtonHandsItsCardToTheDescriptionHook) {
  std::vector<int> described;
  CardDescriptionHooks::Get().showCardDescription = [&](const CardModel& card) { described.push_back(card.CardID()); };
  ActionCardVisual& face = Face(ShowTile(kRareCard, 4, 0));
  Step();
  Tap(*face.InfoIcon());
  // Comparing the whole list checks two things at once: the hook ran exactly once, and it received
  // the card on the face.
  EXPECT_EQ(described, std::vector<int>{kRareCard});
}

// ---- faults -----------------------------------------------------------------------------------------

// The catalogue takes every template under "Cards/" for a card; the widgets' own stay out of it.
TEST_F(ActionCardTest, TheWidgetTemplatesStayOutOfTheCardCatalogue) {
  const auto& cards = CachedResources::GetCachedCards();
  // The expected number is counted from the content folder, so adding a card needs no change here
  // as long as its file name starts with "card_". A widget template that slipped into the
  // catalogue would make the two numbers differ.
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(ZUNT_SOURCE_DIR) + "/content/cards"))
    files += entry.path().filename().string().starts_with("card_") ? 1 : 0;
  EXPECT_EQ(cards.size(), files);
  for (const auto& [id, definition] : cards) EXPECT_NE(dynamic_cast<CardModel*>(definition.Get()), nullptr) << id;
}

TEST_F(ActionCardTest, ATileWithoutACardLogsAndDrawsNothing) {
  ExpectErrors();
  ActionCard& tile = Tile();
  tile.UpdateVisuals(false);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "no card to show"));
  EXPECT_FALSE(tile._cardVisual);
}

// Tables that lack the card's level are reported by the model; the tile shows no progress then.
TEST_F(ActionCardTest, ACardTheBalanceTablesCannotPriceShowsNoProgress) {
  ExpectErrors();
  std::string error;
  auto content = server::Content::Load(std::string(ZUNT_SOURCE_DIR) + "/content", &error, nullptr);
  ASSERT_TRUE(content);
  // Starts from the real content and empties only the level table, so that nothing else the tile
  // looks up is disturbed. The altered tables must be applied before ShowTile, which computes the
  // progress.
  content->generalMetadata["cardLevels"] = Json::array();
  LocalGameData::MetaData().FromGeneralMetadata(backend::Document(content->generalMetadata));
  ActionCard& tile = ShowTile(kCommonCard, 9, 0);
  EXPECT_EQ(Text(tile.progressLabel), "");
  EXPECT_FLOAT_EQ(tile.barSprite->fillAmount(), 0.f);
  EXPECT_FALSE(tile.CanUpgrade());
  // Nine copies are five beyond four, and the icon needs only that count, so it shows even though
  // no price was found.
  EXPECT_TRUE(Shown(tile.cardAmountIcon));
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "no card upgrade for stored level 0"));
}

}  // namespace
}  // namespace battletest
