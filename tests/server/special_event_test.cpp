// The service's special event: six battles a period, renewed by the service's clock or at once
// for diamonds, the battle scores adding up to a chain of rewards, and a video that doubles the
// last battle's score once.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "battle/fsm/match_fsm.h"
#include "server/backend/content.h"
#include "server/backend/handlers.h"
#include "tests/server/service_fixture.h"

namespace servertest {
namespace {

using backend::Json;

// Tests step the clock by this copy of the value, four hours in seconds, so it has to change
// together with the content.
constexpr std::int64_t kInterval = 14400;  // balance/general.json's "eventRefreshInterval"

class SpecialEventService : public ServiceTest {
 protected:
  // A fatal failure here keeps the test body from running, so tests may use service_ and l_
  // without checking them.
  void SetUp() override {
    ServiceTest::SetUp();
    ASSERT_TRUE(service_) << openError_;
    l_ = NewAccount();
  }
  // A copy of the content folder with `change` applied to its JSON files.
  std::string ContentCopy(const std::function<void(const std::function<void(const char*, std::function<void(Json&)>)>&)>& change) {
    // The copy lies in the test's own folder and replaces an earlier one, so edits never pile up
    // or reach the real content.
    const auto copy = std::filesystem::path(dir_.path()) / "content";
    std::filesystem::remove_all(copy);
    std::filesystem::copy(server::DefaultContentFolder(), copy, std::filesystem::copy_options::recursive);
    // `change` receives an editing function that it may call for several files. Each call parses
    // one file, lets the caller alter it and writes it back whole.
    change([&](const char* file, std::function<void(Json&)> edit) {
      Json j = Json::parse(ReadAll(copy / file));
      edit(j);
      // The temporary stream closes at the end of this statement, so the file is complete before
      // the service reads it.
      std::ofstream(copy / file) << j.dump();
    });
    return copy.string();
  }
  // Reopens the service on other content with a fresh player.
  void Reopen(const std::string& folder) {
    Open(folder);
    ASSERT_TRUE(service_) << openError_;
    l_ = NewAccount();
  }

  // The flag goes out as text, as the event expects, which also lets a test send a value that is
  // neither "true" nor "false". A doubling passes through the same event as a play.
  Json Send(std::int64_t score, std::string duplicating = "false") {
    return Event(l_, "SEND_EVENT_RESULT", {{"score", score}, {"isDuplicating", duplicating}});
  }
  Json Rush() { return Event(l_, "RUSH_EVENT"); }
  Json Collect() { return Event(l_, "COLLECT_EVENT_REWARD"); }
  Json Document() { return Event(l_, "REQUEST_PLAYER_DATA", {{"adress", "all"}})["scriptData"]; }
  // Asks the service afresh each time, so tests compare what is stored and not just what a reply
  // claimed.
  Json Section() { return Document()["data"]["specialEvent"]; }
  void View(const std::string& id) { ASSERT_TRUE(service_->RecordFinishedView(l_.userId, "net", id)); }
  static void Accepted(const Json& answer) { ASSERT_TRUE(answer.value("ok", false)) << answer.dump(); }
  static std::string Code(const Json& answer) {
    return answer.value("ok", false) ? "ok" : answer["error"]["code"].get<std::string>();
  }
  // The clock moves before each battle, so it stands at the last play's time on return. Tests that
  // wait out a period count from there. Six plays take a few minutes and stay well within one
  // period.
  void Plays(int count, std::int64_t score = 10) {
    for (int i = 0; i < count; ++i) {
      now_ += 60;
      Accepted(Send(score));
    }
  }
  // Plays the best battles until the event score reaches `total`, waiting out each used period.
  void EarnUpTo(std::int64_t total) {
    // `total` is an absolute score, not an amount to add, so rising targets can be passed one
    // after another. With a bound of 1000 and a score of 0, a total of 2500 takes battles of 1000,
    // 1000 and 500.
    const std::int64_t bound = service_->content().event.maxBattleScore;
    for (std::int64_t score = Section()["score"]; score < total;) {
      // Once the six plays are used the next battle would be refused, so the clock first skips a
      // whole period.
      if (Section()["playedCount"] == 6) now_ += kInterval;
      // The last battle is cut to what is missing, so the score lands exactly on `total`. The
      // chain test relies on that.
      const std::int64_t battle = std::min(bound, total - score);
      now_ += 60;
      Accepted(Send(battle));
      score += battle;
    }
  }

  // The player that the helpers act for; Reopen() replaces it with a new one.
  Login l_;
};

// ---- refusals -----------------------------------------------------------------------------------

class SpecialEventRefusals;
// The steps take the fixture by reference, while the fixture needs this type as its parameter,
// hence the class declared ahead of it.
struct RefusalCase {
  std::string name;
  std::function<void(SpecialEventRefusals& t)> setUp;  // every step of it accepted
  std::function<Json(SpecialEventRefusals& t)> request;
};

// The steps in the table are plain lambdas and not members, so the protected helpers they call are
// made public here.
class SpecialEventRefusals : public SpecialEventService, public ::testing::WithParamInterface<RefusalCase> {
 public:
  using SpecialEventService::Accepted;
  using SpecialEventService::Collect;
  using SpecialEventService::EarnUpTo;
  using SpecialEventService::Plays;
  using SpecialEventService::Rush;
  using SpecialEventService::Send;
  using SpecialEventService::View;
  using SpecialEventService::l_;
  using SpecialEventService::Section;
  using ServiceTest::Event;
  using ServiceTest::now_;
  // Collecting keeps the score, so each requirement can be used as the next target as it stands.
  void FinishChain() {
    for (const auto& step : service_->content().event.rewards) {
      EarnUpTo(step.scoreRequired);
      Accepted(Collect());
    }
  }
  Json Debit(const char* currency, int amount) { return Event(l_, "DEBIT_CURRENCY", {{currency, amount}}); }
  std::int64_t Bound() const { return service_->content().event.maxBattleScore; }
};

TEST_P(SpecialEventRefusals, AreRefusedAndChangeNothingStored) {
  // A case without preparation holds an empty function, and calling that would throw.
  if (GetParam().setUp) GetParam().setUp(*this);
  // Taken after the preparation and covering the whole document, so a refused request that still
  // moved money, cards or event fields shows up.
  const Json before = Document();
  const Json answer = GetParam().request(*this);
  EXPECT_EQ(Code(answer), "refused") << answer.dump();
  EXPECT_EQ(Document(), before);
}

// Each case is prepared so that just one condition is unmet. Otherwise the answer "refused", which
// is the same for all of them, could come from another rule.
const RefusalCase kRefusals[] = {
    {"SeventhPlayOfAPeriod", [](SpecialEventRefusals& t) { t.Plays(6); }, [](SpecialEventRefusals& t) { return t.Send(10); }},
    {"ScoreAboveWhatOneBattleGives", nullptr, [](SpecialEventRefusals& t) { return t.Send(t.Bound() + 1); }},
    {"NegativeScore", nullptr, [](SpecialEventRefusals& t) { return t.Send(-1); }},
    {"SecondDoubling",
     [](SpecialEventRefusals& t) {
       // View "a" pays for the first doubling and "b" is still unspent, so the refusal comes from
       // the result being doubled already and not from a missing view.
       t.Plays(1);
       t.View("a");
       t.Accepted(t.Send(10, "true"));
       t.View("b");
     },
     [](SpecialEventRefusals& t) { return t.Send(10, "true"); }},
    {"DoublingWithoutAFinishedView", [](SpecialEventRefusals& t) { t.Plays(1); },
     [](SpecialEventRefusals& t) { return t.Send(10, "true"); }},
    {"DoublingWithAViewOlderThanTheResult",
     [](SpecialEventRefusals& t) {
       // Plays() moves the clock by 60 s before the battle, so the view is clearly older than the
       // result.
       t.View("early");
       t.Plays(1);
     },
     [](SpecialEventRefusals& t) { return t.Send(10, "true"); }},
    {"DoublingBeforeAnyResult", [](SpecialEventRefusals& t) { t.View("a"); }, [](SpecialEventRefusals& t) { return t.Send(0, "true"); }},
    {"DuplicatingNeitherTrueNorFalse", nullptr, [](SpecialEventRefusals& t) { return t.Send(10, "maybe"); }},
    {"RushWithPlaysLeft", [](SpecialEventRefusals& t) { t.Plays(5); }, [](SpecialEventRefusals& t) { return t.Rush(); }},
    {"RushShortOfDiamonds",
     [](SpecialEventRefusals& t) {
       t.Plays(6);
       t.Accepted(t.Debit("diamond", 21));  // 29 left of 50; the rush costs 30
     },
     [](SpecialEventRefusals& t) { return t.Rush(); }},
    {"RushAfterThePeriodPassed",
     [](SpecialEventRefusals& t) {
       // The six plays are due again for free by now, so there is nothing to pay for and the
       // diamonds must stay.
       t.Plays(6);
       t.now_ += kInterval;
     },
     [](SpecialEventRefusals& t) { return t.Rush(); }},
    {"CollectionBelowTheRequirement", [](SpecialEventRefusals& t) { t.Plays(1, 999); },
     [](SpecialEventRefusals& t) { return t.Collect(); }},
    {"CollectionAfterTheChainEnded", [](SpecialEventRefusals& t) { t.FinishChain(); },
     [](SpecialEventRefusals& t) { return t.Collect(); }},
    {"RushAfterTheChainEnded",
     [](SpecialEventRefusals& t) {
       // The plays are used up first, or the rush would be refused for having plays left. If two
       // were used, four more follow. It also shows that battles are still accepted after the
       // chain ends.
       t.FinishChain();
       t.Plays(6 - t.Section()["playedCount"].get<int>());
     },
     [](SpecialEventRefusals& t) { return t.Rush(); }},
    {"UnexpectedAttribute", nullptr, [](SpecialEventRefusals& t) { return t.Event(t.l_, "RUSH_EVENT", {{"free", 1}}); }},
};

INSTANTIATE_TEST_SUITE_P(Service, SpecialEventRefusals, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// ---- plays and periods --------------------------------------------------------------------------

TEST_F(SpecialEventService, APlayCountsAddsItsScoreAndKeepsTheBest) {
  // The first score is the higher one, so keeping the latest instead of the best would give 80 and
  // not 120.
  Plays(1, 120);
  now_ += 60;
  const Json answer = Send(80);
  Accepted(answer);
  const Json s = answer["scriptData"]["specialEvent"];
  EXPECT_EQ(s, Section()) << "the reply is the stored section";
  EXPECT_EQ(s["playedCount"], 2);
  EXPECT_EQ(s["score"], 200);
  EXPECT_EQ(s["highestScore"], 120);
  EXPECT_EQ(s["lastPlayed"], server::IsoTime(now_));
}

// Six battles of 10 make 60, and the 5 after the renewal bring the score to 65, so the score
// carries over between periods.
TEST_F(SpecialEventService, APassedPeriodRenewsThePlaysAndNothingElse) {
  Plays(6);
  const Json used = Section();
  now_ += kInterval - 1;
  EXPECT_EQ(Code(Send(10)), "refused") << "the period runs from the last play";
  // The refused attempt a second earlier did not restart the period, or this one would be refused
  // as well.
  now_ += 1;
  const Json answer = Send(5);
  Accepted(answer);
  // Starts from the old section and replaces only the fields a play may touch, so a renewal that
  // reset anything else fails the comparison.
  Json expected = used;
  expected["playedCount"] = 1;
  expected["score"] = 65;
  expected["lastPlayed"] = server::IsoTime(now_);
  // Copied from the answer because its content is not the subject here; it is merely allowed to
  // differ.
  expected["lastResult"] = answer["scriptData"]["specialEvent"]["lastResult"];
  EXPECT_EQ(answer["scriptData"]["specialEvent"], expected);
}

// Six battles of 200 give 1200, enough for the first reward. The count must drop from 6 to 0
// although no battle follows, so collecting also has to check the period.
TEST_F(SpecialEventService, ACollectionRenewsAPassedPeriodFirst) {
  Plays(6, 200);
  now_ += kInterval;
  const Json answer = Collect();
  Accepted(answer);
  EXPECT_EQ(answer["scriptData"]["specialEvent"]["playedCount"], 0);
  EXPECT_EQ(answer["scriptData"]["specialEvent"]["score"], 1200);
}

TEST_F(SpecialEventService, ARushPaysDiamondsAndStartsANewPeriodAtOnce) {
  Plays(6);
  const Json answer = Rush();
  Accepted(answer);
  const Json s = answer["scriptData"]["specialEvent"];
  EXPECT_EQ(s["playedCount"], 0);
  // Moving the last play back by a full interval makes the period count as over without a separate
  // field for the rush.
  EXPECT_EQ(s["lastPlayed"], server::IsoTime(now_ - kInterval)) << "the client's countdown reads it as passed";
  EXPECT_EQ(s["score"], 60);
  EXPECT_EQ(answer["scriptData"]["balance"]["diamond"], 20);
  EXPECT_EQ(Balance(l_)["diamond"], 20);
  // The rush buys exactly six more plays: all of them are accepted and the seventh is not.
  Plays(6);
  EXPECT_EQ(Code(Send(10)), "refused");
}

TEST_F(SpecialEventService, AVideoDoublesTheLastResultOnceAgainstAViewFinishedAfterIt) {
  Plays(1, 40);
  View("for-the-first");
  Plays(1, 70);  // the view came before this result, which is the one a video may double
  // The unspent first view cannot serve here, since only one finished after the result of 70
  // counts.
  EXPECT_EQ(Code(Send(70, "true")), "refused");
  View("for-the-second");
  const Json answer = Send(70, "true");
  Accepted(answer);
  // 40 and 70 from the battles, and 70 once more for the doubling.
  EXPECT_EQ(answer["scriptData"]["specialEvent"]["score"], 180);
  EXPECT_EQ(answer["scriptData"]["specialEvent"]["playedCount"], 2) << "a doubling is no play";
  EXPECT_EQ(Section()["score"], 180);
}

// ---- the reward chain ---------------------------------------------------------------------------

TEST_F(SpecialEventService, EachStepOfTheChainGrantsItsRewardAndTheLastEndsIt) {
  const auto& chain = service_->content().event.rewards;
  ASSERT_EQ(chain.size(), 5u);
  Json balance = Balance(l_);
  for (std::size_t i = 0; i < chain.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    const auto& step = chain[i];
    EarnUpTo(step.scoreRequired);
    // Read after the battles, so any difference from here on comes from collecting alone.
    const Json before = Document();
    const Json answer = Collect();
    Accepted(answer);
    const Json& reply = answer["scriptData"];
    EXPECT_EQ(reply["balance"]["gold"], before["balance"]["gold"].get<std::int64_t>() + step.gold);
    EXPECT_EQ(reply["balance"]["diamond"], before["balance"]["diamond"].get<std::int64_t>() + step.diamond);
    // The score equals the requirement exactly because EarnUpTo() stops on it, so a deduction of
    // any size would show.
    EXPECT_EQ(reply["specialEvent"]["score"], step.scoreRequired) << "collecting keeps the score";
    // The progress counts rewards collected, so it is 1 after step 0 and also the index of the
    // step to come.
    EXPECT_EQ(reply["specialEvent"]["rewardProgress"], i + 1);
    const Json& reward = reply["specialEvent"]["reward"];
    // The section already shows the next step after a collection. At the end there is none, and
    // the mark of the last reward stands in its place.
    if (i + 1 < chain.size()) {
      EXPECT_EQ(reward["scoreRequired"], chain[i + 1].scoreRequired);
      EXPECT_FALSE(reward.contains("isLastReward"));
    } else {
      EXPECT_TRUE(reward.contains("isLastReward")) << "the chain is finished";
    }
    // An id of 0 means that the step gives no card, and the same holds for the hero below.
    if (step.cardID != 0) {
      const Json& cards = reply["deck"]["allCards"];
      auto card = std::find_if(cards.begin(), cards.end(), [&](const Json& c) { return c["cardID"] == step.cardID; });
      ASSERT_NE(card, cards.end());
      EXPECT_EQ((*card)["amount"], 1);
      // A card new to the player needs an entry among the levels besides its copies, so both lists
      // are checked.
      const Json& levels = reply["deck"]["levels"];
      EXPECT_TRUE(std::any_of(levels.begin(), levels.end(), [&](const Json& l) { return l["cardID"] == step.cardID; }));
    }
    if (step.heroID != 0) {
      const Json& heroes = reply["heroes"]["allHeroes"];
      EXPECT_TRUE(std::any_of(heroes.begin(), heroes.end(), [&](const Json& h) { return h["heroID"] == step.heroID; }));
      EXPECT_EQ(reply["balance"]["gold"], before["balance"]["gold"]) << "a new hero costs nothing";
    }
    // The reply is compared with a fresh read, which shows that the rewards were stored and not
    // only reported.
    const Json after = Document();
    EXPECT_EQ(after["data"]["deck"], reply["deck"]);
    EXPECT_EQ(after["data"]["heroes"], reply["heroes"]);
    EXPECT_EQ(after["data"]["specialEvent"], reply["specialEvent"]);
  }
  EXPECT_EQ(Section()["reward"]["heroID"], chain.back().heroID) << "the finished record keeps the last reward";
}

TEST_F(SpecialEventService, AHeroAlreadyOwnedPaysItsPriceAndAnOwnedCardGainsACopy) {
  // The new player's record has to be edited along with the chain, because a first reward that
  // differs from the chain's first step is logged as an error.
  Reopen(ContentCopy([](auto edit) {
    edit("event/rewards.json", [](Json& j) {
      j["rewards"] = Json::parse(R"([{"scoreRequired": 10, "gold": 0, "diamond": 0, "heroID": 0, "cardID": 1},
                                     {"scoreRequired": 20, "gold": 5, "diamond": 0, "heroID": 1, "cardID": 0,
                                      "isLastReward": true}])");
    });
    edit("new_player.json", [](Json& j) {
      j["specialEvent"]["reward"] = {{"gold", 0}, {"diamond", 0}, {"heroID", 0}, {"cardID", 1}, {"scoreRequired", 10}};
    });
  }));
  for (auto& line : log_.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
  // One battle of 20 meets both requirements, 10 and 20, so two collections can follow each other.
  Plays(1, 20);
  Json answer = Collect();
  Accepted(answer);
  const Json& cards = answer["scriptData"]["deck"]["allCards"];
  // An owned card must raise the amount in its existing entry and not add a second entry.
  EXPECT_EQ(std::count_if(cards.begin(), cards.end(), [](const Json& c) { return c["cardID"] == 1; }), 1);
  EXPECT_EQ(cards[0], Json({{"cardID", 1}, {"amount", 5}}));
  answer = Collect();
  Accepted(answer);
  // The opening 500, the step's own 5 and the hero's price of 150 make 655, so the price is paid
  // on top of the step's gold.
  EXPECT_EQ(answer["scriptData"]["balance"]["gold"], 500 + 5 + 150) << "hero 1's price is 150";
  EXPECT_EQ(answer["scriptData"]["heroes"]["allHeroes"].size(), 6u);
  EXPECT_TRUE(answer["scriptData"]["specialEvent"]["reward"].contains("isLastReward"));
}

// ---- content ------------------------------------------------------------------------------------

TEST_F(SpecialEventService, TheNewPlayersRewardIsTheChainsFirstStep) {
  const auto& content = service_->content();
  ASSERT_TRUE(content.event.usable());
  EXPECT_EQ(content.newPlayer["specialEvent"]["reward"], content.event.RewardRecord(0, false));
  EXPECT_EQ(content.Validate(), std::vector<std::string>{});

  // A wrong first reward is reported in the log but does not keep the service from opening.
  Open(ContentCopy([](auto edit) { edit("new_player.json", [](Json& j) { j["specialEvent"]["reward"]["gold"] = 999; }); }));
  ASSERT_TRUE(service_);
  EXPECT_TRUE(Logged(LogLevel::Error, "the special event's \"reward\" differs from the chain's first step"));
}

// The lengths exist both in the content and in the match's code. The score bound is computed from
// the content, so a difference would let it drift from what a real match can give.
TEST_F(SpecialEventService, TheMatchPhasesTableHoldsTheMatchsOwnLengths) {
  const Json phases = Json::parse(ReadAll(std::filesystem::path(server::DefaultContentFolder()) / "balance/match_phases.json"));
  EXPECT_EQ(phases["preMatchSeconds"], MatchFSM::preMatchDuration);
  EXPECT_EQ(phases["normalSeconds"], MatchFSM::NormalModeDuration);
  EXPECT_EQ(phases["overtimeSeconds"], MatchFSM::FastModeDuration);
  EXPECT_EQ(phases["duelSeconds"], MatchFSM::DuelDuration);
}

TEST_F(SpecialEventService, TheScoreBoundFollowsTheHeroesAndThePhasesOfTheContent) {
  Reopen(ContentCopy([](auto edit) {
    // All phases are set, two of them to 0, which keeps the sum at an easy 12 s and shows that a
    // phase may be empty.
    edit("balance/match_phases.json", [](Json& j) {
      j = {{"preMatchSeconds", 2}, {"normalSeconds", 10}, {"overtimeSeconds", 0}, {"duelSeconds", 0}};
    });
    // The quickest striker with the most orders sets the pace for a whole team of six.
    edit("heroes/hero_5.json", [](Json& j) {
      j["stats"]["attackDelay"] = 0.5;
      const Json order = j["attack"]["attackOrder"][0];
      j["attack"]["attackOrder"] = Json::array({order, order, order});
    });
  }));
  // 50 for the boss, 1 for each of the 5 others, and 6 heroes x 3 orders x (12 s / 0.5 s + 1) hits.
  EXPECT_EQ(service_->content().event.maxBattleScore, 55 + 6 * 3 * 25);
  // The bound itself is still accepted and one point more is not.
  Accepted(Send(505));
  EXPECT_EQ(Code(Send(506)), "refused");
}

// `damage` spoils one thing in a full copy of the content, and `logged` is a piece of the error
// text that opening it must produce.
struct BrokenEventContent {
  std::string name;
  std::function<void(const std::filesystem::path& copy)> damage;
  std::string logged;
};

class SpecialEventContentFaults : public SpecialEventService, public ::testing::WithParamInterface<BrokenEventContent> {};

TEST_P(SpecialEventContentFaults, AreLoggedAndTheEventIsRefusedWhileTheRestServes) {
  // An unedited copy is the starting point, since the damage includes invalid JSON and a deleted
  // file, which the editing function cannot produce.
  const auto copy = std::filesystem::path(ContentCopy([](auto) {}));
  GetParam().damage(copy);
  // Cleared before reopening, so the error found below comes from the damaged content.
  log_.Clear();
  Reopen(copy.string());
  EXPECT_TRUE(Logged(LogLevel::Error, GetParam().logged)) << GetParam().logged;
  EXPECT_FALSE(service_->content().event.usable());
  const Json before = Document();
  EXPECT_EQ(Code(Send(10)), "refused");
  EXPECT_EQ(Code(Collect()), "refused");
  EXPECT_EQ(Code(Rush()), "refused");
  EXPECT_EQ(Document(), before);
  EXPECT_TRUE(Event(l_, "DEBIT_CURRENCY", {{"gold", 1}})["ok"].get<bool>()) << "the rest of the service serves";
}

// Replaces the whole file, as an output stream truncates by default, and closes it before
// returning.
void Write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

// Each entry breaks one rule and keeps the rest valid, so the expected message can be tied to its
// cause. Missing phases also disable the event although its rewards are intact, because no score
// bound can be computed.
const BrokenEventContent kBrokenEventContent[] = {
    {"RewardsNotJson", [](auto& c) { Write(c / "event/rewards.json", "{ broken"); }, "rewards.json is not valid JSON"},
    {"RewardsMissing", [](auto& c) { std::filesystem::remove(c / "event/rewards.json"); }, "cannot read"},
    {"RequirementsThatDoNotRise",
     [](auto& c) {
       // Equal requirements already count as an error. Steps are numbered from 0 in the message,
       // so "reward 1" is the second.
       Write(c / "event/rewards.json",
             R"({"rewards": [{"scoreRequired": 50, "gold": 1, "diamond": 0, "heroID": 0, "cardID": 0},
                             {"scoreRequired": 50, "gold": 1, "diamond": 0, "heroID": 0, "cardID": 0, "isLastReward": true}]})");
     },
     "reward 1 asks for no more score than the one before it"},
    {"LastStepUnmarked",
     [](auto& c) {
       Write(c / "event/rewards.json",
             R"({"rewards": [{"scoreRequired": 50, "gold": 1, "diamond": 0, "heroID": 0, "cardID": 0}]})");
     },
     "is the last but not marked"},
    {"UnknownCard",
     [](auto& c) {
       Write(c / "event/rewards.json",
             R"({"rewards": [{"scoreRequired": 50, "gold": 0, "diamond": 0, "heroID": 0, "cardID": 424242, "isLastReward": 1}]})");
     },
     "\"cardID\" must be 0 or the id of a card"},
    {"NegativeGold",
     [](auto& c) {
       Write(c / "event/rewards.json",
             R"({"rewards": [{"scoreRequired": 50, "gold": -5, "diamond": 0, "heroID": 0, "cardID": 0, "isLastReward": 1}]})");
     },
     "needs a whole \"gold\""},
    {"PhaseMissing", [](auto& c) { Write(c / "balance/match_phases.json", R"({"preMatchSeconds": 7})"); },
     "match phases: \"normalSeconds\""},
};

INSTANTIATE_TEST_SUITE_P(Service, SpecialEventContentFaults, ::testing::ValuesIn(kBrokenEventContent),
                         [](const ::testing::TestParamInfo<BrokenEventContent>& info) { return info.param.name; });

// Covers the epoch itself, a recent time and a leap day in a century year, which is easily
// miscounted.
TEST(IsoTimeText, ReadsBackWhatItWritesAndRefusesOtherTexts) {
  for (std::int64_t t : {std::int64_t{0}, std::int64_t{1'700'000'000}, std::int64_t{951'782'400} /* 2000-02-29 */})
    EXPECT_EQ(server::ParseIsoTime(server::IsoTime(t)), t);
  // Years before 1970 give negative seconds, so a negative number is a valid result and not a sign
  // of failure.
  EXPECT_EQ(server::ParseIsoTime("0001-01-01T00:00:00Z"), std::int64_t{-62'135'596'800});
  // In turn: nothing at all, a space in place of the T, a month 13, no closing Z, and a letter
  // inside the hour.
  for (const char* bad : {"", "2024-05-01 10:00:00Z", "2024-13-01T10:00:00Z", "2024-05-01T10:00:00", "2024-05-01T1a:00:00Z"})
    EXPECT_FALSE(server::ParseIsoTime(bad)) << bad;
}

}  // namespace
}  // namespace servertest
