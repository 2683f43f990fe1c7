// The tavern on the game's road, played through the toolkit's pointer on virtual time with the
// embedded backend: placing, swapping and removing team heroes, leaving with the team saved, and
// the hero information panel's purchase and upgrade against the service's own prices.

#include <algorithm>
#include <string>
#include <vector>

#include "battle/definitions/hero_stats.h"
#include "tests/collection/tavern_fixture.h"

namespace collectiontest {
namespace {

// The new player's team: heroes 1 to 6, one of each faction. Hero 13 is a yellow hero the tests
// give the player besides, outside the team.
const std::vector<int> kStartTeam = {1, 2, 3, 4, 5, 6};
constexpr int kExtraYellow = 13;

TEST_F(TavernRoad, AGridHeroDroppedOnAFullSurfaceTakesItsPlaceAndSendsItsHeroToTheGrid) {
  StartWith({kExtraYellow});
  EnterTavern();
  ASSERT_EQ(TeamIds(), kStartTeam);
  ASSERT_TRUE(Shown("a_Hero13")) << "the yellow tab comes first and lists the owned yellow hero";
  EXPECT_EQ(Find("a_Hero2"), nullptr) << "a team hero has no grid card";

  DragPointer(*Find("a_Hero13"), Surface(1).gameObject());

  EXPECT_EQ(TeamIds(), (std::vector<int>{1, 13, 3, 4, 5, 6}));
  EXPECT_EQ(Find("a_Hero13"), nullptr) << "the placed hero's card is gone";
  bool returned = false;
  for (auto& card : Model().heroesList)
    if (card && card->name() == "a_Hero2") returned = !card->activeSelf();
  EXPECT_TRUE(returned) << "the red hero is back in the grid, on its own tab";
  // Two yellow heroes among four singles: the team counts as yellow.
  ASSERT_EQ(ShownPlates().size(), 1u);
  EXPECT_EQ(ShownPlates()[0]->Faction(), Faction::YELLOW);
  EXPECT_EQ(Controller().currentFaction, Faction::YELLOW);
}

TEST_F(TavernRoad, ATeamHeroDraggedOntoAnotherSurfaceSwapsPlacesAndKeepsThePlates) {
  StartWith({});
  EnterTavern();
  ASSERT_EQ(ShownPlates().size(), 1u);
  ASSERT_EQ(Controller().currentFaction, Faction::NEUTRAL);
  int swaps = 0;
  Controller().onHeroesSwap.Add([&] { ++swaps; });

  DragPointer(Surface(0).gameObject(), Surface(3).gameObject());
  Step(30);  // the pictures' moves

  EXPECT_EQ(TeamIds(), (std::vector<int>{4, 2, 3, 1, 5, 6}));
  EXPECT_EQ(swaps, 1);
  EXPECT_EQ(Controller().currentFaction, Faction::NEUTRAL);
  EXPECT_EQ(ShownPlates().size(), 1u);
  // Each picture went with its hero.
  EXPECT_EQ(Surface(0).HeroVisual()->GetComponent<ui::Sprite>()->spriteName, "hero4");
  EXPECT_EQ(Surface(3).HeroVisual()->GetComponent<ui::Sprite>()->spriteName, "hero1");
  EXPECT_FALSE(Shown("HeroFeedback"));
}

TEST_F(TavernRoad, ATeamHeroDraggedOffTheSurfacesGoesBackToTheGridAndLeavingIsRefused) {
  StartWith({});
  EnterTavern();

  DragPointer(Surface(2).gameObject(), *Find("OrnamentLeft"));

  EXPECT_FALSE(Surface(2).IsFull());
  EXPECT_EQ(Surface(2).HeroID(), -1) << "an empty surface names no hero";
  EXPECT_TRUE(Shown("a_Hero3")) << "the green hero's card is back, on the green tab";
  EXPECT_TRUE(ShownPlates().empty()) << "a team that is not full counts as no faction";

  const int saves = SentCount("CHANGE_TEAM");
  ASSERT_TRUE(Tap("BackButton"));
  Step(2);
  EXPECT_EQ(WarningText(), LocalizationManager::GetKeys(LangKeys::CompleteTeam));
  EXPECT_EQ(SentCount("CHANGE_TEAM"), saves) << "an incomplete team is not sent";
  Step(20);
  EXPECT_EQ(startup_test::ActiveScene(), SceneLoader::sceneTavern);
}

TEST_F(TavernRoad, LeavingStoresTheTeamAndItsFactionAndReturnsToTheMainScreen) {
  StartWith({kExtraYellow});
  EnterTavern();
  DragPointer(*Find("a_Hero13"), Surface(1).gameObject());
  ASSERT_EQ(Controller().currentFaction, Faction::YELLOW);

  ASSERT_TRUE(Tap("BackButton"));
  ASSERT_TRUE(ReachMainScreen());

  EXPECT_EQ(StoredTeamIds(), (std::vector<int>{1, 13, 3, 4, 5, 6}));
  EXPECT_EQ(LocalGameData::HeroData().ChosenFaction(), Faction::YELLOW);
  // The service kept it: a new start reads the same team.
  setup_.reset();
  trace_.reset();
  Relaunch();
  Start();
  ASSERT_TRUE(ReachMainScreen());
  EXPECT_EQ(StoredTeamIds(), (std::vector<int>{1, 13, 3, 4, 5, 6}));
  EXPECT_EQ(LocalGameData::HeroData().ChosenFaction(), Faction::YELLOW);
}

TEST_F(TavernRoad, EnteredFromTheArenaTheTavernReturnsToTheArena) {
  StartWith({});
  SceneLoader::Load(SceneLoader::sceneGameplay);
  ASSERT_TRUE(ReachScene(SceneLoader::sceneGameplay));
  Step(2);
  ASSERT_TRUE(Tap("EditTeamButton"));
  ASSERT_TRUE(ReachScene(SceneLoader::sceneTavern));
  ASSERT_TRUE(world().StepUntil([&] { return !Model().heroesList.empty(); }, 100, 0.05));

  ASSERT_TRUE(Tap("BackButton"));
  ASSERT_TRUE(ReachScene(SceneLoader::sceneGameplay));
  EXPECT_FALSE(SceneLoader::Instance()->CanReturnToArena()) << "the way back is taken once";
}

TEST_F(TavernRoad, BuyingAHeroTakesItsDiamondsOnceAndRebuildsTheGridOnItsTab) {
  StartWith({}, 500, 300);
  EnterTavern();
  ASSERT_TRUE(Tap("Tab2"));  // green
  Step();
  ASSERT_TRUE(Shown("b_Hero9")) << "a green hero the player does not own";
  ASSERT_TRUE(Tap("b_Hero9"));
  Step(2);
  ASSERT_TRUE(Shown("HeroDescriptionPanel"));
  ASSERT_TRUE(Shown("BuyButton"));
  EXPECT_FALSE(Shown("UpgradeButton")) << "a hero not owned shows no upgrade";
  auto& panel = *Model().HeroDescription();
  ASSERT_EQ(panel.purchasePrice(), 100);

  ASSERT_TRUE(Tap("BuyButton"));
  Step();
  ASSERT_TRUE(Tap("PositiveButton"));
  ASSERT_TRUE(world().StepUntil([] { return !Shown("HeroDescriptionPanel"); }, 200, 0.05));
  ASSERT_TRUE(WaitWhileLoading());
  ASSERT_TRUE(world().StepUntil([] { return Shown("a_Hero9"); }, 200, 0.05)) << "the grid is rebuilt on the green tab";
  Step(40);

  EXPECT_EQ(LocalGameData::CurrencyData().Diamond(), 200);
  EXPECT_EQ(SentCount("ADD_HERO"), 1);
  EXPECT_EQ(SentCount("DEBIT_CURRENCY"), 0) << "the purchase itself pays";
  EXPECT_EQ(SentCount("CHANGE_TEAM"), 1);
  EXPECT_EQ(LocalGameData::HeroData().ChosenFaction(), Faction::NEUTRAL) << "the plates' faction is sent";
  EXPECT_EQ(TeamIds(), kStartTeam);
  EXPECT_EQ(Find("b_Hero9"), nullptr);
  // The service keeps the price taken: a new start reads the same balance.
  setup_.reset();
  trace_.reset();
  Relaunch();
  Start();
  ASSERT_TRUE(ReachMainScreen());
  EXPECT_EQ(LocalGameData::CurrencyData().Diamond(), 200);
}

TEST_F(TavernRoad, AnUpgradeTakesTheLevelsPriceAndRedrawsThePanelAtTheNextLevel) {
  StartWith({}, 500, 50, 10);
  OpenFirstTeamHeroInfo();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Shown("HeroDescriptionPanel"));
  auto& panel = *Model().HeroDescription();
  ASSERT_TRUE(Shown("UpgradeButton"));
  ASSERT_TRUE(panel.upgradeOffered()) << "10 hero experience reaches the first level's threshold";
  const int price = panel.UpgradePrice();
  ASSERT_EQ(price, LocalGameData::MetaData().HeroLevelAt(0)->Gold);
  const std::string hp = panel.hp->text();

  ASSERT_TRUE(Tap("UpgradeButton"));
  Step();
  ASSERT_TRUE(Tap("PositiveButton"));
  ASSERT_TRUE(world().StepUntil([] { return Loading(); }, 20, 0.05));
  ASSERT_TRUE(WaitWhileLoading());
  Step(2);

  EXPECT_EQ(LocalGameData::HeroData().GetCurrentLevel(1), 1);
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), 500 - price);
  EXPECT_TRUE(Shown("HeroDescriptionPanel")) << "the panel stays, redrawn";
  EXPECT_EQ(panel.levelLabel->text(), LocalizationManager::GetKeys(LangKeys::Level) + " 2");
  const auto* stats = FindHeroStats(1);
  ASSERT_NE(stats, nullptr);
  EXPECT_EQ(panel.hp->text(), std::to_string(static_cast<int>(1.1f * static_cast<float>(stats->HP))));
  EXPECT_NE(panel.hp->text(), hp);
  EXPECT_EQ(panel.UpgradePrice(), LocalGameData::MetaData().HeroLevelAt(1)->Gold);
}

TEST_F(TavernRoad, InTheFirstPlayOnlyOwnedHeroesAreListedOnTheYellowTab) {
  Start();
  ASSERT_TRUE(ReachMainScreen());
  ASSERT_TRUE(LocalGameData::GeneralData().FirstPlay());
  EnterTavern();

  // The whole team is on the surfaces: the grid holds no hero at all, only the yellow tab's head.
  EXPECT_TRUE(Model().heroesList.empty());
  for (auto& card : View().FactionCards())
    EXPECT_EQ(card->gameObject().activeSelf(), card->Faction() == Faction::YELLOW) << card->name();
}

TEST_F(TavernRoad, AfterTheFirstPlayHeroesNotOwnedAreListedUnlessTheirDefinitionIsBlocked) {
  StartWith({});
  EnterTavern();

  const std::vector<int> notOwned = Model().NotOwnedHeroes();
  EXPECT_EQ(std::count(notOwned.begin(), notOwned.end(), 999), 0) << "the blocked placeholder is never offered";
  EXPECT_EQ(std::count(notOwned.begin(), notOwned.end(), 1), 0) << "an owned hero is not offered";
  EXPECT_NE(std::count(notOwned.begin(), notOwned.end(), 9), 0);
  // Each hero not owned has a greyed card, named after its id.
  int listed = 0;
  for (auto& card : Model().heroesList)
    if (card && card->name().rfind("b_Hero", 0) == 0) ++listed;
  EXPECT_EQ(listed, static_cast<int>(notOwned.size()));
}

}  // namespace
}  // namespace collectiontest
