// The service's quests: the daily missions it counts from the battles and win rewards it records
// and draws anew after midnight UTC, the achievement series it counts from the player's own
// sections, the tutorial's one mission, and the win-reward track renewed on its clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "server/backend/content.h"
#include "tests/server/service_fixture.h"
#include "tests/support/player_document.h"

namespace servertest {
namespace {

using backend::Json;

// 2023-11-15T00:00:00Z, the first midnight after the fixture's start (2023-11-14T22:13:20Z).
constexpr std::int64_t kMidnight = 1'700'006'400;
// Experience at which the level bonus is 20%.
constexpr int kExpAtBonus20 = 20;

// Builds a mission as the "general" section stores it, always uncollected and with the same
// rewards. At a 20% bonus 100 gold becomes 120 and 30 hero experience 36, but 4 diamonds come to
// 4.8, so the tests take expected amounts from Raised() and not from fixed numbers.
Json Mission(std::string type, double progress, int parameter = 0, int count = 0) {
  return {{"type", type}, {"progress", progress}, {"parameter", parameter}, {"gold", 100},
          {"diamond", 4},  {"heroExp", 30},        {"hasEarned", false},    {"count", count}};
}

// Fixture for one player, held in l_. State is prepared by writing sections straight into the
// database with the service closed, then checked through requests to the reopened service. Time is
// the fixture's now_, which the tests set or let Fight() move.
class QuestService : public ServiceTest {
 protected:
  // A player past the first play, at a level bonus of 20%, whose missions are drawn today.
  void SetUp() override {
    ServiceTest::SetUp();
    l_ = NewAccount();
    Edit("general", [](Json& g) { g["firstPlay"] = false; });
    Edit("balance", [](Json& b) { b["playerExp"] = kExpAtBonus20; });
  }
  // Changes a stored section as the service's own handlers would, the service closed meanwhile
  // so its cache cannot hold the old one.
  void Edit(const std::string& section, const std::function<void(Json&)>& change, const Login* who = nullptr) {
    // Without `who` the change goes to the fixture's own player.
    const Login& l = who ? *who : l_;
    service_.reset();
    {
      // The block ends the store, the statement and the database handle before Open() starts the
      // service on the same file again.
      server::Database db(DatabasePath());
      // The login knows the user id, while PlayerStore is keyed by the account's row id, so that
      // is looked up first.
      auto st = db.Prepare("SELECT id FROM accounts WHERE user_id = ?");
      st.Bind(1, l.userId);
      ASSERT_TRUE(st.Step());
      server::PlayerStore store(db, st.Int(0));
      // Dereferenced without a check: `section` has to name one the account already has.
      Json s = *store.Section(section);
      change(s);
      store.SetSection(section, s);
    }
    // Tests go on using the login taken before the restart, so its session has to outlive the
    // service that issued it.
    Open();
  }
  // Replaces the whole list, so the first seeded mission is at index 0. The time of the last draw
  // is left alone: the seeded missions stay until the next midnight.
  void SetMissions(Json missions) {
    Edit("general", [&](Json& g) { g["missions"] = missions; });
  }
  // Reads through the service and not from the database, so a renewal that has fallen due takes
  // place during this call. It uses EXPECT because ASSERT cannot be used in a function that
  // returns a value.
  Json Section(const std::string& name) {
    Json r = Event(l_, "REQUEST_PLAYER_DATA", {{"adress", name}});
    EXPECT_TRUE(r["ok"].get<bool>()) << r.dump();
    return r["scriptData"]["data"];
  }
  // `daily` travels as the text "true" or "false", not as a JSON boolean. It decides whether
  // `code` is looked up as a daily mission's type or as an achievement's short code.
  Json Collect(std::string code, std::string daily) {
    return Event(l_, "COLLECT_QUEST", {{"questCode", code}, {"isDaily", daily}});
  }
  // Moves the clock on by the shortest match length before it reports the result. A test that
  // needs the time from before its fights must save now_ first, and its fights together must stay
  // within the 6400 seconds from the fixture's start to midnight, or the seeded missions are drawn
  // anew.
  Json Fight(std::string result = "victory") {
    now_ += service_->content().battle.shortestMatchSeconds;
    return Event(l_, "SEND_BATTLE_RESULT",
                 {{"player_1", l_.userId}, {"result", result}, {"player_2", "IA Player"}, {"usedCards", Json::array()}});
  }
  // Short codes of the achievements the service lists as earned, in the order it lists them; tests
  // compare the array as a whole, so that order matters.
  Json Earned() {
    Json list = Call({{"kind", "achievements"}, {"session", l_.session}})["scriptData"]["achievements"];
    Json out = Json::array();
    for (auto& a : list)
      if (a["earned"].get<bool>()) out.push_back(a["shortCode"]);
    return out;
  }
  // Uses the service's own WithBonus, so expected amounts are rounded the way paid ones are. The
  // 20 has to match the bonus that kExpAtBonus20 gives the player in SetUp.
  static std::int64_t Raised(std::int64_t amount) { return server::WithBonus(amount, 20); }
  // Folds an answer into one word to compare: "ok", or the error's code. An answer without "ok"
  // counts as failed, and a failed one must carry error.code, since reading a missing key of a
  // const Json is not allowed.
  static std::string Code(const Json& answer) {
    return answer.value("ok", false) ? "ok" : answer["error"]["code"].get<std::string>();
  }

  Login l_;
};

// ---- daily missions -------------------------------------------------------------------------------

struct DailyGoalCase {
  // Becomes the end of the test's name, so it must be unique among the cases and hold only
  // letters, digits and underscores, as gtest requires.
  std::string name;
  int battles;  // battles fought towards a "battle3" mission
  bool collectable;
};

// WithParamInterface and not TestWithParam: QuestService already brings gtest's Test base, and a
// second one would be ambiguous.
class DailyGoal : public QuestService, public ::testing::WithParamInterface<DailyGoalCase> {};

TEST_P(DailyGoal, IsCollectedOnceTheCountedBattlesReachIt) {
  SetMissions(Json::array({Mission("battle3", 0.0)}));
  for (int i = 0; i < GetParam().battles; ++i) ASSERT_TRUE(Fight()["ok"].get<bool>());
  // Taken after the fights, so that nothing they change is mistaken for the mission's pay.
  const Json balance = Balance(l_), general = Section("general");
  // The count stops at the goal: two battles give 2, three give 3, and a fourth still leaves 3.
  EXPECT_EQ(general["missions"][0]["count"], std::min(GetParam().battles, 3));

  const Json answer = Collect("battle3", "true");
  if (!GetParam().collectable) {
    EXPECT_EQ(Code(answer), "refused") << answer.dump();
    EXPECT_EQ(Balance(l_), balance);
    // A refusal must leave the mission as it was too, not marked as earned.
    EXPECT_EQ(Section("general"), general);
    return;
  }
  ASSERT_EQ(Code(answer), "ok") << answer.dump();
  const Json after = Balance(l_);
  EXPECT_EQ(after["gold"].get<int>() - balance["gold"].get<int>(), Raised(100));
  EXPECT_EQ(after["diamond"].get<int>() - balance["diamond"].get<int>(), Raised(4));
  EXPECT_EQ(after["heroExp"].get<int>() - balance["heroExp"].get<int>(), Raised(30));
  // The answer carries the balance as it stands after the pay, the same one a separate read
  // returns.
  EXPECT_EQ(answer["scriptData"]["balance"], after);
  EXPECT_EQ(Section("general")["missions"][0]["hasEarned"], true);
}

INSTANTIATE_TEST_SUITE_P(QuestService, DailyGoal,
                         ::testing::Values(DailyGoalCase{"BelowItsGoal", 2, false}, DailyGoalCase{"AtItsGoal", 3, true},
                                           DailyGoalCase{"PastItsGoal", 4, true}),
                         [](const ::testing::TestParamInfo<DailyGoalCase>& info) { return info.param.name; });

TEST_F(QuestService, ADailyMissionIsPaidOnceAndASecondCollectIsRefused) {
  // Seeded as already reached, 5 of 5, so the collect needs no battle first.
  SetMissions(Json::array({Mission("battle5", 1.0, 0, 5)}));
  ASSERT_EQ(Code(Collect("battle5", "true")), "ok");
  const Json balance = Balance(l_);
  EXPECT_EQ(Code(Collect("battle5", "true")), "refused");
  EXPECT_EQ(Balance(l_), balance);
}

TEST_F(QuestService, ADailyCollectOfAMissionThePlayerDoesNotHaveIsRefused) {
  SetMissions(Json::array({Mission("battle5", 1.0, 0, 5)}));
  const Json balance = Balance(l_);
  // The player's finished "battle5" must not pay for another type, even one the service knows.
  EXPECT_EQ(Code(Collect("battle3", "true")), "refused");
  EXPECT_EQ(Code(Collect("win_1", "true")), "refused") << "an achievement is no daily mission";
  EXPECT_EQ(Balance(l_), balance);
}

// ---- what a battle counts -------------------------------------------------------------------------

struct CountCase {
  std::string name;
  Json mission;
  std::string faction;  // the team's faction
  // Used as the hero's id in the seeded section; its place in the team comes from selectedIndexes.
  int teamHero;          // a hero in the team (the new player's team is heroes 1 to 6)
  bool counts;
};

class BattleCount : public QuestService, public ::testing::WithParamInterface<CountCase> {};

TEST_P(BattleCount, MovesOnlyTheMissionsTheTeamFits) {
  SetMissions(Json::array({GetParam().mission}));
  Edit("heroes", [&](Json& h) {
    h["chosenFaction"] = GetParam().faction;
    // The player owns two heroes but fields one: selectedIndexes holds positions in allHeroes,
    // with -1 for an empty place, so index 0 puts teamHero in the team and leaves hero 12 out of
    // it.
    h["allHeroes"] = Json::array({{{"heroID", GetParam().teamHero}}, {{"heroID", 12}}});
    h["selectedIndexes"] = Json::array({0, -1, -1, -1, -1, -1});
  });
  ASSERT_TRUE(Fight("defeat")["ok"].get<bool>()) << "a defeat is a battle fought too";
  const Json m = Section("general")["missions"][0];
  // The goal is read from the digit in the type's name. Types without a digit fall to 3, which
  // does no harm: their expected progress is 0 whatever the factor.
  const int target = GetParam().mission["type"].get<std::string>().find('5') != std::string::npos ? 5 : 3;
  EXPECT_EQ(m["count"], GetParam().counts ? 1 : 0);
  // Progress is stored as a fraction of the goal: one battle of three is about 0.333, and times 3
  // it is 1 again. The comparison allows for float rounding.
  EXPECT_FLOAT_EQ(m["progress"].get<float>() * target, GetParam().counts ? 1.f : 0.f);
}

// The plain types count with any team. Parameter 2 is met by a GREEN team and not by a RED one,
// and a hero mission needs its hero in the team, not merely owned. A battle moves neither the
// win-reward mission nor a type the service does not know.
INSTANTIATE_TEST_SUITE_P(
    QuestService, BattleCount,
    ::testing::Values(CountCase{"Battle3Always", Mission("battle3", 0.0), "RED", 1, true},
                      CountCase{"Battle5Always", Mission("battle5", 0.0), "RED", 1, true},
                      CountCase{"FactionOfTheTeam", Mission("battle3faction", 0.0, 2), "GREEN", 1, true},
                      CountCase{"FactionNotOfTheTeam", Mission("battle5faction", 0.0, 2), "RED", 1, false},
                      CountCase{"HeroInTheTeam", Mission("useHero3", 0.0, 7), "RED", 7, true},
                      CountCase{"HeroOwnedButNotInTheTeam", Mission("useHero5", 0.0, 12), "RED", 7, false},
                      CountCase{"WinRewardsAreNoBattles", Mission("completeRewards", 0.0), "RED", 1, false},
                      CountCase{"UnknownTypeCountsNothing", Mission("winStreak", 0.0), "RED", 1, false}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return info.param.name; });

TEST_F(QuestService, EachCollectedWinRewardCountsTowardsTheTrackMission) {
  SetMissions(Json::array({Mission("completeRewards", 0.0)}));
  // The mission's goal is the length of the player's own track, so the test follows the content if
  // the track grows or shrinks.
  const int slots = static_cast<int>(Section("general")["rewards"].size());
  for (int i = 0; i < slots; ++i) {
    // A victory comes before each collect, as the reward is for a win.
    ASSERT_TRUE(Fight()["ok"].get<bool>());
    ASSERT_EQ(Code(Event(l_, "COLLECT_BATTLE_REWARD")), "ok") << i;
    // Until the last slot is collected the mission must be refused; after the last one it is
    // complete, and the collect below is expected to succeed.
    if (i + 1 < slots) {
      EXPECT_EQ(Code(Collect("completeRewards", "true")), "refused") << i;
    }
  }
  const Json m = Section("general")["missions"][0];
  EXPECT_EQ(m["count"], slots);
  EXPECT_EQ(m["progress"], 1.0);
  EXPECT_EQ(Code(Collect("completeRewards", "true")), "ok");
}

// ---- the daily draw -------------------------------------------------------------------------------

TEST_F(QuestService, MissionsAreDrawnAnewAtMidnightUtcAndNotBefore) {
  // Finished but not collected, so the test also shows what becomes of an unclaimed reward when
  // the day ends.
  SetMissions(Json::array({Mission("battle3", 1.0, 0, 3)}));
  // 23:59:59, the last second of the old day.
  now_ = kMidnight - 1;
  EXPECT_EQ(Section("general")["missions"], Json::array({Mission("battle3", 1.0, 0, 3)}));

  now_ = kMidnight;
  // No timer is involved: this read is what makes the service draw the new missions.
  const Json drawn = Section("general");
  EXPECT_EQ(drawn["missionsLastRefresh"], "2023-11-15T00:00:00Z");
  ASSERT_EQ(drawn["missions"].size(), static_cast<std::size_t>(service_->content().missionsPerDay));
  for (const Json& m : drawn["missions"]) {
    EXPECT_EQ(m["progress"], 0.0);
    EXPECT_EQ(m["count"], 0);
    EXPECT_EQ(m["hasEarned"], false);
  }
  // The renewal was kept, not only answered: a later read, and a service opened afresh, see it.
  EXPECT_EQ(Section("general"), drawn);
  // A fresh service has no cache from before, so the same missions can only come from the
  // database.
  Open();
  EXPECT_EQ(Section("general"), drawn);
  // The new draw may hold a "battle3" again, but at a count of 0, so the collect is refused either
  // way.
  EXPECT_EQ(Code(Collect("battle3", "true")), "refused") << "yesterday's mission went with its day";
}

TEST_F(QuestService, ADrawHoldsOneMissionPerTypeFromThePoolAndOnlyHeroesThePlayerOwns) {
  const Json pool = service_->content().dailyMissions;
  // Each round lands on the next midnight and so forces a new draw; twenty of them give a broken
  // rule many chances to show.
  for (int day = 0; day < 20; ++day) {
    now_ = kMidnight + day * 86400;
    std::set<std::string> types;
    // Kept in a variable because the loop refers into it: looping over
    // Section("general")["missions"] directly would leave the loop with a reference into a
    // destroyed temporary.
    const Json general = Section("general");
    for (const Json& m : general["missions"]) {
      // insert() reports false in `second` when the type was already drawn that day.
      EXPECT_TRUE(types.insert(m["type"].get<std::string>()).second) << "day " << day << ": " << m.dump();
      const bool inPool = std::any_of(pool.begin(), pool.end(), [&](const Json& p) {
        return p["type"] == m["type"] && p["parameter"] == m["parameter"] && p["gold"] == m["gold"];
      });
      EXPECT_TRUE(inPool) << m.dump();
      if (m["type"] == "useHero3" || m["type"] == "useHero5") {
        EXPECT_LE(m["parameter"].get<int>(), 6) << "the player owns heroes 1 to 6 only";
      }
    }
  }
}

// ---- achievement series ---------------------------------------------------------------------------

class SeriesGoal;
// `reach` takes a SeriesGoal, and SeriesGoal is itself parameterised on this struct, hence the
// class declared ahead of it.
struct SeriesCase {
  std::string name;
  std::string code;
  std::function<void(SeriesGoal&)> reach;  // brings the series' count where the case says
  bool collectable;
};

class SeriesGoal : public QuestService, public ::testing::WithParamInterface<SeriesCase> {
 public:
  // Makes the protected Edit() reachable for the free helpers below and the lambdas in the cases,
  // which are not members of the fixture.
  void Set(const std::string& section, const std::function<void(Json&)>& change) { Edit(section, change); }
  void AtRank(int rank) {
    // Closed for the same reason as in Edit(): the document is changed in the database file behind
    // the service's back.
    service_.reset();
    testsupport::PlaceAtRankInDocument(DatabasePath(), l_.userId, rank, server::DefaultContentFolder());
    Open();
  }
};

void Ranking(SeriesGoal& t, const char* key, int value) {
  t.Set("ranking", [&](Json& r) { r[key] = value; });
}
// Replaces the player's heroes by ids 1 to `count`, so `count` includes the six a new player
// starts with.
void OwnHeroes(SeriesGoal& t, int count) {
  t.Set("heroes", [&](Json& h) {
    h["allHeroes"] = Json::array();
    for (int i = 1; i <= count; ++i) h["allHeroes"].push_back({{"heroID", i}});
  });
}
// Sets each forge, locking those from `count` on as well, so the result does not depend on which
// were open before. A `count` above the number of forges just opens them all.
void UnlockForges(SeriesGoal& t, int count) {
  t.Set("blacksmith", [&](Json& b) {
    for (std::size_t i = 0; i < b["forges"].size(); ++i) b["forges"][i]["isUnlocked"] = static_cast<int>(i) < count;
  });
}

TEST_P(SeriesGoal, IsCollectedOnceTheServicesOwnCountReachesIt) {
  GetParam().reach(*this);
  // Taken after reach(), so the difference below holds the award alone.
  const Json balance = Balance(l_);
  const Json answer = Collect(GetParam().code, "false");
  if (!GetParam().collectable) {
    EXPECT_EQ(Code(answer), "refused") << answer.dump();
    EXPECT_EQ(Balance(l_), balance);
    // A refused collect must not mark the achievement as earned either.
    EXPECT_EQ(Earned(), Json::array());
    return;
  }
  ASSERT_EQ(Code(answer), "ok") << answer.dump();
  // Points into the open service's content, so nothing between here and the last use may reopen
  // the service. It stays null when no achievement has the code, which the ASSERT below catches.
  const Json* definition = nullptr;
  for (const Json& a : service_->content().achievements)
    if (a["shortCode"] == GetParam().code) definition = &a;
  ASSERT_NE(definition, nullptr);
  const Json& awards = (*definition)["currencyAwards"];
  const Json after = Balance(l_);
  for (const char* k : {"gold", "diamond", "heroExp"})
    EXPECT_EQ(after[k].get<int>() - balance[k].get<int>(), Raised(awards[k].get<int>())) << k;
  // The pushed message tells the device to fetch its list, which shows the achievement earned.
  ASSERT_TRUE(answer.contains("messages")) << answer.dump();
  EXPECT_EQ(answer["messages"][0]["shortCode"], GetParam().code);
  EXPECT_EQ(Earned(), Json::array({GetParam().code}));
}

// Cases sit on both sides of a target, such as 9, 10 and 11 victories for a target of 10. Heroes
// and forges count only beyond those a player starts with: seven heroes are one hire, two open
// forges one unlock. The last two cases use a count of 1000 to show that no count helps a code
// that is not an achievement.
INSTANTIATE_TEST_SUITE_P(
    QuestService, SeriesGoal,
    ::testing::Values(
        SeriesCase{"VictoriesBelowTheTarget", "win_1", [](SeriesGoal& t) { Ranking(t, "matchesWon", 9); }, false},
        SeriesCase{"VictoriesAtTheTarget", "win_1", [](SeriesGoal& t) { Ranking(t, "matchesWon", 10); }, true},
        SeriesCase{"VictoriesPastTheTarget", "win_1", [](SeriesGoal& t) { Ranking(t, "matchesWon", 11); }, true},
        SeriesCase{"BattlesBelowTheTarget", "battle_1", [](SeriesGoal& t) { Ranking(t, "playerBattles", 9); }, false},
        SeriesCase{"BattlesAtTheTarget", "battle_1", [](SeriesGoal& t) { Ranking(t, "playerBattles", 10); }, true},
        SeriesCase{"ForgingsAtTheTarget", "forge_1",
                   [](SeriesGoal& t) { t.Set("blacksmith", [](Json& b) { b["forgeCount"] = 5; }); },
                   true},
        SeriesCase{"SixHeroesAreNoHire", "hire_1", [](SeriesGoal& t) { OwnHeroes(t, 6); }, false},
        SeriesCase{"ASeventhHeroIsTheFirstHire", "hire_1", [](SeriesGoal& t) { OwnHeroes(t, 7); }, true},
        SeriesCase{"RankBelowTheTarget", "reach_1",
                   [](SeriesGoal& t) { t.AtRank(9); },
                   false},
        SeriesCase{"RankAtTheTarget", "reach_1",
                   [](SeriesGoal& t) { t.AtRank(10); },
                   true},
        SeriesCase{"TheFirstForgeIsNoUnlock", "unlock_1", [](SeriesGoal& t) { UnlockForges(t, 1); }, false},
        SeriesCase{"ASecondForgeIsTheFirstUnlock", "unlock_1", [](SeriesGoal& t) { UnlockForges(t, 2); }, true},
        SeriesCase{"UnknownAchievement", "win_9", [](SeriesGoal& t) { Ranking(t, "matchesWon", 1000); }, false},
        SeriesCase{"DailyTypeIsNoAchievement", "battle3", [](SeriesGoal& t) { Ranking(t, "playerBattles", 1000); },
                   false}),
    [](const ::testing::TestParamInfo<SeriesCase>& info) { return info.param.name; });

TEST_F(QuestService, AnAchievementIsPaidOnceAndASecondCollectIsRefused) {
  // Enough victories for the first two of the series at once, so the second collect of "win_1"
  // fails for being a repeat and "win_2" can follow without more wins.
  Edit("ranking", [](Json& r) { r["matchesWon"] = 60; });
  ASSERT_EQ(Code(Collect("win_1", "false")), "ok");
  const Json balance = Balance(l_);
  EXPECT_EQ(Code(Collect("win_1", "false")), "refused");
  EXPECT_EQ(Balance(l_), balance);
  EXPECT_EQ(Code(Collect("win_2", "false")), "ok") << "the next of the series is its own";
  EXPECT_EQ(Earned(), Json::array({"win_1", "win_2"}));
}

// ---- malformed collects ---------------------------------------------------------------------------

struct MalformedCase {
  std::string name;
  Json attributes;
};

class MalformedCollect : public QuestService, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedCollect, IsRefusedAndPaysNothing) {
  // Both the "battle3" mission and the "win_1" achievement are ready to collect, so a refusal can
  // only come from the form of the request.
  SetMissions(Json::array({Mission("battle3", 1.0, 0, 3)}));
  Edit("ranking", [](Json& r) { r["matchesWon"] = 60; });
  const Json balance = Balance(l_), general = Section("general");
  EXPECT_EQ(Code(Event(l_, "COLLECT_QUEST", GetParam().attributes)), "refused");
  EXPECT_EQ(Balance(l_), balance);
  EXPECT_EQ(Section("general"), general);
  EXPECT_EQ(Earned(), Json::array());
}

// Only the exact texts "true" and "false" pass, so "True" and the number 0 are refused. An
// attribute too many is refused as well, even when the rest would be a valid collect.
INSTANTIATE_TEST_SUITE_P(
    QuestService, MalformedCollect,
    ::testing::Values(MalformedCase{"IsDailyYes", {{"questCode", "battle3"}, {"isDaily", "yes"}}},
                      MalformedCase{"IsDailyCapitalised", {{"questCode", "battle3"}, {"isDaily", "True"}}},
                      MalformedCase{"IsDailyANumber", {{"questCode", "win_1"}, {"isDaily", 0}}},
                      MalformedCase{"IsDailyMissing", {{"questCode", "win_1"}}},
                      MalformedCase{"QuestCodeMissing", {{"isDaily", "true"}}},
                      MalformedCase{"AnotherAttribute", {{"questCode", "win_1"}, {"isDaily", "false"}, {"gold", 5}}}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

// ---- the tutorial's mission -----------------------------------------------------------------------

TEST_F(ServiceTest, TheTutorialMissionPaysOnceDuringTheFirstPlayAndNeverAfter) {
  // The plain fixture is used because QuestService would end the first play and raise the bonus.
  Login l = NewAccount();
  const Json balance = Balance(l);
  const Json answer = Event(l, "COMPLETE_TUTORIAL_MISSION");
  ASSERT_TRUE(answer["ok"].get<bool>()) << answer.dump();
  const Json after = Balance(l);
  // A new player's bonus is 0: the amounts the tutorial's row shows.
  EXPECT_EQ(after["gold"].get<int>() - balance["gold"].get<int>(), 25);
  EXPECT_EQ(after["diamond"].get<int>() - balance["diamond"].get<int>(), 5);
  EXPECT_EQ(after["heroExp"].get<int>() - balance["heroExp"].get<int>(), 40);
  EXPECT_EQ(Event(l, "COMPLETE_TUTORIAL_MISSION")["error"]["code"], "refused");

  // A second player who finishes the tutorial without collecting: the refusal then comes from the
  // first play being over, not from an earlier payment.
  Login other = NewAccount();
  ASSERT_TRUE(Event(other, "FINISH_TUTORIAL")["ok"].get<bool>());
  const Json untouched = Balance(other);
  EXPECT_EQ(Event(other, "COMPLETE_TUTORIAL_MISSION")["error"]["code"], "refused") << "the first play is over";
  EXPECT_EQ(Balance(other), untouched);
  EXPECT_EQ(Balance(l), after);
}

// ---- the win-reward track -------------------------------------------------------------------------

TEST_F(QuestService, TheTrackIsRenewedOnlyOnceTheServicesClockPassesItsTime) {
  // Saved before the fights, since each of them moves now_.
  const std::int64_t created = now_;
  const Json fresh = Section("general");
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Fight()["ok"].get<bool>());
    ASSERT_EQ(Code(Event(l_, "COLLECT_BATTLE_REWARD")), "ok");
  }
  // The track runs a full day from the account's creation, not to midnight: with the fixture's
  // start it falls due at 22:13:20 the next day, long after the missions have been drawn anew.
  const std::int64_t due = created + 86400;  // "battleRewardsRefreshInterval" is one day
  now_ = due - 1;
  const Json before = Section("general");
  // One second early, with midnight already past, the three wins still stand.
  EXPECT_EQ(before["rewardsWin"], 3);
  EXPECT_EQ(before["rewardsLastRefresh"], fresh["rewardsLastRefresh"]);

  now_ = due;
  // Asks for all sections at once, to show that this way of reading renews the track too; the last
  // check then reads "general" by itself.
  Json all = Event(l_, "REQUEST_PLAYER_DATA", {{"adress", "all"}});
  ASSERT_TRUE(all["ok"].get<bool>()) << all.dump();
  const Json renewed = all["scriptData"]["data"]["general"];
  EXPECT_EQ(renewed["rewardsWin"], 0);
  EXPECT_EQ(renewed["rewards"], service_->content().winRewardTrack);
  EXPECT_EQ(renewed["rewardsLastRefresh"], server::IsoTime(due));
  EXPECT_EQ(Section("general"), renewed) << "the renewal is kept";
}

// ---- the mission pool as content --------------------------------------------------------------------

struct PoolCase {
  std::string name;
  Json entry;
  std::string problem;  // part of the problem reported for it
};

// Needs no service or player: it calls the pool's reader directly.
class MissionPool : public ::testing::TestWithParam<PoolCase> {};

TEST_P(MissionPool, LeavesABrokenEntryOutOfTheDrawAndReportsIt) {
  std::string error;
  // The real content is loaded for its hero definitions, against which hero missions are checked.
  auto content = server::Content::Load(server::DefaultContentFolder(), &error, nullptr);
  ASSERT_TRUE(content) << error;
  const Json good = {{"type", "battle3"}, {"gold", 50}, {"diamond", 0}, {"heroExp", 20}};
  // One mission a day is all the remaining good entry can fill. Asking for two would add a second
  // problem, about too few types, and break the count of one below.
  const Json table = {{"missionsPerDay", 1}, {"missions", Json::array({good, GetParam().entry})}};
  std::vector<std::string> problems;
  const Json pool = server::ReadMissionPool(table, content->heroStats, &problems);
  // The good entry comes through unchanged, so one broken row does not cost the rest of the table.
  EXPECT_EQ(pool, Json::array({good}));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find(GetParam().problem), std::string::npos) << problems[0];
}

// Each entry breaks a single rule, so the one problem reported can be tied to it: 5.5 gold is not
// a whole amount, and three rewards of 0 are each valid alone but pay nothing together.
INSTANTIATE_TEST_SUITE_P(
    QuestService, MissionPool,
    ::testing::Values(
        PoolCase{"UnknownType", {{"type", "winStreak"}, {"gold", 5}, {"diamond", 0}, {"heroExp", 0}}, "no type"},
        PoolCase{"FactionOutOfRange",
                 {{"type", "battle3faction"}, {"parameter", 6}, {"gold", 5}, {"diamond", 0}, {"heroExp", 0}}, "faction"},
        PoolCase{"HeroWithoutDefinition",
                 {{"type", "useHero3"}, {"parameter", 4242}, {"gold", 5}, {"diamond", 0}, {"heroExp", 0}}, "hero"},
        PoolCase{"RewardNotWhole", {{"type", "battle5"}, {"gold", 5.5}, {"diamond", 0}, {"heroExp", 0}}, "\"gold\""},
        PoolCase{"RewardsNothing", {{"type", "battle5"}, {"gold", 0}, {"diamond", 0}, {"heroExp", 0}}, "nothing"}),
    [](const ::testing::TestParamInfo<PoolCase>& info) { return info.param.name; });

TEST(MissionPoolTable, AskingMoreMissionsADayThanItHasTypesIsReported) {
  // Listed twice below, it makes two entries but one type, and a day's draw holds each type once,
  // so two missions a day cannot be filled.
  const Json entry = {{"type", "battle3"}, {"gold", 50}, {"diamond", 0}, {"heroExp", 20}};
  std::vector<std::string> problems;
  // The hero definitions may be empty, as "battle3" names no hero.
  server::ReadMissionPool({{"missionsPerDay", 2}, {"missions", Json::array({entry, entry})}}, {}, &problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("as many types"), std::string::npos) << problems[0];
}

}  // namespace
}  // namespace servertest
