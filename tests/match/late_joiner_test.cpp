// A second searcher whose join reaches the relay about when the first player's arena gives up
// waiting and closes its room: two clients on the in-process relay, the first one's link slow
// towards the relay, so its close is on its way while the second one searches. Whichever comes
// first at the relay, each player ends up in a battle of its own that it finishes, and each
// finished ranked battle is reported once, by its room's master.

#include <gtest/gtest.h>

#include <string>

#include "battle/definitions/definition_templates.h"
#include "battle/fsm/match_fsm.h"
#include "match/matchmaking/simple_match_maker.h"
#include "match/participant/guild_player.h"
#include "match/table/table_controller.h"
#include "platform/realtime/network_view.h"
#include "tests/match/arena_fixture.h"

namespace arenatest {
namespace {

using realtime::RelayFrame;

bool InRoom() { return realtime::Network::inRoom(); }

// The reports of finished battles this client sent to the service.
int ResultsReported(const ArenaClient& c) {
  int reports = 0;
  for (const Json& e : c.backend->events)
    if (e.value("key", "") == "SEND_BATTLE_RESULT") ++reports;
  return reports;
}

// The scripted service grants the report but sends no sections back, which the table logs.
bool ScriptedReplyNoise(const std::string& text) {
  return text.rfind("GeneralData: missing section", 0) == 0 ||
         text.rfind("TableController: the battle result's reply is not understood", 0) == 0;
}

struct ArrivalCase {
  const char* name;
  // Whether the second player sets out when the close leaves the first client (its join then
  // lands before the close) or only when the relay has taken the close (it is refused).
  bool joinLandsFirst;
};

class LateJoiner : public ArenaTest, public ::testing::WithParamInterface<ArrivalCase> {
 protected:
  // The match clock's end, as the room's master sends it: the tables decide by the living heroes,
  // so a test need not wait for the whole match clock.
  static void RunOutTheClock() {
    if (MatchFSM* fsm = MatchFSM::Find()) fsm->networkView()->RPC("RPCOnTimeout", realtime::RpcTarget::All);
  }
  static bool MatchRunning() {
    MatchFSM* fsm = MatchFSM::Find();
    return fsm && fsm->state() == FSMState::StartMatch;
  }
  static bool Ended() {
    TableController* table = TableController::Find();
    return table && table->MatchEnded();
  }
};

TEST_P(LateJoiner, EndsInABattleOfItsOwnAndEveryResultIsReportedOnce) {
  ArenaClient& a = AddClient("waiting", {.rank = 20, .name = "A"});
  ArenaClient& b = AddClient("late", {.rank = 20, .name = "B"});
  for (ArenaClient* c : {&a, &b})
    (*c)([&] {
      RegisterDefinitionTemplates(engine::ContentFolder());
      LocalGameData::GeneralData().SetUserID("user-" + c->name);
    });
  // The first client's frames take a second to the relay; the second one's search is quick.
  relay_.SetConditions(*a.world, {.latency = 1.0, .latencyBack = 0.05});
  relay_.SetConditions(*b.world, {.latency = 0.05});
  bool closeSent = false, closeTaken = false;
  relay_.SetFrameFilter([&](const RelayFrame& f) {
    if (f.world != a.world.get() || !f.message) return true;
    if (auto* flags = std::get_if<realtime::wire::SetRoomFlags>(f.message); flags && !flags->isOpen)
      closeSent = true;
    if (auto* flags = std::get_if<realtime::wire::RoomFlags>(f.message); flags && !flags->isOpen) closeTaken = true;
    return true;
  });
  ConnectToLobby(a);
  ConnectToLobby(b);
  a([] { Tap("FightButton"); });
  ASSERT_TRUE(StepUntil([&] { return a([] { return InRoom(); }); }));
  const std::string roomOfA = a([] { return realtime::Network::room()->name(); });
  ASSERT_TRUE(StepUntil([&] { return GetParam().joinLandsFirst ? closeSent : closeTaken; }, 15));
  b([] { Tap("FightButton"); });
  ASSERT_TRUE(StepUntil([&] { return b([] { return InRoom(); }); }, 5));
  const bool together = b([&] { return realtime::Network::room()->name() == roomOfA; });
  EXPECT_EQ(together, GetParam().joinLandsFirst);

  // Each room's match runs (the second's own room after its wait), then its clock runs out.
  ASSERT_TRUE(StepUntil([&] { return a([] { return MatchRunning(); }) && b([] { return MatchRunning(); }); }, 40))
      << "a player never got into a running match";
  a([] { RunOutTheClock(); });
  if (!together) b([] { RunOutTheClock(); });
  ASSERT_TRUE(StepUntil([&] { return a([] { return Ended(); }) && b([] { return Ended(); }); }, 10))
      << "a player's match never ended";
  StepSeconds(TableController::kPanelDelay + 1);

  // Together they fought each other, not the computer; apart, each fought its own computer.
  EXPECT_EQ(a([] { return Opponents().size(); }), together ? 0u : 1u);
  EXPECT_EQ(b([] { return Opponents().size(); }), together ? 0u : 1u);
  const auto opponentOf = [](ArenaClient& c) {
    return c([] {
      GuildPlayer* opponent = TableController::Find()->T2Player.Get();
      return opponent ? opponent->UserID : std::string("nobody");
    });
  };
  EXPECT_EQ(opponentOf(a), together ? "user-late" : GuildPlayer::kComputerUserId);
  EXPECT_EQ(opponentOf(b), together ? "user-waiting" : GuildPlayer::kComputerUserId);
  const auto outcomeOf = [](ArenaClient& c) { return c([] { return *TableController::Find()->Outcome(); }); };
  if (together) {
    const BattleResult first = outcomeOf(a), second = outcomeOf(b);
    EXPECT_TRUE(first == BattleResult::Draw ? second == BattleResult::Draw : first != second && second != BattleResult::Draw)
        << "the outcomes do not mirror";
  }
  // The master reports its room's battle, for both sides; a player who is not the master never
  // does.
  EXPECT_EQ(ResultsReported(a), 1);
  EXPECT_EQ(ResultsReported(b), together ? 0 : 1);
  for (ArenaClient* c : {&a, &b})
    for (const auto& e : c->log->Entries())
      if (!ScriptedReplyNoise(e.text)) {
        EXPECT_NE(e.level, engine::LogLevel::Error) << c->name << ": " << e.text;
      }
}

INSTANTIATE_TEST_SUITE_P(Arrivals, LateJoiner,
                         ::testing::Values(ArrivalCase{"JoinLandsJustBeforeTheClose", true},
                                           ArrivalCase{"JoinLandsJustAfterTheClose", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace arenatest
