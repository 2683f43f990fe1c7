// The battle table and its participants on two clients through the in-process relay.

#include <gtest/gtest.h>

#include "tests/match/table_fixture.h"

namespace matchtest {
namespace {

// An absent attribute reads as an empty text, so a comparison with an expected value fails as an
// ordinary mismatch. The event is const, so the lookup cannot create "attributes"; it has to be
// there already.
std::string AttrText(const Json& event, const char* name) { return event["attributes"].value(name, ""); }

// Adds nothing to the fixture; it gives the two-client tests a suite name of their own, apart from
// the parameterized suites below.
class TableOnTwoClients : public TableTest {};

// Runs one set of checks on both clients, because seats are relative to the viewer: seat one holds
// the client's own participant, seat two the opponent's. On the guest T1Player is therefore
// "user-guest", although the other client is the room's master.
TEST_F(TableOnTwoClients, EachClientSeatsItsOwnPlayerAsMasterPlayerAndSpawnsOnlyItsOwnHeroes) {
  Start();
  JoinBoth();
  for (battletest::BattleClient* c : {&master(), &guest()}) {
    (*c)([&] {
      TableController* table = TableController::Find();
      // A failed ASSERT inside the lambda leaves just the lambda, so the loop still goes on to the
      // other client. Here it keeps the lines below from following an empty reference.
      ASSERT_TRUE(table->T1Player && table->T2Player);
      EXPECT_TRUE(table->T1Player->isMine) << c->name;
      EXPECT_FALSE(table->T2Player->isMine) << c->name;
      EXPECT_EQ(table->T1Player->gameObject().name(), "Master Player") << c->name;
      EXPECT_EQ(table->T2Player->gameObject().name(), "Slave Player") << c->name;
      // On both clients isMaster is true for seat one. It follows the seat as seen locally, not
      // the room's master role, which one client alone holds.
      EXPECT_TRUE(table->T1Player->isMaster);
      EXPECT_FALSE(table->T2Player->isMaster);
      EXPECT_EQ(table->T1Player->UserID, c == &master() ? "user-master" : "user-guest");
      EXPECT_EQ(table->T2Player->UserID, c == &master() ? "user-guest" : "user-master");
      EXPECT_EQ(table->T2Player->rankingValue, 3);
      EXPECT_EQ(table->T2Player->faction, Faction::RED);
      // The own heroes stand on the own grid, in the order of the team.
      const int first = c == &master() ? 901 : 911;
      // Both lists are indexed by slot, so position and hero id can be compared together. Slot 2
      // on the master holds hero 903 among the allies and 913 among the enemies.
      const auto allies = TargetManager::GetAllies();
      const auto enemies = TargetManager::GetEnemies();
      for (int slot = 0; slot < 6; ++slot) {
        // Guards the two dereferences of the allied model; an empty slot stops the checks for this
        // client here.
        ASSERT_NE(allies[slot]->heroModel(), nullptr);
        EXPECT_EQ(allies[slot]->heroModel()->heroID(), first + slot);
        EXPECT_EQ(enemies[slot]->heroModel()->heroID(), (c == &master() ? 911 : 901) + slot);
      }
      int ownHeroes = 0;
      // Goes through the hero models present on this client, the opponent's included, and counts
      // those whose network owner is the local actor. A client that also spawned the opponent's
      // heroes would count more than 6.
      for (HeroModel* hero : engine::Object::FindObjectsOfType<HeroModel>())
        if (hero->GetComponent<realtime::NetworkView>()->ownerId() == battle::LocalActor()) ++ownHeroes;
      EXPECT_EQ(ownHeroes, 6) << c->name;
      EXPECT_TRUE(table->MatchStarted());
      EXPECT_FALSE(realtime::Network::room()->isOpen());
    });
  }
  // Prematch is awaited instead of checked at once, since the two clients may reach it at
  // different steps.
  EXPECT_TRUE(StepUntil([&] { return State(master()) == FSMState::Prematch && State(guest()) == FSMState::Prematch; }, 2));
}

// Follows a one-sided end from the last death to the requests: the outcomes are opposite, the
// master alone reports the match, and the winner alone claims a reward.
TEST_F(TableOnTwoClients, OneSidesLastDeathIsAVictoryThereAndADefeatHereReportedOnlyByTheMaster) {
  Start();
  JoinBoth();
  // The optional second argument of KillSide is the number of heroes left alive; without it the
  // whole side dies.
  KillSide(guest());
  ASSERT_TRUE(UntilEnded());
  // Outcome() is an optional, and an empty one equals no result, so this also fails if the match
  // ended without an outcome.
  EXPECT_EQ(Table(master()).Outcome(), BattleResult::Victory);
  EXPECT_EQ(Table(guest()).Outcome(), BattleResult::Defeat);
  // The requests and panels are looked at after the panel delay has run out, with one second to
  // spare. Checking sooner could miss a request or pass an "is empty" check too early.
  StepSeconds(TableController::kPanelDelay + 1);

  const auto reports = Service(master()).Sent("SEND_BATTLE_RESULT");
  // Has to be an ASSERT: with no report, reports[0] below would read past the end.
  ASSERT_EQ(reports.size(), 1u);
  // The reporter names itself as player_1 and its opponent as player_2, and the result is told
  // from the reporter's side.
  EXPECT_EQ(AttrText(reports[0], "player_1"), "user-master");
  EXPECT_EQ(AttrText(reports[0], "result"), "victory");
  EXPECT_EQ(AttrText(reports[0], "player_2"), "user-guest");
  EXPECT_TRUE(reports[0]["attributes"]["usedCards"].is_array());
  // Both clients know the outcome, so a report from the guest as well would record one match
  // twice.
  EXPECT_TRUE(Service(guest()).Sent("SEND_BATTLE_RESULT").empty());
  // The winner claims its win reward, the loser nothing.
  EXPECT_EQ(Service(master()).Sent("COLLECT_BATTLE_REWARD").size(), 1u);
  EXPECT_TRUE(Service(guest()).Sent("COLLECT_BATTLE_REWARD").empty());
  EXPECT_EQ(State(master()), FSMState::EndMatch);
  EXPECT_EQ(State(guest()), FSMState::EndMatch);
}

// Reporting and claiming are separate duties. The master reports even when it lost, with "defeat"
// as its own result, while the claim moves to the guest as the winner.
TEST_F(TableOnTwoClients, TheMastersDefeatIsReportedAsADefeatAndTheGuestClaimsTheReward) {
  Start();
  JoinBoth();
  KillSide(master());
  ASSERT_TRUE(UntilEnded());
  StepSeconds(TableController::kPanelDelay + 1);
  EXPECT_EQ(Table(master()).Outcome(), BattleResult::Defeat);
  EXPECT_EQ(Table(guest()).Outcome(), BattleResult::Victory);
  const auto reports = Service(master()).Sent("SEND_BATTLE_RESULT");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(AttrText(reports[0], "result"), "defeat");
  EXPECT_TRUE(Service(master()).Sent("COLLECT_BATTLE_REWARD").empty());
  EXPECT_EQ(Service(guest()).Sent("COLLECT_BATTLE_REWARD").size(), 1u);
}

TEST_F(TableOnTwoClients, ALateDeathOrTimeoutAfterTheEndBringsNoSecondEnding) {
  Start();
  JoinBoth();
  // Leaves the guest one hero and the master two, so that the guest's next death decides the match
  // while the master still has heroes left to lose.
  KillSide(guest(), 1);
  KillSide(master(), 2);
  // Both conditions count the guest's heroes: seat 1 as the guest sees it and seat 2 as the master
  // sees it. Waiting for both makes sure that the next death is the last one on either client.
  ASSERT_TRUE(StepUntil([&] { return Living(guest(), 1) == 1 && Living(master(), 2) == 1; }, 5));
  // The guest's last hero: the match ends on both; then the master's remaining heroes die and the
  // master's clock runs out, which used to end the non-master's match a second time.
  KillSide(guest());
  ASSERT_TRUE(UntilEnded());
  // These deaths would turn the result into a draw or a defeat for the master if the counting went
  // on after the end.
  KillSide(master());
  MasterTimeout();
  StepSeconds(TableController::kPanelDelay + 2);
  // One ending is expected on each client, whatever came later: the two deaths and the timeout add
  // none.
  for (battletest::BattleClient* c : {&master(), &guest()}) EXPECT_EQ(EndedLines(*c), 1) << c->name;
  // The guest keeps its defeat although the master's side is empty by now too.
  EXPECT_EQ(Table(guest()).Outcome(), BattleResult::Defeat);
  EXPECT_EQ(Service(master()).Sent("SEND_BATTLE_RESULT").size(), 1u);
  EXPECT_EQ(Service(master()).Sent("COLLECT_BATTLE_REWARD").size(), 1u);
}

// One living hero on each side switches both clients to the duel state. That is a state of the
// running match, so neither table may count it as an end.
TEST_F(TableOnTwoClients, TheLastHeroOfEachSideStartsTheDuel) {
  Start();
  JoinBoth();
  KillSide(master(), 1);
  KillSide(guest(), 1);
  ASSERT_TRUE(StepUntil([&] { return State(master()) == FSMState::Duel && State(guest()) == FSMState::Duel; }, 5));
  EXPECT_FALSE(Table(master()).MatchEnded());
  EXPECT_FALSE(Table(guest()).MatchEnded());
}

// No time passes between the two KillSide calls, so both sides are empty when the deaths are
// counted. A draw still produces one report, from the master, but no claim from either client.
TEST_F(TableOnTwoClients, BothLastHeroesDyingTogetherIsADrawReportedAsDrawWithoutAReward) {
  Start();
  JoinBoth();
  KillSide(master());
  KillSide(guest());
  ASSERT_TRUE(UntilEnded());
  StepSeconds(TableController::kPanelDelay + 1);
  EXPECT_EQ(Table(master()).Outcome(), BattleResult::Draw);
  EXPECT_EQ(Table(guest()).Outcome(), BattleResult::Draw);
  const auto reports = Service(master()).Sent("SEND_BATTLE_RESULT");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(AttrText(reports[0], "result"), "draw");
  EXPECT_TRUE(Service(guest()).Sent("SEND_BATTLE_RESULT").empty());
  EXPECT_TRUE(Service(master()).Sent("COLLECT_BATTLE_REWARD").empty());
  EXPECT_TRUE(Service(guest()).Sent("COLLECT_BATTLE_REWARD").empty());
}

// Each client counts at its own death animation's end (0.2 s after the lethal hit) from the
// deaths it has received by then. The last heroes die 0.15 s apart on the relay and the guest's
// downlink slows by 0.1 s between the two hits: the master sees both deaths within its window
// and counts a draw, the guest sees one and counts a victory; the master's count stands.
TEST_F(TableOnTwoClients, LastDeathsAcrossALatencySpikeEndAlikeOnBothClients) {
  Start();
  JoinBoth();
  KillSide(master(), 1);
  KillSide(guest(), 1);
  // The duel state on both clients shows that the earlier deaths have been handled there, so the
  // timing below concerns the two last heroes alone.
  ASSERT_TRUE(StepUntil([&] { return State(master()) == FSMState::Duel && State(guest()) == FSMState::Duel; }, 5));
  KillSide(master());
  // Gives the first death 0.1 s to travel at the old speed before the guest's downlink changes.
  // The 0.05 s step below completes the 0.15 s between the hits.
  StepSeconds(0.1);
  // The third value is the downlink's delay. Counted from the first death's arrival, the second
  // follows after 0.15 s on the master, inside the 0.2 s animation, and after 0.15 + 0.1 = 0.25 s
  // on the guest, outside it.
  relay_.SetConditions(*guest().world, {0.05, 0, 0.15});
  StepSeconds(0.05);
  KillSide(guest());
  ASSERT_TRUE(UntilEnded());
  // Turns a result to the other side's view: Victory becomes Defeat, Defeat becomes Victory, and a
  // Draw stays as it is.
  const auto mirrored = [](BattleResult r) {
    return r == BattleResult::Victory ? BattleResult::Defeat : r == BattleResult::Defeat ? BattleResult::Victory : r;
  };
  // Both optionals must hold a value before they are dereferenced below.
  ASSERT_TRUE(Table(master()).Outcome() && Table(guest()).Outcome());
  // Asks for agreement, not for a particular winner: two draws pass as well as a victory facing a
  // defeat.
  EXPECT_EQ(mirrored(*Table(master()).Outcome()), *Table(guest()).Outcome());
}

// ---- the master's word ---------------------------------------------------------------------

// The mirror of the case above: the guest's last hero dies first and the master's downlink slows
// between the hits, so the guest counts a draw and the master a victory.
TEST_F(TableOnTwoClients, TheGuestsPanelAndOutcomeFollowTheMastersWordOverItsOwnCount) {
  Start();
  // OpenPage is read on both clients at the end, so both get panels, and they get them before the
  // match starts.
  AddPanels(master());
  AddPanels(guest());
  JoinBoth();
  KillSide(master(), 1);
  KillSide(guest(), 1);
  ASSERT_TRUE(StepUntil([&] { return State(master()) == FSMState::Duel && State(guest()) == FSMState::Duel; }, 5));
  KillSide(guest());
  StepSeconds(0.1);
  // Now it is the master for whom the second death comes 0.25 s after the first, too late for its
  // count, while the guest still gets it after 0.15 s.
  relay_.SetConditions(*master().world, {0.05, 0, 0.15});
  StepSeconds(0.05);
  KillSide(master());
  // CountedOutcome is what the guest worked out by itself, Outcome is what finally holds. The test
  // needs the moment between the two, when the guest has counted but has not been told.
  ASSERT_TRUE(StepUntil([&] { return Table(guest()).CountedOutcome().has_value(); }, 5));
  EXPECT_EQ(Table(guest()).CountedOutcome(), BattleResult::Draw);
  // The guest's own count does not end its match while the master is still there to decide it.
  EXPECT_FALSE(Table(guest()).MatchEnded());
  ASSERT_TRUE(UntilEnded());
  EXPECT_EQ(Table(master()).Outcome(), BattleResult::Victory);
  // The counted draw gives way to the mirror of the master's victory. The panel and the missing
  // reward claim below follow this outcome, not the count.
  EXPECT_EQ(Table(guest()).Outcome(), BattleResult::Defeat);
  StepSeconds(TableController::kPanelDelay + 1);
  EXPECT_EQ(OpenPage(master()), "victory");
  EXPECT_EQ(OpenPage(guest()), "defeat");
  const auto reports = Service(master()).Sent("SEND_BATTLE_RESULT");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(AttrText(reports[0], "result"), "victory");
  EXPECT_EQ(Service(master()).Sent("COLLECT_BATTLE_REWARD").size(), 1u);
  EXPECT_TRUE(Service(guest()).Sent("COLLECT_BATTLE_REWARD").empty());
  for (battletest::BattleClient* c : {&master(), &guest()}) EXPECT_EQ(EndedLines(*c), 1) << c->name;
}

// One way for the master to disappear; the name becomes the suffix of the test's name.
struct MasterGoneCase {
  const char* name;
  bool leaveHeardFirst;  // the leave reaches the guest before the master's role does
};

class MasterLeavingOnTwoClients : public TableTest, public ::testing::WithParamInterface<MasterGoneCase> {};

// The guest has counted a defeat and waits for a word that will not come. Once the master is gone,
// that count becomes the outcome, and the guest, now master of the room, reports it.
TEST_P(MasterLeavingOnTwoClients, BeforeItsOutcomeArrivesTheGuestsOwnCountStandsReportedByTheGuest) {
  Start();
  AddPanels(guest());
  JoinBoth();
  // Set on the master alone; the guest gets to StartMatch through the network, which the next line
  // waits for.
  master()([] { MatchFSM::Find()->SetState(FSMState::StartMatch); });
  ASSERT_TRUE(StepUntil([&] { return State(guest()) == FSMState::StartMatch; }, 2));
  // The master hears nothing more before it goes, so it never counts and never sends its word.
  relay_.SetConditions(*master().world, {0.05, 0, 30});
  // With a downlink delay of 30 s the master does not learn of these deaths during the test, while
  // the guest counts its own defeat.
  KillSide(guest());
  ASSERT_TRUE(StepUntil([&] { return Table(guest()).CountedOutcome().has_value(); }, 5));
  EXPECT_EQ(Table(guest()).CountedOutcome(), BattleResult::Defeat);
  // Half a second without the master's word leaves the match open: as long as the master is in the
  // room, the guest waits.
  StepSeconds(0.5);
  EXPECT_FALSE(Table(guest()).MatchEnded());
  // Calls the leave callback by hand while the room still names the other client as master. The
  // match ends at once, but the report has to wait for the role.
  if (GetParam().leaveHeardFirst) {
    guest()([] { TableController::Find()->OnPlayerDisconnected(*realtime::Network::otherPlayers().at(0)); });
    EXPECT_TRUE(Table(guest()).MatchEnded());
    StepSeconds(0.5);
    EXPECT_TRUE(Service(guest()).Sent("SEND_BATTLE_RESULT").empty());  // not the master yet
  }
  // For the LeaveThenRole case this makes the guest hear of the leave a second time, which must
  // bring neither a second ending nor a second report.
  relay_.Disconnect(*master().world);
  ASSERT_TRUE(StepUntil([&] { return guest()([] { return realtime::Network::isMasterClient(); }); }, 5));
  ASSERT_TRUE(StepUntil([&] { return Table(guest()).MatchEnded(); }, 5));
  StepSeconds(TableController::kPanelDelay + 1);
  // An opponent's leave alone gives the one who stays a victory, as the leaving tests further down
  // show. Here the finished count comes first and the defeat stays.
  EXPECT_EQ(Table(guest()).Outcome(), BattleResult::Defeat);
  EXPECT_EQ(OpenPage(guest()), "defeat");
  const auto reports = Service(guest()).Sent("SEND_BATTLE_RESULT");
  ASSERT_EQ(reports.size(), 1u);
  // The reporter is player_1, so the names change places with the role: the guest comes first and
  // the absent master second.
  EXPECT_EQ(AttrText(reports[0], "player_1"), "user-guest");
  EXPECT_EQ(AttrText(reports[0], "result"), "defeat");
  EXPECT_EQ(AttrText(reports[0], "player_2"), "user-master");
  EXPECT_TRUE(Service(guest()).Sent("COLLECT_BATTLE_REWARD").empty());
  EXPECT_EQ(EndedLines(guest()), 1);
  EXPECT_EQ(State(guest()), FSMState::EndMatch);
}

// The last argument builds the test names from the cases. GoogleTest wants these unique and made
// of letters and digits, so the name fields hold no spaces.
INSTANTIATE_TEST_SUITE_P(Orders, MasterLeavingOnTwoClients,
                         ::testing::Values(MasterGoneCase{"RoleThenLeave", false}, MasterGoneCase{"LeaveThenRole", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Describes how the master's end reaches the guest: with or without its word, and before or after
// the guest's own count.
struct MastersEndCase {
  const char* name;
  bool wordLost;         // the master's word never leaves it, as from a build that sends none
  bool endBeforeCount;   // the master's end reaches the guest before the guest counts its deaths
};

class MastersEndOnTwoClients : public TableTest, public ::testing::WithParamInterface<MastersEndCase> {};

// Whichever message comes first, the guest must end once, with a victory, its panel and one reward
// claim. A lost word must not leave it waiting forever.
TEST_P(MastersEndOnTwoClients, EndsTheGuestsMatchOnceWithItsPanel) {
  const MastersEndCase& p = GetParam();
  Start();
  AddPanels(guest());
  JoinBoth();
  // Has to be in place before the deaths, because they are what makes the master send its word.
  if (p.wordLost) LoseTheMastersWord();
  // A slow downlink that turns fast: the master's end, sent after the deaths, arrives right
  // behind them, within the guest's death animations.
  if (p.endBeforeCount) relay_.SetConditions(*guest().world, {0.05, 0, 0.6});
  KillSide(master());
  StepSeconds(0.1);
  // The deaths are already on their way with the slow delay. What the master sends from now on
  // travels fast but does not overtake them, which puts its end directly behind the deaths.
  relay_.SetConditions(*guest().world, {0.05, 0, 0.05});
  ASSERT_TRUE(StepUntil([&] { return State(guest()) == FSMState::EndMatch; }, 5));
  ASSERT_TRUE(UntilEnded());
  // Whether the guest counted its deaths before the master's end came.
  EXPECT_EQ(guest().log->Contains(engine::LogLevel::Info, "waiting for the master's word"), !p.endBeforeCount);
  StepSeconds(TableController::kPanelDelay + 1);
  EXPECT_EQ(Table(guest()).Outcome(), BattleResult::Victory);
  EXPECT_EQ(OpenPage(guest()), "victory");
  EXPECT_EQ(Service(guest()).Sent("COLLECT_BATTLE_REWARD").size(), 1u);
  EXPECT_EQ(EndedLines(guest()), 1);
  const auto reports = Service(master()).Sent("SEND_BATTLE_RESULT");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(AttrText(reports[0], "result"), "defeat");
  EXPECT_TRUE(Service(guest()).Sent("SEND_BATTLE_RESULT").empty());
}

// The combination left out, a word that arrives after the guest's count, is what
// TheGuestsPanelAndOutcomeFollowTheMastersWordOverItsOwnCount plays through.
INSTANTIATE_TEST_SUITE_P(
    Arrivals, MastersEndOnTwoClients,
    ::testing::Values(MastersEndCase{"WordBeforeTheGuestsCount", false, true},
                      MastersEndCase{"EndWithoutWordBeforeTheGuestsCount", true, true},
                      MastersEndCase{"EndWithoutWordAfterTheGuestsCount", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A message that must be refused. The outcome is a plain int so that values outside the
// enumeration can be sent, and error is a part of the text expected in the receiver's log.
struct WordCase {
  const char* name;
  bool fromGuest;  // sent by the guest to the master, else by the master to the guest
  bool beforeMatch;
  int outcome;
  const char* error;
};

class MatchOutcomeMessage : public TableTest, public ::testing::WithParamInterface<WordCase> {};

// Sends the outcome message directly, past the code that would normally decide on it, and expects
// the receiver to log the reason and keep its match open.
TEST_P(MatchOutcomeMessage, OneThatMayNotDecideIsDroppedWithALoggedErrorAndTheMatchRunsOn) {
  const WordCase& p = GetParam();
  Start();
  if (p.beforeMatch) {
    // With the master's participant alone no match starts, so the guest receives the word while
    // its table is still waiting for a second player.
    Join(master());
    StepSeconds(0.3);
  } else {
    JoinBoth();
  }
  battletest::BattleClient& sender = p.fromGuest ? guest() : master();
  battletest::BattleClient& receiver = p.fromGuest ? master() : guest();
  sender([&] {
    // Sent to the others, so the sender does not run the message on itself and the receiver alone
    // is tested.
    TableController::Find()->networkView()->RPC("RpcMatchOutcome", realtime::RpcTarget::Others, p.outcome);
  });
  StepSeconds(0.5);
  EXPECT_TRUE(receiver.HasError(p.error)) << p.error;
  EXPECT_FALSE(Table(receiver).MatchEnded());
  EXPECT_FALSE(Table(receiver).Outcome().has_value());
}

// FromTheGuest and BeforeTheMatchStartedHere carry 0, a valid outcome, so the sender or the moment
// is the one reason to refuse them. The values 7 and -1 lie beyond the two ends of the range 0 to
// 2.
INSTANTIATE_TEST_SUITE_P(
    Words, MatchOutcomeMessage,
    ::testing::Values(WordCase{"FromTheGuest", true, false, 0, "only the room's master decides the match"},
                      WordCase{"OutcomeOutOfRange", false, false, 7, "outcome 7 is outside 0 to 2"},
                      WordCase{"NegativeOutcome", false, false, -1, "outcome -1 is outside 0 to 2"},
                      WordCase{"BeforeTheMatchStartedHere", false, true, 0, "no match runs here"}),
    [](const auto& info) { return std::string(info.param.name); });

// The heroes left on each side when the clock runs out, the outcome each client must see, and the
// result text as the master reports it.
struct TimeoutCase {
  const char* name;
  int masterLeft, guestLeft;
  BattleResult master, guest;
  const char* reported;
};

class TimeoutOnTwoClients : public TableTest, public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(TimeoutOnTwoClients, TheSideWithMoreLivingHeroesWinsAndEqualCountsDraw) {
  const TimeoutCase& p = GetParam();
  Start();
  JoinBoth();
  KillSide(master(), p.masterLeft);
  KillSide(guest(), p.guestLeft);
  // Each client is asked about its own side at seat 1. The further second below gives the deaths
  // time to reach the opponent too, so that both compare the same numbers.
  ASSERT_TRUE(StepUntil([&] { return Living(master(), 1) == p.masterLeft && Living(guest(), 1) == p.guestLeft; }, 5));
  StepSeconds(1);
  // The clock runs out on the master alone; the guest has to learn of the end from it.
  MasterTimeout();
  ASSERT_TRUE(UntilEnded());
  StepSeconds(TableController::kPanelDelay + 1);
  EXPECT_EQ(Table(master()).Outcome(), p.master);
  EXPECT_EQ(Table(guest()).Outcome(), p.guest);
  const auto reports = Service(master()).Sent("SEND_BATTLE_RESULT");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(AttrText(reports[0], "result"), p.reported);
  EXPECT_TRUE(Service(guest()).Sent("SEND_BATTLE_RESULT").empty());
}

// The first two cases swap the sides, so a comparison that favours one seat would fail in one of
// them. No side falls to a single hero, which keeps the duel out of these runs.
INSTANTIATE_TEST_SUITE_P(
    Counts, TimeoutOnTwoClients,
    ::testing::Values(TimeoutCase{"ThreeAgainstTwo", 3, 2, BattleResult::Victory, BattleResult::Defeat, "victory"},
                      TimeoutCase{"TwoAgainstThree", 2, 3, BattleResult::Defeat, BattleResult::Victory, "defeat"},
                      TimeoutCase{"TwoAgainstTwo", 2, 2, BattleResult::Draw, BattleResult::Draw, "draw"}),
    [](const auto& info) { return std::string(info.param.name); });

// Nobody has died yet, so the victory comes from the leave alone. The guest reports it, since the
// master that would have done so is the one who left.
TEST_F(TableOnTwoClients, TheOpponentLeavingInThePreMatchIsAVictoryReportedByTheOneWhoStayed) {
  Start();
  JoinBoth();
  // Fixes the starting state; if the guest had already moved on, the test would no longer cover a
  // leave before the fight.
  ASSERT_EQ(State(guest()), FSMState::Prematch);
  master()([] { realtime::Network::LeaveRoom(); });
  ASSERT_TRUE(StepUntil([&] { return Table(guest()).MatchEnded(); }, 5));
  StepSeconds(TableController::kPanelDelay + 1);
  EXPECT_EQ(Table(guest()).Outcome(), BattleResult::Victory);
  const auto reports = Service(guest()).Sent("SEND_BATTLE_RESULT");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(AttrText(reports[0], "player_1"), "user-guest");
  EXPECT_EQ(AttrText(reports[0], "result"), "victory");
  EXPECT_EQ(AttrText(reports[0], "player_2"), "user-master");
  EXPECT_EQ(State(guest()), FSMState::EndMatch);
}

// The same leave in a running match, here through a lost connection instead of LeaveRoom. The role
// reaches the guest before the leave, so it can report as soon as its match ends.
TEST_F(TableOnTwoClients, TheMasterLeavingMidMatchHandsOverFirstAndTheOneWhoStayedReports) {
  Start();
  JoinBoth();
  master()([] { MatchFSM::Find()->SetState(FSMState::StartMatch); });
  ASSERT_TRUE(StepUntil([&] { return State(guest()) == FSMState::StartMatch; }, 2));
  // The layer's order: the handover, then the leave.
  relay_.Disconnect(*master().world);
  ASSERT_TRUE(StepUntil([&] { return Table(guest()).MatchEnded(); }, 5));
  StepSeconds(TableController::kPanelDelay + 1);
  EXPECT_EQ(Table(guest()).Outcome(), BattleResult::Victory);
  const auto reports = Service(guest()).Sent("SEND_BATTLE_RESULT");
  ASSERT_EQ(reports.size(), 1u);
  // The leaver's user id must still be known when the report is built, after that player has gone.
  EXPECT_EQ(AttrText(reports[0], "player_2"), "user-master");
  EXPECT_EQ(Service(guest()).Sent("COLLECT_BATTLE_REWARD").size(), 1u);
  EXPECT_EQ(State(guest()), FSMState::EndMatch);
}

// Splits what the test above does in one go: the leave decides the match, the role allows the
// report. The report must neither be lost while the role is missing nor be sent twice afterwards.
TEST_F(TableOnTwoClients, TheMasterLeavingBeforeItsRoleArrivesIsReportedOnceTheRoleArrives) {
  Start();
  JoinBoth();
  master()([] { MatchFSM::Find()->SetState(FSMState::StartMatch); });
  ASSERT_TRUE(StepUntil([&] { return State(guest()) == FSMState::StartMatch; }, 2));
  // The other order: the leave is heard while the master's role is still the master's.
  guest()([] {
    // There are two clients in the room, so the first of the other players is the master.
    const realtime::Player* leaver = realtime::Network::otherPlayers().at(0);
    TableController::Find()->OnPlayerDisconnected(*leaver);
  });
  EXPECT_TRUE(Table(guest()).MatchEnded());
  EXPECT_EQ(Table(guest()).Outcome(), BattleResult::Victory);
  StepSeconds(0.5);
  EXPECT_TRUE(Service(guest()).Sent("SEND_BATTLE_RESULT").empty());  // not the master yet
  // Then the role arrives, and the leave again, which changes nothing.
  relay_.Disconnect(*master().world);
  ASSERT_TRUE(StepUntil([&] { return guest()([] { return realtime::Network::isMasterClient(); }); }, 5));
  StepSeconds(TableController::kPanelDelay + 1);
  const auto reports = Service(guest()).Sent("SEND_BATTLE_RESULT");
  // The leave was heard twice, by hand and from the relay, and still makes one report.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(AttrText(reports[0], "player_1"), "user-guest");
  EXPECT_EQ(AttrText(reports[0], "result"), "victory");
  EXPECT_EQ(AttrText(reports[0], "player_2"), "user-master");
  EXPECT_EQ(EndedLines(guest()), 1);
  EXPECT_EQ(State(guest()), FSMState::EndMatch);
}

// ---- what an announcement may claim ----------------------------------------------------------

TEST_F(TableOnTwoClients, AnotherClientsParticipantAnnouncingSeatOneSitsAtSeatTwo) {
  Start();
  Join(master());
  StepSeconds(0.3);
  // Makes the guest announce seat 1, which each client keeps for its own participant. The master
  // logs an error and seats the guest at two, and the match starts all the same.
  Join(guest(), 1);
  ASSERT_TRUE(StepUntil([&] { return Table(master()).MatchStarted() && Table(guest()).MatchStarted(); }, 5));
  EXPECT_TRUE(master().HasError("cannot sit at seat 1"));
  for (battletest::BattleClient* c : {&master(), &guest()})
    (*c)([&] {
      TableController* table = TableController::Find();
      EXPECT_TRUE(table->T1Player->isMine) << c->name;
      EXPECT_FALSE(table->T2Player->isMine) << c->name;
    });
}

// The raw faction and ranking sent, what the master must make of them, and a part of the expected
// error. An empty error means that no complaint is expected.
struct AnnouncementCase {
  const char* name;
  int faction, ranking;
  Faction seenFaction;
  int seenRanking;
  const char* error;
};

class AllocatePlayerValues : public TableTest, public ::testing::WithParamInterface<AnnouncementCase> {};

TEST_P(AllocatePlayerValues, OutOfRangeValuesBecomeYellowAndAreClampedWithALoggedError) {
  const AnnouncementCase& p = GetParam();
  Start();
  Join(master());
  StepSeconds(0.3);
  // Calls the RPC directly instead of joining as usual, so that numbers no ordinary participant
  // would announce go over the network.
  guest()([&] {
    GuildPlayer* player = realtime::Network::Instantiate(GuildPlayer::kTemplate)->GetComponent<GuildPlayer>();
    player->networkView()->RPC("AllocatePlayer", realtime::RpcTarget::AllBuffered, -1, std::string("Cheat"),
                               p.faction, std::string("user-guest"), p.ranking);
  });
  // The master's seat two fills when the announcement has been handled, which also makes the
  // dereference below valid.
  ASSERT_TRUE(StepUntil([&] { return Table(master()).T2Player.Get() != nullptr; }, 5));
  master()([&] {
    GuildPlayer* seen = TableController::Find()->T2Player.Get();
    EXPECT_EQ(seen->faction, p.seenFaction);
    EXPECT_EQ(seen->rankingValue, p.seenRanking);
  });
  // For a valid announcement the log must hold no GuildPlayer error at all, not merely lack one
  // particular text.
  if (*p.error) EXPECT_TRUE(master().HasError(p.error));
  else EXPECT_FALSE(master().HasError("GuildPlayer"));
}

// The two values are judged separately: factions 6 and -1 become YELLOW and keep rank 10, ranks 0
// and 51 become 1 and 50 and keep GREEN. Rank 50 is the last one to pass unchanged, and a hugely
// negative rank also ends at 1.
INSTANTIATE_TEST_SUITE_P(
    Announcements, AllocatePlayerValues,
    ::testing::Values(AnnouncementCase{"InRange", 4, 50, Faction::BLUE, 50, ""},
                      AnnouncementCase{"FactionPastTheEnumeration", 6, 10, Faction::YELLOW, 10, "names none"},
                      AnnouncementCase{"NegativeFaction", -1, 10, Faction::YELLOW, 10, "names none"},
                      AnnouncementCase{"RankZero", 2, 0, Faction::GREEN, 1, "outside 1 to 50"},
                      AnnouncementCase{"RankAboveFifty", 2, 51, Faction::GREEN, 50, "outside 1 to 50"},
                      AnnouncementCase{"RankFarBelow", 2, -2147483647, Faction::GREEN, 1, "outside 1 to 50"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableOnTwoClients, AnnouncementForAnotherClientsParticipantIsDropped) {
  Start();
  Join(master());
  StepSeconds(0.3);
  // The guest speaks for the master's participant.
  guest()([] {
    // The guest has not joined, so the participant found here is the master's. The guest may hold
    // a copy of it but does not own it.
    for (GuildPlayer* player : engine::Object::FindObjectsOfType<GuildPlayer>())
      player->networkView()->RPC("AllocatePlayer", realtime::RpcTarget::All, 1, std::string("Impostor"), 1,
                                 std::string("user-guest"), 3);
  });
  StepSeconds(0.5);
  master()([] {
    TableController* table = TableController::Find();
    // The false announcement neither renames the master's participant nor fills the second seat.
    EXPECT_EQ(table->T1Player->UserID, "user-master");
    EXPECT_FALSE(table->T2Player);
  });
  EXPECT_TRUE(master().HasError("GuildPlayer dropped AllocatePlayer"));
}

TEST_F(TableOnTwoClients, AnEmptyTeamPlaceSpawnsNoHeroAndIsNotCountedAsLiving) {
  // In the team list -1 marks a place without a hero; the other numbers pick from the six heroes.
  Start({"user-master", Heroes(901), {0, 1, -1, 3, 4, 5}}, {"user-guest", Heroes(911)});
  Join(master());
  StepSeconds(0.3);
  Join(guest());
  // Both views of the master's side must count 5, its own at seat 1 and the guest's at seat 2,
  // while the guest's full team counts 6.
  ASSERT_TRUE(StepUntil([&] { return Living(master(), 1) == 5 && Living(guest(), 2) == 5 && Living(guest(), 1) == 6; }, 5));
  EXPECT_TRUE(master().HasError("holds no hero; none spawns in slot 2"));
  EXPECT_EQ(SlotOn(master(), 1, 2)->heroModel(), nullptr);
  // Five deaths end the match: the empty place does not keep the side alive.
  KillSide(master(), 0);
  ASSERT_TRUE(UntilEnded());
  EXPECT_EQ(Table(master()).Outcome(), BattleResult::Defeat);
  EXPECT_EQ(Table(guest()).Outcome(), BattleResult::Victory);
}

// ---- the requests and their replies ------------------------------------------------------------

TEST_F(TableOnTwoClients, ResultAndRewardAreDurableAndTheirRepliesUpdateTheModels) {
  // The request builders are static, so their content is checked before any client is started.
  const auto result = TableController::BattleResultRequest("a", BattleResult::Draw, "IA Player", {3, 7});
  EXPECT_TRUE(result.durable());
  EXPECT_EQ(result.key(), "SEND_BATTLE_RESULT");
  // Guards the indexed reads below, which also fix the order of the attributes.
  ASSERT_EQ(result.attributes().size(), 4u);
  EXPECT_EQ(result.attributes()[0].name, "player_1");
  EXPECT_EQ(std::get<std::string>(result.attributes()[1].value), "draw");
  EXPECT_EQ(result.attributes()[2].name, "player_2");
  EXPECT_EQ(std::get<std::vector<std::int32_t>>(result.attributes()[3].value), (std::vector<std::int32_t>{3, 7}));
  EXPECT_TRUE(TableController::BattleRewardRequest().durable());
  EXPECT_TRUE(TableController::BattleRewardRequest().attributes().empty());

  Start();
  // The replies are prepared before the match, since the requests go out as soon as it has ended.
  Service(master()).resultReply = {{"general", GeneralSection(0)}, {"ranking", RankingSection(13)}};
  Service(master()).rewardReply = {{"general", GeneralSection(1)}, {"balance", {{"gold", 150}, {"diamond", 4}}}};
  JoinBoth();
  KillSide(guest());
  ASSERT_TRUE(UntilEnded());
  StepSeconds(TableController::kPanelDelay + 1);
  master()([] {
    EXPECT_EQ(LocalGameData::RankingData().TotalStars(), 13);
    // The result's reply says 0 and the reward's reply says 1, so a 1 shows that the reward's
    // reply was taken, and taken last.
    EXPECT_EQ(LocalGameData::GeneralData().RewardsWin(), 1);
    EXPECT_EQ(LocalGameData::CurrencyData().Gold(), 150);
  });
}

TEST_F(TableOnTwoClients, AMalformedOrRefusedResultReplyChangesNothing) {
  Start();
  // The general section is well formed, but the stars are a text instead of a number. The reply
  // has to be refused as a whole, or RewardsWin would become 5.
  Service(master()).resultReply = {{"general", GeneralSection(5)}, {"ranking", {{"totalStars", "many"}}}};
  JoinBoth();
  KillSide(guest());
  ASSERT_TRUE(UntilEnded());
  StepSeconds(TableController::kPanelDelay + 1);
  master()([] {
    EXPECT_EQ(LocalGameData::RankingData().TotalStars(), 9);
    EXPECT_EQ(LocalGameData::GeneralData().RewardsWin(), 0);  // the general section was good, but not taken alone
  });
  EXPECT_TRUE(master().HasError("the battle result's reply is not understood"));

  master()([] {
    // A refused reply is handed to the handler directly. It returns false, leaves the stars at 9
    // and logs a warning, whereas the malformed reply above is logged as an error.
    backend::Reply refused;
    refused.hasErrors = true;
    refused.text = "refused";
    EXPECT_FALSE(TableController::OnBattleResultReply(refused, 3));
    EXPECT_EQ(LocalGameData::RankingData().TotalStars(), 9);
  });
  EXPECT_TRUE(master().log->Contains(engine::LogLevel::Warning, "failed getting data!!!"));
}

TEST_F(TableOnTwoClients, TheTrackEndedClaimsNoReward) {
  // The two numbers at the end are the one difference from the usual team. With them the victory
  // is still reported, but no reward is claimed.
  Start({"user-master", Heroes(901), {0, 1, 2, 3, 4, 5}, 9, 8}, {"user-guest", Heroes(911)});
  JoinBoth();
  KillSide(guest());
  ASSERT_TRUE(UntilEnded());
  StepSeconds(TableController::kPanelDelay + 1);
  EXPECT_EQ(Service(master()).Sent("SEND_BATTLE_RESULT").size(), 1u);
  EXPECT_TRUE(Service(master()).Sent("COLLECT_BATTLE_REWARD").empty());
}

}  // namespace
}  // namespace matchtest

namespace matchtest {
namespace {

// ---- the computer opponent's seat --------------------------------------------------------------

class TableAgainstTheComputer : public TableTest {};

// One client plays both seats, so the steps that Start does for two clients are written out here,
// in the order the network needs: connect, lobby, room, participant.
TEST_F(TableAgainstTheComputer, ItsParticipantSitsAtSeatTwoStartsAtOnceAndIsReportedAsIAPlayer) {
  AddClient("master");
  Prepare(master(), {"user-master", Heroes(901)});
  master()([] {
    realtime::Network::SetAutoJoinLobby(true);
    ASSERT_TRUE(realtime::Network::ConnectUsingSettings("34.ZUNT"));
  });
  // A room is created from the lobby, so the creation has to wait until the client is inside it.
  ASSERT_TRUE(StepUntil([&] { return master()([] { return realtime::Network::insideLobby(); }); }, 30));
  master()([] {
    realtime::RoomOptions options;
    // The creator fills the room by itself, so no second person can take the computer's place.
    options.maxPlayers = 1;
    ASSERT_TRUE(realtime::Network::CreateRoom("", options));
  });
  ASSERT_TRUE(StepUntil([&] { return master()([] { return realtime::Network::inRoom(); }); }, 30));
  Join(master());
  master()([&] {
    auto& opponent = engine::GameObject::Create("Opponent");
    IAModel& model = opponent.AddComponent<IAModel>();
    model.configuration = {IAModel::IATeam{Faction::PURPLE, Heroes(911), {}}};
    model.playerName = {"Computer"};
    model.randomConfiguration = 0;
    model.heroTeam.clear();
    for (int id : Heroes(911)) model.heroTeam.push_back(::Hero{id});
    model.IAHeroLevel = 4;
    GuildPlayer* computer = realtime::Network::Instantiate(GuildPlayer::kTemplate)->GetComponent<GuildPlayer>();
    // Set up before it is seated: the name, faction and fixed user id checked below must be in
    // place when the allocation starts the match.
    computer->SetupAsIA(&model);
    computer->OnlinePlayerAllocation(2);
    TableController* table = TableController::Find();
    EXPECT_TRUE(table->IAOpponent);
    // Checked without a step in between: with a computer opponent the match starts inside the
    // allocation call.
    EXPECT_TRUE(table->MatchStarted());
    EXPECT_EQ(table->T2Player.Get(), computer);
    EXPECT_EQ(computer->UserID, "IA Player");
    EXPECT_EQ(computer->playerName, "Computer");
    EXPECT_EQ(computer->faction, Faction::PURPLE);
    EXPECT_FALSE(realtime::Network::room()->isOpen());
  });
  // The heroes of both seats belong to this client, and both teams must stand before the enemies
  // are read and killed.
  ASSERT_TRUE(StepUntil([&] { return Living(master(), 1) == 6 && Living(master(), 2) == 6; }, 5));
  master()([] {
    for (Slot* slot : TargetManager::GetEnemies()) {
      EXPECT_FALSE(slot->heroModel()->isHuman);
      EXPECT_EQ(slot->heroModel()->Level(), 4);
    }
  });
  // The computer's heroes are this client's to kill.
  master()([] {
    for (Slot* slot : TargetManager::GetEnemies())
      slot->heroModel()->GetComponent<HeroController>()->DamageHp(100000, false, false, EffectType::NORMAL);
  });
  ASSERT_TRUE(StepUntil([&] { return Table(master()).MatchEnded(); }, 5));
  StepSeconds(TableController::kPanelDelay + 1);
  EXPECT_EQ(Table(master()).Outcome(), BattleResult::Victory);
  const auto reports = Service(master()).Sent("SEND_BATTLE_RESULT");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0]["attributes"].value("player_2", ""), "IA Player");
  EXPECT_EQ(Service(master()).Sent("COLLECT_BATTLE_REWARD").size(), 1u);
}

}  // namespace
}  // namespace matchtest
