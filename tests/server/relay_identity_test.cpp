// The networked relay and the backend service in one process, wired as `zunt-server` wires them:
// a battle's report is mirrored to the opponent only when both players proved their accounts to
// the relay with the service's tickets and met in one room.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/realtime/network.h"
#include "server/relay/relay_server.h"
#include "tests/server/service_fixture.h"
#include "tests/support/player_document.h"
#include "tests/support/world_fixture.h"

namespace servertest {
namespace {

using backend::Json;
using realtime::Network;

// Runs the service, a relay and three client worlds in one process, so that a test can follow a
// claim to an account from a client through the relay to the service and on into the battle
// records. The relay calls back into the service at two points: to check a ticket, and to record
// that two players share a room. A battle report sent to the service afterwards shows, in the
// opponent's battle count, whether that meeting counted. Each test sets the identities before Meet
// connects the clients, and moves the service's clock by hand through now_.
class RelayBesideTheService : public ServiceTest {
 protected:
  struct Player {
    Login login;
    std::string ticket;
    testsupport::TempDir dir;
    std::unique_ptr<engine::World> world;
    // Network's functions are static and name no player, so the Scope selects this player's world
    // for as long as fn runs. A Network call made outside it would not be tied to this client.
    template <class F>
    auto operator()(F&& fn) {
      engine::World::Scope scope(*world);
      return fn();
    }
  };

  void SetUp() override {
    ServiceTest::SetUp();
    for (auto* p : {&a_, &b_, &mallory_}) p->login = NewAccount();
    // The service is let go while the stored documents are edited directly in its database, and
    // Open then starts it again. The tickets are taken from the logins further down, because one
    // issued before this restart would be signed with a key that no longer exists.
    service_.reset();
    for (auto* p : {&a_, &b_, &mallory_}) testsupport::FinishTutorialInDocument(DatabasePath(), p->login.userId);
    Open();
    relay::RelayServer::Options options;
    options.core.log = [this](engine::LogLevel level, std::string_view text) { log_.Add(level, text); };
    // This callback and the next hold their own copy of the service pointer, so they keep using
    // this instance whatever later happens to service_.
    options.core.verifyIdentity = [service = service_](const std::string& userId, const std::string& ticket) {
      return service->VerifyRelayTicket(userId, ticket);
    };
    options.core.onTwoPlayers = [service = service_](const std::string& first, const std::string& second) {
      service->RecordRoom(first, second);
    };
    relay_ = std::make_unique<relay::RelayServer>(options);
    // Port 0 lets the system pick a free port, which is why the clients below are pointed at
    // relay_->port().
    ASSERT_TRUE(relay_->Start(0, "127.0.0.1"));
    for (auto* p : {&a_, &b_, &mallory_}) {
      const Json login = LogIn(p->login.secret);
      ASSERT_TRUE(login["ok"].get<bool>()) << login.dump();
      p->login.session = login["session"];
      p->ticket = login.value("relayTicket", "");
      p->world = std::make_unique<engine::World>(testsupport::TestSettings(p->dir.path(), p->login.userId));
      (*p)([&] {
        Network::UseServer("127.0.0.1", relay_->port(), 2000);
        Network::SetAutoJoinLobby(true);
      });
    }
  }
  void TearDown() override {
    // The clients go before the relay they are connected to, and each world goes before the
    // temporary directory its settings point at.
    for (auto* p : {&a_, &b_, &mallory_}) p->world.reset();
    relay_.reset();
  }

  // Steps the worlds and polls the relay until `done`; each poll waits at most a millisecond.
  bool Pump(const std::function<bool()>& done, int rounds = 5000) {
    // With the default 5000 rounds each world advances about 83 simulated seconds (5000 / 60),
    // while the polls wait at most 5 real seconds in total. The check after the loop catches a
    // condition that the last round made true.
    for (int i = 0; i < rounds; ++i) {
      if (done()) return true;
      for (auto* p : {&a_, &b_, &mallory_}) p->world->Step(1.0 / 60.0);
      relay_->Poll(1);
    }
    return done();
  }
  // Connects and meets `first` in a room of its making.
  void Meet(Player& first, Player& second) {
    for (auto* p : {&first, &second}) (*p)([] { ASSERT_TRUE(Network::ConnectUsingSettings("34.ZUNT")); });
    ASSERT_TRUE(Pump([&] { return first([] { return Network::insideLobby(); }) && second([] { return Network::insideLobby(); }); }));
    // The room is made only once both players are in the lobby, and joined only once its maker is
    // inside, so JoinRoom cannot run ahead of the room's creation. A failed ASSERT leaves Meet
    // alone; the calling test still goes on.
    first([] { Network::CreateRoom("duel", {}); });
    ASSERT_TRUE(Pump([&] { return first([] { return Network::inRoom(); }); }));
    second([] { Network::JoinRoom("duel"); });
    ASSERT_TRUE(Pump([&] { return second([] { return Network::inRoom(); }); }));
  }
  Json Report(const Player& sender, const std::string& opponent) {
    return Event(sender.login, "SEND_BATTLE_RESULT",
                 {{"player_1", sender.login.userId}, {"result", "victory"}, {"player_2", opponent}, {"usedCards", Json::array()}});
  }
  int BattlesOf(const Player& p) {
    return Event(p.login, "REQUEST_PLAYER_DATA", {{"adress", "all"}})["scriptData"]["ranking"]["playerBattles"].get<int>();
  }

  Player a_, b_, mallory_;
  std::unique_ptr<relay::RelayServer> relay_;
};

TEST_F(RelayBesideTheService, TwoPlayersWhoProvedTheirAccountsHaveTheResultMirrored) {
  a_([&] { Network::SetIdentity(a_.login.userId, a_.ticket); });
  b_([&] { Network::SetIdentity(b_.login.userId, b_.ticket); });
  Meet(a_, b_);
  now_ += 60;
  const Json r = Report(a_, b_.login.userId);
  ASSERT_TRUE(r["ok"].get<bool>()) << r.dump();
  EXPECT_EQ(BattlesOf(b_), 1) << "the opponent's side is recorded";
}

TEST_F(RelayBesideTheService, APlayerWhoClaimsAnotherAccountCannotHaveResultsMirroredOntoIt) {
  a_([&] { Network::SetIdentity(a_.login.userId, a_.ticket); });
  // Mallory says hello with b's user id as its name and claims b's account with its own ticket.
  mallory_([&] {
    Network::SetNickName(b_.login.userId);
    Network::SetIdentity(b_.login.userId, mallory_.ticket);
  });
  // Meet still has to succeed here: the refused claim does not keep Mallory out of the room. The
  // zero below therefore comes from the missing proof and not from a missing meeting.
  Meet(a_, mallory_);
  now_ += 60;
  ASSERT_TRUE(Report(a_, b_.login.userId)["ok"].get<bool>());
  EXPECT_EQ(BattlesOf(b_), 0) << "only the sender's side is recorded";
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "claim to be user " + b_.login.userId));
  EXPECT_EQ(log_.Count(mallory_.ticket), 0) << "the ticket is never written out";
}

TEST_F(RelayBesideTheService, AnExpiredTicketProvesNothing) {
  a_([&] { Network::SetIdentity(a_.login.userId, a_.ticket); });
  b_([&] { Network::SetIdentity(b_.login.userId, b_.ticket); });
  // The tickets are already handed to the clients but not yet presented, so they are one second
  // too old when Meet connects. The players can still play together; only the mirroring is lost.
  now_ += Options().relayTicketSeconds + 1;
  Meet(a_, b_);
  now_ += 60;
  ASSERT_TRUE(Report(a_, b_.login.userId)["ok"].get<bool>());
  EXPECT_EQ(BattlesOf(b_), 0);
}

}  // namespace
}  // namespace servertest
