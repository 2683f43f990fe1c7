/*
 * Checks that a hero stays the same on two clients of one room while its changes travel as delayed
 * messages. A fixture starts the room, spawns heroes for the players and finds a hero by its spawn
 * id on either client. A test then changes that hero from one side or both, steps the clients
 * until the messages have landed, and compares the two copies. The order matters: heroes are
 * registered before they are spawned, and placed before they are changed. The same pattern serves
 * hit points, conditions, equipment, ownership, rejected messages and slot swaps.
 */
#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <ostream>

#include "battle/conditions/condition.h"
#include "battle/equipment/equipment.h"
#include "battle/net/peer_message.h"
#include "tests/battle/battle_fixture.h"
#include "tests/support/param_names.h"

namespace battletest {
namespace {

constexpr int kTank = 903;

// Two players in one room; each has hero 903 on its slot 0 and plain heroes beside it.
class HeroReplicationTest : public BattleTest {
 protected:
  // Returns only after both heroes are placed, so a test can use Tank at once. A test that needs
  // other stats passes its own definition, but attackDelay is overwritten here whatever it holds.
  void Start(double latency = 0.1, double jitter = 0, backend::Json tank = PlainHero(kTank)) {
    tank["stats"]["attackDelay"] = 0.0;  // the tests deal every change themselves
    AddHero(tank);
    AddClient("master");
    AddClient("guest");
    StartRoom(latency, jitter);
    mine_ = SpawnSide(master(), {kTank}, 0, true);
    theirs_ = SpawnSide(guest(), {kTank}, 0, true);
    WaitUntilPlaced();
  }
  // The master's hero 903 as each client sees it.
  HeroModel& Tank(BattleClient& c) { return *Hero(c, mine_[0]); }
  // The same spawn id finds a separate copy of the hero on each client. Calling the controller of
  // the guest's copy is how a test changes the hero from the side that does not own it.
  HeroController& Controller(BattleClient& c) { return *Tank(c).GetComponent<HeroController>(); }

  // Spawn ids in the order the heroes were listed, which is what Hero() takes to find a hero on a
  // client.
  std::vector<int> mine_, theirs_;
};

// ---- hit points -----------------------------------------------------------------------------

struct Link {
  std::string name;
  double masterLatency;
  double guestLatency;
  double jitter;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Link.
// A failure then prints the case's name instead of the bytes of the struct.
void PrintTo(const Link& l, std::ostream* os) { *os << l.name; }

class HitPointsOnTwoClients : public HeroReplicationTest, public ::testing::WithParamInterface<Link> {};

TEST_P(HitPointsOnTwoClients, AgreeOnHitPointsKnockOutAndDeathWhateverTheDelivery) {
  backend::Json tank = PlainHero(kTank);
  tank["stats"]["HP"] = 300;
  tank["stats"]["bodyHP"] = 400;
  Start(0.1, 0, tank);
  // The case's links are set only after the heroes are placed on even ones, so slow or jittery
  // delivery acts on the hit point changes and not on the setup.
  relay_.SetConditions(*master().world, {GetParam().masterLatency, GetParam().jitter});
  relay_.SetConditions(*guest().world, {GetParam().guestLatency, GetParam().jitter});

  // What each client saw happen to the hero, in order.
  std::map<std::string, std::vector<std::string>> seen;
  for (BattleClient* c : {&master(), &guest()}) {
    // A std::map never moves its elements, so the pointer taken for the first client stays valid
    // when the second client's journal is inserted. The listeners keep this pointer by value
    // because `journal` itself ends with each pass of the loop.
    auto* journal = &seen[c->name];
    (*c)([&] {
      HeroModel& tankHere = Tank(*c);
      tankHere.OnHpChange.Add([journal](int change, EffectType) { journal->push_back(std::to_string(change)); });
      tankHere.onKnockout.Add([journal] { journal->push_back("knockout"); });
      tankHere.onDeath.Add([journal](HeroModel&) { journal->push_back("death"); });
    });
  }
  // Both clients hit and heal the master's hero while their earlier changes are still on the way.
  for (int round = 0; round < 40 && !Tank(master()).isDead(); ++round) {
    // A round asks for 35 to 38 damage from the master and 20 to 22 from the guest, and rounds 3,
    // 9, 15 and so on heal 15. Forty rounds would ask for at least 40 * 55 = 2200 against 300 hit
    // points and 400 body hit points, so the death should end the loop early. The varying amounts
    // make a lost, doubled or reordered change visible in the journals.
    master()([&] { Controller(master()).DamageHp(35 + round % 4, false, false, EffectType::NORMAL); });
    StepAll(2);
    guest()([&] { Controller(guest()).DamageHp(20 + round % 3, round % 5 == 0, false, EffectType::NORMAL); });
    if (round % 6 == 3) guest()([&] { Controller(guest()).HealHp(15); });
    StepAll(3);
  }
  // Lets the changes still on their way arrive; until then the two copies may rightly differ.
  StepSeconds(2);

  // Without a death the comparisons below could hold for a hero that never went through the
  // knockout and death steps.
  EXPECT_TRUE(Tank(master()).isDead());
  EXPECT_EQ(Tank(master()).hp(), Tank(guest()).hp());
  EXPECT_EQ(Tank(master()).bodyHP(), Tank(guest()).bodyHP());
  EXPECT_EQ(Tank(master()).isKnockedOut(), Tank(guest()).isKnockedOut());
  EXPECT_EQ(Tank(master()).isDead(), Tank(guest()).isDead());
  // Equal totals are not enough: both clients must have seen the same amounts in the same order,
  // with knockout and death at the same places among them.
  EXPECT_EQ(seen["master"], seen["guest"]);
  // At most 0 rather than exactly 0, which leaves room for a last hit larger than what remained.
  EXPECT_LE(Tank(master()).bodyHP(), 0);
}

// Apart from the even case, each set stresses one thing: the owner of the hero hears late, the
// other player hears late, or the jitter (0.2) is larger than the latency itself (0.05).
INSTANTIATE_TEST_SUITE_P(HeroModel, HitPointsOnTwoClients,
                         ::testing::Values(Link{"equal links", 0.1, 0.1, 0}, Link{"a slow master", 0.4, 0.02, 0},
                                           Link{"a slow guest", 0.02, 0.4, 0}, Link{"jittery links", 0.05, 0.05, 0.2}),
                         testsupport::PrintedName());

TEST_F(HeroReplicationTest, ADeathIsHandledOnceOnEveryClient) {
  backend::Json tank = PlainHero(kTank);
  tank["stats"]["HP"] = 50;
  Start(0.1, 0, tank);
  // Both counters listen on the guest, which deals the hit but does not own the hero. One counts
  // the hero's own event and the other its slot's, so a death handled a second time, say once
  // locally and once by message, would give 2.
  int deaths = 0, heard = 0;
  guest()([&] {
    Tank(guest()).onDeath.Add([&](HeroModel&) { ++deaths; });
    Tank(guest()).slot()->onSlotHeroDead.Add([&] { ++heard; });
  });
  // 60 damage against 50 hit points, so this single hit is meant to kill.
  guest()([&] { Controller(guest()).DamageHp(60, false, false, EffectType::NORMAL); });
  StepSeconds(2);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(heard, 1);
  for (BattleClient* c : {&master(), &guest()}) {
    EXPECT_TRUE(Tank(*c).isDead()) << c->name;
    EXPECT_FALSE(Tank(*c).heroApperance->activeSelf()) << c->name;
  }
}

// ---- conditions -----------------------------------------------------------------------------

// A condition's number and kind on one client, by number.
std::map<int, int> Numbered(const HeroModel& hero) {
  // Ended conditions and empty handles are left out. The map sorts by number, so two clients
  // compare equal even if their lists hold the conditions in a different order.
  std::map<int, int> out;
  for (const auto& h : hero.conditions)
    if (const Condition* c = h.Get(); c && !c->ended()) out[c->conditionID] = c->conditionTypeID;
  return out;
}

TEST_F(HeroReplicationTest, ConditionsInsertedByBothClientsAtOnceAreNumberedAlike) {
  Start(0.2);
  // No step runs between the three inserts, so neither client has heard of the other's condition
  // when it numbers its own. Two of them are Burn, so only the number tells those apart.
  master()([&] { Controller(master()).InsertCondition("Poison", 0); });
  guest()([&] { Controller(guest()).InsertCondition("Burn", 0); });
  master()([&] { Controller(master()).InsertCondition("Burn", 0); });
  StepSeconds(0.5);
  const auto onMaster = Numbered(Tank(master()));
  ASSERT_EQ(onMaster.size(), 3u);
  EXPECT_EQ(onMaster, Numbered(Tank(guest())));

  // A removal by number takes the same condition away everywhere.
  int guestsBurn = 0;
  // Numbers are handed out in blocks of kConditionIdsPerActor, so the integer division gives back
  // the actor that inserted the condition. Of the two conditions of type 3, the one whose actor is
  // not the master is the guest's; 0 stands for none found.
  for (auto [id, type] : onMaster)
    if (type == 3 && id / HeroController::kConditionIdsPerActor != master()([] { return battle::LocalActor(); }))
      guestsBurn = id;
  ASSERT_NE(guestsBurn, 0);
  // The master removes a condition that the guest numbered, which works only if both clients know
  // it by the same number.
  master()([&] { Controller(master()).RemoveCondition(guestsBurn); });
  StepSeconds(0.5);
  const auto left = Numbered(Tank(master()));
  EXPECT_EQ(left.size(), 2u);
  EXPECT_FALSE(left.contains(guestsBurn));
  EXPECT_EQ(left, Numbered(Tank(guest())));
}

// ---- equipment ------------------------------------------------------------------------------

std::vector<std::string> Worn(const HeroModel& hero) {
  // Keeps the order of the hero's list, so equal results mean the same items in the same order.
  // The level is not part of the text and has to be compared separately.
  std::vector<std::string> out;
  for (const auto& h : hero.equipments)
    if (const Equipment* e = h.Get()) out.push_back(e->name() + "#" + std::to_string(e->equipmentID));
  return out;
}

TEST_F(HeroReplicationTest, AnItemReEquippedWithTheSameIdStaysOnBothClients) {
  Start(0.2);
  master()([&] { Controller(master()).InsertEquipment("TowerShield", 1); });
  StepAll(3);
  // The replacement has the same equipment id as the item it replaces. If the removal of the old
  // item were applied by id after the new one had arrived, it would take the new one away and
  // leave the list empty.
  master()([&] { Controller(master()).InsertEquipment("TowerShield", 2); });
  StepSeconds(1.5);
  ASSERT_EQ(Worn(Tank(master())).size(), 1u);
  EXPECT_EQ(Worn(Tank(master())), Worn(Tank(guest())));
  // Level 2 proves that the item left is the second one and not the first.
  EXPECT_EQ(Tank(master()).equipments[0]->level, 2);
  EXPECT_EQ(Tank(guest()).equipments[0]->level, 2);
}

TEST_F(HeroReplicationTest, ItemsGivenByBothClientsAtOnceEndTheSameOnBoth) {
  Start(0.2);
  // Both items are given before either client hears of the other. The test does not say which one
  // wins, only that one is left and that both clients agree on it and on its icon.
  master()([&] { Controller(master()).InsertEquipment("Kingsblade", 1); });
  guest()([&] { Controller(guest()).InsertEquipment("TowerShield", 1); });
  StepSeconds(1.5);
  ASSERT_EQ(Worn(Tank(master())).size(), 1u);
  EXPECT_EQ(Worn(Tank(master())), Worn(Tank(guest())));
  EXPECT_EQ(Tank(master()).equipmentSprite, Tank(guest()).equipmentSprite);
}

// ---- ownership ------------------------------------------------------------------------------

TEST_F(HeroReplicationTest, EachClientOwnsItsOwnHeroesAndSeesTheOthersOnTheOpposingGrid) {
  Start();
  EXPECT_TRUE(master()([&] { return Tank(master()).isMine(); }));
  EXPECT_FALSE(guest()([&] { return Tank(guest()).isMine(); }));
  // Every client has its own side on grid 1 and the other player's on grid 2, so the master's one
  // hero is on grid 1 for the master and on grid 2 for the guest.
  EXPECT_EQ(HeroOn(master(), 1, 0), &Tank(master()));
  EXPECT_EQ(HeroOn(guest(), 2, 0), &Tank(guest()));
  EXPECT_EQ(HeroOn(guest(), 1, 0), Hero(guest(), theirs_[0]));
}

TEST_F(HeroReplicationTest, TheMasterDoesNotTakeOverTheHeroesOfAPlayerWhoLeft) {
  AddHero(PlainHero(kTank));
  AddClient("master");
  AddClient("guest");
  // Start() is not used here because this has to be set between adding the clients and starting
  // the room. With the clean-up left on, the guest's hero would go when the guest leaves and there
  // would be nothing to check.
  master()([] { realtime::Network::SetAutoCleanUpPlayerObjects(false); });
  StartRoom(0.05);
  theirs_ = SpawnSide(guest(), {kTank}, 0, true);
  WaitUntilPlaced();
  guest()([] { realtime::Network::LeaveRoom(); });
  StepSeconds(1);
  HeroModel* left = Hero(master(), theirs_[0]);
  ASSERT_NE(left, nullptr);
  // The two answers differ on purpose: the network hands the abandoned object to the master, while
  // the hero still counts as the other player's. Code that decides whose hero it is must ask the
  // hero, not its view.
  EXPECT_TRUE(master()([&] { return left->networkView()->isMine(); }));
  EXPECT_FALSE(master()([&] { return left->isMine(); }));
}

TEST_F(HeroReplicationTest, AClientThatJoinsLateGetsTheHeroesStateButNotItsDefinitionLoad) {
  AddHero(PlainHero(kTank));
  AddClient("master");
  AddClient("late");
  relay_.SetDefaultConditions({0.05, 0});
  // The connection is made by hand because StartRoom would bring in both clients before the hero
  // exists. The lobby setting comes before connecting, and each stage is awaited before the next
  // call. An ASSERT inside a lambda leaves only the lambda, so the StepUntil check after it is
  // what ends the test.
  master()([] {
    realtime::Network::SetAutoJoinLobby(true);
    ASSERT_TRUE(realtime::Network::ConnectUsingSettings("34.ZUNT"));
  });
  ASSERT_TRUE(StepUntil([&] { return master()([] { return realtime::Network::insideLobby(); }); }));
  master()([] { ASSERT_TRUE(realtime::Network::CreateRoom("battle", {})); });
  ASSERT_TRUE(StepUntil([&] { return master()([] { return realtime::Network::inRoom(); }); }));
  mine_ = SpawnSide(master(), {kTank}, 0, true);
  StepSeconds(1);
  BattleClient& late = client(1);
  late([] {
    realtime::Network::SetAutoJoinLobby(true);
    ASSERT_TRUE(realtime::Network::ConnectUsingSettings("34.ZUNT"));
  });
  ASSERT_TRUE(StepUntil([&] { return late([] { return realtime::Network::insideLobby(); }); }));
  late([] { ASSERT_TRUE(realtime::Network::JoinRoom("battle")); });
  ASSERT_TRUE(StepUntil([&] { return late([] { return realtime::Network::inRoom(); }); }));
  StepSeconds(1);
  HeroModel* copy = Hero(late, mine_[0]);
  ASSERT_NE(copy, nullptr);
  // The hero's number and slot reach the late client, but the load that would create the
  // appearance does not, so the appearance handle stays empty.
  EXPECT_EQ(copy->heroID(), kTank);
  EXPECT_EQ(copy->SlotID(), 0);
  EXPECT_FALSE(copy->heroApperance);
}

// ---- peers' messages ------------------------------------------------------------------------

struct BadMessage {
  std::string name;
  // Called with the guest's view of the master's hero; `logged` is text that must then turn up
  // among the master's errors.
  std::function<void(realtime::NetworkView&)> send;
  std::string logged;
};
void PrintTo(const BadMessage& m, std::ostream* os) { *os << m.name; }

class PeerMessages : public HeroReplicationTest, public ::testing::WithParamInterface<BadMessage> {};

TEST_P(PeerMessages, OutOfRangeAreDroppedWithALoggedError) {
  Start(0.05);
  // make_tuple copies the values, so `before` is a real snapshot. Lists are compared by size only,
  // which is enough to notice an added condition or item.
  auto state = [&] {
    const HeroModel& h = Tank(master());
    return std::make_tuple(h.SlotID(), h.hp(), h.attackType(), h.Level(), h.attackDelay(), h.conditions.size(),
                           h.equipments.size());
  };
  const auto before = state();
  // Sending the raw call skips the checks a normal setter could make on the guest, so the
  // receiving side has to reject the value by itself.
  guest()([&] { GetParam().send(*Tank(guest()).networkView()); });
  StepSeconds(0.5);
  EXPECT_TRUE(master().HasError(GetParam().logged)) << GetParam().logged;
  EXPECT_EQ(state(), before);
}

using T = realtime::RpcTarget;

// Each case breaks one rule of one call: slots run from 0 to 5, levels from 0 to 999, an attack
// delay is at least 0.1, and enum numbers must name a member. Template names get their folder put
// in front before the lookup, so "../Stun" is looked up as "Conditions/../Stun". Such a path is no
// registered name, even where it would lead to a real template.
INSTANTIATE_TEST_SUITE_P(
    HeroModel, PeerMessages,
    ::testing::Values(
        BadMessage{"a slot beyond the grid", [](realtime::NetworkView& v) { v.RPC("RpcSetSlotID", T::AllBuffered, 9); },
                   "HeroModel dropped RpcSetSlotID: slot 9 is outside 0 to 5"},
        BadMessage{"a placement beyond the grid",
                   [](realtime::NetworkView& v) { v.RPC("RpcSetHeroToSlot", T::All, -1, true); },
                   "HeroController dropped RpcSetHeroToSlot: slot -1 is outside 0 to 5"},
        BadMessage{"an effect type that names no member",
                   [](realtime::NetworkView& v) { v.RPC("RPCChangeHp", T::AllBufferedViaServer, 50, 42); },
                   "HeroModel dropped RPCChangeHp: effect type 42 names no member"},
        BadMessage{"an attack type that names no member",
                   [](realtime::NetworkView& v) { v.RPC("RpcSetAttackType", T::AllBuffered, 7); },
                   "HeroModel dropped RpcSetAttackType: attack type 7 names no member"},
        BadMessage{"a negative level", [](realtime::NetworkView& v) { v.RPC("RPCSetLevel", T::AllBuffered, -3); },
                   "HeroModel dropped RPCSetLevel: level -3 is outside 0 to 999"},
        BadMessage{"an attack delay below the floor",
                   [](realtime::NetworkView& v) { v.RPC("RpcSetAttackDelay", T::AllBuffered, 0.0f); },
                   "HeroModel dropped RpcSetAttackDelay: attack delay 0 is outside 0.1 to"},
        BadMessage{"a condition that is not registered",
                   [](realtime::NetworkView& v) { v.RPC("RpcInsertCondition", T::All, std::string("../Stun"), 0); },
                   "HeroController dropped RpcInsertCondition: condition \"Conditions/../Stun\" is not a registered template"},
        BadMessage{"an item that is not registered",
                   [](realtime::NetworkView& v) { v.RPC("RpcInsertEquipment", T::AllBufferedViaServer, std::string("Nope"), 1); },
                   "HeroController dropped RpcInsertEquipment: item \"Equipments/Nope\" is not a registered template"},
        BadMessage{"a template that is not an item",
                   [](realtime::NetworkView& v) { v.RPC("RpcInsertEquipment", T::AllBufferedViaServer, std::string("../Conditions/Stun"), 1); },
                   "is not a registered template"},
        BadMessage{"a hero that is not registered",
                   [](realtime::NetworkView& v) { v.RPC("RpcSetHeroModel", T::Others, 123456, 0); },
                   "HeroModel dropped RpcSetHeroModel: hero \"Heroes/Hero123456\" is not a registered template"}),
    testsupport::PrintedName());

// ---- swaps on two clients -------------------------------------------------------------------

// Two players, each with six heroes (911 to 916 on slots 0 to 5) that never attack by themselves.
class SwapReplicationTest : public BattleTest {
 protected:
  void SetUp() override {
    for (int id = 911; id <= 916; ++id) {
      backend::Json hero = PlainHero(id);
      hero["stats"]["attackDelay"] = 0.0;
      hero["stats"]["HP"] = 100;
      AddHero(hero);
    }
    AddClient("master");
    AddClient("guest");
    StartRoom(0.15);
    mine_ = SpawnSide(master(), {911, 912, 913, 914, 915, 916}, 0, true);
    theirs_ = SpawnSide(guest(), {911, 912, 913, 914, 915, 916}, 0, true);
    WaitUntilPlaced();
    StartMatch();
  }
  // The master's hero standing on slot `slot`, as `c` sees it.
  int MastersOn(BattleClient& c, int slot) {
    // The same side is grid 1 for the master and grid 2 for the guest. An empty slot answers 0,
    // which is no hero's number here.
    HeroModel* hero = HeroOn(c, &c == &master() ? 1 : 2, slot);
    return hero ? hero->heroID() : 0;
  }
  // `i` is the spawn position, not the current slot: 0 means hero 911 even after a swap has moved
  // it.
  HeroModel& MasterHero(BattleClient& c, int i) { return *Hero(c, mine_[static_cast<std::size_t>(i)]); }
  void ExpectTheSameSlotsOnBoth() {
    for (int i = 0; i < 6; ++i) {
      // The slot's occupant and the hero's own SlotID are separate records, and a swap applied
      // halfway could change one without the other.
      EXPECT_EQ(MastersOn(master(), i), MastersOn(guest(), i)) << "slot " << i;
      EXPECT_EQ(MasterHero(master(), i).SlotID(), MasterHero(guest(), i).SlotID()) << "hero " << i;
    }
  }
  std::vector<int> mine_, theirs_;
};

TEST_F(SwapReplicationTest, ASwapWaitingForAnAttackIsMadeOnBothClientsWhenTheAttackEnds) {
  master()([&] {
    ActionPointsHandler::instance()->SetActionPointsFraction(0.5f);
    // The attack flag is set by hand and no real attack runs, so the test alone decides when the
    // waiting swap may go ahead.
    MasterHero(master(), 0).SetIsAttacking(true);
    MasterHero(master(), 0).GetComponent<HeroController>()->SwapHero(MasterHero(master(), 0), MasterHero(master(), 1), true);
  });
  StepSeconds(1);
  // A second later nothing has moved, and the wait is marked on the partner, hero 912, as well as
  // concerning the attacker.
  EXPECT_EQ(MastersOn(guest(), 0), 911);
  EXPECT_TRUE(MasterHero(master(), 1).isWaitingSwap);
  master()([&] { MasterHero(master(), 0).SetIsAttacking(false); });
  StepSeconds(1);
  EXPECT_EQ(MastersOn(master(), 0), 912);
  EXPECT_EQ(MastersOn(master(), 1), 911);
  ExpectTheSameSlotsOnBoth();
  for (BattleClient* c : {&master(), &guest()})
    for (int i : {0, 1}) {
      // A flag left set on either client would leave that copy marked as busy after the swap is
      // over.
      EXPECT_FALSE(MasterHero(*c, i).isWaitingSwap) << c->name;
      EXPECT_FALSE(MasterHero(*c, i).isSwapping) << c->name;
    }
}

TEST_F(SwapReplicationTest, ThePlayersOwnClientBringsItsBackHeroForwardAndTheOtherSeesIt) {
  // The guest's hit kills the master's hero on slot 1.
  guest()([&] { MasterHero(guest(), 1).GetComponent<HeroController>()->DamageHp(500, false, false, EffectType::NORMAL); });
  StepSeconds(2);
  // The slot behind slot 1 is 1 + 3 = 4, so hero 911 + 4 = 915 comes forward and the dead 912
  // takes its place at the back.
  EXPECT_EQ(MastersOn(master(), 1), 915);
  EXPECT_EQ(MastersOn(master(), 4), 912);
  EXPECT_FALSE(HeroOn(master(), 1, 1)->isDead());
  ExpectTheSameSlotsOnBoth();
  // The guest's own side did not move.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(HeroOn(guest(), 1, i)->heroID(), 911 + i);
}

}  // namespace
}  // namespace battletest
