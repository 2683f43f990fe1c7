// The account's own events: the end of the tutorial, the reset, the recovery id and the
// development setting's credits.

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "platform/backend/crypto.h"
#include "tests/server/service_fixture.h"

namespace servertest {
namespace {

// Helpers that each send one request for a login and hand back its answer or a part of it. They
// share the service of the base fixture, so what one changes the next one sees.
class AccountEvents : public ServiceTest {
 protected:
  Json General(const Login& l) { return Event(l, "REQUEST_PLAYER_DATA", {{"adress", "general"}})["scriptData"]["data"]; }
  Json Achievements(const Login& l) { return Call({{"kind", "achievements"}, {"session", l.session}}); }
  // Signs and sends the same string: the signature covers its exact bytes, so reformatting it in
  // between would break it. orderId is pasted in as it is and must need no JSON escaping.
  Json Buy(const Login& l, const std::string& orderId) {
    const std::string data = R"({"productId": "zunt.diamonds.1", "orderId": ")" + orderId + R"("})";
    return Call({{"kind", "purchase"},
                 {"session", l.session},
                 {"signature", backend::HmacSha256Hex("test-store-key", data)},
                 {"signedData", data}});
  }
  // Each successful call issues a new id and ends the one before.
  std::string RecoveryId(const Login& l) {
    Json r = Event(l, "REQUEST_RECOVERY_ID");
    EXPECT_TRUE(r["ok"].get<bool>()) << r.dump();
    return r["scriptData"].value("recoveryId", "");
  }
  // A search that succeeds uses up the id.
  Json Search(const Login& searcher, const std::string& id) { return Event(searcher, "SEARCH_PLAYER", {{"userId", id}}); }
};

// ---- the end of the tutorial ----------------------------------------------------------------------

TEST_F(AccountEvents, FinishingTheTutorialClearsFirstPlayAndAnswersTheGeneralSection) {
  Login l = NewAccount();
  ASSERT_EQ(General(l)["firstPlay"], true);
  const Json before = Balance(l);
  Json r = Event(l, "FINISH_TUTORIAL");
  ASSERT_TRUE(r["ok"].get<bool>()) << r.dump();
  EXPECT_EQ(r["scriptData"]["general"]["firstPlay"], false);
  EXPECT_EQ(r["scriptData"]["general"], General(l)) << "the answer is the stored section";
  EXPECT_EQ(Balance(l), before) << "the end of the tutorial grants nothing";

  // Past the tutorial the same event answers the section as it is.
  Json again = Event(l, "FINISH_TUTORIAL");
  ASSERT_TRUE(again["ok"].get<bool>()) << again.dump();
  EXPECT_EQ(again["scriptData"]["general"], r["scriptData"]["general"]);
}

struct RefusedCase {
  // Becomes part of the test's name, so it must be unique in the list and hold only letters,
  // digits and underscores, as GoogleTest demands.
  std::string name;
  std::string key;
  bool withSession;   // false: the request names no live session
  bool withDocument;  // false: the account has no player yet
  Json attributes;
  // The cases expect unauthenticated when no session matches, and refused when the session is good
  // but the event is not allowed.
  std::string code;
};

// Joins the helpers with the test parameter; a fixture that already derives from Test gets its
// parameter through WithParamInterface.
class AccountEventRefusals : public AccountEvents, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(AccountEventRefusals, AreRefusedAndChangeNothing) {
  const RefusedCase& c = GetParam();
  // Without a document the login is still good, so the refusal comes from the missing player and
  // not from the session.
  Login l = NewAccount(c.withDocument);
  if (!c.withSession) l.session = "not-a-session";
  Json r = Event(l, c.key, c.attributes);
  EXPECT_FALSE(r["ok"].get<bool>()) << r.dump();
  EXPECT_EQ(r["error"]["code"], c.code) << r.dump();
  EXPECT_FALSE(r.contains("scriptData")) << r.dump();
}

// FINISH_TUTORIAL with an attribute is refused rather than run with the attribute ignored, so a
// client gets no say in the value of firstPlay.
INSTANTIATE_TEST_SUITE_P(
    AccountEvents, AccountEventRefusals,
    ::testing::Values(
        RefusedCase{"FinishTutorialWithoutASession", "FINISH_TUTORIAL", false, true, Json::object(), "unauthenticated"},
        RefusedCase{"FinishTutorialOfAnAccountWithoutAPlayer", "FINISH_TUTORIAL", true, false, Json::object(), "refused"},
        RefusedCase{"FinishTutorialWithAnAttribute", "FINISH_TUTORIAL", true, true, Json{{"firstPlay", "true"}}, "refused"},
        RefusedCase{"ResetWithoutASession", "RESET_ACCOUNT", false, true, Json::object(), "unauthenticated"},
        RefusedCase{"RecoveryIdWithoutASession", "REQUEST_RECOVERY_ID", false, true, Json::object(), "unauthenticated"}),
    [](const auto& info) { return info.param.name; });

TEST_F(AccountEvents, AFirstPlayCreditIsRefusedOnceTheTutorialIsFinished) {
  Login l = NewAccount();
  // 20 gold is what a victory pays at level bonus 0: during the first play it is owed outright.
  ASSERT_TRUE(Event(l, "GIVE_CURRENCY", {{"gold", 20}}, "f1")["ok"].get<bool>());
  ASSERT_TRUE(Event(l, "FINISH_TUTORIAL")["ok"].get<bool>());
  // A request id of its own, so this is a second claim and not a re-send of the first. The balance
  // then stays at 500 + 20 = 520.
  Json r = Event(l, "GIVE_CURRENCY", {{"gold", 20}}, "f2");
  EXPECT_FALSE(r["ok"].get<bool>()) << r.dump();
  EXPECT_EQ(Balance(l)["gold"], 520);
}

// ---- the reset --------------------------------------------------------------------------------------

TEST_F(AccountEvents, AResetLetsTheSameDeviceStartANewPlayerAndKeepsUsedReceiptsUsed) {
  // Sets up one thing of each sort before the reset: a used receipt, an earned achievement, a
  // grant still owed (40 gold) and one already paid (60 gold).
  Login l = NewAccount();
  ASSERT_TRUE(Buy(l, "order-r1")["ok"].get<bool>());
  ASSERT_TRUE(Event(l, "FINISH_TUTORIAL")["ok"].get<bool>());
  ASSERT_TRUE(service_->EarnAchievement(l.userId, "win_1"));
  ASSERT_TRUE(service_->OweGrant(l.userId, "gold", 40, server::grant_source::kRewardedVideo, "v-before"));
  ASSERT_TRUE(service_->OweGrant(l.userId, "gold", 60, server::grant_source::kRewardedVideo, "v-paid"));
  // Claims the 60, which turns that grant from owed to paid; the 40 stays open.
  ASSERT_TRUE(Event(l, "GIVE_CURRENCY", {{"gold", 60}}, "a1")["ok"].get<bool>());
  // A new player starts with 50 diamonds, so the purchase must have changed the number for the
  // later checks of 50 to mean anything.
  ASSERT_NE(Balance(l)["diamond"], 50);

  Json reset = Event(l, "RESET_ACCOUNT");
  ASSERT_TRUE(reset["ok"].get<bool>()) << reset.dump();
  EXPECT_FALSE(Event(l, "REQUEST_PLAYER_DATA", {{"adress", "all"}})["ok"].get<bool>()) << "the document is gone";

  // The device logs in again with its stored secret: the same account, with no player.
  Json login = LogIn(l.secret);
  ASSERT_TRUE(login["ok"].get<bool>()) << login.dump();
  EXPECT_EQ(login["userId"], l.userId);
  EXPECT_EQ(login["scriptData"]["hasPlayerData"], false);
  Login again{l.userId, login["session"], l.secret};
  Json created = Event(again, "NEW_PLAYER_CREATE", {{"deviceId", "device-1"}});
  ASSERT_TRUE(created["ok"].get<bool>()) << created.dump();
  EXPECT_EQ(created["scriptData"]["balance"]["gold"], 500) << "the new player's own balance";
  EXPECT_EQ(created["scriptData"]["balance"]["diamond"], 50);
  EXPECT_EQ(created["scriptData"]["data"]["general"]["firstPlay"], true);

  const Json achievements = Achievements(again);  // held: the loop reads inside it
  for (const auto& a : achievements["scriptData"]["achievements"]) {
    EXPECT_FALSE(a["earned"].get<bool>()) << a.dump();
  }
  // The 40 owed before the reset is claimed under a fresh request id, so a stored answer cannot
  // explain the refusal.
  EXPECT_FALSE(Event(again, "GIVE_CURRENCY", {{"gold", 40}}, "a2")["ok"].get<bool>()) << "what was owed went with the player";
  EXPECT_EQ(Buy(again, "order-r1")["error"]["code"], "refused") << "a used receipt stays used";
  EXPECT_EQ(Balance(again)["diamond"], 50);
  ASSERT_TRUE(Buy(again, "order-r2")["ok"].get<bool>()) << "a new receipt pays the new player";

  // The paid row stays as the account's history.
  server::Database db(DatabasePath());
  auto paid = db.Prepare("SELECT COUNT(*) FROM owed_grants WHERE paid_at IS NOT NULL");
  ASSERT_TRUE(paid.Step());
  // The row of the 60 gold. The 40 was never paid, so it cannot count here.
  EXPECT_EQ(paid.Int(0), 1);
}

TEST_F(AccountEvents, AResetTakesEffectInTheSameGroupAsTheRequestsAroundIt) {
  Login l = NewAccount();
  // Written by the threads and read only after they are joined, so they need no lock.
  Json r1, r2, r3;
  {
    // Held, the three run as one group: the reset must hide the document from the request after it.
    auto hold = service_->HoldWrites();
    std::thread a([&] { r1 = Event(l, "FINISH_TUTORIAL"); });
    // Waiting for the queue to grow before the next thread starts fixes the order: finish, reset,
    // create. Without it the threads could queue in any order, and the create could come before
    // the reset.
    service_->WaitForQueuedWrites(1);
    std::thread b([&] { r2 = Event(l, "RESET_ACCOUNT"); });
    service_->WaitForQueuedWrites(2);
    std::thread c([&] { r3 = Event(l, "NEW_PLAYER_CREATE", {{"deviceId", "device-1"}}); });
    service_->WaitForQueuedWrites(3);
    // Released before the joins: each thread waits for the answer to its write, so joining while
    // the writes are held would never return.
    hold.reset();
    a.join();
    b.join();
    c.join();
  }
  EXPECT_TRUE(r1["ok"].get<bool>()) << r1.dump();
  EXPECT_TRUE(r2["ok"].get<bool>()) << r2.dump();
  ASSERT_TRUE(r3["ok"].get<bool>()) << r3.dump();
  EXPECT_EQ(r3["scriptData"]["data"]["general"]["firstPlay"], true) << "a new document, not the finished one";
  EXPECT_EQ(General(l)["firstPlay"], true) << "the cache holds the new document";
  // Closing the service drops its cache, so after Open the answer has to come from the file. The
  // same session is used again and must outlast the restart.
  service_.reset();
  Open();
  EXPECT_EQ(General(l)["firstPlay"], true) << "and so does the file";
}

// ---- the recovery id ------------------------------------------------------------------------------

TEST_F(AccountEvents, ANewRecoveryIdReplacesTheOneBeforeAndEachWorksOnce) {
  // Two accounts search, so that the last refusal is due to the used id and not to an earlier
  // search by the same account.
  Login owner = NewAccount(), searcher = NewAccount(), other = NewAccount();
  const std::string first = RecoveryId(owner);
  ASSERT_TRUE(first.starts_with("ZR")) << first;
  const std::string second = RecoveryId(owner);
  EXPECT_NE(first, second);
  EXPECT_FALSE(Search(searcher, first)["ok"].get<bool>()) << "the id shown before stops working";

  Json found = Search(searcher, second);
  ASSERT_TRUE(found["ok"].get<bool>()) << found.dump();
  EXPECT_TRUE(found["scriptData"]["deviceId"].get<std::string>().starts_with("zs1."));
  EXPECT_FALSE(Search(other, second)["ok"].get<bool>()) << "an id works once";
}

TEST_F(AccountEvents, ARecoveryIdIsNeitherLoggedNorStoredInTheClear) {
  Login owner = NewAccount();
  // Sent with a request id as a durable request would be: its answer is not kept for a re-send.
  Json r = Event(owner, "REQUEST_RECOVERY_ID", Json::object(), "4ec0");
  ASSERT_TRUE(r["ok"].get<bool>()) << r.dump();
  const std::string first = r["scriptData"]["recoveryId"];
  // The same request id again; an answer kept for re-sends would return the first id.
  Json again = Event(owner, "REQUEST_RECOVERY_ID", Json::object(), "4ec0");
  ASSERT_TRUE(again["ok"].get<bool>()) << again.dump();
  const std::string second = again["scriptData"]["recoveryId"];
  EXPECT_NE(first, second) << "a re-sent request is issued a new id";

  // Ids are shown with dashes; the part after the prefix is what must not appear anywhere.
  auto bare = [](std::string id) {
    std::erase(id, '-');
    // Drops the two letters of the ZR prefix.
    return id.substr(2);
  };
  for (auto& line : log_.Lines())
    for (const std::string* id : {&first, &second}) {
      EXPECT_EQ(line.text.find(bare(*id)), std::string::npos) << line.text;
      // Four characters from inside the id as shown, so that a log line with just a fragment is
      // caught too.
      EXPECT_EQ(line.text.find(id->substr(5, 4)), std::string::npos) << line.text;
    }
  service_.reset();  // the write-ahead log goes into the file
  for (const char* file : {"backend.sqlite", "backend.sqlite-wal"}) {
    const std::string bytes = ReadAll(std::filesystem::path(dir_.path()) / file);
    // Both forms are looked for, with dashes and without, as either would give the id away.
    for (const std::string* id : {&first, &second}) {
      EXPECT_EQ(bytes.find(bare(*id)), std::string::npos) << file;
      EXPECT_EQ(bytes.find(*id), std::string::npos) << file;
    }
  }
}

// ---- the development setting --------------------------------------------------------------------

struct DevelopmentCase {
  std::string name;
  bool development;
  std::string currency;
  int amount;
  bool paid;
};

class DevelopmentCredits : public ServiceTest, public ::testing::WithParamInterface<DevelopmentCase> {};

TEST_P(DevelopmentCredits, AreOwedOnlyWithTheSetting) {
  const DevelopmentCase& c = GetParam();
  // Set before Open, so that the service starts with the setting in place.
  configure_ = [&](server::ServiceOptions& o) { o.developmentCredits = c.development; };
  Open();
  ASSERT_TRUE(service_) << openError_;
  Login l = NewAccount();
  const Json before = Balance(l);
  // Two request ids make two presses of the button rather than a request and its re-send.
  for (const char* requestId : {"d1", "d2"}) {
    Json r = Event(l, "GIVE_CURRENCY", {{c.currency, c.amount}}, requestId);
    EXPECT_EQ(r["ok"].get<bool>(), c.paid) << r.dump();
  }
  // Paid twice, 5000 adds 2 * 5000 = 10000; a refused credit leaves the balance as it was.
  const std::int64_t expected = before[c.currency].get<std::int64_t>() + (c.paid ? 2 * c.amount : 0);
  EXPECT_EQ(Balance(l)[c.currency], expected) << "each press of the button is paid once";
}

// The last row shows that the setting does not open every amount: 4999 gold is refused where 5000
// is paid.
INSTANTIATE_TEST_SUITE_P(
    AccountEvents, DevelopmentCredits,
    ::testing::Values(DevelopmentCase{"GoldRefusedByDefault", false, "gold", 5000, false},
                      DevelopmentCase{"DiamondsRefusedByDefault", false, "diamond", 5000, false},
                      DevelopmentCase{"GoldOwedWithTheSetting", true, "gold", 5000, true},
                      DevelopmentCase{"DiamondsOwedWithTheSetting", true, "diamond", 5000, true},
                      DevelopmentCase{"HeroExpOwedWithTheSetting", true, "heroExp", 5000, true},
                      DevelopmentCase{"AnyOtherAmountRefusedWithTheSetting", true, "gold", 4999, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace servertest
