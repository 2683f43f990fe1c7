// The service's battle results, their gold and the win-reward track: who may report what, what a
// result does to the ranking, and the one rule that decides every credit.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "server/backend/content.h"
#include "tests/server/service_fixture.h"
#include "tests/support/player_document.h"

namespace servertest {
namespace {

using backend::Json;

// Each test starts with two accounts past the first play and an open service. The helpers build
// the messages a client would send and return the whole answer unchecked, so a test decides for
// itself whether a refusal is right. Time stands still unless a test moves now_, which is why
// reports that follow one another need NextMatch between them.
class BattleService : public ServiceTest {
 protected:
  // Two players past the first play (its own limits are tested apart).
  void SetUp() override {
    ServiceTest::SetUp();
    a_ = NewAccount();
    b_ = NewAccount();
    // The service is closed before its database file is edited from outside and opened again
    // afterwards, so that it starts from the edited documents.
    service_.reset();
    testsupport::FinishTutorialInDocument(DatabasePath(), a_.userId);
    testsupport::FinishTutorialInDocument(DatabasePath(), b_.userId);
    Open();
  }
  // The sender's own id goes in as player_1, so this helper can't express a report made in another
  // player's name; the refusal table builds that one by hand.
  Json Report(const Login& sender, std::string result, std::string opponent, Json usedCards = Json::array()) {
    return Event(sender, "SEND_BATTLE_RESULT",
                 {{"player_1", sender.userId}, {"result", result}, {"player_2", opponent}, {"usedCards", usedCards}});
  }
  // A test passes requestId when it has to send the very same request twice. Two calls without one
  // stand for two separate credits.
  Json Credit(const Login& l, int gold, std::string requestId = "") {
    return Event(l, "GIVE_CURRENCY", {{"gold", gold}}, requestId);
  }
  // Reads the ranking back through the service, so it shows what a client would see. It is the way
  // to look at the opponent's side, which a sender's answer isn't used for here.
  Json Ranking(const Login& l) { return Event(l, "REQUEST_PLAYER_DATA", {{"adress", "all"}})["scriptData"]["ranking"]; }
  // The next report is at least a shortest match after the last.
  void NextMatch() { now_ += service_->content().battle.shortestMatchSeconds; }
  // Folds acceptance and refusal into one word to compare. An answer without an "ok" member counts
  // as refused, and its error code is then read.
  static std::string Code(const Json& answer) { return answer.value("ok", false) ? "ok" : answer["error"]["code"].get<std::string>(); }

  Login a_, b_;
};

// ---- refusals -----------------------------------------------------------------------------------

class BattleRefusals;
// One row of the refusal table. The functions take BattleRefusals by reference, so the forward
// declaration above is enough. The unnamed namespace keeps this struct apart from the one of the
// same name in the collection tests, whose last member is a part of the message instead of a code.
struct RefusalCase {
  std::string name;
  std::function<void(BattleRefusals& t)> setUp;  // the scene, every step of it accepted
  std::function<Json(BattleRefusals& t)> request;
  std::string code;
};

// The table's lambdas stand outside the class and can't reach the protected helpers of
// BattleService. This class makes public what they need and adds the parameter.
class BattleRefusals : public BattleService, public ::testing::WithParamInterface<RefusalCase> {
 public:
  Login& A() { return a_; }
  Login& B() { return b_; }
  // This hides the inherited Event for the table and the test body. Report and Credit still call
  // the base one, since they were compiled in the base class's scope.
  Json Event(const Login& l, std::string key, Json attributes = Json::object()) {
    return BattleService::Event(l, std::move(key), std::move(attributes));
  }
  // A scene step that fails is reported but doesn't stop the case, so the request after it still
  // runs and may fail as well. Read the first failure first.
  void Accepted(const Json& answer) { EXPECT_TRUE(answer.value("ok", false)) << answer.dump(); }
  using BattleService::Credit;
  using BattleService::Report;
};

// The state is captured after the scene has played, because a scene may rightly change the ranking
// or the balance. What is compared afterwards is therefore the effect of the refused request
// alone.
TEST_P(BattleRefusals, AreAnsweredAndChangeNothing) {
  // An empty std::function throws when called, and the rows without a scene hold nullptr here.
  if (GetParam().setUp) GetParam().setUp(*this);
  const Json ranking = Ranking(a_), general = Event(a_, "REQUEST_PLAYER_DATA", {{"adress", "general"}}), balance = Balance(a_);
  const Json answer = GetParam().request(*this);
  EXPECT_EQ(Code(answer), GetParam().code) << answer.dump();
  EXPECT_EQ(Ranking(a_), ranking);
  EXPECT_EQ(Event(a_, "REQUEST_PLAYER_DATA", {{"adress", "general"}}), general);
  EXPECT_EQ(Balance(a_), balance);
  // This is compared with 0 and not with an earlier reading, since no scene gives B a battle. It
  // matters most for the report that names B as player_1: B must not gain a battle from it.
  EXPECT_EQ(Ranking(b_)["playerBattles"], 0);
}

// The codes follow one line. "notYet" answers a request that a later event could still make good,
// such as a claim before a victory; "refused" answers one that cannot become right by waiting.
// After a victory at bonus 0, a credit of 21 fits no kind of battle gold and is refused, while 10
// is a defeat's gold, a real size that is not owed, and gets "notYet".
const RefusalCase kRefusals[] = {
    {"SenderIsNotPlayer1", nullptr,
     [](BattleRefusals& t) {
       return t.Event(t.A(), "SEND_BATTLE_RESULT",
                      {{"player_1", t.B().userId}, {"result", "victory"}, {"player_2", "IA Player"}, {"usedCards", Json::array()}});
     },
     "refused"},
    {"UnknownPlayer2", nullptr, [](BattleRefusals& t) { return t.Report(t.A(), "victory", "no-such-account"); }, "refused"},
    {"Player2IsTheSender", nullptr, [](BattleRefusals& t) { return t.Report(t.A(), "victory", t.A().userId); }, "refused"},
    {"UnknownCard", nullptr,
     [](BattleRefusals& t) { return t.Report(t.A(), "victory", "IA Player", Json::array({1, 999999})); }, "refused"},
    {"UnknownResult", nullptr, [](BattleRefusals& t) { return t.Report(t.A(), "surrender", "IA Player"); }, "refused"},
    {"SecondResultWithinTheShortestMatch", [](BattleRefusals& t) { t.Accepted(t.Report(t.A(), "victory", "IA Player")); },
     [](BattleRefusals& t) { return t.Report(t.A(), "victory", "IA Player"); }, "refused"},
    {"ClaimWithoutAVictory", [](BattleRefusals& t) { t.Accepted(t.Report(t.A(), "defeat", "IA Player")); },
     [](BattleRefusals& t) { return t.Event(t.A(), "COLLECT_BATTLE_REWARD"); }, "notYet"},
    {"SecondClaimOfOneVictory",
     [](BattleRefusals& t) {
       // The victory is reported and its reward taken in the scene, so the request is a repeat.
       // One victory carries one claim.
       t.Accepted(t.Report(t.A(), "victory", "IA Player"));
       t.Accepted(t.Event(t.A(), "COLLECT_BATTLE_REWARD"));
     },
     [](BattleRefusals& t) { return t.Event(t.A(), "COLLECT_BATTLE_REWARD"); }, "notYet"},
    {"VideoGoldWithoutAFinishedView",
     [](BattleRefusals& t) {
       // The 20 credited in the scene uses up the panel's gold of this victory. The second 20 can
       // then only be the video's share, and no view was recorded.
       t.Accepted(t.Report(t.A(), "victory", "IA Player"));
       t.Accepted(t.Credit(t.A(), 20));
     },
     [](BattleRefusals& t) { return t.Credit(t.A(), 20); }, "notYet"},
    {"GoldBeyondWhatIsOwed", [](BattleRefusals& t) { t.Accepted(t.Report(t.A(), "victory", "IA Player")); },
     [](BattleRefusals& t) { return t.Credit(t.A(), 21); }, "refused"},
    {"DefeatGoldAfterAVictory", [](BattleRefusals& t) { t.Accepted(t.Report(t.A(), "victory", "IA Player")); },
     [](BattleRefusals& t) { return t.Credit(t.A(), 10); }, "notYet"},
};

// The row's name becomes the end of the test's name. GoogleTest needs these names unique within
// the table and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Service, BattleRefusals, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// ---- results ------------------------------------------------------------------------------------

TEST_F(BattleService, AVictoryAndADefeatMoveTheStarsAndCountersAndADrawCountsOnlyABattle) {
  // Card 1 is listed twice and card 2 once, so the count decides the favourite: 2 against 1.
  Json r = Report(a_, "victory", "IA Player", Json::array({1, 1, 2}));
  ASSERT_TRUE(r["ok"].get<bool>()) << r.dump();
  EXPECT_EQ(r["scriptData"]["ranking"]["totalStars"], 1);
  EXPECT_EQ(r["scriptData"]["ranking"]["matchesWon"], 1);
  EXPECT_EQ(r["scriptData"]["ranking"]["lastWin"], true);
  EXPECT_EQ(r["scriptData"]["ranking"]["favoriteCardId"], 1) << "the card played most";
  EXPECT_TRUE(r["scriptData"].contains("general"));

  // Without this step the next report would fall within the shortest match and be refused, as the
  // refusal table shows.
  NextMatch();
  r = Report(a_, "draw", "IA Player");
  ASSERT_TRUE(r["ok"].get<bool>()) << r.dump();
  const Json drawn = r["scriptData"]["ranking"];
  EXPECT_EQ(drawn["totalStars"], 1) << "a draw changes no star";
  EXPECT_EQ(drawn["matchesWon"], 1);
  EXPECT_EQ(drawn["matchesLost"], 0);
  EXPECT_EQ(drawn["playerBattles"], 2) << "a draw is a battle fought";
  EXPECT_EQ(drawn["lastWin"], false);

  // Two defeats start from 1 star: the first takes it to 0 and the second has nothing left to
  // take. Both still count, so matchesLost ends at 2 and playerBattles at 2 + 2 = 4.
  for (int i = 0; i < 2; ++i) {
    NextMatch();
    r = Report(a_, "defeat", "IA Player");
    ASSERT_TRUE(r["ok"].get<bool>()) << r.dump();
  }
  EXPECT_EQ(r["scriptData"]["ranking"]["totalStars"], 0) << "stars never go below 0";
  EXPECT_EQ(r["scriptData"]["ranking"]["matchesLost"], 2);
  EXPECT_EQ(r["scriptData"]["ranking"]["playerBattles"], 4);
}

TEST_F(BattleService, TheOpponentsSideIsRecordedOnlyWhenTheRelaySawBothInOneRoom) {
  // Without the relay's record only the sender's side changes.
  ASSERT_TRUE(Report(a_, "victory", b_.userId)["ok"].get<bool>());
  // A's word alone writes nothing for B. B's defeat gold is not owed either, and it gets "notYet"
  // because a mirrored result could still arrive.
  EXPECT_EQ(Ranking(b_)["playerBattles"], 0);
  EXPECT_EQ(Code(Credit(b_, 10)), "notYet");

  NextMatch();
  // The test stands in for the relay here. The room is recorded before the report, and the report
  // comes 60 seconds later and still finds it.
  service_->RecordRoom(a_.userId, b_.userId);
  now_ += 60;
  ASSERT_TRUE(Report(a_, "victory", b_.userId)["ok"].get<bool>());
  const Json mirrored = Ranking(b_);
  EXPECT_EQ(mirrored["playerBattles"], 1);
  EXPECT_EQ(mirrored["matchesLost"], 1);
  // A's two victories count the same with or without a room record; the record decides B's side
  // only.
  EXPECT_EQ(Ranking(a_)["totalStars"], 2);

  // One room mirrors one result.
  NextMatch();
  // No new room is recorded before this third report. The earlier record was used up by the second
  // one, so B stays at one battle.
  ASSERT_TRUE(Report(a_, "victory", b_.userId)["ok"].get<bool>());
  EXPECT_EQ(Ranking(b_)["playerBattles"], 1);
}

TEST_F(BattleService, ADrawIsMirroredAsADrawWithoutStars) {
  // B is named first although A sends the report, so the order of the two players in a room record
  // makes no difference.
  service_->RecordRoom(b_.userId, a_.userId);
  now_ += 30;
  ASSERT_TRUE(Report(a_, "draw", b_.userId)["ok"].get<bool>());
  for (const Login* l : {&a_, &b_}) {
    const Json r = Ranking(*l);
    EXPECT_EQ(r["playerBattles"], 1);
    EXPECT_EQ(r["totalStars"], 0);
    EXPECT_EQ(r["matchesWon"], 0);
    EXPECT_EQ(r["matchesLost"], 0);
  }
  // B never reported anything. The credit is owed through the mirrored draw alone.
  EXPECT_TRUE(Credit(b_, 10)["ok"].get<bool>()) << "a draw pays the defeat's gold";
}

TEST_F(BattleService, ARankOfTheTopCountsTheTimesItWasReached) {
  // The sum of the table's rank stars is the last star count of rank 49, and 248 is the first of
  // rank 50. One victory from here therefore enters the top rank.
  const int topStars = [&] {
    int sum = 0;
    for (int s : service_->content().battle.rankStars) sum += s;
    return sum;
  }();
  EXPECT_EQ(topStars, 247);
  // Written as the handlers would: a player one star short of the top rank.
  service_.reset();
  {
    // The block closes the database before Open runs. Section hands out a value that is copied
    // into the local variable, so the change reaches the file only through SetSection.
    server::Database db(DatabasePath());
    auto st = db.Prepare("SELECT id FROM accounts WHERE user_id = ?");
    st.Bind(1, a_.userId);
    ASSERT_TRUE(st.Step());
    server::PlayerStore store(db, st.Int(0));
    auto ranking = *store.Section("ranking");
    ranking["totalStars"] = topStars;
    store.SetSection("ranking", ranking);
  }
  Open();
  Json r = Report(a_, "victory", "IA Player");
  EXPECT_EQ(r["scriptData"]["ranking"]["maxRankAmount"], 1);
  // The second victory lifts the stars from 248 to 249, which is still rank 50. The counter moves
  // on entering the top rank, not on each victory won there.
  NextMatch();
  r = Report(a_, "victory", "IA Player");
  EXPECT_EQ(r["scriptData"]["ranking"]["maxRankAmount"], 1) << "already at the top";
}

// ---- credits --------------------------------------------------------------------------------------

TEST_F(BattleService, ANonMastersCreditArrivingBeforeTheReportIsPaidOnceTheReportComes) {
  // B's client opened its defeat panel first; its durable credit is told "not yet" and kept.
  Json early = Credit(b_, 10, "b0c1");
  // The rest of the test depends on this first refusal: without it the resend below would prove
  // nothing.
  ASSERT_EQ(Code(early), "notYet") << early.dump();
  EXPECT_GE(early["error"]["retryAfter"].get<int>(), 1);
  service_->RecordRoom(a_.userId, b_.userId);
  now_ += 45;
  ASSERT_TRUE(Report(a_, "victory", b_.userId)["ok"].get<bool>());
  // The same request sent again is paid: a "not yet" was not kept as its answer.
  Json again = Credit(b_, 10, "b0c1");
  // A new player starts with 500 gold, so the defeat's 10 makes 510. The id is the one refused
  // earlier, which shows that a "notYet" doesn't use up a request id.
  ASSERT_TRUE(again["ok"].get<bool>()) << again.dump();
  EXPECT_EQ(again["scriptData"]["gold"], 510);
  // An accepted answer is kept for its id. The resend gets "ok" again and moves no gold, which the
  // balance on the next line confirms.
  EXPECT_EQ(Code(Credit(b_, 10, "b0c1")), "ok") << "answered as before";
  EXPECT_EQ(Balance(b_)["gold"], 510) << "paid once";
  EXPECT_EQ(Code(Credit(b_, 10)), "notYet") << "the video's share waits for a finished view";
}

// The gold goes from 500 to 520 for the panel and to 540 for the view finished after the result.
// The two other credits of 20 are turned away: one has only an older view behind it, the other
// comes when that view is already spent.
TEST_F(BattleService, TheVideosShareIsPaidOnlyAgainstAViewFinishedAfterTheResult) {
  ASSERT_TRUE(service_->RecordFinishedView(a_.userId, "net", "before"));
  ASSERT_TRUE(Report(a_, "victory", "IA Player")["ok"].get<bool>());
  EXPECT_TRUE(Credit(a_, 20)["ok"].get<bool>()) << "the panel's gold";
  EXPECT_EQ(Code(Credit(a_, 20)), "notYet") << "a view from before the result does not count";
  ASSERT_TRUE(service_->RecordFinishedView(a_.userId, "net", "after"));
  EXPECT_TRUE(Credit(a_, 20)["ok"].get<bool>());
  EXPECT_EQ(Code(Credit(a_, 20)), "notYet");
  EXPECT_EQ(Balance(a_)["gold"], 540);
}

// A victory's 20 raised by 15% is 20 + 3 = 23. The client has to ask for the raised amount; the
// plain 20 is refused outright, since at this bonus it matches no kind of credit.
TEST_F(BattleService, TheGoldIsRaisedByTheLevelBonusTheServiceComputes) {
  service_.reset();
  {
    server::Database db(DatabasePath());
    auto st = db.Prepare("SELECT id FROM accounts WHERE user_id = ?");
    st.Bind(1, a_.userId);
    ASSERT_TRUE(st.Step());
    server::PlayerStore store(db, st.Int(0));
    auto balance = *store.Section("balance");
    balance["playerExp"] = 15;  // level 4, a bonus of 15%
    store.SetSection("balance", balance);
  }
  Open();
  ASSERT_TRUE(Report(a_, "victory", "IA Player")["ok"].get<bool>());
  EXPECT_EQ(Code(Credit(a_, 20)), "refused") << "20 is no battle's gold at a bonus of 15%";
  EXPECT_TRUE(Credit(a_, 23)["ok"].get<bool>());
}

// ---- the win-reward track -----------------------------------------------------------------------

TEST_F(BattleService, EachVictoryCollectsTheNextRewardUntilTheTrackEnds) {
  const Json track = Event(a_, "REQUEST_PLAYER_DATA", {{"adress", "general"}})["scriptData"]["data"]["rewards"];
  ASSERT_EQ(track.size(), 8u);
  // No battle gold is credited in this test, so the balance moves by the collected rewards alone
  // and can be followed with two running sums.
  int gold = Balance(a_)["gold"], diamond = Balance(a_)["diamond"];
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(Report(a_, "victory", "IA Player")["ok"].get<bool>());
    // The clock moves between the report and the claim. That leaves the next round's report
    // outside the shortest match, and the claim for this victory stays good.
    NextMatch();
    Json r = Event(a_, "COLLECT_BATTLE_REWARD");
    ASSERT_TRUE(r["ok"].get<bool>()) << i << r.dump();
    EXPECT_EQ(r["scriptData"]["general"]["rewardsWin"], i + 1);
    // Slots 3, 5 and 7 pay in diamonds and the others in gold. The currency a slot doesn't pay
    // must be 0, which is why both sums below can be raised without asking which kind it is.
    const bool diamonds = i == 3 || i == 5 || i == 7;
    EXPECT_EQ(track[i][diamonds ? "gold" : "diamond"], 0) << "slot " << i;
    gold += track[i]["gold"].get<int>();
    diamond += track[i]["diamond"].get<int>();
    // The bonus rises with the track's experience; the amounts are checked at bonus 0 only.
    if (r["scriptData"]["balance"]["playerExp"].get<int>() < 5) {
      EXPECT_EQ(r["scriptData"]["balance"]["gold"], gold);
      EXPECT_EQ(r["scriptData"]["balance"]["diamond"], diamond);
    }
  }
  // The ninth victory is accepted as a result. Its claim is "refused" and not "notYet", because no
  // further victory could make a ninth reward due.
  ASSERT_TRUE(Report(a_, "victory", "IA Player")["ok"].get<bool>());
  EXPECT_EQ(Code(Event(a_, "COLLECT_BATTLE_REWARD")), "refused") << "the track is complete";
}

// The winner sends no report here. A's defeat, mirrored through the room record, is enough to give
// B both the track reward and the victory's 20 gold.
TEST_F(BattleService, TheOpponentsMirroredVictoryCollectsItsReward) {
  service_->RecordRoom(a_.userId, b_.userId);
  now_ += 20;
  ASSERT_TRUE(Report(a_, "defeat", b_.userId)["ok"].get<bool>());
  EXPECT_TRUE(Event(b_, "COLLECT_BATTLE_REWARD")["ok"].get<bool>());
  EXPECT_TRUE(Credit(b_, 20)["ok"].get<bool>());
}

// ---- the first play -------------------------------------------------------------------------------

TEST_F(ServiceTest, TheFirstPlayIsOwedFourBattleCreditsAndTwoCollectionsWithoutReports) {
  // This test uses ServiceTest directly, because BattleService would finish the tutorial for its
  // accounts and with it end the first play's allowance.
  Login l = NewAccount();
  const std::vector<int> credits = {20, 10, 20, 20};
  for (int gold : credits) EXPECT_TRUE(Event(l, "GIVE_CURRENCY", {{"gold", gold}})["ok"].get<bool>()) << gold;
  // With four credits used up, 10 is still a battle's size and gets "notYet". The 35 below is no
  // battle's size and is refused whatever is owed.
  Json fifth = Event(l, "GIVE_CURRENCY", {{"gold", 10}});
  EXPECT_EQ(fifth["error"]["code"], "notYet");
  EXPECT_EQ(Event(l, "GIVE_CURRENCY", {{"gold", 35}})["error"]["code"], "refused") << "no battle's size";
  EXPECT_TRUE(Event(l, "COLLECT_BATTLE_REWARD")["ok"].get<bool>());
  EXPECT_TRUE(Event(l, "COLLECT_BATTLE_REWARD")["ok"].get<bool>());
  EXPECT_EQ(Event(l, "COLLECT_BATTLE_REWARD")["error"]["code"], "notYet");
  // 500 at the start, 20 + 10 + 20 + 20 = 70 from the credits, then 50 and 75 from the two
  // collections. The refused requests add nothing.
  EXPECT_EQ(Balance(l)["gold"].get<int>(), 500 + 70 + 50 + 75);
}

// ---- the battle table -----------------------------------------------------------------------------

TEST(BattleBalance, EveryCreditKindsGoldStaysApartAtEveryLevelBonus) {
  std::string error;
  std::vector<std::string> problems;
  auto content = server::Content::Load(server::DefaultContentFolder(), &error, &problems);
  ASSERT_TRUE(content) << error;
  EXPECT_EQ(content->MaxBonusPercent(), 145);
  // A credit request carries only an amount, so two kinds paying the same at one bonus could not
  // be told apart. This checks the real table at each bonus from 0 to 145.
  EXPECT_TRUE(server::CheckCreditsApart(content->battle, 145).empty());
  for (auto& p : problems) ADD_FAILURE() << p;

  // Two kinds that meet at some bonus are reported, with where they meet.
  server::BattleBalance clash = content->battle;
  clash.credits = {{"victory", 20}, {"defeat", 10}, {"bounty", 20}};
  const auto found = server::CheckCreditsApart(clash, 145);
  // Bonuses 0 to 145 are 146 values. Kinds are compared at the same bonus only: the defeat's 10
  // raised by 100% is 20 as well, but it meets no 20 there and adds no entry.
  ASSERT_EQ(found.size(), 146u) << "one clash at each bonus";
  EXPECT_NE(found[0].find("\"bounty\" and \"victory\" both pay 20 at a level bonus of 0%"), std::string::npos) << found[0];
}

TEST(BattleBalance, RanksHoldTheTablesStars) {
  std::string error;
  auto content = server::Content::Load(server::DefaultContentFolder(), &error, nullptr);
  ASSERT_TRUE(content) << error;
  const auto& b = content->battle;
  // The pairs stand on both sides of a step: 3 stars is still rank 1 and 4 is rank 2. Beyond 248
  // the rank stays at 50, however many stars there are.
  const std::pair<int, int> cases[] = {{0, 1}, {3, 1}, {4, 2}, {27, 9}, {28, 10}, {247, 49}, {248, 50}, {1000, 50}};
  for (auto [stars, rank] : cases) EXPECT_EQ(b.RankOf(stars), rank) << stars;
}

TEST(BattleBalance, AMalformedTableIsReportedEntryByEntry) {
  std::vector<std::string> problems;
  const Json table = Json::parse(R"({"results": {"victory": {"stars": 1, "battles": 1, "wins": 1, "losses": 0,
      "credit": "victory", "mirror": "defeat"}, "defeat": {"stars": "one"}}, "credits": {"victory": 0},
      "rankStars": [3, -1], "shortestMatchSeconds": 7, "roomRecordSeconds": 900})");
  // Reading goes on after a bad entry and still returns a table, so one run can report all the
  // mistakes below.
  const server::BattleBalance b = server::ReadBattleBalance(table, &problems);
  EXPECT_EQ(b.Find("draw"), nullptr);
  // The first entry, 3, is well formed, but the -1 after it empties the whole list. A partly read
  // list would shift the rank limits without a sign.
  EXPECT_TRUE(b.rankStars.empty());
  const std::vector<std::string> expected = {"\"victory\" must be a whole number", "the result \"victory\": its \"credit\"",
                                             "\"stars\" must be a whole number", "the result \"draw\": missing",
                                             "rank 2 must hold", "\"battleCredits\""};
  // Each expected part has to occur in some problem. Their order and further problems are not
  // checked, so a new check in the reader doesn't break this test.
  for (auto& part : expected) {
    bool seen = false;
    for (auto& p : problems) seen = seen || p.find(part) != std::string::npos;
    EXPECT_TRUE(seen) << part;
  }
}

}  // namespace
}  // namespace servertest
