/*
 * Checks the computer opponent's decisions, mostly by running one state routine at a time and
 * reading the state, points and slots it leaves behind. The fixture starts a routine by name, and
 * the routine decides before its first wait, so most tests can look at the result straight away.
 * Where chance plays a part, a loop over random seeds either collects the outcomes or demands the
 * same one every time. The match tests enable the controller instead and let the match events and
 * the passing frames drive it, from the deal through the cycle of states to the end.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>

#include "battle/definitions/definition_templates.h"
#include "battle/fsm/match_fsm.h"
#include "battle/meter/action_points_handler.h"
#include "platform/realtime/network_view.h"
#include "tests/match/ia_fixture.h"
#include "tests/support/param_names.h"

namespace aitest {
namespace {

// ---- action points --------------------------------------------------------------------------

struct Points {
  int start, events, expected;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type.
void PrintTo(const Points& p, std::ostream* os) { *os << p.events << " after " << p.start << " gives " << p.expected; }

class ComputerPoints : public ComputerOpponentTest, public ::testing::WithParamInterface<Points> {};

// The cap holds however many events arrive: 10 and one event give 11, while 3 and thirty events
// stop at 12 instead of reaching 33.
TEST_P(ComputerPoints, GainOnePerMeterChangeUpToTwelve) {
  ia_->APValue = GetParam().start;
  for (int i = 0; i < GetParam().events; ++i) ia_->AddAP();
  EXPECT_EQ(ia_->APValue, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(IAController, ComputerPoints,
                         ::testing::Values(Points{0, 1, 1}, Points{0, 12, 12}, Points{10, 1, 11}, Points{11, 1, 12},
                                           Points{12, 1, 12}, Points{12, 5, 12}, Points{3, 30, 12}),
                         testsupport::PrintedName());

TEST_F(ComputerOpponentTest, EarnsAPointWheneverTheMetersWholeValueChanges) {
  // Created before the controller's first frame, so that its start has a meter to subscribe to.
  auto& meter = engine::GameObject::Create("Meter").AddComponent<ActionPointsHandler>();
  ia_->SetEnabled(true);
  Step(1);  // the controller's start subscribes to the meter
  meter.AddAP(1);
  meter.AddAP(2);
  // The two changes were of 1 and 2 points, yet they earn 2 and not 3: what counts is that the
  // meter changed, not by how much.
  EXPECT_EQ(ia_->APValue, 2);
  // A payment changes the whole value too, and earns the opponent a point as well.
  meter.AddAP(-1);
  EXPECT_EQ(ia_->APValue, 3);
}

// ---- the card check -------------------------------------------------------------------------

struct CardCheck {
  int cost, points;
  IAState next;
};
void PrintTo(const CardCheck& c, std::ostream* os) {
  *os << "cost " << c.cost << " at " << c.points << " points " << IAStateName(c.next);
}

class ComputerCardCheck : public ComputerOpponentTest, public ::testing::WithParamInterface<CardCheck> {};

// The comparison is strict. A card of cost 3 is held back at 3 points and played at 4, and even a
// free card needs 1 point, since 0 is not less than 0.
TEST_P(ComputerCardCheck, PlaysOnlyACardCostingLessThanItsPoints) {
  NextCard(GetParam().cost);
  ia_->APValue = GetParam().points;
  // Tick starts the routine by name and does not set the state itself, so the state is put in step
  // with it first.
  ia_->SetState(IAState::CHECKING_CARD_AP);
  Tick(IAState::CHECKING_CARD_AP);
  EXPECT_EQ(ia_->state(), GetParam().next);
  EXPECT_EQ(ia_->APValue, GetParam().points) << "checking spends nothing";
}

// The unaffordable rows are at most 3 points short (cost 5 at 2 points). That keeps them under the
// six from which a redraw may happen, so no seed has to be fixed here.
INSTANTIATE_TEST_SUITE_P(
    IAController, ComputerCardCheck,
    ::testing::Values(CardCheck{3, 3, IAState::CHECKING_FRONT_ROW_TARGETS}, CardCheck{3, 4, IAState::USING_CARD},
                      CardCheck{0, 0, IAState::CHECKING_FRONT_ROW_TARGETS}, CardCheck{0, 1, IAState::USING_CARD},
                      CardCheck{10, 12, IAState::USING_CARD}, CardCheck{5, 2, IAState::CHECKING_FRONT_ROW_TARGETS}),
    testsupport::PrintedName());

TEST_F(ComputerOpponentTest, WithoutACardGoesToTheFrontRowCheck) {
  // With the full 12 points, a shortage of points cannot be what sends it on; the missing card is.
  ia_->APValue = 12;
  ia_->SetState(IAState::CHECKING_CARD_AP);
  Tick(IAState::CHECKING_CARD_AP);
  EXPECT_EQ(ia_->state(), IAState::CHECKING_FRONT_ROW_TARGETS);
}

// mayRedraw says that some seeds redraw, not that each one does.
struct Shortfall {
  int cost, points;
  bool mayRedraw;
};
void PrintTo(const Shortfall& s, std::ostream* os) {
  *os << "cost " << s.cost << " at " << s.points << (s.mayRedraw ? " may redraw" : " never redraws");
}

class ComputerShortfall : public ComputerOpponentTest, public ::testing::WithParamInterface<Shortfall> {};

// A redraw keeps the card check for the next tick; anything else goes on to the front row.
TEST_P(ComputerShortfall, RedrawsSometimesOnlyFromSixPointsShort) {
  // This is the only card in the deck, so a redraw can only pick it again and the shortfall stays
  // the same for each seed.
  NextCard(GetParam().cost);
  std::set<IAState> seen;
  // Enough seeds for both outcomes of a chance to turn up, and for a redraw that should not happen
  // to show itself.
  for (int seed = 0; seed < 200; ++seed) {
    engine::Random::InitState(static_cast<std::uint64_t>(seed));
    ia_->APValue = GetParam().points;
    // Undoes the move to the front-row check that an earlier seed may have made; a card check
    // found after the tick is then this seed's own result.
    ia_->SetState(IAState::CHECKING_CARD_AP);
    Tick(IAState::CHECKING_CARD_AP);
    seen.insert(ia_->state());
    ASSERT_EQ(ia_->APValue, GetParam().points) << "a redraw is free";
  }
  // Going on must be among the outcomes even at the largest shortfall, so a redraw is a chance and
  // not a certainty.
  EXPECT_TRUE(seen.contains(IAState::CHECKING_FRONT_ROW_TARGETS));
  EXPECT_EQ(seen.contains(IAState::CHECKING_CARD_AP), GetParam().mayRedraw);
}

// The border lies between 5 and 6 points short: cost 8 at 3 points never redraws, cost 9 at 3
// points may.
INSTANTIATE_TEST_SUITE_P(IAController, ComputerShortfall,
                         ::testing::Values(Shortfall{9, 3, true}, Shortfall{10, 0, true}, Shortfall{8, 3, false},
                                           Shortfall{9, 4, false}, Shortfall{4, 3, false}),
                         testsupport::PrintedName());

// ---- levels ---------------------------------------------------------------------------------

struct LevelCase {
  IADifficulty difficulty;
  float heroAverage, deckAverage;
  // The lowest and highest level that turn up over all the seeds, not bounds handed to the
  // controller.
  int heroMin, heroMax, cardMin, cardMax;
};
void PrintTo(const LevelCase& c, std::ostream* os) {
  *os << IADifficultyName(c.difficulty) << " hero " << c.heroAverage << " deck " << c.deckAverage;
}

class ComputerLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(ComputerLevels, AddTheDifficultysBonusToTheRoundedDownAveragesWithinBounds) {
  const LevelCase& c = GetParam();
  std::set<int> heroes, cards;
  // This suite does without the battle fixture, so each seed gets a fresh world, made current by
  // the scope before the random state is set.
  for (int seed = 0; seed < 100; ++seed) {
    engine::World world(engine::WorldSettings{});
    engine::World::Scope scope(world);
    engine::Random::InitState(static_cast<std::uint64_t>(seed));
    const IAController::Levels levels = IAController::LevelsFor(c.difficulty, c.heroAverage, c.deckAverage);
    heroes.insert(levels.hero);
    cards.insert(levels.card);
  }
  // A std::set is sorted, so its first and last elements are the smallest and largest level seen.
  // Both ends have to turn up within the 100 seeds.
  EXPECT_EQ(*heroes.begin(), c.heroMin);
  EXPECT_EQ(*heroes.rbegin(), c.heroMax);
  EXPECT_EQ(*cards.begin(), c.cardMin);
  EXPECT_EQ(*cards.rbegin(), c.cardMax);
}

INSTANTIATE_TEST_SUITE_P(
    IAController, ComputerLevels,
    ::testing::Values(LevelCase{IADifficulty::EASY, 4.9f, 2.2f, 4, 4, 2, 2},
                      LevelCase{IADifficulty::EASY, -1.f, -1.f, 1, 1, 0, 0},
                      LevelCase{IADifficulty::EASY, 0.f, 0.f, 0, 0, 0, 0},
                      LevelCase{IADifficulty::EASY, 31.f, 31.f, 30, 30, 30, 30},
                      LevelCase{IADifficulty::MEDIUM, 5.5f, 3.f, 6, 7, 4, 5},
                      LevelCase{IADifficulty::HARD, 5.f, 3.9f, 7, 8, 5, 6},
                      LevelCase{IADifficulty::HARD, 28.f, 27.f, 30, 30, 29, 30},
                      LevelCase{IADifficulty::HARD, -4.f, -4.f, 1, 1, 0, 0}),
    testsupport::PrintedName());

// ---- the front row --------------------------------------------------------------------------

// Which front-row heroes live on each side (the back rows all live), and where the computer's
// front-row heroes stand after one front-row check.
struct FrontRow {
  const char* name;
  std::array<bool, 3> playerLives, computerLives;
  // Indexed by the slot a hero started on, so {1, 0, 2} means that the heroes of slots 0 and 1
  // have traded places.
  std::array<int, 3> computerEndsOn;
  IAState next;
};
void PrintTo(const FrontRow& f, std::ostream* os) { *os << f.name; }

class ComputerFrontRow : public ComputerOpponentTest, public ::testing::WithParamInterface<FrontRow> {};

TEST_P(ComputerFrontRow, MovesAnIdleHeroInFrontOfAnUnopposedEnemy) {
  const FrontRow& f = GetParam();
  for (int i = 0; i < 3; ++i) {
    // The deaths are set once and hold for all the seeds; only the slots are put back each time.
    if (!f.playerLives[static_cast<std::size_t>(i)]) Player(i).SetIsDead(true);
    if (!f.computerLives[static_cast<std::size_t>(i)]) Computer(i).SetIsDead(true);
  }
  // The outcome must be the same for each seed: the choice of hero and of direction may not hang
  // on chance.
  for (int seed = 0; seed < 20; ++seed) {
    engine::Random::InitState(static_cast<std::uint64_t>(seed));
    // Takes back the move of the previous seed, which would otherwise be the starting position of
    // this one.
    for (int i = 0; i < 3; ++i) Computer(i).SetSlotID(i);
    ia_->SetState(IAState::CHECKING_FRONT_ROW_TARGETS);
    Tick(IAState::CHECKING_FRONT_ROW_TARGETS);
    for (int i = 0; i < 3; ++i)
      ASSERT_EQ(Computer(i).SlotID(), f.computerEndsOn[static_cast<std::size_t>(i)]) << "hero of slot " << i << ", seed " << seed;
    for (int i = 3; i < 6; ++i) ASSERT_EQ(Computer(i).SlotID(), i) << "the back row stays";
    ASSERT_EQ(ia_->state(), f.next);
  }
}

INSTANTIATE_TEST_SUITE_P(
    IAController, ComputerFrontRow,
    ::testing::Values(
        // Slot 0 fights: nothing moves, though the player's hero on 2 stands unopposed.
        FrontRow{"slot 0 faces a living enemy", {true, false, true}, {true, true, false}, {0, 1, 2},
                 IAState::CHECKING_HERO_CONDITIONS},
        // The hero on 1 faces nobody; the enemy on 0 is unopposed next door: one step across,
        // and the check walks on without undoing it.
        FrontRow{"next door steps across", {true, false, true}, {false, true, true}, {1, 0, 2},
                 IAState::CHECKING_HERO_CONDITIONS},
        FrontRow{"next door on the right", {false, false, true}, {false, true, false}, {0, 2, 1},
                 IAState::CHECKING_HERO_CONDITIONS},
        // The idle hero on 2 is two columns from the unopposed enemy on 0: one step towards it.
        FrontRow{"two apart takes a first step", {true, true, false}, {false, true, true}, {0, 2, 1},
                 IAState::CHECKING_HERO_CONDITIONS},
        FrontRow{"two apart from the left", {false, true, true}, {true, true, false}, {1, 0, 2},
                 IAState::CHECKING_HERO_CONDITIONS},
        FrontRow{"no enemy stands unopposed", {false, true, true}, {false, true, true}, {0, 1, 2},
                 IAState::CHECKING_HERO_CONDITIONS},
        FrontRow{"no hero of its own is idle", {true, true, true}, {false, true, true}, {0, 1, 2},
                 IAState::CHECKING_HERO_CONDITIONS}),
    testsupport::PrintedName());

// ---- burning and weakened heroes ------------------------------------------------------------

enum class Unfit { Stunned, Attacking, Dead };

// Sets a single flag, so each case shows that this flag alone keeps a hero from trading places.
void MakeUnfit(HeroModel& hero, Unfit how) {
  switch (how) {
    case Unfit::Stunned: hero.SetIsStunned(true); break;
    case Unfit::Attacking: hero.SetIsAttacking(true); break;
    case Unfit::Dead: hero.SetIsDead(true); break;
  }
}

struct BurnCase {
  const char* name;
  std::vector<std::pair<int, Unfit>> unfit;  // candidate slots that cannot take the move
  int burningEndsOn;
};
void PrintTo(const BurnCase& b, std::ostream* os) { *os << b.name; }

class ComputerBurnSwap : public ComputerOpponentTest, public ::testing::WithParamInterface<BurnCase> {};

// The burning hero stands on 4, whose slot lists 1, 3 and 5.
TEST_P(ComputerBurnSwap, MovesABurningHeroToTheFirstFreeLivingNeighbour) {
  HeroModel& burning = Computer(4);
  Controller(burning).InsertCondition("Burn", 1);
  for (auto [slot, how] : GetParam().unfit) MakeUnfit(Computer(slot), how);

  // The check only lists the hero and asks for the swap; nobody moves until the SWAP routine runs.
  Tick(IAState::CHECKING_HERO_CONDITIONS);
  ASSERT_EQ(ia_->state(), IAState::SWAP);
  ASSERT_EQ(ia_->heroToSwap.size(), 1u);
  EXPECT_EQ(ia_->heroToSwap[0].Get(), &burning);

  // Tries the neighbours in the order of the slot's own list and stops at the first that fits.
  Tick(IAState::SWAP);
  EXPECT_EQ(burning.SlotID(), GetParam().burningEndsOn);
  EXPECT_TRUE(ia_->heroToSwap.empty()) << "emptied whether or not a move fitted";
  EXPECT_EQ(ia_->state(), IAState::CHECKING_CARD_AP);
}

// With 1 attacking and 3 dead the hero ends on 5. With all three unfit it stays on 4, and the
// request is dropped instead of being kept for a later tick.
INSTANTIATE_TEST_SUITE_P(
    IAController, ComputerBurnSwap,
    ::testing::Values(BurnCase{"all free", {}, 1}, BurnCase{"first stunned", {{1, Unfit::Stunned}}, 3},
                      BurnCase{"first attacking second dead", {{1, Unfit::Attacking}, {3, Unfit::Dead}}, 5},
                      BurnCase{"none free", {{1, Unfit::Stunned}, {3, Unfit::Attacking}, {5, Unfit::Dead}}, 4}),
    testsupport::PrintedName());

// The list is filled per condition and not per hero, so the same hero can stand in it twice, and
// code that works through it must cope with that.
TEST_F(ComputerOpponentTest, ListsABurningHeroOncePerBurn) {
  Controller(Computer(3)).InsertCondition("Burn", 1);
  Controller(Computer(3)).InsertCondition("Burn", 1);
  Tick(IAState::CHECKING_HERO_CONDITIONS);
  EXPECT_EQ(ia_->heroToSwap.size(), 2u);
}

TEST_F(ComputerOpponentTest, ABurningDeadHeroIsNotListed) {
  // The burn is put on while the hero still lives, so the death set afterwards is what keeps it
  // off the list.
  Controller(Computer(3)).InsertCondition("Burn", 1);
  Computer(3).SetIsDead(true);
  Tick(IAState::CHECKING_HERO_CONDITIONS);
  EXPECT_TRUE(ia_->heroToSwap.empty());
  EXPECT_EQ(ia_->state(), IAState::CHECKING_CARD_AP);
}

struct RetreatCase {
  const char* name;
  int hp;
  std::vector<std::pair<int, Unfit>> unfit;
  // Whether the check lists the hero at all. A listed hero may still stay where it is if the one
  // behind it cannot trade places.
  bool picked;
  // Compared only when the hero was picked, as otherwise no swap is run.
  int endsOn;
};
void PrintTo(const RetreatCase& r, std::ostream* os) { *os << r.name; }

class ComputerRetreat : public ComputerOpponentTest, public ::testing::WithParamInterface<RetreatCase> {};

// The weakened hero stands on 1; the slot behind it is 4, its row neighbours 0 and 2.
TEST_P(ComputerRetreat, PullsAWeakFrontRowHeroBackBehindItself) {
  const RetreatCase& c = GetParam();
  HeroModel& weak = Computer(1);
  // SetHp takes the amount to lose, not the new value: for a case of 400 hp the hero loses 600 of
  // its 1000, and for 1000 hp it loses 0.
  weak.SetHp(1000 - c.hp, EffectType::NORMAL);
  ASSERT_EQ(weak.hp(), c.hp);
  for (auto [slot, how] : c.unfit) MakeUnfit(Computer(slot), how);
  for (int seed = 0; seed < 30; ++seed) {
    engine::Random::InitState(static_cast<std::uint64_t>(seed));
    // The list outlives a check that no swap follows, so it is emptied here to count this seed's
    // pick alone.
    ia_->heroToRetreat.clear();
    Tick(IAState::CHECKING_HERO_CONDITIONS);
    ASSERT_EQ(ia_->heroToRetreat.size(), c.picked ? 1u : 0u) << "seed " << seed;
    ASSERT_EQ(ia_->state(), c.picked ? IAState::SWAP : IAState::CHECKING_CARD_AP);
  }
  if (!c.picked) return;
  // Works on the single entry that the last seed left in the list.
  Tick(IAState::SWAP);
  EXPECT_EQ(weak.SlotID(), c.endsOn);
  EXPECT_TRUE(ia_->heroToRetreat.empty());
  EXPECT_EQ(ia_->state(), IAState::CHECKING_CARD_AP);
}

// In the two blocked cases the row neighbours 0 and 2 are free, yet the hero stays on 1: a retreat
// looks only at the slot behind. The list is emptied all the same.
INSTANTIATE_TEST_SUITE_P(
    IAController, ComputerRetreat,
    ::testing::Values(RetreatCase{"400 hp goes back", 400, {}, true, 4},
                      RetreatCase{"400 hp stays before a stunned hero", 400, {{4, Unfit::Stunned}}, true, 1},
                      RetreatCase{"400 hp stays before a dead hero", 400, {{4, Unfit::Dead}}, true, 1},
                      RetreatCase{"1000 hp is never picked", 1000, {}, false, 1}),
    testsupport::PrintedName());

TEST_F(ComputerOpponentTest, ABurnGoesFirstAndTheWeakHeroWaitsForTheNextCheck) {
  Controller(Computer(3)).InsertCondition("Burn", 1);
  // Takes 600 away and leaves 400 hp, which the retreat cases show to be weak enough to be picked.
  Computer(1).SetHp(600, EffectType::NORMAL);
  Tick(IAState::CHECKING_HERO_CONDITIONS);
  // One swap serves the burning hero alone. Slot 3 lists 0 and 4, so it goes to 0, and the retreat
  // list keeps its entry.
  Tick(IAState::SWAP);
  EXPECT_EQ(Computer(3).SlotID(), 0) << "the burning hero moved to its first neighbour";
  EXPECT_EQ(Computer(1).SlotID(), 1);
  EXPECT_EQ(ia_->heroToRetreat.size(), 1u);
}

TEST_F(ComputerOpponentTest, SwapWithNothingListedGoesBackToTheCardCheck) {
  ia_->SetState(IAState::SWAP);
  Tick(IAState::SWAP);
  EXPECT_EQ(ia_->state(), IAState::CHECKING_CARD_AP);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Computer(i).SlotID(), i);
}

// ---- the state routines ---------------------------------------------------------------------

TEST_F(ComputerOpponentTest, EveryStateHasARoutineOfItsName) {
  // Relies on GAME_ENDED being the last state and on the values running from 0 without gaps; a
  // state added after it would go unchecked.
  for (int s = 0; s <= static_cast<int>(IAState::GAME_ENDED); ++s) {
    const auto state = static_cast<IAState>(s);
    EXPECT_STRNE(IAStateName(state), "");
    EXPECT_TRUE(ia_->StartStateRoutine(IAStateName(state))) << IAStateName(state);
  }
  // An unknown name starts nothing: the call returns false and logs an error.
  EXPECT_FALSE(ia_->StartStateRoutine("PANIC"));
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "no state routine is named PANIC"));
}

TEST_F(ComputerOpponentTest, TheCardSetupStateDrawsAndStoresTheCardCheck) {
  NextCard(4);
  // No tick is needed here: setting this state draws at once, and the state read back is already
  // the card check. NextCard marked the deck as dealt with one card in it, so the draw can only
  // pick the card of cost 4.
  ia_->SetState(IAState::CARD_SETUP);
  EXPECT_EQ(ia_->state(), IAState::CHECKING_CARD_AP);
  EXPECT_TRUE(ia_->nextCardToUse);
  EXPECT_EQ(ia_->nextCardManaCost, 4);
}

// ---- playing a card ------------------------------------------------------------------------

// The shipped strike (card 18: 90 damage on one enemy, for 2 points) as the computer's next card.
class ComputerCardPlay : public ComputerOpponentTest {
 protected:
  // The order matters: the card's file must be in the test's folder before the templates are
  // registered from it, and the template must be registered before it can be loaded.
  void SetUp() override {
    ComputerOpponentTest::SetUp();
    std::ifstream shipped(battletest::ShippedContent() + "/cards/card_18.json", std::ios::binary);
    Write("cards/card_18.json", std::string(std::istreambuf_iterator<char>(shipped), {}));
    RegisterDefinitionTemplates(Folder());
    engine::GameObject& copy = engine::Object::Instantiate(*engine::Resources::Load("Cards/Card18"));
    // Set before the first frame, so that the card's components already start as the computer's.
    copy.GetComponent<CardModel>()->isHuman = false;
    Step(1);
    auto* controller = copy.GetComponent<CardViewController>();
    // Fills in by hand what a draw would have set. With deckSet true a later draw picks from this
    // one card and deals no deck.
    ia_->cards.emplace_back(*controller);
    ia_->nextCardToUse = *controller;
    ia_->nextCardManaCost = controller->model->apCost();
    ia_->deckSet = true;
    ia_->APValue = 5;
  }
  // Summed over all the heroes, so the test need not know which one the strike picks.
  int PlayersHp() {
    int hp = 0;
    for (HeroModel* hero : players_) hp += hero->hp();
    return hp;
  }
};

TEST_F(ComputerCardPlay, StrikesOneOfThePlayersHeroesAndPaysTheCardsCost) {
  const int before = PlayersHp();
  const int computers = [&] {
    int hp = 0;
    for (HeroModel* hero : computers_) hp += hero->hp();
    return hp;
  }();
  Tick(IAState::USING_CARD);
  Run(2);
  // The 5 points less the card's cost of 2.
  EXPECT_EQ(ia_->APValue, 3);
  EXPECT_EQ(PlayersHp(), before - 90) << "the strike lands on the player's side";
  int after = 0;
  for (HeroModel* hero : computers_) after += hero->hp();
  EXPECT_EQ(after, computers) << "and never on its own";
  EXPECT_EQ(ia_->state(), IAState::CHECKING_CARD_AP);
}

TEST_F(ComputerCardPlay, WithNobodyToStrikeKeepsItsPoints) {
  for (HeroModel* hero : players_) hero->SetHp(hero->hp(), EffectType::NORMAL);  // each loses all it has
  // The heroes count as dead only once a frame has passed, so the check below waits for it.
  Step(1);
  for (HeroModel* hero : players_) ASSERT_TRUE(hero->isDead());
  Tick(IAState::USING_CARD);
  Run(1);
  EXPECT_EQ(ia_->APValue, 5) << "a card without targets is not played";
  EXPECT_EQ(ia_->state(), IAState::CHECKING_CARD_AP);
}

// ---- the match's start and end -------------------------------------------------------------

// Two card templates of the test's own, with a model and a controller each.
void RegisterCards() {
  for (int id : {501, 502}) {
    engine::Resources::Register("Cards/Card" + std::to_string(id), [id](engine::GameObject& root) {
      auto& card = root.AddComponent<CardModel>();
      card.cardID = id;
      // Card 501 costs 2 and card 502 costs 3, so the cost tells which of them was drawn.
      card.m_apCost = id - 499;
      root.AddComponent<CardViewController>();
    });
  }
}

class ComputerMatch : public ComputerOpponentTest {
 protected:
  // The templates come before the deck that loads them, and the match FSM before the controller is
  // enabled, whose start subscribes to the match events.
  void SetUp() override {
    ComputerOpponentTest::SetUp();
    RegisterCards();
    auto& anchors = engine::GameObject::Create("Cards", &model_->gameObject());
    for (int i = 0; i < 2; ++i) model_->cardSlots.emplace_back(engine::GameObject::Create("CardSlot" + std::to_string(i), &anchors));
    IAModel::IATeam& team = model_->configuration.emplace_back();
    for (int id : {501, 502}) team.deck.emplace_back(engine::Resources::Load("Cards/Card" + std::to_string(id)));
    ia_->equipmentModifier = {"Barkskin"};
    // Equal bounds leave no room for chance in the wait between ticks.
    ia_->minDelay = ia_->maxDelay = 0.5f;
    auto& fsmObject = engine::GameObject::Create("MatchFSM");
    fsmObject.AddComponent<realtime::NetworkView>();
    fsm_ = &fsmObject.AddComponent<MatchFSM>();
    ia_->SetEnabled(true);
    Step(1);
    // The start computed the levels from the player's (empty) data; the test's own instead.
    model_->IACardLevel = 7;
  }
  MatchFSM* fsm_ = nullptr;
};

TEST_F(ComputerMatch, TheMatchStartFitsTheItemsAndDealsTheWholeDeck) {
  EXPECT_EQ(ia_->state(), IAState::CHECKING_NEXT_ACTION) << "idle until the match starts";
  fsm_->onStartMatch.Raise();
  EXPECT_EQ(ia_->state(), IAState::CHECKING_CARD_AP);
  for (int i = 0; i < 6; ++i) {
    // The one item named in equipmentModifier goes to each of the computer's six heroes, and to
    // none of the player's.
    EXPECT_EQ(Computer(i).equipments.size(), 1u) << "computer hero " << i;
    EXPECT_TRUE(Player(i).equipments.empty()) << "player hero " << i;
  }
  ASSERT_EQ(ia_->cards.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    CardViewController* card = ia_->cards[i].Get();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->model.Get(), card->GetComponent<CardModel>());
    EXPECT_FALSE(card->model->isHuman);
    EXPECT_EQ(card->model->level, 7);
    // The cards are dealt in the order of the deck.
    EXPECT_EQ(card->model->CardID(), 501 + static_cast<int>(i));
    // A card becomes a sibling of its slot, under the shared "Cards" object, and not a child of
    // the slot.
    EXPECT_EQ(card->transform().parent(), model_->cardSlots[i]->transform().parent());
  }
  EXPECT_TRUE(ia_->deckSet);
  ASSERT_TRUE(ia_->nextCardToUse);
  EXPECT_EQ(ia_->nextCardManaCost, ia_->nextCardToUse->model->apCost());

  // Later draws only pick: the deck is dealt once.
  ia_->DrawAndInstantiateCards();
  EXPECT_EQ(ia_->cards.size(), 2u);
}

TEST_F(ComputerMatch, TheTickRunsTheCurrentStatesRoutineAndTheMatchEndIdlesIt) {
  Run(1);
  EXPECT_EQ(ia_->state(), IAState::CHECKING_NEXT_ACTION) << "ticking idly before the match";
  fsm_->onStartMatch.Raise();
  // With no points the cards of cost 2 and 3 are out of reach but less than six points short, so
  // no redraw can hold the card check and the order of states is fixed.
  ia_->APValue = 0;
  // Nothing is affordable and nobody needs moving: one state per tick, round the cycle.
  std::vector<IAState> states = {ia_->state()};
  for (int frame = 0; frame < 120; ++frame) {
    Step(1);
    // Records changes only, as a state lasts for many frames.
    if (ia_->state() != states.back()) states.push_back(ia_->state());
  }
  // The list breaks off in the second round, so it fixes the pace as well as the order: a shorter
  // wait would add states to it.
  EXPECT_EQ(states, (std::vector<IAState>{IAState::CHECKING_CARD_AP, IAState::CHECKING_FRONT_ROW_TARGETS,
                                          IAState::CHECKING_HERO_CONDITIONS, IAState::CHECKING_CARD_AP,
                                          IAState::CHECKING_FRONT_ROW_TARGETS}));
  fsm_->onEndMatch.Raise();
  EXPECT_EQ(ia_->state(), IAState::GAME_ENDED);
  // Leaves time for a routine still waiting to wake up; it must not overwrite the end state.
  Run(3);
  EXPECT_EQ(ia_->state(), IAState::GAME_ENDED);
}

TEST_F(ComputerMatch, ItsStartLogsTheLevelsAndParksItFarFromTheCamera) {
  // A player without heroes or cards averages 0, and an easy opponent adds nothing.
  EXPECT_TRUE(Logged(engine::LogLevel::Info, "IA LEVEL: 0 0"));
  // The start already ran in SetUp, so the test only reads what it left.
  EXPECT_EQ(ia_->transform().position(), (engine::Vector3{10000, 10000, 0}));
}

}  // namespace
}  // namespace aitest
