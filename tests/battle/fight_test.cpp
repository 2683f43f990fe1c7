// Whole fights: twelve heroes attack on their own, with their skills' conditions and damage, on
// two clients through the relay (and against the computer on one), until one side has no living
// hero. Both clients must agree on every hero at the end.

#include <algorithm>
#include <sstream>

#include "tests/battle/battle_fixture.h"

namespace battletest {
namespace {

// What a client knows of one hero, as far as both clients must agree.
struct HeroState {
  int heroID = 0, slot = 0, hp = 0, bodyHP = 0, armor = 0;
  bool dead = false, knockedOut = false;
  friend bool operator==(const HeroState&, const HeroState&) = default;
};
std::ostream& operator<<(std::ostream& os, const HeroState& h) {
  return os << "hero " << h.heroID << " slot " << h.slot << " hp " << h.hp << " body " << h.bodyHP << " armour "
            << h.armor << (h.dead ? " dead" : "") << (h.knockedOut ? " knocked out" : "");
}

class TwelveHeroFight : public BattleTest {
 protected:
  HeroState StateOf(BattleClient& c, int id) {
    HeroModel* h = Hero(c, id);
    if (!h) return {};
    return c([&] { return HeroState{h->heroID(), h->SlotID(), h->hp(), h->bodyHP(), h->armor(), h->isDead(),
                                    h->isKnockedOut()}; });
  }
  // Living heroes of a side as `c` sees them.
  int Living(BattleClient& c, const std::vector<int>& side) {
    int n = 0;
    for (int id : side)
      if (HeroModel* h = Hero(c, id); h && c([&] { return !h->isDead(); })) ++n;
    return n;
  }
  // The player's part of a fight, once a second on each client for its own heroes: a living hero
  // that faces a column with no living enemy is swapped with its row neighbour when that one faces
  // a living enemy, paying the action point as the gesture does. Without it a fight can stall
  // with the survivors facing empty columns, as a player who never swaps would.
  void PlayOwnSide(BattleClient& c) {
    c([] {
      auto* meter = ActionPointsHandler::instance();
      if (!meter || meter->actionPoints() <= 1) return;
      const std::vector<Slot*> own = TargetManager::GetAllies();
      const std::vector<Slot*> enemies = TargetManager::GetEnemies();
      auto facesLiving = [&](int index) {
        for (int enemy : {index % 3, index % 3 + 3})
          if (HeroModel* e = enemies[static_cast<std::size_t>(enemy)]->heroModel(); e && !e->isDead()) return true;
        return false;
      };
      for (int i = 0; i < 3; ++i) {
        HeroModel* hero = own[static_cast<std::size_t>(i)]->heroModel();
        if (!hero || hero->isDead() || !hero->isMine() || facesLiving(i)) continue;
        for (int n : {i - 1, i + 1}) {
          if (n < 0 || n > 2 || !facesLiving(n)) continue;
          HeroModel* other = own[static_cast<std::size_t>(n)]->heroModel();
          if (!other) continue;
          if (auto* controller = own[static_cast<std::size_t>(i)]->heroController.Get())
            controller->SwapHero(*hero, *other, true);
          return;
        }
      }
    });
  }
  bool FightUntilOneSideIsDown(BattleClient& judge, const std::vector<int>& a, const std::vector<int>& b,
                               double maxSeconds) {
    for (double t = 0; t < maxSeconds; t += 1) {
      if (Living(judge, a) == 0 || Living(judge, b) == 0) return true;
      for (auto& c : clients_) PlayOwnSide(*c);
      StepSeconds(1);
    }
    return Living(judge, a) == 0 || Living(judge, b) == 0;
  }
  std::string Describe(BattleClient& c, const std::vector<int>& a, const std::vector<int>& b) {
    std::ostringstream os;
    for (const auto* side : {&a, &b})
      for (int id : *side)
        if (HeroModel* h = Hero(c, id))
          c([&] {
            os << "\n  " << (side == &a ? "A " : "B ") << StateOf(c, id) << (h->isMine() ? " mine" : "")
               << (h->isStunned() ? " stunned" : "") << (h->isFrozen() ? " frozen" : "")
               << (h->isAttacking() ? " attacking" : "") << (h->isWaitingSwap ? " waiting" : "");
          });
    return os.str();
  }
  FSMState StateOn(BattleClient& c) {
    return c([] { return MatchFSM::Find() ? MatchFSM::Find()->state() : FSMState::CheckOponent; });
  }
};

// Two sides with skills that burn, poison, stun, freeze and cleanse, and plain hitters.
const std::vector<int> kSideA = {13, 14, 21, 22, 29, 1};
const std::vector<int> kSideB = {15, 2, 3, 4, 5, 6};

TEST_F(TwelveHeroFight, OnTwoClientsEndsWithOneSideDownAndBothClientsAgreeingOnEveryHero) {
  StartRoom(0.06, 0.03);
  const auto a = SpawnSide(master(), kSideA, 3, true);
  const auto b = SpawnSide(guest(), kSideB, 3, true);
  WaitUntilPlaced();
  master()([] { MatchFSM::Find()->SetState(FSMState::Prematch); });
  ASSERT_TRUE(StepUntil([&] { return StateOn(master()) == FSMState::StartMatch && StateOn(guest()) == FSMState::StartMatch; }, 15));

  ASSERT_TRUE(FightUntilOneSideIsDown(master(), a, b, 300))
      << "living on the master: " << Living(master(), a) << " and " << Living(master(), b) << Describe(master(), a, b);
  // What is still on its way (the last hits, deaths and their echoes) arrives.
  StepSeconds(3);
  for (int id : a) EXPECT_EQ(StateOf(master(), id), StateOf(guest(), id)) << "side A, view " << id;
  for (int id : b) EXPECT_EQ(StateOf(master(), id), StateOf(guest(), id)) << "side B, view " << id;
  EXPECT_TRUE(Living(guest(), a) == 0 || Living(guest(), b) == 0);
  for (auto* c : {&master(), &guest()})
    for (const auto& e : c->log->Entries()) EXPECT_NE(e.level, engine::LogLevel::Error) << c->name << ": " << e.text;
}

TEST_F(TwelveHeroFight, AgainstTheComputerOnOneClientEndsWithOneSideDown) {
  BattleClient& solo = AddClient("solo");
  solo([] {
    realtime::Network::SetOfflineMode(true);
    realtime::Network::SetAutoJoinLobby(true);
    ASSERT_TRUE(realtime::Network::ConnectUsingSettings("34.ZUNT"));
  });
  ASSERT_TRUE(StepUntil([&] { return solo([] { return realtime::Network::insideLobby(); }); }, 5));
  solo([] {
    realtime::RoomOptions options;
    options.maxPlayers = 1;
    options.isOpen = false;
    ASSERT_TRUE(realtime::Network::CreateRoom("", options));
  });
  ASSERT_TRUE(StepUntil([&] { return solo([] { return realtime::Network::inRoom(); }); }, 5));
  const auto mine = SpawnSide(solo, kSideA, 2, true);
  const auto computer = SpawnSide(solo, kSideB, 2, false);
  WaitUntilPlaced();
  solo([] { MatchFSM::Find()->SetState(FSMState::Prematch); });
  ASSERT_TRUE(StepUntil([&] { return StateOn(solo) == FSMState::StartMatch; }, 15));
  ASSERT_TRUE(FightUntilOneSideIsDown(solo, mine, computer, 300))
      << "living: " << Living(solo, mine) << " and " << Living(solo, computer);
  for (const auto& e : solo.log->Entries()) EXPECT_NE(e.level, engine::LogLevel::Error) << e.text;
}

}  // namespace
}  // namespace battletest
