// The ticket the service issues for the relay beside it: the proof a client gives the relay that
// it is the account it names.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "server/backend/relay_ticket.h"
#include "tests/server/service_fixture.h"

namespace servertest {
namespace {

using backend::Json;

// Checks the relay ticket from both ends: tickets are obtained through the service's request
// interface, as a client would get them, and handed to VerifyRelayTicket, as the relay does. The
// cases cover where a ticket comes from, how long it holds, which altered claims are refused and
// what a restart of the service does to it. TicketOf needs a login whose session the service still
// accepts, and time passes only when a test moves now_.
class RelayTicket : public ServiceTest {
 protected:
  std::string TicketOf(const Login& l) {
    const Json answer = Call({{"kind", "relayTicket"}, {"session", l.session}});
    // A function that returns a value cannot use ASSERT, so a refused call marks the test as
    // failed and carries on.
    EXPECT_TRUE(answer.value("ok", false)) << answer.dump();
    return answer.value("relayTicket", std::string());
  }
};

TEST_F(RelayTicket, TheLoginAndTheSessionEachGiveATicketThatHoldsForThatAccount) {
  const Json first = Call({{"kind", "deviceAuth"}, {"deviceId", "device-1"}});
  ASSERT_TRUE(first["ok"].get<bool>()) << first.dump();
  const std::string userId = first["userId"];
  EXPECT_TRUE(service_->VerifyRelayTicket(userId, first.value("relayTicket", "")));
  const Json again = LogIn(first["loginSecret"]);
  EXPECT_TRUE(service_->VerifyRelayTicket(userId, again.value("relayTicket", "")));
  // This session is from the first login, so the call also shows that logging in again did not end
  // it.
  const Login l{userId, first["session"], first["loginSecret"]};
  EXPECT_TRUE(service_->VerifyRelayTicket(userId, TicketOf(l)));
  EXPECT_EQ(log_.Count(first.value("relayTicket", "?")), 0) << "never written out";
}

TEST_F(RelayTicket, IsIssuedOnlyOnASignedInSession) {
  const Json answer = Call({{"kind", "relayTicket"}, {"session", "not-a-session"}});
  EXPECT_EQ(answer["error"]["code"], "unauthenticated");
  EXPECT_FALSE(answer.contains("relayTicket"));
}

TEST_F(RelayTicket, HoldsForItsLifetimeAndNotASecondLonger) {
  const Login l = NewAccount(false);
  const std::string ticket = TicketOf(l);
  // The last valid second is included: a ticket issued at time T with lifetime L holds at T + L
  // and is refused at T + L + 1.
  now_ += Options().relayTicketSeconds;
  EXPECT_TRUE(service_->VerifyRelayTicket(l.userId, ticket));
  now_ += 1;
  EXPECT_FALSE(service_->VerifyRelayTicket(l.userId, ticket)) << "expired";
  EXPECT_TRUE(service_->VerifyRelayTicket(l.userId, TicketOf(l))) << "a fresh one holds";
}

struct Forgery {
  // Becomes part of the test's name through the generator below, so it may hold only letters,
  // digits and underscores, and must be unique.
  std::string name;
  // From a good ticket of `userId` (the key is the service's), what a forger sends.
  std::function<std::pair<std::string, std::string>(const std::string& userId, const std::string& ticket,
                                                    const std::string& otherUserId)>
      claim;
};

class RelayTicketForgeries : public RelayTicket, public ::testing::WithParamInterface<Forgery> {};

TEST_P(RelayTicketForgeries, IsRefused) {
  const Login mine = NewAccount(false), other = NewAccount(false);
  // Each claim starts from a ticket that was just issued, so age is not what gets it refused.
  const auto [userId, ticket] = GetParam().claim(mine.userId, TicketOf(mine), other.userId);
  EXPECT_FALSE(service_->VerifyRelayTicket(userId, ticket));
}

std::string Resigned(const std::string& ticket, char flip) {
  std::string t = ticket;
  // The last character always changes: with flip '1', a final '1' becomes '0' and any other
  // becomes '1'. The ticket must not be empty, since back() needs a character.
  t.back() = t.back() == flip ? '0' : flip;
  return t;
}

// The cases split a ticket at its first dot, with the expiry before it and the signature after it.
// Putting "9" in front turns an expiry of 1900000000 into 91900000000 while the old signature
// stays, so the refusal shows that the signature covers the expiry. NoSignature keeps the dot and
// drops what follows; NoExpiry starts at the dot.
INSTANTIATE_TEST_SUITE_P(
    Claims, RelayTicketForgeries,
    ::testing::Values(
        Forgery{"AnotherAccountsUserIdWithMyTicket",
                [](auto&, auto& t, auto& other) { return std::make_pair(other, t); }},
        Forgery{"ASignatureChangedByOneDigit", [](auto& u, auto& t, auto&) { return std::make_pair(u, Resigned(t, '1')); }},
        Forgery{"AnExpiryPushedLater",
                [](auto& u, auto& t, auto&) { return std::make_pair(u, "9" + t); }},
        Forgery{"ATicketSignedWithAnotherKey",
                [](auto& u, auto&, auto&) { return std::make_pair(u, server::IssueRelayTicket("guessed", u, 1'900'000'000)); }},
        Forgery{"NoSignature", [](auto& u, auto& t, auto&) { return std::make_pair(u, t.substr(0, t.find('.') + 1)); }},
        Forgery{"NoExpiry", [](auto& u, auto& t, auto&) { return std::make_pair(u, t.substr(t.find('.'))); }},
        Forgery{"AnExpiryThatIsNoNumber",
                [](auto& u, auto& t, auto&) { return std::make_pair(u, "soon" + t.substr(t.find('.'))); }},
        Forgery{"AnEmptyTicket", [](auto& u, auto&, auto&) { return std::make_pair(u, std::string()); }},
        Forgery{"AnEmptyUserId", [](auto&, auto& t, auto&) { return std::make_pair(std::string(), t); }}),
    [](const ::testing::TestParamInfo<Forgery>& info) { return info.param.name; });

TEST_F(RelayTicket, ATicketOfOneServiceDoesNotHoldAtAnotherWithItsOwnKey) {
  const Login l = NewAccount(false);
  const std::string ticket = TicketOf(l);
  // Reopened on the same store: a key made at start is new, so tickets end with the process.
  Open();
  EXPECT_FALSE(service_->VerifyRelayTicket(l.userId, ticket));
  // A key given as a setting outlives a restart.
  configure_ = [](server::ServiceOptions& o) { o.relayTicketKey = "a-shared-key"; };
  Open();
  // The session in l dates from before both reopenings and is still accepted, so sessions live in
  // the store, unlike a key made at start. configure_ stays set, so the next Open gets the same
  // key again.
  const std::string kept = TicketOf(l);
  Open();
  EXPECT_TRUE(service_->VerifyRelayTicket(l.userId, kept));
}

}  // namespace
}  // namespace servertest
