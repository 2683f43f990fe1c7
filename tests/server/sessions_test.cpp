// Sessions, account recovery and the limits per address and account, against the real service.

#include <gtest/gtest.h>

#include <set>

#include "platform/backend/protocol.h"
#include "tests/server/service_fixture.h"
#include "tests/support/param_names.h"

namespace servertest {
namespace {

// ---- sessions -----------------------------------------------------------------------------------

class Sessions : public ServiceTest {
 protected:
  // Open() starts the service with what configure_ holds at that moment, so the limits are set
  // first. The fixture's own SetUp() is not called, since this one opens the service itself.
  void SetUp() override {
    configure_ = [](server::ServiceOptions& o) {
      o.sessions.idleSeconds = 100;
      o.sessions.maxPerAccount = 3;
    };
    Open();
  }
  // A use that goes through the writer, so the session's use recorded before it is on disk too.
  bool Use(const Login& l) { return Event(l, "NEW_PLAYER_CREATE", {{"deviceId", "d"}})["ok"].get<bool>(); }
  // Folds an answer into one word, "ok" or the error's code, so a single comparison shows both
  // that a request failed and why.
  std::string Code(const Json& answer) { return answer["ok"].get<bool>() ? "ok" : answer["error"]["code"].get<std::string>(); }
};

// Five uses 90 s apart span 450 s, far past the idle time of 100 s, so the session survives only
// if each use restarts the count.
TEST_F(Sessions, ASessionEndsAfterItsIdleTimeAndLivesAsLongAsItIsUsed) {
  Login l = NewAccount();
  for (int step = 0; step < 5; ++step) {
    now_ += 90;
    EXPECT_TRUE(Use(l)) << "used every 90 s, step " << step;
  }
  // The count runs from the last use in the loop, so 101 s is just past the limit of 100.
  now_ += 101;
  // The ended session is tried with a read and then with a write, because both have to refuse it
  // and the first attempt must not revive it.
  EXPECT_EQ(Code(Event(l, "REQUEST_PLAYER_DATA", {{"adress", "balance"}})), "unauthenticated");
  EXPECT_EQ(Code(Event(l, "NEW_PLAYER_CREATE", {{"deviceId", "d"}})), "unauthenticated");
  // The login secret is not a session: it opens a new one.
  Json again = LogIn(l.secret);
  ASSERT_TRUE(again["ok"].get<bool>());
  EXPECT_EQ(again["userId"], l.userId);
}

// Both logins share one account and one secret and differ only in their session, so a logout that
// ended sessions by account would fail the last check.
TEST_F(Sessions, ALogoutEndsThatSessionAndNoOther) {
  Login first = NewAccount();
  Login second = first;
  second.session = LogIn(first.secret)["session"];
  EXPECT_TRUE(Call({{"kind", "logout"}, {"session", first.session}})["ok"].get<bool>());
  EXPECT_EQ(Code(Event(first, "REQUEST_PLAYER_DATA", {{"adress", "balance"}})), "unauthenticated");
  // Logging out twice is not a silent success: the ended session no longer identifies anyone.
  EXPECT_EQ(Code(Call({{"kind", "logout"}, {"session", first.session}})), "unauthenticated");
  EXPECT_TRUE(Use(second));
}

// Four sessions are opened against a limit of three. The vector keeps them in the order of
// opening, so index 0 is the oldest and the only one expected to fail.
TEST_F(Sessions, AnAccountKeepsOnlyItsNewestFewSessions) {
  Login l = NewAccount();
  std::vector<std::string> sessions = {l.session};
  for (int i = 0; i < 3; ++i) sessions.push_back(LogIn(l.secret)["session"]);
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    Login as = l;
    as.session = sessions[i];
    EXPECT_EQ(Use(as), i > 0) << "session " << i;
  }
}

// ---- recovery -----------------------------------------------------------------------------------

class AccountRecovery : public ServiceTest {
 protected:
  // Asks for a code on behalf of a logged-in account, which also cancels the code it had before.
  // It returns a value, so it can use only the EXPECT checks of googletest. An answer without a
  // code gives an empty string.
  std::string RecoveryCode(const Login& owner) {
    Json r = Call({{"kind", "recoveryCode"}, {"session", owner.session}});
    EXPECT_TRUE(r["ok"].get<bool>()) << r.dump();
    return r.value("recoveryCode", "");
  }
  // The code travels in the "userId" attribute. Sending the same non-empty requestId twice makes
  // the second call a repeat of the first and not a new search.
  Json Search(const Login& searcher, const std::string& code, const std::string& requestId = "") {
    return Event(searcher, "SEARCH_PLAYER", {{"userId", code}}, requestId);
  }
};

// The failed search with the replaced code comes before the good one, which shows that a wrong
// guess does not use up the code that is still valid.
TEST_F(AccountRecovery, ACodeRecoversTheAccountOnceAndTheServiceIssuesTheNextOnRequest) {
  Login owner = NewAccount(), searcher = NewAccount(), other = NewAccount();
  const std::string first = RecoveryCode(owner);
  EXPECT_TRUE(first.starts_with("ZR")) << first;
  const std::string replaced = RecoveryCode(owner);
  EXPECT_FALSE(Search(searcher, first)["ok"].get<bool>()) << "a code asked for again replaces the one before";

  Json found = Search(searcher, replaced);
  // This has to stop the test on failure, because the recovered login secret is read from this
  // answer further down.
  ASSERT_TRUE(found["ok"].get<bool>()) << found.dump();
  EXPECT_FALSE(Search(other, replaced)["ok"].get<bool>()) << "a code works once";
  EXPECT_EQ(Event(owner, "REQUEST_PLAYER_DATA", {{"adress", "all"}})["error"]["code"], "unauthenticated")
      << "a recovery ends the sessions the account had";

  // On the device that recovered it the player asks for the next code, which works in turn.
  Login moved{owner.userId, LogIn(found["scriptData"]["deviceId"])["session"], found["scriptData"]["deviceId"]};
  // The "deviceId" in the recovery's answer is the new login secret. The old session is gone, so
  // the next code can be requested only through a session opened with that secret.
  const std::string next = RecoveryCode(moved);
  EXPECT_NE(next, replaced);
  EXPECT_TRUE(Search(other, next)["ok"].get<bool>());
  // Only four characters from inside each code are searched for, so a log line that shows a code
  // in part is caught as well.
  for (auto& line : log_.Lines())
    for (const std::string* code : {&first, &replaced, &next})
      EXPECT_EQ(line.text.find(code->substr(5, 4)), std::string::npos) << line.text;
}

// The code is spent by the first search, so the second succeeds only because it carries the same
// request id. Its answer cannot be a stored copy of the first, since the secret in it differs.
TEST_F(AccountRecovery, ARecoverySentAgainIsAnsweredWithAFreshSecretAndNoSecretIsStored) {
  Login owner = NewAccount(), searcher = NewAccount();
  const std::string code = RecoveryCode(owner);
  Json first = Search(searcher, code, "5ec1");
  ASSERT_TRUE(first["ok"].get<bool>()) << first.dump();
  Json again = Search(searcher, code, "5ec1");
  ASSERT_TRUE(again["ok"].get<bool>()) << again.dump();
  const std::string secret1 = first["scriptData"]["deviceId"], secret2 = again["scriptData"]["deviceId"];
  EXPECT_TRUE(secret2.starts_with("zs1."));
  EXPECT_NE(secret1, secret2);
  EXPECT_FALSE(again.contains("freshLoginSecretFor")) << again.dump();
  EXPECT_FALSE(LogIn(secret1)["ok"].get<bool>()) << "the later answer's secret replaces the earlier one";
  Json login = LogIn(secret2);
  ASSERT_TRUE(login["ok"].get<bool>());
  EXPECT_EQ(login["userId"], owner.userId) << "the same account";

  // Closing the service has to come before the files are read, or the search could miss data not
  // yet written to them.
  service_.reset();  // the write-ahead log goes into the file
  for (const char* file : {"backend.sqlite", "backend.sqlite-wal"}) {
    const std::string bytes = ReadAll(std::filesystem::path(dir_.path()) / file);
    // The first four characters are skipped, which for a login secret is the "zs1." prefix. A
    // secret stored without its prefix is therefore found too.
    for (const std::string& secret : {secret1, secret2, code})
      EXPECT_EQ(bytes.find(secret.substr(4)), std::string::npos) << file;
  }
}

// ---- limits ---------------------------------------------------------------------------------------

struct FloodCase {
  std::string name;
  // How the flood is sent; the service's limits are 3 at once, refilled one a second.
  enum class Kind { Logins, NewAccounts, LoginsToOneAccount, RecoveryGuesses, RefusedEvents, MalformedRequests } kind;
};
// Googletest finds this function by argument type and prints a case by its name instead of its raw
// bytes.
void PrintTo(const FloodCase& c, std::ostream* os) { *os << c.name; }

class Limited : public ServiceTest {
 protected:
  // Seven limits get the same small allowance, so one test body with the same request counts fits
  // every kind of flood.
  void SetUp() override {
    configure_ = [](server::ServiceOptions& o) {
      const server::RateLimit three{3, 1};
      o.limits.loginsPerAddress = o.limits.loginsPerAccount = o.limits.accountsPerAddress = three;
      o.limits.recoveryGuessesPerAddress = o.limits.recoveryGuessesPerAccount = three;
      o.limits.refusalsPerAddress = o.limits.refusalsPerAccount = three;
    };
    Open();
  }
};

class RateLimits : public Limited, public ::testing::WithParamInterface<FloodCase> {
 protected:
  // One request of the flood from the attacker's address.
  Json Send(FloodCase::Kind kind, const Login& attacker, int n) {
    switch (kind) {
      case FloodCase::Kind::Logins: return LogIn("zs1.guess-" + std::to_string(n), kAttacker);
      case FloodCase::Kind::NewAccounts: return LogIn("device-" + std::to_string(n), kAttacker);
      // The address alternates, so requests 0 to 3 put two on each address, below the limit of
      // three. Only the limit per account can stop the fourth.
      case FloodCase::Kind::LoginsToOneAccount: return LogIn(attacker.secret, n % 2 ? kAttacker : kElsewhere);
      case FloodCase::Kind::RecoveryGuesses: return Event(attacker, "SEARCH_PLAYER", {{"userId", "ZR-GUESS"}}, "", kAttacker);
      // The account holds far less gold than this, so the event is well formed but refused, and it
      // is the refusals that are counted.
      case FloodCase::Kind::RefusedEvents: return Event(attacker, "DEBIT_CURRENCY", {{"gold", 100000}}, "", kAttacker);
      case FloodCase::Kind::MalformedRequests: return CallText("{not json", kAttacker);
    }
    return {};
  }
  static std::string Code(const Json& answer) {
    return answer["ok"].get<bool>() ? "ok" : answer["error"]["code"].get<std::string>();
  }
  // Both addresses lie in ranges reserved for documentation, so they belong to no real host.
  static constexpr const char* kAttacker = "203.0.113.7";
  static constexpr const char* kElsewhere = "198.51.100.2";
};

// Requests 0 to 2 use up the allowance and request 3 is over it. The clock stands still meanwhile,
// so nothing is refilled in between.
TEST_P(RateLimits, AFloodPastTheLimitIsToldToSlowDownWhileOthersAreServed) {
  Login attacker = NewAccount(), player = NewAccount();
  for (int n = 0; n < 3; ++n) {
    Json r = Send(GetParam().kind, attacker, n);
    // Some floods consist of accepted requests and others of failing ones. Either is fine here, as
    // long as the failure is not yet the limit's.
    if (!r["ok"].get<bool>()) {
      EXPECT_NE(r["error"]["code"], "slowDown") << "request " << n << ": " << r.dump();
    }
  }
  Json slowed = Send(GetParam().kind, attacker, 3);
  ASSERT_FALSE(slowed["ok"].get<bool>());
  EXPECT_EQ(slowed["error"]["code"], "slowDown") << slowed.dump();
  EXPECT_GE(slowed["error"]["retryAfter"].get<int>(), 1);
  EXPECT_NE(slowed["error"]["message"].get<std::string>().find("too many"), std::string::npos);
  // Another player, logged in from the same address, is served all along.
  EXPECT_TRUE(Event(player, "REQUEST_PLAYER_DATA", {{"adress", "balance"}}, "", kAttacker)["ok"].get<bool>());
  // A write is tried after the read, because a flood must not block either path for other players
  // on the address.
  EXPECT_TRUE(Event(player, "NEW_PLAYER_CREATE", {{"deviceId", "d"}}, "", kAttacker)["ok"].get<bool>());
  // The limit earns itself back with time.
  now_ += 2;
  // Two seconds at one a second give back two requests, and this one needs a single one.
  EXPECT_NE(Code(Send(GetParam().kind, attacker, 4)), "slowDown");
}

INSTANTIATE_TEST_SUITE_P(
    Floods, RateLimits,
    ::testing::Values(FloodCase{"logins from one address", FloodCase::Kind::Logins},
                      FloodCase{"new accounts from one address", FloodCase::Kind::NewAccounts},
                      FloodCase{"logins to one account", FloodCase::Kind::LoginsToOneAccount},
                      FloodCase{"recovery guesses", FloodCase::Kind::RecoveryGuesses},
                      FloodCase{"refused events", FloodCase::Kind::RefusedEvents},
                      FloodCase{"malformed requests", FloodCase::Kind::MalformedRequests}),
    testsupport::PrintedName());

// The allowance is three refusals. If the ten repeats of "d1" were counted, it would be gone
// before "d2" is sent.
TEST_F(Limited, ADurableRequestSentAgainIsNeverCountedAsANewRefusal) {
  Login l = NewAccount();
  Json refused = Event(l, "DEBIT_CURRENCY", {{"gold", 100000}}, "d1");
  ASSERT_EQ(refused["error"]["code"], "refused");
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Event(l, "DEBIT_CURRENCY", {{"gold", 100000}}, "d1"), refused) << i;
  // Two more refusals are left of the three.
  EXPECT_EQ(Event(l, "DEBIT_CURRENCY", {{"gold", 100000}}, "d2")["error"]["code"], "refused");
  EXPECT_EQ(Event(l, "DEBIT_CURRENCY", {{"gold", 100000}}, "d3")["error"]["code"], "refused");
  EXPECT_EQ(Event(l, "DEBIT_CURRENCY", {{"gold", 100000}}, "d4")["error"]["code"], "slowDown");
  // A request told to slow down was not kept: once allowed it is served.
  now_ += 1;
  // The id "d4" is reused with a smaller amount. Had the slowed answer been stored under it, this
  // call would get that answer back.
  EXPECT_TRUE(Event(l, "DEBIT_CURRENCY", {{"gold", 10}}, "d4")["ok"].get<bool>());
}

// ---- the ad network stand-in ----------------------------------------------------------------------

TEST_F(ServiceTest, TheAdStandInIsOffUnlessAskedForAndThenOwesEachViewOnceWithinItsLimit) {
  Login l = NewAccount();
  auto finished = [&](const std::string& viewId) {
    return Call({{"kind", "finishedView"}, {"session", l.session}, {"network", "builtin"}, {"placement", "rewardedVideo"},
                 {"viewId", viewId}});
  };
  EXPECT_EQ(finished("v1")["error"]["code"], "notAvailable") << "off by default: no player may claim a view";
  // A true result means the view was new, so the refused report of "v1" just before left no
  // record.
  EXPECT_TRUE(service_->RecordFinishedView(l.userId, "builtin", "v1")) << "and it owed nothing";

  configure_ = [](server::ServiceOptions& o) {
    o.adStandIn = true;
    // Two reports at once and one more every 100 s, so no refill can blur the counts below.
    o.limits.adViewsPerAccount = server::RateLimit{2, 0.01};
  };
  // Opening again applies the new options. The account and its session carry over, since the same
  // login is used on.
  Open();
  Json first = finished("v2");
  ASSERT_TRUE(first["ok"].get<bool>()) << first.dump();
  EXPECT_TRUE(first["recorded"].get<bool>());
  EXPECT_FALSE(finished("v2")["recorded"].get<bool>()) << "a view reported twice is owed once";
  // The repeated report of "v2" took the second of the two allowed, so a duplicate counts against
  // the limit although it records nothing.
  EXPECT_EQ(finished("v3")["error"]["code"], "slowDown") << "past the limit per account";
  EXPECT_FALSE(service_->RecordFinishedView(l.userId, "builtin", "v2")) << "already owed";
  EXPECT_EQ(Call({{"kind", "finishedView"}, {"session", l.session}, {"network", "builtin"}})["error"]["code"], "malformed");
  EXPECT_EQ(Call({{"kind", "finishedView"}, {"network", "builtin"}, {"placement", "p"}, {"viewId", "v9"}})["error"]["code"],
            "unauthenticated");
}

// ---- the log of refusals ----------------------------------------------------------------------------

TEST_F(ServiceTest, RefusedAndMalformedRequestsAreLoggedAsACountPerIntervalNotALineEach) {
  // Without this the flood would soon be answered with "slowDown", and the refusals whose logging
  // is tested would not occur.
  configure_ = [](server::ServiceOptions& o) { o.limits = server::ServiceLimits::Unlimited(); };
  Open();
  Login l = NewAccount();
  log_.Clear();
  for (int i = 0; i < 1000; ++i) {
    CallText("{not json", "203.0.113.7");
    Event(l, "DEBIT_CURRENCY", {{"gold", 100000}});
  }
  EXPECT_LE(log_.Count("malformed request: "), 20);
  EXPECT_LE(log_.Count("refused DEBIT_CURRENCY"), 20);
  // The count of unlogged requests is written once the interval has passed and another request of
  // that kind arrives, so one of each follows.
  now_ += 10;
  CallText("{not json");
  Event(l, "DEBIT_CURRENCY", {{"gold", 100000}});
  // Of the 1000 requests of each kind 20 were logged singly, which leaves 980 for the summary.
  EXPECT_EQ(log_.Count("980 more malformed requests were not logged one by one"), 1);
  EXPECT_EQ(log_.Count("980 more refused requests were not logged one by one"), 1);
  EXPECT_LE(log_.Lines().size(), 50u);
}

}  // namespace
}  // namespace servertest
