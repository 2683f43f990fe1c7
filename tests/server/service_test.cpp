// The backend service on its own: request texts in, answer texts out, with a real SQLite file in
// a temporary folder and the real content of this checkout.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "platform/backend/crypto.h"
#include "platform/backend/event_keys.h"
#include "server/backend/ad_notice.h"
#include "server/backend/database.h"
#include "server/backend/ledger.h"
#include "server/backend/service.h"
#include "tests/server/service_fixture.h"
#include "tests/support/failing_random_source.h"

namespace servertest {
namespace {

using backend::Json;
using engine::LogLevel;

// ---- accounts and sessions ----------------------------------------------------------------------

TEST_F(ServiceTest, IssuesALoginSecretThatLogsTheSameAccountInAndIsNeitherStoredNorLogged) {
  // A plain device id makes a new account, and the answer to that first login is where the secret
  // is handed out, so the test keeps it from here.
  Login first = NewAccount();
  EXPECT_TRUE(first.secret.starts_with("zs1."));
  EXPECT_GE(first.secret.size(), 64u);

  // The secret goes in the deviceId field of the same request kind; logging in again has no
  // request of its own.
  Json again = Call({{"kind", "deviceAuth"}, {"deviceId", first.secret}});
  ASSERT_TRUE(again["ok"].get<bool>());
  EXPECT_EQ(again["userId"], first.userId);
  EXPECT_FALSE(again["newPlayer"].get<bool>());
  EXPECT_FALSE(again.contains("loginSecret")) << "a secret is issued once";
  // True because NewAccount also created the player's document, which it does unless told
  // otherwise.
  EXPECT_TRUE(again["scriptData"]["hasPlayerData"].get<bool>());
  EXPECT_NE(again["session"], first.session);

  // The prefix alone is not enough: an unknown secret is refused, not taken for a new device id
  // that would get an account.
  Json wrong = Call({{"kind", "deviceAuth"}, {"deviceId", "zs1.not-a-secret-we-issued"}});
  EXPECT_FALSE(wrong["ok"].get<bool>());
  EXPECT_EQ(wrong["error"]["code"], "refused");

  service_.reset();  // flush the write-ahead log into the file
  // ReadAll gives an empty text for a file that does not exist, so a write-ahead log already
  // removed on closing passes these checks.
  for (const char* file : {"backend.sqlite", "backend.sqlite-wal"}) {
    const std::string bytes = ReadAll(std::filesystem::path(dir_.path()) / file);
    EXPECT_EQ(bytes.find(first.secret), std::string::npos) << file;
    EXPECT_EQ(bytes.find(first.session), std::string::npos) << file;
  }
  for (auto& l : log_.Lines()) {
    // Searches for 16 characters from behind the "zs1." prefix, so a log line that shortened the
    // secret would be caught too.
    EXPECT_EQ(l.text.find(first.secret.substr(4, 16)), std::string::npos) << l.text;
  }
}

// Covers both ways in: a new device id, which needs an account and a secret, and a known secret,
// which needs just a new session. Neither may succeed on a source that gives no random bytes.
TEST_F(ServiceTest, AFailedRandomSourceIssuesNoLoginSecretAndCreatesNoAccount) {
  Login first = NewAccount();
  {
    // The failure lasts as long as this object, so the block's end brings the working source back
    // for the logins below.
    testing_support::FailingRandomSource failing;
    for (const std::string& id : {std::string("device-2"), first.secret}) {
      Json r = Call({{"kind", "deviceAuth"}, {"deviceId", id}});
      EXPECT_FALSE(r["ok"].get<bool>()) << r.dump();
      EXPECT_EQ(r["error"]["code"], "internal") << r.dump();
      EXPECT_FALSE(r.contains("loginSecret"));
      EXPECT_FALSE(r.contains("session"));
    }
  }
  EXPECT_TRUE(Logged(LogLevel::Error, "random source"));
  NewAccount();
  server::Database db((std::filesystem::path(dir_.path()) / "backend.sqlite").string());
  auto count = db.Prepare("SELECT COUNT(*) FROM accounts");
  ASSERT_TRUE(count.Step());
  // The two rows are the first account and the one made after the source recovered; a third would
  // come from the failed "device-2" login.
  EXPECT_EQ(count.Int(0), 2) << "the failed login left no account behind";
  EXPECT_TRUE(Call({{"kind", "deviceAuth"}, {"deviceId", first.secret}})["ok"].get<bool>());
}

// A recovery code is sent as the userId of SEARCH_PLAYER, and success answers with a new login
// secret. The test lets that step fail first and then repeats it with the same code.
TEST_F(ServiceTest, ARecoveryWhileTheRandomSourceFailsHandsOutNoSecretAndKeepsTheOldLogin) {
  Login owner = NewAccount(), searcher = NewAccount();
  std::string code;
  {
    // The code is issued straight into the service's own file through a second connection, which
    // the block closes before the events run. The ledger and code functions take the account's row
    // id, hence the lookup by user id.
    server::Database db((std::filesystem::path(dir_.path()) / "backend.sqlite").string());
    auto st = db.Prepare("SELECT id FROM accounts WHERE user_id = ?");
    st.Bind(1, owner.userId);
    ASSERT_TRUE(st.Step());
    // The code is issued at the time of the fixture's clock, the one the service reads too.
    code = server::IssueRecoveryCode(db, st.Int(0), now_);
  }
  {
    testing_support::FailingRandomSource failing;
    Json r = Event(searcher, "SEARCH_PLAYER", {{"userId", code}});
    EXPECT_FALSE(r["ok"].get<bool>()) << r.dump();
    EXPECT_EQ(r["error"]["code"], "internal") << r.dump();
    EXPECT_FALSE(r.contains("scriptData"));
  }
  // The owner's session and secret are tried before the recovery that succeeds, because they must
  // show the state the failed attempt left.
  EXPECT_TRUE(Event(owner, "REQUEST_PLAYER_DATA", {{"adress", "balance"}})["ok"].get<bool>()) << "sessions kept";
  EXPECT_TRUE(Call({{"kind", "deviceAuth"}, {"deviceId", owner.secret}})["ok"].get<bool>()) << "secret kept";
  // The same code works now, so the failed attempt did not use it up.
  Json found = Event(searcher, "SEARCH_PLAYER", {{"userId", code}});
  ASSERT_TRUE(found["ok"].get<bool>()) << found.dump();
  EXPECT_TRUE(found["scriptData"]["deviceId"].get<std::string>().starts_with("zs1."));
}

TEST_F(ServiceTest, EveryEventActsOnTheSessionsPlayerWhateverTheAttributesSay) {
  Login a = NewAccount(), b = NewAccount();
  // The 50 gold is owed to B alone, and A then asks for exactly that amount, so a refusal cannot
  // come from a wrong sum.
  ASSERT_TRUE(service_->OweGrant(b.userId, "gold", 50, server::grant_source::kRewardedVideo, "view-1"));
  // A's session naming B in every way an attribute could: B's grant is not A's to take.
  Json r = Event(a, "GIVE_CURRENCY", {{"gold", 50}, {"userId", b.userId}});
  EXPECT_FALSE(r["ok"].get<bool>());
  EXPECT_FALSE(Event(a, "GIVE_CURRENCY", {{"gold", 50}})["ok"].get<bool>()) << "nothing is owed to A";
  EXPECT_TRUE(Event(b, "GIVE_CURRENCY", {{"gold", 50}})["ok"].get<bool>());
  Json asB = Event(a, "REQUEST_PLAYER_DATA", {{"adress", "balance"}, {"playerId", b.userId}, {"userId", b.userId}});
  // Every new player starts with 500 gold. A still has that, while B has 500 + 50 = 550 after
  // taking the grant.
  EXPECT_EQ(asB["scriptData"]["data"]["gold"], 500) << "A's own balance, not B's";
  EXPECT_EQ(Balance(b)["gold"], 550);

  // The null entry stands for a request with no session field. The others are an unknown text, a
  // real session with one character too many, and a number, which also counts as unauthenticated
  // and not as malformed.
  for (Json session : {Json(), Json("forged"), Json(a.session + "0"), Json(7)}) {
    Json req = {{"kind", "event"}, {"key", "REQUEST_PLAYER_DATA"}, {"attributes", {{"adress", "all"}}}};
    if (!session.is_null()) req["session"] = session;
    EXPECT_EQ(Call(req)["error"]["code"], "unauthenticated") << session.dump();
  }
}

TEST_F(ServiceTest, SessionsAndDocumentsOutliveARestartOfTheService) {
  Login l = NewAccount();
  ASSERT_TRUE(service_->OweGrant(l.userId, "diamond", 7, server::grant_source::kDailyReward, "2023-11-14"));
  // Open drops the running service before it opens the same file again, so the session and the
  // grant used below can have come from storage alone.
  Open();
  EXPECT_TRUE(Event(l, "GIVE_CURRENCY", {{"diamond", 7}})["ok"].get<bool>());
  // The 50 diamonds of a new player and the 7 that were owed before the restart.
  EXPECT_EQ(Balance(l)["diamond"], 57);
}

// ---- the player's document ----------------------------------------------------------------------

// What the models read of each section: a new player's document carries every required key.
TEST_F(ServiceTest, ANewPlayersDocumentHoldsEveryKeyTheModelsRequire) {
  // Without the document, so that the test sends the creating event itself and can look at its
  // answer.
  Login l = NewAccount(false);
  Json created = Event(l, "NEW_PLAYER_CREATE", {{"deviceId", "device-1"}});
  ASSERT_TRUE(created["ok"].get<bool>()) << created.dump();
  const Json& sd = created["scriptData"];
  // Each section is paired with the keys it must carry; further keys in a section are allowed.
  const std::vector<std::pair<std::string, std::vector<std::string>>> required = {
      {"general", {"firstPlay", "rewardsWin", "missions", "rewardsLastRefresh", "rewards"}},
      {"ranking", {"totalStars", "lastWin", "matchesWon", "matchesLost", "playerBattles", "favoriteCardId", "maxRankAmount"}},
      {"deck", {"selectedDeck", "allCards", "decks", "levels"}},
      {"heroes", {"chosenFaction", "selectedIndexes", "allHeroes", "levels"}},
      {"blacksmith", {"forges", "forgeCount"}},
      {"caravan", {"refreshedTime", "videoWatchedAt", "canUseVideo", "slots"}},
      {"store", {"cardsLastRefresh", "slots"}},
      {"specialEvent", {"lastPlayed", "playedCount", "score", "highestScore", "rewardProgress", "reward"}}};
  std::vector<std::string> dataKeys;
  for (auto& [k, v] : sd["data"].items()) dataKeys.push_back(k);
  // The lists are compared in order, so a section that is added, missing or moved fails here.
  EXPECT_EQ(dataKeys, (std::vector<std::string>{"blacksmith", "caravan", "deck", "general", "heroes", "store",
                                                "specialEvent", "ranking"}));
  for (auto& [section, keys] : required)
    for (auto& key : keys) EXPECT_TRUE(sd["data"][section].contains(key)) << section << "." << key;
  for (const char* k : {"gold", "diamond", "heroExp", "playerExp"}) EXPECT_TRUE(sd["balance"][k].is_number_integer()) << k;

  EXPECT_EQ(sd["data"]["heroes"]["selectedIndexes"].size(), 6u);
  EXPECT_EQ(sd["data"]["heroes"]["allHeroes"].size(), 6u) << "'hire' progress counts owned heroes beyond six";
  EXPECT_EQ(sd["data"]["caravan"]["slots"].size(), 3u);
  EXPECT_EQ(sd["data"]["blacksmith"]["forges"].size(), 5u);
  // This is the fixture's clock, 1,700,000,000 seconds, written as UTC text. The caravan's video
  // time below is second 0 instead.
  EXPECT_EQ(sd["data"]["blacksmith"]["forges"][0]["boosterPurchaseTime"], "2023-11-14T22:13:20Z");
  EXPECT_EQ(sd["data"]["caravan"]["videoWatchedAt"], "1970-01-01T00:00:00Z");
  EXPECT_FALSE(sd["data"]["specialEvent"]["reward"].contains("isLastReward")) << "its presence alone means true";
  for (auto& deck : sd["data"]["deck"]["decks"]) EXPECT_TRUE(deck["cardData"].is_array());

  // A second create answers the same document and resets nothing.
  ASSERT_TRUE(service_->OweGrant(l.userId, "gold", 20, server::grant_source::kTutorial, "step-7"));
  ASSERT_TRUE(Event(l, "GIVE_CURRENCY", {{"gold", 20}})["ok"].get<bool>());
  // An hour passes so that a document built anew would carry other times than the first; equal
  // data then shows the stored one was answered. The balance keeps its 500 + 20 gold.
  now_ += 3600;
  Json again = Event(l, "NEW_PLAYER_CREATE", {{"deviceId", "device-1"}});
  EXPECT_EQ(again["scriptData"]["balance"]["gold"], 520);
  EXPECT_EQ(again["scriptData"]["data"], sd["data"]);
}

// Compares one full load with a refresh of each section, so the two ways of reading the same data
// cannot drift apart.
TEST_F(ServiceTest, TheFullLoadCarriesRankingInBothPlacesAndASectionRefreshAnswersItAsData) {
  Login l = NewAccount();
  Json all = Event(l, "REQUEST_PLAYER_DATA", {{"adress", "all"}});
  ASSERT_TRUE(all["ok"].get<bool>());
  EXPECT_EQ(all["scriptData"]["ranking"], all["scriptData"]["data"]["ranking"]);
  EXPECT_TRUE(all["scriptData"]["balance"].contains("gold"));
  for (const char* s : {"blacksmith", "caravan", "balance", "general", "heroes", "store"}) {
    Json one = Event(l, "REQUEST_PLAYER_DATA", {{"adress", s}});
    ASSERT_TRUE(one["ok"].get<bool>()) << s;
    // A refresh answers under "data" and nothing else, whichever section was asked for.
    EXPECT_EQ(one["scriptData"].size(), 1u);
    // The balance is left out because the full load puts it beside "data", not inside it.
    if (std::string(s) != "balance") {
      EXPECT_EQ(one["scriptData"]["data"], all["scriptData"]["data"][s]) << s;
    }
  }
  struct Case {
    Json attributes;
    const char* why;
  };
  for (const Case& c : {Case{{{"adress", "everything"}}, "unknown section"}, Case{Json::object(), "no adress"},
                        Case{{{"adress", 3}}, "adress is a number"}}) {
    Json r = Event(l, "REQUEST_PLAYER_DATA", c.attributes);
    EXPECT_FALSE(r["ok"].get<bool>()) << c.why;
    EXPECT_EQ(r["error"]["code"], "refused") << c.why;
  }
  // An account that never sent the creating event has nothing to load, and reading does not create
  // it.
  Login empty = NewAccount(false);
  EXPECT_FALSE(Event(empty, "REQUEST_PLAYER_DATA", {{"adress", "all"}})["ok"].get<bool>());
}

// ---- currencies and the ledger --------------------------------------------------------------------

TEST_F(ServiceTest, ACreditIsPaidOnlyFromAMatchingOwedGrantAndOnlyOnce) {
  Login l = NewAccount();
  // 33 gold is none of the store's own (the daily gold pays 30 at this level).
  EXPECT_FALSE(service_->OweGrant(l.userId, "gold", 0, server::grant_source::kBattleVictory, "b0"));
  ASSERT_TRUE(service_->OweGrant(l.userId, "gold", 33, server::grant_source::kBattleVictory, "battle-1"));
  // The source and its reference identify a grant, so telling of the same victory twice cannot owe
  // it twice. The next grant has a reference of its own.
  EXPECT_FALSE(service_->OweGrant(l.userId, "gold", 33, server::grant_source::kBattleVictory, "battle-1"))
      << "one victory, one grant";
  ASSERT_TRUE(service_->OweGrant(l.userId, "heroExp", 12, server::grant_source::kBattleVictory, "battle-1x"));

  struct Case {
    Json attributes;
    bool ok;
    const char* why;
  };
  // The rows run in order on one account and build on each other: "paid already" holds because the
  // row that takes the grant stands before it. An asked amount must equal a grant, so 32 does not
  // take part of the 33.
  const Case cases[] = {
      {{{"gold", 34}}, false, "more than owed"},
      {{{"gold", 32}}, false, "less than owed is not that grant"},
      {{{"diamond", 33}}, false, "another currency"},
      {{{"gold", -33}}, false, "negative"},
      {Json::object(), false, "no amount"},
      {{{"gold", "33"}}, false, "an amount as text"},
      {{{"gold", 33}, {"diamond", 0}}, false, "two currencies"},
      {{{"gold", 0}}, true, "nothing asked, nothing needed"},
      {{{"gold", 33}}, true, "the owed grant"},
      {{{"gold", 33}}, false, "paid already"},
      {{{"heroExp", 12}}, true, "hero experience"},
  };
  for (const Case& c : cases) {
    Json r = Event(l, "GIVE_CURRENCY", c.attributes);
    EXPECT_EQ(r["ok"].get<bool>(), c.ok) << c.why << ": " << r.dump();
    if (c.ok) {
      // An accepted credit answers all four balances, including the ones it did not change.
      for (const char* k : {"gold", "diamond", "heroExp", "playerExp"}) EXPECT_TRUE(r["scriptData"].contains(k)) << c.why;
    }
  }
  // 500 to start with plus the 33 paid once; the accepted request for 0 added nothing.
  EXPECT_EQ(Balance(l)["gold"], 533);
  EXPECT_EQ(Balance(l)["heroExp"], 12);
}

TEST_F(ServiceTest, ACreditThatWouldOverflowTheBalanceIsRefusedAndLeavesTheGrantOwed) {
  Login l = NewAccount();
  // The largest 32-bit value, 2,147,483,647, can be owed as it stands, but added to the 500
  // already held it passes that limit.
  const std::int64_t max = std::numeric_limits<std::int32_t>::max();
  ASSERT_TRUE(service_->OweGrant(l.userId, "gold", max, server::grant_source::kDiamondExchange, "x"));
  Json r = Event(l, "GIVE_CURRENCY", {{"gold", max}});
  EXPECT_FALSE(r["ok"].get<bool>());
  EXPECT_EQ(Balance(l)["gold"], 500);
  // An amount beyond 32 bits is not an attribute at all.
  Json big = Event(l, "GIVE_CURRENCY", {{"gold", max + 1}});
  // The code differs from the refusal above: this number is turned down while the request is read,
  // before any grant is looked for.
  EXPECT_EQ(big["error"]["code"], "malformed");
}

TEST_F(ServiceTest, ADebitIsRefusedAboveTheBalanceOrWithoutAnAmount) {
  Login l = NewAccount();
  struct Case {
    Json attributes;
    bool ok;
    const char* why;
  };
  // The rows spend one balance in turn, 500 - 200 - 300 = 0, so the last row fails for a single
  // gold. The refused rows ahead of them must take nothing, or the 300 would no longer be there.
  const Case cases[] = {
      {{{"gold", 501}}, false, "above the balance"},
      {Json::object(), false, "no amount (hero experience sends none)"},
      {{{"heroExp", 1}}, false, "hero experience is not debited here"},
      {{{"diamond", -5}}, false, "negative"},
      {{{"gold", 200}}, true, "within the balance"},
      {{{"gold", 300}}, true, "the rest"},
      {{{"gold", 1}}, false, "nothing left"},
  };
  for (const Case& c : cases) {
    Json r = Event(l, "DEBIT_CURRENCY", c.attributes);
    EXPECT_EQ(r["ok"].get<bool>(), c.ok) << c.why << ": " << r.dump();
  }
  Json b = Balance(l);
  EXPECT_EQ(b["gold"], 0);
  EXPECT_EQ(b["diamond"], 50);
}

TEST_F(ServiceTest, ARequestSentAgainWithItsIdIsAnsweredTheSameAndAppliedOnce) {
  Login l = NewAccount();
  // Two equal grants are owed on purpose: if the repeated request were carried out again, the
  // second would pay it and the balance would be 580, not 540.
  ASSERT_TRUE(service_->OweGrant(l.userId, "gold", 40, server::grant_source::kRewardedVideo, "v1"));
  ASSERT_TRUE(service_->OweGrant(l.userId, "gold", 40, server::grant_source::kRewardedVideo, "v2"));
  Json first = Event(l, "GIVE_CURRENCY", {{"gold", 40}}, "aa01");
  Json again = Event(l, "GIVE_CURRENCY", {{"gold", 40}}, "aa01");
  // Whole answers are compared, serverTime included, which works because the clock stands still in
  // this test.
  EXPECT_EQ(first, again);
  EXPECT_EQ(Balance(l)["gold"], 540) << "the second grant is still owed";
  Json debit = Event(l, "DEBIT_CURRENCY", {{"gold", 100}}, "bb02");
  EXPECT_EQ(Event(l, "DEBIT_CURRENCY", {{"gold", 100}}, "bb02"), debit);
  EXPECT_EQ(Balance(l)["gold"], 440);
  // Ids are per player: another player's request with the same id is its own.
  Login other = NewAccount();
  EXPECT_TRUE(Event(other, "DEBIT_CURRENCY", {{"gold", 100}}, "bb02")["ok"].get<bool>());
  // Taken from the other player's own 500. Had the id been shared, the stored answer would have
  // come back and nothing would have been debited.
  EXPECT_EQ(Balance(other)["gold"], 400);
}

TEST_F(ServiceTest, EveryAnswerCarriesTheServicesClockAsItAnswered) {
  Login l = NewAccount();
  // Nothing is owed to this player, so the answer is a refusal; it has to tell the time all the
  // same.
  Json first = Event(l, "GIVE_CURRENCY", {{"gold", 40}}, "cc03");
  // The clock moves on between the first request and its repetition, so an answer replayed with
  // its old time would be 90 seconds behind.
  now_ += 90;
  // The answers are all collected before the checks with the clock at rest, so one expected time
  // serves for them all.
  const std::pair<const char*, Json> answers[] = {
      {"a ping", Call({{"kind", "ping"}})},
      {"a text that is no JSON", CallText("{not json")},
      {"an unauthenticated event", Call({{"kind", "event"}, {"session", "nobody"}, {"key", "REQUEST_PLAYER_DATA"}})},
      {"a read", Event(l, "REQUEST_PLAYER_DATA", {{"adress", "balance"}})},
      {"a refused write", Event(l, "DEBIT_CURRENCY", {{"gold", 1'000'000}})},
      {"a durable request sent again", Event(l, "GIVE_CURRENCY", {{"gold", 40}}, "cc03")},
  };
  for (const auto& [what, answer] : answers) {
    ASSERT_TRUE(answer.contains("serverTime")) << what << ": " << answer.dump();
    EXPECT_EQ(answer["serverTime"], now_.load()) << what;
  }
  EXPECT_EQ(first["serverTime"], now_.load() - 90) << "the first answer told the time it was given";
}

// ---- keys, malformed requests, transactions -------------------------------------------------------

TEST_F(ServiceTest, TheRegistryServesExactlyTheSharedEventKeys) {
  Login l = NewAccount();
  const auto& keys = backend::events::kAllKeys;
  // Looks for handlers under names outside the shared list; the loop below looks the other way,
  // for shared keys without a handler.
  for (const std::string& registered : service_->handlers().RegisteredKeys())
    EXPECT_NE(std::find(keys.begin(), keys.end(), registered), keys.end()) << registered << " is not a shared key";
  // A set drops repeats, so a key listed twice would make this smaller than 33.
  EXPECT_EQ(std::set<std::string_view>(keys.begin(), keys.end()).size(), 33u) << "33 distinct keys";
  int unbuilt = 0;
  for (std::string_view key : keys) {
    EXPECT_TRUE(server::HandlerRegistry::IsKnown(key)) << key;
    // While every key has a handler the rest of the loop is not reached. It sets out what a key
    // without one must answer: "notAvailable", with the key named in the message.
    if (service_->handlers().Find(key)) continue;
    ++unbuilt;
    Json r = Event(l, std::string(key));
    EXPECT_FALSE(r["ok"].get<bool>()) << key;
    EXPECT_EQ(r["error"]["code"], "notAvailable") << key;
    EXPECT_NE(r["error"]["message"].get<std::string>().find(key), std::string::npos) << key;
  }
  // Every event the game sends has its handler now; a key added later fails here until it does.
  EXPECT_EQ(unbuilt, 0);
  // A key outside the shared list is malformed, which keeps it apart from a known key that has no
  // handler.
  EXPECT_EQ(Event(l, "MAKE_ME_RICH")["error"]["code"], "malformed");
  EXPECT_EQ(Event(l, "request_player_data")["error"]["code"], "malformed") << "keys are matched exactly";
}

TEST_F(ServiceTest, AMalformedRequestIsRefusedWithALoggedErrorAndChangesNothing) {
  Login l = NewAccount();
  // Compared with the same read at the end. The clock does not move, so the two answers can be
  // equal down to serverTime.
  const Json before = Event(l, "REQUEST_PLAYER_DATA", {{"adress", "all"}});
  // Builds a debit that is valid but for the attributes passed in, so these alone can cause the
  // refusal.
  auto event = [&](Json attributes) {
    return Json{{"kind", "event"}, {"session", l.session}, {"key", "DEBIT_CURRENCY"}, {"attributes", attributes}}.dump();
  };
  // The texts fail at different depths: no JSON, no object, a wrong or unknown kind, a missing
  // key, bad attribute shapes, a bad request id and a device id of the wrong type. The row with
  // the bad request id asks for 1 gold the player does have, so a debit that slipped through would
  // show at the end.
  const std::string cases[] = {
      "not json at all",
      "[1, 2]",
      R"({"kind": 5})",
      R"({"kind": "teleport"})",
      R"({"kind": "event", "session": ")" + l.session + R"("})",
      event({{"gold", 2.5}}),
      event({{"gold", {{"nested", 1}}}}),
      event({{"gold", Json::array({1, "x"})}}),
      event(Json::array({1})),
      Json{{"kind", "event"}, {"session", l.session}, {"key", "DEBIT_CURRENCY"}, {"requestId", "NOT HEX; DROP"},
           {"attributes", {{"gold", 1}}}}.dump(),
      R"({"kind": "deviceAuth", "deviceId": 12})",
  };
  for (const std::string& text : cases) {
    // Cleared each time, so every text has to log an error of its own and cannot pass on an
    // earlier one.
    log_.Clear();
    Json r = CallText(text);
    EXPECT_FALSE(r["ok"].get<bool>()) << text;
    EXPECT_EQ(r["error"]["code"], "malformed") << text;
    EXPECT_TRUE(Logged(LogLevel::Error, "Backend service: malformed request: ")) << text;
  }
  EXPECT_EQ(Event(l, "REQUEST_PLAYER_DATA", {{"adress", "all"}}), before);
}

TEST_F(ServiceTest, AHandlerThatRefusesOrFailsHalfwayLeavesNothingWritten) {
  Login l = NewAccount();
  // The test adds its own handler to the running service to get one that stops after writing,
  // which needs a key of its own.
  service_->handlers().Register("HALF_DONE", [](server::EventContext& ctx) {
    // The write comes before either way out, so if it were kept the balance read at the end would
    // show 0 gold.
    ctx.player.SetSection("balance", Json{{"gold", 0}, {"diamond", 0}});
    // One handler serves both endings: with the "throw" attribute it raises a database error,
    // answered as "internal" and logged; without it, it refuses.
    if (ctx.attributes.Has("throw")) throw server::DatabaseError("the disk is gone");
    return server::Refuse("changed my mind");
  });
  EXPECT_EQ(Event(l, "HALF_DONE")["error"]["code"], "refused");
  EXPECT_EQ(Event(l, "HALF_DONE", {{"throw", 1}})["error"]["code"], "internal");
  EXPECT_TRUE(Logged(LogLevel::Error, "the disk is gone"));
  EXPECT_EQ(Balance(l)["gold"], 500);
}

// ---- properties, catalogues, purchases ------------------------------------------------------------

TEST_F(ServiceTest, PropertiesAndSetsServeTheContent) {
  // No session is sent: properties are served before anyone has logged in.
  auto prop = [&](const char* kind, const char* code) { return Call({{"kind", kind}, {"shortCode", code}}); };
  Json meta = prop("property", "GENERAL_METADATA")["property"];
  EXPECT_EQ(meta["cardLevels"].size(), 30u);
  EXPECT_EQ(meta["cardAmountDividerByRarity"].size(), 4u);
  EXPECT_EQ(meta["gameVersion"], 71);
  EXPECT_EQ(meta["forgeBoosters"].size(), 4u);
  EXPECT_EQ(meta["news"]["descriptions"].size(), 5u);
  // Index 29 is the last of 30 levels, so a table that is short or shifted shows here.
  EXPECT_EQ(meta["playerLevels"][29]["bonusPercent"], 145);
  // A property set wraps its content in a further object, here "UI" and on the next line "EVENT",
  // while a plain property answers its fields directly.
  EXPECT_TRUE(prop("propertySet", "HP_MP_UI")["property"]["UI"]["isHorizontal"].is_boolean());
  EXPECT_TRUE(prop("propertySet", "EVENT_TYPE")["property"]["EVENT"]["eventName"].is_string());
  Json loc = prop("property", "LOCALIZATION")["property"];
  for (const char* k : {"EnabledLocalizations", "Version", "Localization"}) EXPECT_TRUE(loc.contains(k)) << k;
  EXPECT_EQ(prop("property", "SECRET_STUFF")["error"]["code"], "refused");
  // The code exists but as a property; asked for as a set it is refused like an unknown one.
  EXPECT_EQ(prop("propertySet", "GENERAL_METADATA")["error"]["code"], "refused");
}

TEST_F(ServiceTest, AnEarnedAchievementIsListedAndPushedOnce) {
  Login l = NewAccount();
  Json list = Call({{"kind", "achievements"}, {"session", l.session}});
  ASSERT_TRUE(list["ok"].get<bool>());
  ASSERT_FALSE(list["scriptData"]["achievements"].empty());
  for (auto& a : list["scriptData"]["achievements"]) EXPECT_FALSE(a["earned"].get<bool>());
  // True just for an achievement newly earned: the repeat and the unknown code below both answer
  // false, and neither may queue a message.
  ASSERT_TRUE(service_->EarnAchievement(l.userId, "win_1"));
  EXPECT_FALSE(service_->EarnAchievement(l.userId, "win_1"));
  EXPECT_FALSE(service_->EarnAchievement(l.userId, "no_such"));
  Json poll = Call({{"kind", "poll"}, {"session", l.session}});
  ASSERT_EQ(poll["messages"].size(), 1u);
  EXPECT_EQ(poll["messages"][0]["type"], "achievementEarned");
  // The first poll took the message away. With none waiting the field is absent altogether, not an
  // empty list.
  EXPECT_FALSE(Call({{"kind", "poll"}, {"session", l.session}}).contains("messages"));
  list = Call({{"kind", "achievements"}, {"session", l.session}});
  // Checks the whole list at once: win_1 must be earned and every other achievement must still be
  // open.
  for (auto& a : list["scriptData"]["achievements"]) EXPECT_EQ(a["earned"].get<bool>(), a["shortCode"] == "win_1");
  Json goods = Call({{"kind", "virtualGoods"}});
  EXPECT_TRUE(goods["virtualGoods"].is_array());
}

TEST_F(ServiceTest, AStorePurchaseNeedsTheStoresSignatureAndPaysOncePerReceipt) {
  Login l = NewAccount();
  // The signature covers this exact text, so it is passed on as it is; parsing and writing it
  // again could change the spacing and with it the signature.
  const std::string data = R"({"productId": "zunt.diamonds.1", "orderId": "order-1"})";
  auto buy = [&](std::string signature, std::string signedData) {
    return Call({{"kind", "purchase"}, {"session", l.session}, {"signature", signature}, {"signedData", signedData}});
  };
  // The right text signed with the wrong key; the next attempt is the reverse, the right key with
  // a text changed after signing.
  EXPECT_EQ(buy(backend::HmacSha256Hex("another key", data), data)["error"]["code"], "refused");
  std::string tampered = data;
  // Swaps ten characters for ten others to name a different product, and leaves the rest of the
  // text as it was signed.
  tampered.replace(tampered.find("diamonds.1"), 10, "diamonds.6");
  EXPECT_EQ(buy(backend::HmacSha256Hex("test-store-key", data), tampered)["error"]["code"], "refused");
  Json ok = buy(backend::HmacSha256Hex("test-store-key", data), data);
  ASSERT_TRUE(ok["ok"].get<bool>()) << ok.dump();
  EXPECT_EQ(ok["boughtItems"][0]["shortCode"], "DIAMONDS_1");
  EXPECT_EQ(ok["currenciesAdded"]["diamond"], 80);
  // The receipt and its signature are still valid, so the refusal comes from its having been paid
  // once.
  EXPECT_EQ(buy(backend::HmacSha256Hex("test-store-key", data), data)["error"]["code"], "refused") << "replayed";
  // 50 at the start and 80 for the one purchase that was accepted.
  EXPECT_EQ(Balance(l)["diamond"], 130);
}

// ---- content -----------------------------------------------------------------------------------------

TEST_F(ServiceTest, TheShippedContentLoadsWithoutProblems) {
  ASSERT_TRUE(service_) << openError_;
  // Compared with an empty list, not just tested for emptiness, so a failure prints the problems
  // themselves.
  EXPECT_EQ(service_->content().Validate(), std::vector<std::string>{});
  for (auto& l : log_.Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

// Two grades of bad content: entries that are missing or zero are logged and the service still
// opens, while a file that cannot be parsed keeps it from opening.
TEST_F(ServiceTest, ContentThatLacksAnEntryOrHoldsAZeroDividerIsReported) {
  const auto copy = std::filesystem::path(dir_.path()) / "content";
  std::filesystem::copy(server::DefaultContentFolder(), copy, std::filesystem::copy_options::recursive);
  // Reads, changes and writes one file of the copy in the test's temporary folder, so the shipped
  // content stays as it is for other tests.
  auto rewrite = [&](const char* file, auto change) {
    Json j = Json::parse(ReadAll(copy / file));
    change(j);
    std::ofstream(copy / file) << j.dump();
  };
  // Takes the last of 30 levels away, which gives the 29 in the expected message.
  rewrite("balance/card_levels.json", [](Json& j) { j.erase(j.size() - 1); });
  // The index counts from 0, and the reported "entry 2" counts the same way.
  rewrite("balance/card_rarity.json", [](Json& j) { j["cardAmountDividerByRarity"][2] = 0; });
  rewrite("balance/rank_ranges.json", [](Json& j) { j = Json::array(); });
  // Drops what the first service logged, so the errors below belong to the edited content.
  log_.Clear();
  Open(copy.string());
  ASSERT_TRUE(service_);
  EXPECT_TRUE(Logged(LogLevel::Error, "card levels has 29 entries; 30 are needed"));
  EXPECT_TRUE(Logged(LogLevel::Error, "card amount dividers entry 2 is 0"));
  EXPECT_TRUE(Logged(LogLevel::Error, "rank windows: none"));

  // Overwrites the file with text that is not JSON; the three earlier edits remain but are not
  // what stops the service.
  std::ofstream(copy / "balance/general.json") << "{ broken";
  log_.Clear();
  Open(copy.string());
  // Open gives no service and puts the reason in openError_, so a caller has to test the pointer
  // before using it.
  EXPECT_FALSE(service_);
  EXPECT_NE(openError_.find("general.json is not valid JSON"), std::string::npos) << openError_;
  EXPECT_TRUE(Logged(LogLevel::Error, "cannot load the content"));
}

}  // namespace
}  // namespace servertest

namespace servertest {
namespace {

// The ad network's notice of a finished view owes the player one view; a video reward handler
// consumes it, so a claimed but unwatched video earns nothing.
TEST_F(ServiceTest, AFinishedViewIsOwedOnceAndConsumedOnce) {
  Login l = NewAccount();
  EXPECT_TRUE(service_->RecordFinishedView(l.userId, "builtin", "view-1"));
  EXPECT_FALSE(service_->RecordFinishedView(l.userId, "builtin", "view-1")) << "a repeated notice";
  // An unknown user gets nothing recorded, and the answer is false as for a repeated view.
  EXPECT_FALSE(service_->RecordFinishedView("nobody", "builtin", "view-2"));

  // A second connection to the running service's file; the ledger is used directly because
  // consuming a view is a step inside the server, not a request.
  server::Database db((std::filesystem::path(dir_.path()) / "backend.sqlite").string());
  server::Ledger ledger(db);
  // Holds the account's row id, which the ledger works with in place of the user id; the lambda
  // runs at once so the value can be const.
  const auto owed = [&] {
    auto st = db.Prepare("SELECT id FROM accounts WHERE user_id = ?");
    st.Bind(1, std::string_view(l.userId));
    EXPECT_TRUE(st.Step());
    return st.Int(0);
  }();
  EXPECT_TRUE(server::ConsumeFinishedView(ledger, owed, "reward-1", now_));
  // The two rewards have different names, so the second fails for want of a view and not as a
  // repeat of the first.
  EXPECT_FALSE(server::ConsumeFinishedView(ledger, owed, "reward-2", now_)) << "only one view was watched";
}

TEST_F(ServiceTest, ASignedAdNoticeIsAcceptedAndAWrongOrMalformedOneRefused) {
  Login l = NewAccount();
  // Starts from the fixture's options, with the same database path, so the account made above is
  // known to the service opened with the ad key.
  server::ServiceOptions o = Options();
  o.adNoticeKey = "ad-key";
  service_ = server::BackendService::Open(std::move(o), &openError_);
  ASSERT_TRUE(service_) << openError_;

  server::AdNotice n{l.userId, "video", "rewardedVideo", "v-9", ""};
  EXPECT_TRUE(service_->HandleAdNotice(server::SignedAdNotice("ad-key", n)));
  EXPECT_FALSE(service_->HandleAdNotice(server::SignedAdNotice("ad-key", n))) << "owed once";
  // A view id not used before, so the refusal that follows can come from the key alone.
  n.viewId = "v-10";
  EXPECT_FALSE(service_->HandleAdNotice(server::SignedAdNotice("another-key", n)));
  EXPECT_FALSE(service_->HandleAdNotice(R"({"userId": 5})"));
  EXPECT_FALSE(service_->HandleAdNotice("not json"));
  // Five notices were handed in and three log lines speak of one; Count takes a line once however
  // often the words occur in it.
  EXPECT_EQ(log_.Count("ad notice"), 3);
}

}  // namespace
}  // namespace servertest
