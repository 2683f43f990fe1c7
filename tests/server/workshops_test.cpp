// The service's caravan and blacksmith handlers: every price, timer and draw is the service's own
// (its balance tables, its clock, its random source), a video is paid only against a view the ad
// network told of, and every refusal leaves the document as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "server/backend/database.h"
#include "server/backend/handlers.h"
#include "server/backend/player_store.h"
#include "server/backend/workshops.h"
#include "tests/server/service_fixture.h"

namespace servertest {
namespace {

using backend::Json;

constexpr std::int64_t kHour = 3600;
// The test content's caravan: renewed every 30 hours, rushed at 2.0 diamonds an hour.
constexpr std::int64_t kCaravanInterval = 30 * kHour;

class WorkshopService : public PlayerServiceTest {
 public:
  using ServiceTest::Event;
  void SetUp() override {
    configure_ = [](server::ServiceOptions& o) {
      o.randomSeed = 20240501;
      // The player waits for renewals and jobs longer than a session's idle time.
      o.sessions.idleSeconds = 365 * 86400;
    };
    const auto copy = std::filesystem::path(dir_.path()) / "content";
    std::filesystem::copy(server::DefaultContentFolder(), copy, std::filesystem::copy_options::recursive);
    Json general = Json::parse(ReadAll(copy / "balance/general.json"));
    general["caravanRushHourPrice"] = 2.0;
    general["caravanRefreshInterval"] = kCaravanInterval;
    std::ofstream(copy / "balance/general.json") << general.dump();
    contentFolder_ = copy.string();
    Open(contentFolder_);
    ASSERT_TRUE(service_) << openError_;
    l_ = NewAccount();
  }

  Json Read(const std::string& name) {
    const Json answer = Event(l_, "REQUEST_PLAYER_DATA", {{"adress", name}});
    EXPECT_TRUE(answer.value("ok", false)) << answer.dump();
    return answer["scriptData"]["data"];
  }
  void SetBalance(std::int64_t gold, std::int64_t diamond) {
    Edit("balance", [&](Json& b) {
      b["gold"] = gold;
      b["diamond"] = diamond;
    });
  }
  // The caravan renews `secondsLeft` from now by the service's clock.
  void CaravanLeft(std::int64_t secondsLeft) {
    Edit("caravan", [&](Json& c) { c["refreshedTime"] = server::IsoTime(now_ - (kCaravanInterval - secondsLeft)); });
  }
  void SetRank(int rank) {
    const auto& stars = service_->content().battle.rankStars;
    std::int64_t total = 0;
    for (int r = 0; r + 1 < rank; ++r) total += stars[static_cast<std::size_t>(r)];
    Edit("ranking", [&](Json& r) { r["totalStars"] = total + 1; });
    ASSERT_EQ(service_->content().battle.RankOf(total + 1), rank);
  }
  void UnlockAll() {
    Edit("blacksmith", [](Json& b) {
      for (Json& f : b["forges"]) f["isUnlocked"] = true;
    });
  }
  void Advance(std::int64_t seconds) { now_ += seconds; }
  bool View(const std::string& id) { return service_->RecordFinishedView(l_.userId, "stand-in", id); }

  Json Hire(int slot) { return Event(l_, "PURCHASE_CARAVAN_SLOT", {{"slotIndex", slot}}); }
  Json Rush(const std::string& video) { return Event(l_, "RUSH_CARAVAN", {{"video", video}}); }
  Json Unlock(int forge) { return Event(l_, "UNLOCK_FORGE", {{"forgeIndex", forge}}); }
  Json Booster(int forge, int type, const std::string& video = "false") {
    return Event(l_, "PURCHASE_FORGE_BOOSTER", {{"forgeIndex", forge}, {"boosterType", type}, {"video", video}});
  }
  Json RushForge(int forge) { return Event(l_, "RUSH_FORGE", {{"forgeIndex", forge}}); }
  Json Collect(int forge) { return Event(l_, "COLLECT_FORGE_BOOSTER", {{"forgeIndex", forge}}); }

  static void Accepted(const Json& answer) { ASSERT_TRUE(answer.value("ok", false)) << answer.dump(); }
  static std::string Message(const Json& answer) {
    return answer.value("ok", false) ? "" : answer["error"]["message"].get<std::string>();
  }
  static std::string Code(const Json& answer) {
    return answer.value("ok", false) ? "ok" : answer["error"]["code"].get<std::string>();
  }
  static std::int64_t Copies(const Json& deck, int card) {
    for (const Json& c : deck["allCards"])
      if (c["cardID"] == card) return c["amount"].get<std::int64_t>();
    return 0;
  }

};

// ---- refusals -----------------------------------------------------------------------------------

struct RefusalCase {
  std::string name;
  std::function<void(WorkshopService& t)> setUp;  // may be empty
  std::function<Json(WorkshopService& t)> request;
  std::string why;  // a part of the refusal's text
};

class WorkshopRefusal : public WorkshopService, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(WorkshopRefusal, IsRefusedWithItsReasonAndChangesNothingStored) {
  if (GetParam().setUp) GetParam().setUp(*this);
  const Json before = Document();
  const Json answer = GetParam().request(*this);
  EXPECT_EQ(Code(answer), "refused") << answer.dump();
  EXPECT_NE(Message(answer).find(GetParam().why), std::string::npos) << answer.dump();
  EXPECT_EQ(Document(), before);
}

const RefusalCase kCaravanRefusals[] = {
    {"SlotThree", nullptr, [](WorkshopService& t) { return t.Hire(3); }, "\"slotIndex\" must be 0, 1 or 2"},
    {"SlotBelowZero", nullptr, [](WorkshopService& t) { return t.Hire(-1); }, "\"slotIndex\" must be 0, 1 or 2"},
    {"SlotAsText", nullptr, [](WorkshopService& t) { return t.Event(t.l_, "PURCHASE_CARAVAN_SLOT", {{"slotIndex", "0"}}); },
     "\"slotIndex\" must be a whole number"},
    {"SlotWithAPrice", nullptr,
     [](WorkshopService& t) { return t.Event(t.l_, "PURCHASE_CARAVAN_SLOT", {{"slotIndex", 0}, {"gold", 0}}); },
     "unexpected attribute \"gold\""},
    {"SlotBoughtBefore", [](WorkshopService& t) { t.Accepted(t.Hire(2)); }, [](WorkshopService& t) { return t.Hire(2); },
     "slot 2 was bought already"},
    {"HeroShortOfGold", [](WorkshopService& t) { t.SetBalance(149, 50); }, [](WorkshopService& t) { return t.Hire(0); },
     "hero 7 costs 150 gold; the player holds 149"},
    {"HeroOwnedAlready", [](WorkshopService& t) { t.Edit("heroes", [](Json& h) { h["allHeroes"].push_back({{"heroID", 7}}); }); },
     [](WorkshopService& t) { return t.Hire(0); }, "owns hero 7 already"},
    {"AnUndefinedHero", [](WorkshopService& t) { t.Edit("caravan", [](Json& c) { c["slots"][0]["heroID"] = 5000; }); },
     [](WorkshopService& t) { return t.Hire(0); }, "hero 5000, which is not defined"},
    {"ACaravanWithTwoSlots", [](WorkshopService& t) { t.Edit("caravan", [](Json& c) { c["slots"].erase(2); }); },
     [](WorkshopService& t) { return t.Hire(0); }, "fewer than three slots"},
    {"RushWithVideoYes", nullptr, [](WorkshopService& t) { return t.Rush("yes"); }, "\"video\" must be \"true\" or \"false\""},
    {"RushWithoutVideo", nullptr, [](WorkshopService& t) { return t.Event(t.l_, "RUSH_CARAVAN"); },
     "\"video\" must be \"true\" or \"false\""},
    {"RushFiftyNineSecondsBefore", [](WorkshopService& t) { t.CaravanLeft(59); }, [](WorkshopService& t) { return t.Rush("false"); },
     "renews in 59 s"},
    {"VideoRushFiftyNineSecondsBefore",
     [](WorkshopService& t) {
       t.CaravanLeft(59);
       ASSERT_TRUE(t.View("v59"));
     },
     [](WorkshopService& t) { return t.Rush("true"); }, "renews in 59 s"},
    {"RushShortOfDiamonds",
     [](WorkshopService& t) {
       t.SetBalance(0, 10);
       t.CaravanLeft(5 * kHour + 30 * 60);
     },
     [](WorkshopService& t) { return t.Rush("false"); }, "the rush costs 11 diamonds; the player holds 10"},
    {"VideoRushWithoutAView", nullptr, [](WorkshopService& t) { return t.Rush("true"); }, "no finished view"},
    {"VideoRushInItsCooldown",
     [](WorkshopService& t) {
       ASSERT_TRUE(t.View("v1"));
       t.Accepted(t.Rush("true"));
       ASSERT_TRUE(t.View("v2"));
     },
     [](WorkshopService& t) { return t.Rush("true"); }, "cooling down"},
};
INSTANTIATE_TEST_SUITE_P(Caravan, WorkshopRefusal, ::testing::ValuesIn(kCaravanRefusals),
                         [](const auto& info) { return info.param.name; });

const RefusalCase kForgeRefusals[] = {
    {"ForgeFive", nullptr, [](WorkshopService& t) { return t.Unlock(5); }, "\"forgeIndex\" must be 0 to 4"},
    {"ForgeAsText", nullptr, [](WorkshopService& t) { return t.Event(t.l_, "UNLOCK_FORGE", {{"forgeIndex", "1"}}); },
     "\"forgeIndex\" must be a whole number"},
    {"UnlockWithARank", nullptr, [](WorkshopService& t) { return t.Event(t.l_, "UNLOCK_FORGE", {{"forgeIndex", 3}, {"playerRank", 50}}); },
     "unexpected attribute \"playerRank\""},
    {"UnlockingForgeZero", [](WorkshopService& t) { t.Edit("blacksmith", [](Json& b) { b["forges"][0]["isUnlocked"] = false; }); },
     [](WorkshopService& t) { return t.Unlock(0); }, "no unlock terms for forge 0"},
    {"UnlockingAnUnlockedForge", nullptr, [](WorkshopService& t) { return t.Unlock(0); }, "forge 0 is unlocked already"},
    {"ForgeOneShortOfGold", [](WorkshopService& t) { t.SetBalance(999, 5000); }, [](WorkshopService& t) { return t.Unlock(1); },
     "costs 1000 gold; the player holds 999"},
    {"ForgeTwoShortOfDiamonds", [](WorkshopService& t) { t.SetBalance(5000, 499); }, [](WorkshopService& t) { return t.Unlock(2); },
     "costs 500 diamonds; the player holds 499"},
    {"ForgeThreeAtRankNineteen", [](WorkshopService& t) { t.SetRank(19); }, [](WorkshopService& t) { return t.Unlock(3); },
     "forge 3 unlocks at rank 20; the player is at rank 19"},
    {"ForgeFourAtRankThirtyNine", [](WorkshopService& t) { t.SetRank(39); }, [](WorkshopService& t) { return t.Unlock(4); },
     "forge 4 unlocks at rank 40; the player is at rank 39"},
    {"ABlacksmithWithFourForges", [](WorkshopService& t) { t.Edit("blacksmith", [](Json& b) { b["forges"].erase(4); }); },
     [](WorkshopService& t) { return t.Unlock(1); }, "fewer than five forges"},

    {"BoosterInALockedForge", nullptr, [](WorkshopService& t) { return t.Booster(1, 0); }, "forge 1 is locked"},
    {"BoosterTypeFour", nullptr, [](WorkshopService& t) { return t.Booster(0, 4); }, "booster type 4 is none of the tables'"},
    {"BoosterTypeMinusOne", nullptr, [](WorkshopService& t) { return t.Booster(0, -1); }, "booster type -1 is none"},
    {"BoosterInABusyForge", [](WorkshopService& t) { t.Accepted(t.Booster(0, 0)); }, [](WorkshopService& t) { return t.Booster(0, 0); },
     "forge 0 holds a booster already"},
    {"BoosterInAForgeAwaitingItsCollect",
     [](WorkshopService& t) {
       t.Accepted(t.Booster(0, 0));
       t.Advance(5 * kHour);
     },
     [](WorkshopService& t) { return t.Booster(0, 2); }, "forge 0 holds a booster already"},
    {"VideoBoosterWithVideoFalse", [](WorkshopService& t) { ASSERT_TRUE(t.View("v1")); },
     [](WorkshopService& t) { return t.Booster(0, 1, "false"); }, "paid with a watched video"},
    {"VideoBoosterWithoutAView", nullptr, [](WorkshopService& t) { return t.Booster(0, 1, "true"); }, "no finished view"},
    {"GoldBoosterClaimingAVideo", [](WorkshopService& t) { ASSERT_TRUE(t.View("v1")); },
     [](WorkshopService& t) { return t.Booster(0, 2, "true"); }, "is not paid with a video"},
    {"GoldBoosterShortOfGold", [](WorkshopService& t) { t.SetBalance(499, 500); }, [](WorkshopService& t) { return t.Booster(0, 2); },
     "booster type 2 costs 500 gold; the player holds 499"},
    {"DiamondBoosterShortOfDiamonds", [](WorkshopService& t) { t.SetBalance(5000, 49); },
     [](WorkshopService& t) { return t.Booster(0, 3); }, "booster type 3 costs 50 diamonds; the player holds 49"},
    {"BoosterWithVideoOne", nullptr,
     [](WorkshopService& t) {
       return t.Event(t.l_, "PURCHASE_FORGE_BOOSTER", {{"forgeIndex", 0}, {"boosterType", 1}, {"video", 1}});
     },
     "\"video\" must be \"true\" or \"false\""},

    {"RushingAnIdleForge", nullptr, [](WorkshopService& t) { return t.RushForge(0); }, "forge 0 forges nothing"},
    {"RushingAJobDoneByTheClock",
     [](WorkshopService& t) {
       t.Accepted(t.Booster(0, 3));
       t.Advance(kHour);
     },
     [](WorkshopService& t) { return t.RushForge(0); }, "done already"},
    {"RushingARushedJob",
     [](WorkshopService& t) {
       t.SetBalance(0, 200);
       t.Accepted(t.Booster(0, 3));
       t.Accepted(t.RushForge(0));
     },
     [](WorkshopService& t) { return t.RushForge(0); }, "done already"},
    {"RushShortOfDiamonds",
     [](WorkshopService& t) {
       t.Accepted(t.Booster(0, 0));  // four hours at 8.0 an hour
       t.SetBalance(500, 31);
     },
     [](WorkshopService& t) { return t.RushForge(0); }, "costs 32 diamonds; the player holds 31"},

    {"CollectingAnIdleForge", nullptr, [](WorkshopService& t) { return t.Collect(0); }, "forge 0 holds no booster to collect"},
    {"CollectingASecondBeforeTheEnd",
     [](WorkshopService& t) {
       t.Accepted(t.Booster(0, 0));
       t.Advance(4 * kHour - 1);
     },
     [](WorkshopService& t) { return t.Collect(0); }, "done in 1 s by the service's clock"},
    {"CollectingWithoutADeck", [](WorkshopService& t) {
       t.SetBalance(0, 200);
       t.Accepted(t.Booster(0, 3));
       t.Accepted(t.RushForge(0));
       t.Edit("deck", [](Json& d) { d.erase("allCards"); });
     },
     [](WorkshopService& t) { return t.Collect(0); }, "no deck with a list of cards"},
};
INSTANTIATE_TEST_SUITE_P(Forges, WorkshopRefusal, ::testing::ValuesIn(kForgeRefusals),
                         [](const auto& info) { return info.param.name; });

// ---- caravan ------------------------------------------------------------------------------------

TEST_F(WorkshopService, AHireTakesTheHerosGoldOnceAndAppendsItAtLevelZero) {
  const Json answer = Hire(0);  // the new player's caravan offers hero 7 (150 gold), hero 8, a chest
  Accepted(answer);
  const Json& reply = answer["scriptData"];
  EXPECT_EQ(reply["result"], "hero");
  EXPECT_EQ(reply["balance"]["gold"], 350);
  EXPECT_EQ(reply["heroes"]["allHeroes"].back(), Json({{"heroID", 7}}));
  EXPECT_EQ(reply["heroes"]["levels"].back(), Json({{"heroID", 7}, {"level", 0}}));
  EXPECT_EQ(reply["caravan"]["slots"][0]["isActive"], false);
  EXPECT_EQ(reply["caravan"]["slots"][1]["isActive"], true);
  EXPECT_EQ(Stored("balance")["gold"], 350);
  EXPECT_EQ(Stored("heroes"), reply["heroes"]);
  EXPECT_EQ(Stored("caravan"), reply["caravan"]);
}

TEST_F(WorkshopService, AChestPaysTheTablesRewardAndLeavesItsSlotOpened) {
  const auto& tables = service_->content().workshops;
  const Json answer = Hire(2);
  Accepted(answer);
  EXPECT_EQ(answer["scriptData"]["result"], "chest");
  EXPECT_FALSE(answer["scriptData"].contains("heroes"));
  EXPECT_EQ(answer["scriptData"]["balance"]["gold"], 500 + tables.chestGold);
  EXPECT_EQ(answer["scriptData"]["balance"]["diamond"], 50 + tables.chestDiamond);
  EXPECT_EQ(Stored("caravan")["slots"][2]["isActive"], false);
}

TEST_F(WorkshopService, TheCaravanRenewsOnceOnTheServicesClockWithHeroesNotOwnedOrBlocked) {
  const Json first = Read("caravan");
  now_ += kCaravanInterval - 1;
  EXPECT_EQ(Read("caravan"), first) << "a second before its time nothing changes";
  now_ += 1;
  const Json renewed = Read("caravan");
  EXPECT_EQ(renewed["refreshedTime"], server::IsoTime(now_));
  ASSERT_EQ(renewed["slots"].size(), 3u);
  std::set<int> offered;
  int chests = 0;
  for (const Json& slot : renewed["slots"]) {
    EXPECT_EQ(slot["isActive"], true);
    const int id = slot["heroID"];
    if (id == server::workshops::kChestId) {
      ++chests;
      continue;
    }
    EXPECT_TRUE(offered.insert(id).second) << "hero " << id << " offered twice";
    EXPECT_GT(id, 6) << "the new player owns heroes 1 to 6";
    EXPECT_NE(service_->content().heroStats.at(id).value("isBlocked", false), true);
  }
  EXPECT_LE(chests, 1);
  EXPECT_EQ(Stored("caravan"), renewed);
  now_ += 10;
  EXPECT_EQ(Read("caravan"), renewed) << "renewed once, not at every read";
}

TEST_F(WorkshopService, ARenewalLeftWithFewHeroesToOfferFillsTheRestWithChests) {
  std::vector<int> ids;
  for (const auto& [id, stats] : service_->content().heroStats) ids.push_back(id);
  Edit("heroes", [&](Json& h) {
    for (int id : ids)
      if (id > 6 && id != 30) h["allHeroes"].push_back({{"heroID", id}});
  });
  now_ += kCaravanInterval;
  std::multiset<int> offered;
  const Json caravan = Read("caravan");
  for (const Json& slot : caravan["slots"]) offered.insert(slot["heroID"].get<int>());
  EXPECT_EQ(offered, (std::multiset<int>{30, 999, 999})) << caravan.dump();
}

TEST_F(WorkshopService, TheFullLoadRenewsTheCaravanAndAPurchaseAfterItBuysTheNewOffer) {
  SetBalance(5000, 50);
  now_ += kCaravanInterval;
  const Json caravan = Document()["data"]["caravan"];
  EXPECT_EQ(caravan["refreshedTime"], server::IsoTime(now_));
  const Json answer = Hire(0);
  Accepted(answer);
  EXPECT_EQ(answer["scriptData"]["caravan"]["slots"][0]["heroID"], caravan["slots"][0]["heroID"]);
}

struct CaravanRushCase {
  std::string name;
  std::int64_t secondsLeft;
  std::int64_t price;
};

class CaravanRush : public WorkshopService, public ::testing::WithParamInterface<CaravanRushCase> {};

TEST_P(CaravanRush, CostsTheHoursLeftAtTheTablesRateAndRenews) {
  SetBalance(0, 100);
  CaravanLeft(GetParam().secondsLeft);
  const Json answer = Rush("false");
  Accepted(answer);
  EXPECT_EQ(answer["scriptData"]["balance"]["diamond"], 100 - GetParam().price);
  EXPECT_EQ(answer["scriptData"]["caravan"]["refreshedTime"], server::IsoTime(now_));
  EXPECT_EQ(Stored("balance")["diamond"], 100 - GetParam().price);
}

INSTANTIATE_TEST_SUITE_P(AtTwoDiamondsAnHour, CaravanRush,
                         ::testing::Values(CaravanRushCase{"FiveHoursThirty", 5 * kHour + 30 * 60, 11},
                                           CaravanRushCase{"TwentyMinutesIsRaisedToOne", 20 * 60, 1},
                                           CaravanRushCase{"TwentySixHours", 26 * kHour, 52},
                                           CaravanRushCase{"SixtySeconds", 60, 1}),
                         [](const auto& info) { return info.param.name; });

TEST_F(WorkshopService, AVideoRushIsPaidByOneRecordedViewAndThenCoolsDown) {
  const auto cooldown = service_->content().workshops.videoCooldownSeconds;
  ASSERT_GT(cooldown, 0);
  EXPECT_NE(Message(Rush("true")).find("no finished view"), std::string::npos) << "a claim alone pays nothing";
  ASSERT_TRUE(View("view-1"));
  const Json answer = Rush("true");
  Accepted(answer);
  EXPECT_EQ(answer["scriptData"]["balance"]["diamond"], 50) << "a video rush takes no diamonds";
  EXPECT_EQ(answer["scriptData"]["caravan"]["videoWatchedAt"], server::IsoTime(now_));
  EXPECT_EQ(answer["scriptData"]["caravan"]["canUseVideo"], false);
  EXPECT_EQ(answer["scriptData"]["caravan"]["refreshedTime"], server::IsoTime(now_));
  EXPECT_NE(Message(Rush("true")).find("cooling down"), std::string::npos);

  now_ += cooldown - 1;
  EXPECT_EQ(Read("caravan")["canUseVideo"], false);
  now_ += 1;
  EXPECT_EQ(Read("caravan")["canUseVideo"], true) << "the flag follows the cooldown";
  EXPECT_NE(Message(Rush("true")).find("no finished view"), std::string::npos) << "the first view paid once";
  ASSERT_TRUE(View("view-2"));
  Accepted(Rush("true"));
}

TEST_F(WorkshopService, AnOfferExpiredByTheServicesClockIsNotSoldAndNothingIsTaken) {
  const Json before = Document();
  now_ += kCaravanInterval;
  EXPECT_NE(Message(Hire(0)).find("the caravan's offer has expired"), std::string::npos);
  EXPECT_EQ(Stored("balance"), before["balance"]);
  EXPECT_EQ(Stored("heroes"), before["data"]["heroes"]);
}

// ---- forges -------------------------------------------------------------------------------------

TEST_F(WorkshopService, ForgeOneCostsTheTablesGoldAndForgeTwoItsDiamonds) {
  SetBalance(1200, 600);
  const Json one = Unlock(1);
  Accepted(one);
  EXPECT_EQ(one["scriptData"]["balance"]["gold"], 200);
  EXPECT_EQ(one["scriptData"]["balance"]["diamond"], 600);
  EXPECT_EQ(one["scriptData"]["blacksmith"]["forges"][1]["isUnlocked"], true);
  const Json two = Unlock(2);
  Accepted(two);
  EXPECT_EQ(two["scriptData"]["balance"]["gold"], 200);
  EXPECT_EQ(two["scriptData"]["balance"]["diamond"], 100);
  EXPECT_EQ(Stored("blacksmith"), two["scriptData"]["blacksmith"]);
}

TEST_F(WorkshopService, ForgesThreeAndFourUnlockFreeAtRankFortyFiveByTheServicesStars) {
  SetRank(45);
  SetBalance(0, 0);
  for (int forge : {3, 4}) {
    const Json answer = Unlock(forge);
    Accepted(answer);
    EXPECT_EQ(answer["scriptData"]["balance"]["gold"], 0);
    EXPECT_EQ(answer["scriptData"]["blacksmith"]["forges"][forge]["isUnlocked"], true);
  }
  EXPECT_EQ(Stored("blacksmith")["forges"][4]["isUnlocked"], true);
}

TEST_F(WorkshopService, AGoldBoosterForgesOnTheServicesClockAndIsCollectedAsItsCards) {
  SetBalance(1500, 0);
  Accepted(Unlock(1));
  const Json bought = Booster(1, 2);
  Accepted(bought);
  EXPECT_EQ(bought["scriptData"]["balance"]["gold"], 0);
  const Json& forge = bought["scriptData"]["blacksmith"]["forges"][1];
  EXPECT_EQ(forge["boosterType"], 2);
  EXPECT_EQ(forge["boosterPurchaseTime"], server::IsoTime(now_));
  EXPECT_EQ(forge["canCollect"], false);

  const auto interval = service_->content().workshops.boosters[2].seconds;
  now_ += interval - 1;
  EXPECT_EQ(Read("blacksmith")["forges"][1]["canCollect"], false);
  now_ += 1;
  EXPECT_EQ(Read("blacksmith")["forges"][1]["canCollect"], true) << "reading marks the done job";
  EXPECT_EQ(Stored("blacksmith")["forges"][1]["canCollect"], true);

  const Json deckBefore = Stored("deck");
  const Json collected = Collect(1);
  Accepted(collected);
  const Json& reply = collected["scriptData"];
  ASSERT_EQ(reply["cards"].size(), 5u);
  bool rare = false;
  Json deck = deckBefore;
  for (const Json& c : reply["cards"]) {
    const int id = c["cardID"];
    const Json& model = service_->content().cardModels.at(id);
    rare = rare || server::workshops::RarityIndex(model["rarity"]).value_or(0) >= 1;
    EXPECT_NE(model.value("isBlocked", false), true);
  }
  EXPECT_TRUE(rare) << "the gold booster guarantees a rare card: " << reply["cards"].dump();
  for (const Json& c : reply["cards"]) {
    const int id = c["cardID"];
    int granted = 0;
    for (const Json& d : reply["cards"]) granted += d["cardID"] == id ? 1 : 0;
    EXPECT_EQ(Copies(reply["deck"], id), Copies(deckBefore, id) + granted) << id;
    bool levelled = false;
    for (const Json& l : reply["deck"]["levels"]) levelled = levelled || (l["cardID"] == id && l["level"].is_number_integer());
    EXPECT_TRUE(levelled) << "card " << id << " has a level entry";
  }
  EXPECT_EQ(reply["blacksmith"]["forgeCount"], 1);
  EXPECT_EQ(reply["blacksmith"]["forges"][1]["boosterType"], -1);
  EXPECT_EQ(reply["blacksmith"]["forges"][1]["canCollect"], false);
  EXPECT_EQ(Stored("deck"), reply["deck"]);
  EXPECT_NE(Message(Collect(1)).find("holds no booster"), std::string::npos) << "collected once";
  Accepted(Booster(1, 0));  // the forge idles and takes the next booster
}

TEST_F(WorkshopService, ARushCostsTheHoursLeftAtTheForgeRateAndMakesTheJobCollectable) {
  SetBalance(0, 100);
  Accepted(Booster(0, 3));  // one hour, 50 diamonds
  now_ += 30 * 60;
  const Json rushed = RushForge(0);
  Accepted(rushed);
  EXPECT_EQ(rushed["scriptData"]["balance"]["diamond"], 50 - 4) << "half an hour at 8.0 an hour";
  EXPECT_EQ(rushed["scriptData"]["blacksmith"]["forges"][0]["canCollect"], true);
  const Json collected = Collect(0);
  Accepted(collected);
  EXPECT_EQ(collected["scriptData"]["cards"].size(), 5u);
}

TEST_F(WorkshopService, TheFreeBoosterTakesNothingAndTheVideoBoosterOneRecordedView) {
  SetBalance(0, 0);
  UnlockAll();
  Accepted(Booster(0, 0));
  ASSERT_TRUE(View("view-1"));
  Accepted(Booster(1, 1, "true"));
  EXPECT_NE(Message(Booster(2, 1, "true")).find("no finished view"), std::string::npos);
  EXPECT_EQ(Stored("balance")["gold"], 0);
  now_ += service_->content().workshops.boosters[0].seconds;
  const Json free = Collect(0);
  Accepted(free);
  EXPECT_EQ(free["scriptData"]["cards"].size(), 3u);
}

// ---- the booster's draw -------------------------------------------------------------------------

std::map<int, Json> Catalogue() {
  std::map<int, Json> cards;
  for (int id = 1; id <= 8; ++id) cards[id] = {{"rarity", "Common"}};
  cards[9] = {{"rarity", "UltraRare"}};
  cards[10] = {{"rarity", "Legendary"}, {"isBlocked", true}};
  return cards;
}

server::WorkshopBalance CommonOnly() {
  server::WorkshopBalance b;
  b.rarityWeights = {1, 0, 0, 0};
  return b;
}

TEST(BoosterDraw, DrawsTheCountAndMakesTheLastCardMeetAnUnmetGuarantee) {
  server::RandomSource random(3);
  const auto cards = server::workshops::DrawBooster(CommonOnly(), {0, 0, 0, 5, 2}, Catalogue(), random);
  ASSERT_EQ(cards.size(), 5u);
  for (std::size_t i = 0; i + 1 < cards.size(); ++i) EXPECT_LE(cards[i], 8);
  EXPECT_EQ(cards.back(), 9) << "the one unblocked card of UltraRare or above";
}

TEST(BoosterDraw, WithoutAGuaranteeKeepsWhatTheWeightsDrew) {
  server::RandomSource random(3);
  for (int card : server::workshops::DrawBooster(CommonOnly(), {0, 0, 0, 3, -1}, Catalogue(), random)) EXPECT_LE(card, 8);
}

TEST(BoosterDraw, TheSameSeedDrawsTheSameCardsAndABlockedCardNever) {
  server::WorkshopBalance even;
  even.rarityWeights = {1, 1, 1, 1};
  std::set<int> seen;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    server::RandomSource a(seed), b(seed);
    const auto first = server::workshops::DrawBooster(even, {0, 0, 0, 5, -1}, Catalogue(), a);
    EXPECT_EQ(first, server::workshops::DrawBooster(even, {0, 0, 0, 5, -1}, Catalogue(), b));
    seen.insert(first.begin(), first.end());
  }
  EXPECT_FALSE(seen.contains(10));
  EXPECT_TRUE(seen.contains(9));
}

TEST(BoosterDraw, GivesNothingFromACatalogueWithoutADrawableCard) {
  server::RandomSource random(1);
  EXPECT_TRUE(server::workshops::DrawBooster(CommonOnly(), {0, 0, 0, 5, 1}, {{10, {{"rarity", "Legendary"}, {"isBlocked", true}}}}, random).empty());
}

// ---- tables ---------------------------------------------------------------------------------------

TEST_F(WorkshopService, TheShippedTablesHoldTheWorkshopsTerms) {
  const auto content = server::Content::Load(server::DefaultContentFolder(), nullptr, nullptr);
  ASSERT_TRUE(content);
  const auto& t = content->workshops;
  EXPECT_EQ(t.unlocks[1].gold, 1000);
  EXPECT_EQ(t.unlocks[2].diamond, 500);
  EXPECT_EQ(t.unlocks[3].rank, 20);
  EXPECT_EQ(t.unlocks[4].rank, 40);
  ASSERT_EQ(t.boosters.size(), 4u);
  const int counts[] = {3, 5, 5, 5};
  const int guarantees[] = {-1, 1, 1, 2};  // none, Rare, Rare, UltraRare
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(t.boosters[i].cards, counts[i]) << i;
    EXPECT_EQ(t.boosters[i].guarantee, guarantees[i]) << i;
  }
  EXPECT_EQ(t.boosters[0].gold, 0) << "the free booster's confirmation shows no gold";
  EXPECT_GT(t.chestChance, 0);
  EXPECT_GT(t.chestGold + t.chestDiamond, 0);
  EXPECT_GT(t.videoCooldownSeconds, 0);
}

class WorkshopTables : public ContentEditTest {};

TEST_P(WorkshopTables, ReportWhatTheHandlersCouldNotUse) { ExpectTheProblemReported(); }

const ContentEditCase kTableCases[] = {
    {"ABoosterOfSixCards", "balance/forge_boosters.json", [](Json& j) { j[2]["cards"] = 6; },
     "forge booster 2 needs a whole \"cards\" from 1 to 5"},
    {"AGuaranteeOfNoRarity", "balance/forge_boosters.json", [](Json& j) { j[3]["guarantee"] = "Epic"; },
     "forge booster 3: the guarantee names no rarity"},
    {"AForgeWithoutUnlockTerms", "balance/forges.json", [](Json& j) { j["unlocks"].erase(3); },
     "no unlock terms for forge 4"},
    {"AChestChanceAboveOne", "balance/caravan.json", [](Json& j) { j["chestChance"] = 1.5; }, "\"chestChance\""},
    {"NoRarityWeight", "balance/forges.json",
     [](Json& j) {
       for (auto& [rarity, weight] : j["cardRarityWeights"].items()) weight = 0;
     },
     "the rarity weights add up to nothing"},
};
INSTANTIATE_TEST_SUITE_P(Workshops, WorkshopTables, ::testing::ValuesIn(kTableCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace servertest
