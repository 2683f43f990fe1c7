// Which players the relay reports to the service beside it: only accounts a client proved with a
// ticket the verifier accepts, never the nickname it said hello with.

#include <utility>

#include "tests/realtime/realtime_fixture.h"

namespace realtimetest {
namespace {

using realtime::Network;
using Pair = std::pair<std::string, std::string>;

// The service's check, standing in: each account has one good ticket.
bool Holds(const std::string& userId, const std::string& ticket) {
  // A ticket counts only for its own account: "user-c" with "ticket-b" fails although both strings
  // appear here, and an empty or unknown ticket matches nothing.
  return (userId == "user-a" && ticket == "ticket-a") || (userId == "user-b" && ticket == "ticket-b") ||
         (userId == "user-c" && ticket == "ticket-c");
}

class RelayIdentity : public RealtimeTest {
 protected:
  // onTwoPlayers is hooked with and without a verifier, so an empty told_ means that the relay
  // reported nothing, not that nobody was listening.
  explicit RelayIdentity(bool withVerifier = true) {
    realtime::InProcessRelay::Settings settings;
    if (withVerifier) settings.core.verifyIdentity = [this](const std::string& u, const std::string& t) {
      // Counted before the verdict, so refused claims add to checks_ as well.
      ++checks_;
      return Holds(u, t);
    };
    settings.core.onTwoPlayers = [this](const std::string& first, const std::string& second) {
      told_.emplace_back(first, second);
    };
    verifying_ = std::make_unique<realtime::InProcessRelay>(settings);
  }
  // The peer is put on verifying_, the relay with this fixture's callbacks. Its nickname has the
  // form of an account id: player "b" is called "user-b", so a relay that reported nicknames would
  // report a pair where no claim was made.
  Peer& Player(const std::string& name) {
    Peer& p = AddPeer(name, verifying_.get());
    // The display name a client may choose freely: it must never be what is reported.
    p([&] { Network::SetNickName("user-" + name); });
    return p;
  }
  // Sets the claim in the peer's own world and steps nothing, so a test has to step the worlds
  // before it looks at what the relay made of it.
  static void Identify(Peer& p, std::string userId, std::string ticket) {
    p([&] { Network::SetIdentity(std::move(userId), std::move(ticket)); });
  }

  std::unique_ptr<realtime::InProcessRelay> verifying_;
  // Pairs in the order they were reported, so a comparison with the whole vector also catches
  // repeats and swapped players.
  std::vector<Pair> told_;
  int checks_ = 0;
};

TEST_F(RelayIdentity, AVerifiedPairInOneRoomIsReportedOnce) {
  Peer &a = Player("a"), &b = Player("b"), &c = Player("c");
  // One proves itself before it connects (sent with the hello), the others once connected.
  Identify(a, "user-a", "ticket-a");
  Connect(a), Connect(b), Connect(c);
  Identify(b, "user-b", "ticket-b");
  Identify(c, "user-c", "ticket-c");
  StepAll(3);
  // One check for each player, whether the proof went with the hello or later. It is counted
  // before b repeats its proof, so the test leaves open whether a repeat is checked again.
  EXPECT_EQ(checks_, 3);
  Create(a, "duel");
  EXPECT_TRUE(told_.empty()) << "one player is no pair";
  Join(b, "duel");
  Join(c, "duel");
  // The same proof again inside the room changes nothing.
  Identify(b, "user-b", "ticket-b");
  StepAll(3);
  ASSERT_EQ(told_, (std::vector<Pair>{{"user-a", "user-b"}})) << "a third player makes no second pair";
}

TEST_F(RelayIdentity, APlayerWhoProvesItselfInsideTheRoomCompletesThePair) {
  Peer &a = Player("a"), &b = Player("b");
  Identify(a, "user-a", "ticket-a");
  Connect(a), Connect(b);
  Create(a, "duel");
  Join(b, "duel");
  EXPECT_TRUE(told_.empty()) << "the joiner has proved nothing yet";
  // Here the proof completes the pair, not the join: both players are already in the room when b's
  // ticket is accepted.
  Identify(b, "user-b", "ticket-b");
  StepAll(3);
  EXPECT_EQ(told_, (std::vector<Pair>{{"user-a", "user-b"}}));
}

// ---- claims that are not reported

struct Claim {
  std::string name;
  std::string userId;  // what the joiner claims
  std::string ticket;
};

// The fixture comes from RelayIdentity and the table row from WithParamInterface; TEST_P needs
// both.
class RelayIdentityRefusals : public RelayIdentity, public ::testing::WithParamInterface<Claim> {};

TEST_P(RelayIdentityRefusals, AClaimThatDoesNotHoldIsNeverReported) {
  Peer &a = Player("a"), &b = Player("b");
  Identify(a, "user-a", "ticket-a");
  Connect(a), Connect(b);
  Create(a, "duel");
  // Only the row with both fields empty sends no claim. "AnEmptyTicket" still names user-b and so
  // goes to the relay.
  if (!GetParam().userId.empty() || !GetParam().ticket.empty()) Identify(b, GetParam().userId, GetParam().ticket);
  Join(b, "duel");
  StepAll(3);
  EXPECT_TRUE(told_.empty()) << "reported " << (told_.empty() ? "" : told_[0].second);
  b([] { EXPECT_TRUE(Network::inRoom()) << "a refused claim costs the client nothing else"; });
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits. In "TheOpponentsOwnAccount" the ticket does hold, but a pair of user-a with itself is
// not to be reported.
INSTANTIATE_TEST_SUITE_P(
    Claims, RelayIdentityRefusals,
    ::testing::Values(Claim{"NoClaimAtAllOnlyANickname", "", ""},
                      Claim{"AForgedTicket", "user-b", "forged"},
                      Claim{"AnotherPlayersUserIdWithItsOwnTicket", "user-c", "ticket-b"},
                      Claim{"TheOpponentsOwnAccount", "user-a", "ticket-a"},
                      Claim{"AnEmptyTicket", "user-b", ""}),
    [](const ::testing::TestParamInfo<Claim>& info) { return info.param.name; });

TEST_F(RelayIdentity, ARefusedClaimKeepsWhatTheClientProvedBefore) {
  Peer &a = Player("a"), &b = Player("b");
  Identify(a, "user-a", "ticket-a");
  Identify(b, "user-b", "ticket-b");
  Connect(a), Connect(b);
  // Holds refuses this one, and b must remain user-b instead of falling back to having proved
  // nothing.
  Identify(b, "user-c", "forged");
  Create(a, "duel");
  Join(b, "duel");
  StepAll(3);
  EXPECT_EQ(told_, (std::vector<Pair>{{"user-a", "user-b"}}));
}

TEST_F(RelayIdentity, InsideARoomAPlayerCannotBecomeAnotherAccount) {
  Peer &a = Player("a"), &b = Player("b"), &c = Player("c");
  Identify(a, "user-a", "ticket-a");
  Identify(b, "user-b", "ticket-b");
  Connect(a), Connect(b), Connect(c);
  Create(a, "duel");
  Join(b, "duel");
  Identify(a, "user-c", "ticket-c");  // even with a ticket that holds
  StepAll(3);
  b([] { Network::LeaveRoom(); });
  StepAll(3);
  // Only a is left in the room, so c's join forms a second pair. Had a turned into user-c above,
  // that pair could not read user-a and user-c.
  Identify(c, "user-c", "ticket-c");
  Join(c, "duel");
  StepAll(3);
  EXPECT_EQ(told_, (std::vector<Pair>{{"user-a", "user-b"}, {"user-a", "user-c"}}))
      << "the room's first player stayed user-a; the next pair is another match";
}

class RelayWithoutVerifier : public RelayIdentity {
 protected:
  // Leaves settings.core.verifyIdentity as Settings made it; Holds is never asked.
  RelayWithoutVerifier() : RelayIdentity(false) {}
};

TEST_F(RelayWithoutVerifier, ReportsNoPairWhateverTheClientsClaim) {
  Peer &a = Player("a"), &b = Player("b");
  Identify(a, "user-a", "ticket-a");
  Identify(b, "user-b", "ticket-b");
  Connect(a), Connect(b);
  Create(a, "duel");
  Join(b, "duel");
  StepAll(3);
  EXPECT_TRUE(told_.empty());
}

}  // namespace
}  // namespace realtimetest
