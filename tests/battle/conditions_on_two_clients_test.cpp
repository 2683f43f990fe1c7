// Conditions and items on two clients in one room: only the client that drives a hero sends its
// flags, deals its damage and sends its item's removal, so both clients see the same.

#include <gtest/gtest.h>

#include "battle/conditions/condition.h"
#include "battle/equipment/equipment.h"
#include "tests/battle/battle_fixture.h"
#include "tests/battle/rules_content_fixture.h"

namespace battletest {
namespace {

constexpr int kTank = 951;
constexpr double kLatency = 0.2;  // each way between a client and the relay

class ConditionsOnTwoClients : public BattleTest {
 protected:
  void SetUp() override {
    AddHeroFile(kTank, RulesHeroFile(kTank, 2000));
    StartRoom(kLatency);
    mine_ = SpawnSide(master(), {kTank}, 0, true);
    theirs_ = SpawnSide(guest(), {kTank}, 0, true);
    // Each client's own hero is placed before the other's copy arrives: wait for both on both.
    ASSERT_TRUE(StepUntil([&] { return Hero(master(), theirs_[0]) && Hero(guest(), mine_[0]); }, 5));
    WaitUntilPlaced();
  }
  // The master's hero as each client sees it, and its controller there.
  HeroModel& Tank(BattleClient& c) { return *Hero(c, mine_[0]); }
  HeroController& Controller(BattleClient& c) { return *Tank(c).GetComponent<HeroController>(); }
  void Insert(BattleClient& c, const std::string& condition) {
    c([&] { Controller(c).InsertCondition(condition, 0); });
  }

  // When each client saw the flag `read` go up and down again.
  struct Spell {
    double up[2] = {-1, -1};
    double down[2] = {-1, -1};
    double Length(int i) const { return down[i] - up[i]; }
  };
  template <class Read>
  Spell Watch(Read read, double seconds) {
    Spell s;
    BattleClient* clients[2] = {&master(), &guest()};
    for (int frame = 0; frame < static_cast<int>(seconds / kDt); ++frame) {
      StepAll();
      for (int i = 0; i < 2; ++i) {
        const bool on = (*clients[i])([&] { return read(Tank(*clients[i])); });
        const double now = (*clients[i])([] { return engine::Time::timeAsDouble(); });
        if (on && s.up[i] < 0) s.up[i] = now;
        if (!on && s.up[i] >= 0 && s.down[i] < 0) s.down[i] = now;
      }
    }
    return s;
  }
  static int RunningCount(const HeroModel& hero) {
    int n = 0;
    for (const auto& h : hero.conditions)
      if (const Condition* c = h.Get(); c && !c->ended()) ++n;
    return n;
  }

  std::vector<int> mine_, theirs_;
};

// One frame for the condition's start and one for its end, on each side.
constexpr double kSlack = 3.0 / 60.0 + 1e-6;

TEST_F(ConditionsOnTwoClients, AStunIsSeenAlikeOnBothClientsAndCountedOnceEach) {
  Insert(guest(), "StunLong");  // the guest's card on the master's hero: 3 s
  const Spell first = Watch([](const HeroModel& h) { return h.isStunned(); }, 4.0);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(first.Length(i), 3.0, kSlack) << "client " << i;
  }
  EXPECT_EQ(Tank(master()).stunTickTime, 2);
  EXPECT_EQ(Tank(guest()).stunTickTime, 2);

  Insert(master(), "StunLong");  // 3 / 3 on the driving client, whose count both clients share
  const Spell second = Watch([](const HeroModel& h) { return h.isStunned(); }, 2.0);
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(second.Length(i), 1.0, kSlack) << "client " << i;
  EXPECT_EQ(Tank(master()).stunTickTime, 4);
  EXPECT_EQ(Tank(guest()).stunTickTime, 4);
}

TEST_F(ConditionsOnTwoClients, AFreezeIsSeenAlikeOnBothClients) {
  for (double expected : {4.0, 1.0}) {  // 4 / 1, then 4 / 3
    Insert(guest(), "Freeze");
    const Spell spell = Watch([](const HeroModel& h) { return h.isFrozen(); }, expected + 1.0);
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(spell.Length(i), expected, kSlack) << "client " << i;
  }
  EXPECT_EQ(Tank(master()).freezeTickTime, 4);
  EXPECT_EQ(Tank(guest()).freezeTickTime, 4);
}

// Both clients stun the hero in the same frame: the driving client lets the later stun replace
// the earlier, so the hero is stunned once, by the same stun, on both.
TEST_F(ConditionsOnTwoClients, StunsInsertedByBothClientsAtOnceNeverStack) {
  Insert(master(), "StunLong");
  Insert(guest(), "StunLong");
  StepSeconds(1.0);  // the guest's stun and the master's answer to it have crossed the relay
  EXPECT_EQ(RunningCount(Tank(master())), 1);
  EXPECT_TRUE(Tank(master()).isStunned());
  EXPECT_TRUE(Tank(guest()).isStunned());
  EXPECT_EQ(Tank(master()).stunTickTime, 3);
  EXPECT_EQ(Tank(guest()).stunTickTime, 3);
  // The replacing stun runs 3 / 3 seconds on the driving client.
  ASSERT_TRUE(StepUntil([&] { return !Tank(master()).isStunned() && !Tank(guest()).isStunned(); }, 3.0));
  StepSeconds(3.0);
  EXPECT_EQ(RunningCount(Tank(master())), 0);
  EXPECT_EQ(RunningCount(Tank(guest())), 0);
  EXPECT_EQ(Tank(master()).stunTickTime, 4);
  EXPECT_EQ(Tank(guest()).stunTickTime, 4);
}

TEST_F(ConditionsOnTwoClients, ABurnPutOnByTheOtherClientIsDealtOnce) {
  Insert(guest(), "Burn");  // 3 ticks of 20
  StepSeconds(4.0);
  EXPECT_EQ(Tank(master()).hp(), 2000 - 3 * 20);
  EXPECT_EQ(Tank(guest()).hp(), 2000 - 3 * 20);
}

// A spent item's removal goes through the relay; wear until it comes back must not send a second
// removal, which the relay could order after a new item of the same id.
TEST_F(ConditionsOnTwoClients, AnItemReEquippedWhileItsRemovalTravelsStaysOnBothClients) {
  master()([&] { Controller(master()).InsertEquipment("GhostBlade", 0); });  // 4 attacks
  StepSeconds(1.0);
  master()([&] {
    HeroModel& tank = Tank(master());
    for (int i = 0; i < 4; ++i) tank.onAttackEnd.Raise(tank);
    Controller(master()).InsertEquipment("GhostBlade", 0);
    tank.onAttackEnd.Raise(tank);  // the spent item still listens until its removal is back
  });
  StepSeconds(1.5);
  for (BattleClient* c : {&master(), &guest()}) {
    HeroModel& tank = Tank(*c);
    ASSERT_EQ(tank.equipments.size(), 1u) << c->name;
    EXPECT_FLOAT_EQ(tank.equipments[0]->itemDurability, 4.f) << c->name;
  }
}

}  // namespace
}  // namespace battletest
