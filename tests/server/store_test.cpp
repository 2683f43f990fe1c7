// The service's store: card offers priced and counted from its own tables and renewed by its own
// clock, the free gold of the store's rewards section and the gold packs paid for in diamonds,
// the receipt purchase's starter-pack goods with their confirmation, the sales report, and the
// card upgrade. Every refusal leaves the stored document as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/backend/crypto.h"
#include "server/backend/database.h"
#include "server/backend/player_store.h"
#include "tests/server/service_fixture.h"

namespace servertest {
namespace {

using backend::Json;

// The store's events are sent to a running service, and its answers are compared with exact
// amounts and with the stored document. The fixture opens the service and one account, which
// begins with 500 gold and 50 diamonds; its helpers edit the stored balance, deck or offers and
// send the events. Tables of cases feed shared test bodies for refusals, copies, time zones,
// upgrades and content errors. Time passes by changing now_, and the tests that look into the
// database file for themselves close the service first.
constexpr std::int64_t kDay = 86400;

// The helpers, and the inherited Event and now_, are public because the lambdas in the case tables
// stand outside the class and reach them through a reference.
class StoreService : public PlayerServiceTest {
 public:
  using ServiceTest::Event;
  using ServiceTest::now_;
  void SetUp() override {
    // A fixed seed keeps what the service draws at random the same from run to run.
    configure_ = [](server::ServiceOptions& o) { o.randomSeed = 21; };
    ServiceTest::SetUp();
    ASSERT_TRUE(service_) << openError_;
    l_ = NewAccount();
  }

  // All three values are overwritten. Leaving out playerExp puts the player back to level 1, which
  // changes the copies sold and the free gold's bonus.
  void SetBalance(std::int64_t gold, std::int64_t diamond, std::int64_t playerExp = 0) {
    Edit("balance", [&](Json& b) {
      b["gold"] = gold;
      b["diamond"] = diamond;
      b["playerExp"] = playerExp;
    });
  }
  // The time of the last refresh is left alone, so replacing the slots does not make the offers
  // due for renewal.
  void SetOffers(Json slots) {
    Edit("store", [&](Json& s) { s["slots"] = slots; });
  }
  // A deck keeps copies and levels in two lists, both keyed by cardID, so one card needs an entry
  // in each.
  void SetCard(int cardId, std::int64_t amount, std::int64_t level) {
    Edit("deck", [&](Json& d) {
      // An existing entry is changed in place and the search ends there; a new one is appended
      // just when none matched, so no card appears twice.
      auto set = [&](Json& list, const char* key, std::int64_t value) {
        for (Json& c : list)
          if (c["cardID"] == cardId) {
            c[key] = value;
            return;
          }
        list.push_back({{"cardID", cardId}, {key, value}});
      };
      set(d["allCards"], "amount", amount);
      set(d["levels"], "level", level);
    });
  }
  // "level" is read from the levels list and any other key from allCards. A card that is not
  // listed gives null, which equals no number, so a comparison fails plainly instead of throwing.
  static Json Card(const Json& deck, int cardId, const char* key) {
    const Json& list = std::string(key) == "level" ? deck["levels"] : deck["allCards"];
    for (const Json& c : list)
      if (c["cardID"] == cardId) return c[key];
    return Json();
  }

  // No price is sent. The service takes it from its own tables, and a request that names one is
  // refused.
  Json BuyOffer(int slot, int quantity) {
    return Event(l_, "PURCHASE_CARDS", {{"slotIndex", slot}, {"quantity", quantity}});
  }
  // The amount alone says which grant is meant: at level 1, 30 is the daily gold, 40 a video and
  // 500 a pack. The request id is passed in so that a test can repeat a request or make a new one.
  Json Gold(std::int64_t amount, const std::string& requestId) {
    return Event(l_, "GIVE_CURRENCY", {{"gold", amount}}, requestId);
  }
  // The text that is signed is the very text that is sent. Passing another key gives a well-formed
  // receipt whose signature does not match.
  Json Receipt(const std::string& productId, const std::string& orderId, const std::string& key = "test-store-key") {
    const std::string data = Json{{"productId", productId}, {"orderId", orderId}}.dump();
    return Call({{"kind", "purchase"},
                 {"session", l_.session},
                 {"signature", backend::HmacSha256Hex(key, data)},
                 {"signedData", data}});
  }
  // Hero 18 and card 13 are what the first starter pack holds; other values make a confirmation
  // that is refused.
  Json ConfirmStarterPack(int heroId = 18, int cardId = 13) {
    return Event(l_, "PURCHASE_STARTERPACK", {{"heroId", heroId}, {"cardId", cardId}});
  }
  Json Upgrade(int cardId) { return Event(l_, "IMPROVE_CARDS", {{"cardId", cardId}}); }
  // Moves the service's clock; the session, idle for that long, is opened again.
  void At(std::int64_t t) {
    // The clock moves before the login, so the new session starts at the new time.
    now_ = t;
    const Json login = LogIn(l_.secret);
    ASSERT_TRUE(login["ok"].get<bool>()) << login.dump();
    l_.session = login["session"];
  }
  // The view is recorded on the service directly, not by a player's event. Different view ids
  // count as separate views, each good for one video grant.
  void Watched(const std::string& viewId) { ASSERT_TRUE(service_->RecordFinishedView(l_.userId, "net", viewId)); }
  // A hashed counter gives 32 hex digits, new at each call within a test and the same in every
  // run. Using an id twice would bring back the earlier answer in place of a new grant.
  std::string NextId() { return backend::Sha256Hex(std::to_string(++requests_)).substr(0, 32); }

  int requests_ = 0;
};

// ---- refusals ------------------------------------------------------------------------------------

struct RefusalCase {
  std::string name;
  std::function<void(StoreService&)> prepare;  // may be empty
  std::function<Json(StoreService&)> send;
  std::string because;  // a part of the refusal's text
};

class StoreRefusal : public StoreService, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(StoreRefusal, IsRefusedWithItsReasonAndChangesNothingStored) {
  const RefusalCase& c = GetParam();
  // Calling an empty std::function throws, so the cases without preparation are skipped here.
  if (c.prepare) c.prepare(*this);
  // Taken after the preparation, so purchases and edits made there do not count as changes by the
  // refused request.
  const Json before = Document();
  const Json answer = c.send(*this);
  ASSERT_FALSE(answer["ok"].get<bool>()) << answer.dump();
  EXPECT_EQ(answer["error"]["code"], "refused") << answer.dump();
  EXPECT_NE(answer["error"]["message"].get<std::string>().find(c.because), std::string::npos) << answer.dump();
  EXPECT_EQ(Document(), before);
}

// Googletest needs these names to be unique and made of letters, digits and underscores.
std::string CaseName(const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; }

// Shortages are set one below what is needed: 99 gold for 100, 49 diamonds for 50, 4 gold for 5.
// The other conditions are met, so the reason can be told: the upgrade at the last level has 9999
// copies. Four copies of a card do not count as spare, so 5 copies leave 1 where 2 are needed, and
// 6 are just enough.
const RefusalCase kRefusals[] = {
    // Card offers: the new player's store sells cards 10 (common, gold), 11 (rare, gold) and 12
    // (ultra-rare, diamonds), one copy each at level 1.
    {"AnOfferBeyondTheThree", nullptr, [](StoreService& t) { return t.BuyOffer(3, 1); }, "no offer 3"},
    {"ANegativeOffer", nullptr, [](StoreService& t) { return t.BuyOffer(-1, 1); }, "no offer -1"},
    {"MoreCopiesThanTheLevelSells", nullptr, [](StoreService& t) { return t.BuyOffer(0, 2); }, "sells 1 copies"},
    {"NoCopies", nullptr, [](StoreService& t) { return t.BuyOffer(1, 0); }, "sells 1 copies"},
    {"AnOfferShortOfGold", [](StoreService& t) { t.SetBalance(99, 50); }, [](StoreService& t) { return t.BuyOffer(0, 1); },
     "costs 100 gold"},
    {"AnOfferShortOfDiamonds", [](StoreService& t) { t.SetBalance(500, 49); },
     [](StoreService& t) { return t.BuyOffer(2, 1); }, "costs 50 diamond"},
    {"AnOfferBoughtAlready", [](StoreService& t) { ASSERT_TRUE(t.BuyOffer(0, 1)["ok"].get<bool>()); },
     [](StoreService& t) { return t.BuyOffer(0, 1); }, "bought already"},
    {"AnOfferWithAPriceOfItsOwn", nullptr,
     [](StoreService& t) { return t.Event(t.l_, "PURCHASE_CARDS", {{"slotIndex", 0}, {"quantity", 1}, {"gold", 1}}); },
     "unexpected attribute \"gold\""},
    // Free gold: 30 a day and 40 a video at level 1.
    {"AThirdDailyGoldIn24Hours",
     [](StoreService& t) {
       // The grants fall at 0 and 23 hours, and the third is tried one second before 24 hours. The
       // first is then still inside the window, so the third would be one too many.
       ASSERT_TRUE(t.Gold(30, t.NextId())["ok"].get<bool>());
       t.now_ += 23 * 3600;
       ASSERT_TRUE(t.Gold(30, t.NextId())["ok"].get<bool>());
       t.now_ += 3600 - 1;
     },
     [](StoreService& t) { return t.Gold(30, t.NextId()); }, "twice in the last 24 hours"},
    {"AVideoGoldWithoutANotice", nullptr, [](StoreService& t) { return t.Gold(40, t.NextId()); }, "no finished view"},
    {"AVideoGoldTooSoon",
     [](StoreService& t) {
       t.Watched("v1");
       ASSERT_TRUE(t.Gold(40, t.NextId())["ok"].get<bool>());
       // A second, unused view is there, so the wait alone can refuse: 299 of the 300 seconds have
       // passed.
       t.Watched("v2");
       t.now_ += 5 * 60 - 1;
     },
     [](StoreService& t) { return t.Gold(40, t.NextId()); }, "the next one waits 300 s"},
    {"AGoldPackShortOfDiamonds", [](StoreService& t) { t.SetBalance(0, 49); }, [](StoreService& t) { return t.Gold(500, t.NextId()); },
     "costs 50 diamonds"},
    // Receipts.
    {"AForgedReceipt", nullptr,
     [](StoreService& t) { return t.Receipt("com.zuntgame.starterpack1", "o-1", "a key of one's own"); },
     "signature does not match"},
    {"AReusedReceipt", [](StoreService& t) { ASSERT_TRUE(t.Receipt("zunt.diamonds.2", "o-2")["ok"].get<bool>()); },
     [](StoreService& t) { return t.Receipt("zunt.diamonds.2", "o-2"); }, "used before"},
    // The starter pack's confirmation.
    {"AStarterPackNotBought", [](StoreService& t) { ASSERT_TRUE(t.Receipt("zunt.diamonds.1", "o-3")["ok"].get<bool>()); },
     [](StoreService& t) { return t.ConfirmStarterPack(); }, "has not bought a starter pack"},
    {"AStarterPackWithAnotherHero",
     [](StoreService& t) { ASSERT_TRUE(t.Receipt("com.zuntgame.starterpack1", "o-4")["ok"].get<bool>()); },
     [](StoreService& t) { return t.ConfirmStarterPack(19, 13); }, "not hero 19 and card 13"},
    {"AStarterPackWithAnotherCard",
     [](StoreService& t) { ASSERT_TRUE(t.Receipt("com.zuntgame.starterpack1", "o-5")["ok"].get<bool>()); },
     [](StoreService& t) { return t.ConfirmStarterPack(18, 12); }, "not hero 18 and card 12"},
    // Card upgrades: card 1 is common (divider 1); level 0 needs 2 spare copies.
    {"AnUpgradeShortOfCopies", [](StoreService& t) { t.SetCard(1, 5, 0); }, [](StoreService& t) { return t.Upgrade(1); },
     "needs 2 spare copies; the player has 1"},
    {"AnUpgradeAtTheLastLevel", [](StoreService& t) { t.SetCard(1, 9999, 29); }, [](StoreService& t) { return t.Upgrade(1); },
     "at the last level"},
    {"AnUpgradeShortOfGold",
     [](StoreService& t) {
       // Six copies cover the step, which leaves the gold as the one thing missing.
       t.SetCard(1, 6, 0);
       t.SetBalance(4, 50);
     },
     [](StoreService& t) { return t.Upgrade(1); }, "costs 5 gold"},
    {"AnUpgradeOfACardNotOwned", nullptr, [](StoreService& t) { return t.Upgrade(13); }, "does not own card 13"},
};
INSTANTIATE_TEST_SUITE_P(Store, StoreRefusal, ::testing::ValuesIn(kRefusals), CaseName);

// ---- card offers ---------------------------------------------------------------------------------

TEST_F(StoreService, ABoughtOfferDebitsItsPriceAddsItsCopiesAndIsNoLongerOffered) {
  const Json answer = BuyOffer(0, 1);
  ASSERT_TRUE(answer["ok"].get<bool>()) << answer.dump();
  const Json& sd = answer["scriptData"];
  EXPECT_EQ(sd["balance"]["gold"], 400) << "card 10 is common: 100 gold";
  EXPECT_EQ(sd["balance"]["diamond"], 50);
  EXPECT_EQ(Card(sd["deck"], 10, "amount"), 1);
  EXPECT_EQ(sd["store"]["slots"][0]["isActive"], false);
  EXPECT_EQ(sd["store"]["slots"][1]["isActive"], true);
  // The answer must carry the sections as they were stored, so that a client can take them over
  // without another load.
  EXPECT_EQ(sd["store"], Stored("store"));
  EXPECT_EQ(sd["deck"], Stored("deck"));

  // The second offer takes all 50 diamonds and no gold, so the 400 left by the first purchase
  // stays.
  const Json diamonds = BuyOffer(2, 1);
  ASSERT_TRUE(diamonds["ok"].get<bool>()) << diamonds.dump();
  EXPECT_EQ(diamonds["scriptData"]["balance"]["diamond"], 0) << "card 12 is ultra-rare: 50 diamonds";
  EXPECT_EQ(diamonds["scriptData"]["balance"]["gold"], 400);
}

// The experience sets the player's level, and copies is the exact most that this level sells of
// the card.
struct CopiesCase {
  std::string name;
  std::int64_t playerExp;
  int cardId;
  int copies;
};

class OfferCopies : public StoreService, public ::testing::WithParamInterface<CopiesCase> {};

TEST_P(OfferCopies, FollowTheServicesPlayerLevelAndTheCardsRarity) {
  const CopiesCase& c = GetParam();
  // The single slot sells for gold whatever the card's rarity, so the million gold below covers
  // all the cases and no diamonds are needed.
  SetOffers(Json::array({{{"cardID", c.cardId}, {"isActive", true}, {"isGold", true}}}));
  SetBalance(1'000'000, 0, c.playerExp);
  // One copy too many is tried first. A refusal leaves the offer active, so the exact number can
  // still be bought from the same slot.
  EXPECT_FALSE(BuyOffer(0, c.copies + 1)["ok"].get<bool>());
  const Json answer = BuyOffer(0, c.copies);
  ASSERT_TRUE(answer["ok"].get<bool>()) << answer.dump();
  EXPECT_EQ(Card(answer["scriptData"]["deck"], c.cardId, "amount"), c.copies);
}

// Cards 10 common, 11 rare, 12 ultra-rare, 13 legendary; levels 1, 10 and 30 at experience 0, 45
// and 145.
const CopiesCase kCopies[] = {
    {"CommonAtLevel1", 0, 10, 1},        {"RareAtLevel1", 0, 11, 1},      {"UltraRareAtLevel1", 0, 12, 1},
    {"LegendaryAtLevel1", 0, 13, 1},     {"CommonAtLevel10", 45, 10, 6},  {"RareAtLevel10", 45, 11, 3},
    {"UltraRareAtLevel10", 45, 12, 2},   {"LegendaryAtLevel10", 45, 13, 1}, {"CommonAtLevel30", 145, 10, 16},
    {"RareAtLevel30", 145, 11, 7},       {"UltraRareAtLevel30", 145, 12, 4}, {"LegendaryAtLevel30", 145, 13, 3},
    {"LegendaryPastTheLastLevel", 9999, 13, 3},
};
// For a common card the limit goes from 1 at level 1 to 6 at level 10 and 16 at level 30.
// Experience 9999 lies far past the last level and must give the same 3 legendary copies as level
// 30.
INSTANTIATE_TEST_SUITE_P(Levels, OfferCopies, ::testing::ValuesIn(kCopies),
                         [](const auto& info) { return info.param.name; });

TEST_F(StoreService, TheOffersAreRenewedByAReadOnceTheIntervalHasPassedOnTheServicesClock) {
  const Json first = Event(l_, "REQUEST_PLAYER_DATA", {{"adress", "store"}})["scriptData"]["data"];
  // The purchase marks slot 0 as inactive, which later tells the old offers from the renewed ones.
  ASSERT_TRUE(BuyOffer(0, 1)["ok"].get<bool>());
  // Read from the content, so the test follows the interval when the table changes.
  const std::int64_t interval = service_->content().generalMetadata["storeCardsRefreshInterval"].get<std::int64_t>();
  now_ += interval - 1;
  Json store = Event(l_, "REQUEST_PLAYER_DATA", {{"adress", "store"}})["scriptData"]["data"];
  EXPECT_EQ(store["cardsLastRefresh"], first["cardsLastRefresh"]) << "not due yet";
  EXPECT_EQ(store["slots"][0]["isActive"], false);

  // The offers are due at exactly the interval, not a second after it. No timer is involved in the
  // test: the read that follows brings the renewal about.
  now_ += 1;
  const Json renewed = Event(l_, "REQUEST_PLAYER_DATA", {{"adress", "store"}});
  ASSERT_TRUE(renewed["ok"].get<bool>()) << renewed.dump();
  store = renewed["scriptData"]["data"];
  EXPECT_EQ(store["cardsLastRefresh"], server::IsoTime(now_));
  ASSERT_EQ(store["slots"].size(), 3u);
  // A set drops duplicates, so three entries at the end mean three different cards.
  std::set<int> cards;
  for (const Json& slot : store["slots"]) {
    EXPECT_EQ(slot["isActive"], true);
    const int id = slot["cardID"];
    cards.insert(id);
    // at() throws for an id the content does not define, so an unknown card fails the test as
    // well. A model without isBlocked counts as not blocked.
    const Json& model = service_->content().cardModels.at(id);
    EXPECT_NE(model.value("isBlocked", false), true) << "card " << id << " is blocked";
  }
  EXPECT_EQ(cards.size(), 3u) << "three different cards";
  EXPECT_EQ(store["slots"][0]["isGold"], true);
  EXPECT_EQ(store["slots"][2]["isGold"], false);
  EXPECT_EQ(Stored("store"), store) << "kept, and the full load answers the same offers";
}

// ---- free gold -----------------------------------------------------------------------------------

// Local times of day a player takes the daily gold at, one a local day for two weeks.
struct DailyPattern {
  std::string name;
  std::vector<std::int64_t> secondsOfDay;  // cycled through, one a day
};

// A case is a pair of a claiming pattern and a whole number of hours from UTC.
class DailyGoldTimeZones : public StoreService,
                           public ::testing::WithParamInterface<std::tuple<DailyPattern, int>> {};

TEST_P(DailyGoldTimeZones, OneALocalDayIsNeverRefused) {
  // 1,700,000,000 seconds lie within day 19,675, so the next UTC midnight is 19,676 * 86,400 =
  // 1,700,006,400. Five hours ahead of UTC, local midnight comes 18,000 seconds earlier, at
  // 1,699,988,400; west of UTC the offset is negative and it comes later.
  const auto& [pattern, offsetHours] = GetParam();
  // Local midnight of a day, seen on the service's clock (UTC).
  const std::int64_t firstMidnight = (1'700'000'000 / kDay + 1) * kDay - offsetHours * 3600;
  for (int day = 0; day < 14; ++day) {
    // The pattern repeats by the day's remainder. With two entries, day 0 claims at 23:59:59 and
    // day 1 one second later, at midnight; day 2 is late again.
    At(firstMidnight + day * kDay + pattern.secondsOfDay[static_cast<std::size_t>(day) % pattern.secondsOfDay.size()]);
    const Json answer = Gold(30, NextId());
    ASSERT_TRUE(answer["ok"].get<bool>()) << "day " << day << ": " << answer.dump();
  }
  EXPECT_EQ(Balance(l_)["gold"], 500 + 14 * 30);
}

// These press on the service's limits. Late, early, early puts the first and third claims 24 hours
// and one second apart. Late and then seven midnights makes eight claims within six days and one
// second, which is why eight in seven days must be allowed.
const DailyPattern kPatterns[] = {
    {"AtMidnight", {0}},
    {"JustBeforeThenJustAfterMidnight", {kDay - 1, 0}},
    {"LateEarlyEarly", {kDay - 1, 0, 0}},
    {"JustBeforeMidnightThenAWeekOfMidnights", {kDay - 1, 0, 0, 0, 0, 0, 0, 0}},
    {"AtNoon", {12 * 3600}},
};
// Five patterns with five offsets give 25 cases.
INSTANTIATE_TEST_SUITE_P(Patterns, DailyGoldTimeZones,
                         ::testing::Combine(::testing::ValuesIn(kPatterns), ::testing::Values(-12, -5, 0, 5, 14)),
                         [](const auto& info) {
                           // A minus sign is not allowed in a test name, so the sign is spelled
                           // out and the number written without it.
                           const int offset = std::get<1>(info.param);
                           return std::get<0>(info.param).name + (offset < 0 ? "AtUtcMinus" : "AtUtcPlus") +
                                  std::to_string(offset < 0 ? -offset : offset);
                         });

TEST_F(StoreService, TheDailyGoldIsPaidEightTimesInAnySevenDaysAtMost) {
  // Twelve hours and a second apart: never three in 24 hours, but nine in seven days.
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(Gold(30, NextId())["ok"].get<bool>()) << i;
    // Claims two apart lie 86,402 seconds from each other, just outside 24 hours, so the daily
    // limit never applies. After eight steps 345,608 seconds have passed, about four days, and all
    // eight claims are still within the week.
    now_ += 12 * 3600 + 1;
  }
  const Json ninth = Gold(30, NextId());
  EXPECT_FALSE(ninth["ok"].get<bool>());
  // The message is checked because a refusal alone would not show which of the two limits was met.
  EXPECT_NE(ninth["error"]["message"].get<std::string>().find("eight times in the last seven days"), std::string::npos);
  EXPECT_EQ(Balance(l_)["gold"], 500 + 8 * 30);
}

TEST_F(StoreService, TheFreeGoldIsRaisedByTheServicesLevelBonus) {
  SetBalance(0, 0, 50);  // level 11: a bonus of 50 %
  // 30 raised by half is 45.
  ASSERT_TRUE(Gold(45, NextId())["ok"].get<bool>());
  Watched("v1");
  // The refused request must not use up the view, because the next line is paid from it with 40 *
  // 1.5 = 60.
  EXPECT_FALSE(Gold(40, NextId())["ok"].get<bool>()) << "the video gold without the bonus is no grant";
  ASSERT_TRUE(Gold(60, NextId())["ok"].get<bool>());
  EXPECT_EQ(Balance(l_)["gold"], 105);
}

TEST_F(StoreService, EachVideoGoldTakesOneFinishedViewAndWaitsFiveMinutes) {
  Watched("v1");
  Watched("v2");
  ASSERT_TRUE(Gold(40, NextId())["ok"].get<bool>());
  // Exactly 300 seconds is enough; the refusal case above stops one second short.
  now_ += 5 * 60;
  ASSERT_TRUE(Gold(40, NextId())["ok"].get<bool>()) << "five minutes after the last";
  // The wait is over again, so the lack of a third view is what refuses the next request.
  now_ += 5 * 60;
  EXPECT_FALSE(Gold(40, NextId())["ok"].get<bool>()) << "both views are used up";
  EXPECT_EQ(Balance(l_)["gold"], 580);
}

TEST_F(StoreService, AGoldPackTakesItsDiamondsInTheSameTransactionAndOnceForItsRequest) {
  SetBalance(0, 120, 50);  // a bonus of 50 %: the 500 gold pack pays 750
  const std::string id = NextId();
  // The bonus raises the gold from 500 to 750 but not the price, so 120 diamonds become 70.
  const Json answer = Gold(750, id);
  ASSERT_TRUE(answer["ok"].get<bool>()) << answer.dump();
  EXPECT_EQ(answer["scriptData"]["gold"], 750);
  EXPECT_EQ(answer["scriptData"]["diamond"], 70) << "the reply carries the diamonds it took";
  // The repeated id returns the first answer as it was. A second payment would have left 20
  // diamonds and 1500 gold.
  EXPECT_EQ(Gold(750, id), answer) << "sent again, answered as before";
  EXPECT_EQ(Balance(l_)["diamond"], 70);
  EXPECT_EQ(Balance(l_)["gold"], 750);
  // The id is new and 70 diamonds would pay for a pack, so the amount is what is refused.
  EXPECT_FALSE(Event(l_, "GIVE_CURRENCY", {{"gold", 500}}, NextId())["ok"].get<bool>())
      << "the pack's base gold is no pack at this level";
}

// ---- receipts and the starter pack -----------------------------------------------------------------

TEST_F(StoreService, AStarterPackReceiptAddsItsHeroAndCardWithItsCurrenciesOnce) {
  const Json answer = Receipt("com.zuntgame.starterpack1", "o-77");
  ASSERT_TRUE(answer["ok"].get<bool>()) << answer.dump();
  EXPECT_EQ(answer["boughtItems"][0]["shortCode"], "STARTER_1");
  const Json& sd = answer["scriptData"];
  // The pack pays 2000 gold on top of the 500 the account began with.
  EXPECT_EQ(sd["balance"]["gold"], 2500);
  // The new hero is appended, so it is found at the end of the list.
  EXPECT_EQ(sd["heroes"]["allHeroes"].back()["heroID"], 18);
  EXPECT_EQ(Card(sd["deck"], 13, "amount"), 1);
  EXPECT_EQ(sd["heroes"], Stored("heroes"));
  EXPECT_EQ(sd["deck"], Stored("deck"));
  EXPECT_FALSE(Receipt("com.zuntgame.starterpack1", "o-77")["ok"].get<bool>());
  EXPECT_EQ(Card(Stored("deck"), 13, "amount"), 1) << "the receipt is used once";

  // The receipt has already given the goods, so the confirmation must add nothing: it answers with
  // the sections as they stand, however often it is sent.
  const Json before = Document();
  const Json confirmed = ConfirmStarterPack();
  ASSERT_TRUE(confirmed["ok"].get<bool>()) << confirmed.dump();
  EXPECT_EQ(confirmed["scriptData"]["heroes"], before["data"]["heroes"]);
  EXPECT_EQ(confirmed["scriptData"]["caravan"], before["data"]["caravan"]);
  EXPECT_EQ(confirmed["scriptData"]["deck"], before["data"]["deck"]);
  EXPECT_EQ(ConfirmStarterPack(), confirmed) << "repeated, unchanged";
  EXPECT_EQ(Document(), before);
}

TEST_F(StoreService, AStarterPackBoughtBeforeItsReceiptCarriedTheGoodsIsCompletedByItsConfirmation) {
  // A purchase recorded by an earlier version, which paid the currencies only.
  service_.reset();
  {
    server::Database db(DatabasePath());
    // The purchase row refers to the account's internal id, which the SELECT looks up from the
    // user id. If no account matched, no row would be inserted and the confirmation below would
    // fail.
    auto st = db.Prepare("INSERT INTO purchases (order_id, account_id, product_id, created)"
                         " SELECT 'o-old', id, 'com.zuntgame.starterpack1', 0 FROM accounts WHERE user_id = ?");
    // The statement and then the connection are destroyed at the end of this block, before the
    // service opens the same file.
    st.Bind(1, l_.userId).Run();
  }
  Open();
  // Here the confirmation itself has to add the hero and the card, since the recorded purchase
  // never did.
  const Json confirmed = ConfirmStarterPack();
  ASSERT_TRUE(confirmed["ok"].get<bool>()) << confirmed.dump();
  EXPECT_EQ(confirmed["scriptData"]["heroes"]["allHeroes"].back()["heroID"], 18);
  EXPECT_EQ(Card(confirmed["scriptData"]["deck"], 13, "amount"), 1);
  // Were the goods given again, the card's amount would be 2 and the answers would differ.
  EXPECT_EQ(ConfirmStarterPack(), confirmed) << "given once";
}

TEST_F(StoreService, ASalesReportIsKeptOnceAPurchaseAndCreditsNothing) {
  // The same report is sent three times, so its different outcomes come from the purchases and
  // reports stored by then.
  auto report = [&] {
    return Event(l_, "STORE_PURCHASE",
                 {{"price", "$ 2.99"}, {"cardsAverageLevel", "1"}, {"heroesAverageLevel", "1"}, {"playerRank", 1},
                  {"itemShortCode", "STARTER_1"}, {"currentScreen", "MainScreen"}, {"ageRange", "0"}});
  };
  EXPECT_FALSE(report()["ok"].get<bool>()) << "nothing was bought";
  ASSERT_TRUE(Receipt("com.zuntgame.starterpack1", "o-9")["ok"].get<bool>());
  const Json before = Document();
  const Json answer = report();
  ASSERT_TRUE(answer["ok"].get<bool>()) << answer.dump();
  EXPECT_EQ(Document(), before);
  EXPECT_FALSE(report()["ok"].get<bool>()) << "one report a purchase";
  // The report is not part of the player's document, so it is read from its table once the service
  // is closed.
  service_.reset();
  server::Database db(DatabasePath());
  auto st = db.Prepare("SELECT item_short_code, report FROM sales_reports");
  ASSERT_TRUE(st.Step());
  EXPECT_EQ(st.Text(0), "STARTER_1");
  EXPECT_EQ(Json::parse(st.Text(1))["price"], "$ 2.99");
}

// ---- card upgrades ---------------------------------------------------------------------------------

struct UpgradeCase {
  // The level is the one before the upgrade, and it is also the index of the row charged. The
  // currency names the field of that row that holds the price.
  std::string name;
  std::int64_t level;
  const char* currency;
};

class CardUpgrade : public StoreService, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(CardUpgrade, UsesTheStepsCopiesAndChargesItsRowInGoldOrDiamonds) {
  const UpgradeCase& c = GetParam();
  // The copies needed are the row's cardAmount halved and rounded up, as adding 1 before the
  // whole-number division does: 5 gives 3, and 4 gives 2.
  const Json row = service_->content().generalMetadata["cardLevels"][static_cast<std::size_t>(c.level)];
  // Card 11 is rare: its divider is 2.
  const std::int64_t needed = (row["cardAmount"].get<std::int64_t>() + 1) / 2;
  const std::int64_t price = row[c.currency].get<std::int64_t>();
  // Four copies are kept back, the needed ones are used and three are left over, so 7 must remain.
  SetCard(11, 4 + needed + 3, c.level);
  // Both currencies cover the price, with 7 and 9 to spare. The different remainders show which
  // one was charged and that the other was not touched.
  SetBalance(price + 7, price + 9, 12);
  const Json answer = Upgrade(11);
  ASSERT_TRUE(answer["ok"].get<bool>()) << answer.dump();
  const Json& sd = answer["scriptData"];
  EXPECT_EQ(Card(sd["deck"], 11, "level"), c.level + 1);
  EXPECT_EQ(Card(sd["deck"], 11, "amount"), 4 + 3);
  const bool diamonds = std::string(c.currency) == "diamond";
  EXPECT_EQ(sd["balance"]["gold"], diamonds ? price + 7 : 7);
  EXPECT_EQ(sd["balance"]["diamond"], diamonds ? 9 : price + 9);
  // An upgrade earns one point of experience, from 12 to 13.
  EXPECT_EQ(sd["balance"]["playerExp"], 13);
  EXPECT_EQ(sd["deck"], Stored("deck"));
}

// The currency changes from row to row, with gold on both sides of level 8, so a neighbouring row
// read by mistake would show. Level 28 is the last step there is, since level 29 cannot be
// upgraded.
const UpgradeCase kUpgrades[] = {
    {"FromLevel7InGold", 7, "gold"},
    {"FromLevel8InDiamonds", 8, "diamond"},
    {"FromLevel9InGold", 9, "gold"},
    {"FromLevel27InGold", 27, "gold"},
    {"FromLevel28InDiamonds", 28, "diamond"},
};
INSTANTIATE_TEST_SUITE_P(Levels, CardUpgrade, ::testing::ValuesIn(kUpgrades),
                         [](const auto& info) { return info.param.name; });

TEST_F(StoreService, ACardWithoutALevelEntryStepsFromLevelZero) {
  // The copies are added without an entry in the levels list, which SetCard would have made.
  Edit("deck", [](Json& d) {
    d["allCards"].push_back({{"cardID", 10}, {"amount", 6}});
  });
  const Json answer = Upgrade(10);
  ASSERT_TRUE(answer["ok"].get<bool>()) << answer.dump();
  EXPECT_EQ(Card(answer["scriptData"]["deck"], 10, "level"), 1);
  // Card 10 is common, so the first step uses 2 of the 6 copies and leaves the 4 that are never
  // spare.
  EXPECT_EQ(Card(answer["scriptData"]["deck"], 10, "amount"), 4);
  EXPECT_EQ(answer["scriptData"]["balance"]["gold"], 495);
}

// ---- content checks -------------------------------------------------------------------------------

class StoreContent : public ContentEditTest {};

// A case names a content table, an edit that spoils it and the words the reported problem must
// contain.
TEST_P(StoreContent, ReportsWhatTheStoreCouldNotUse) { ExpectTheProblemReported(); }

// A reference into the array is returned, so a case can edit the good in place. When no good has
// the tag the first one is given, so the array must not be empty.
Json& GoodOf(Json& goods, const std::string& tag) {
  for (Json& g : goods)
    if (g["tags"] == tag) return g;
  return goods[0];
}

// A gold request carries just an amount, so two grants that pay the same could not be told apart;
// that is why a pack of 30 or 20 gold is reported. The combo pack is erased by its index, found as
// the distance between its address and the first element's, which works because the array's
// elements lie side by side.
const ContentEditCase kContentCases[] = {
    {"TwoGoldPacks", "balance/gold_packs.json", [](Json& j) { j.erase(2); }, "gold packs: the store shows three"},
    {"AGoldPackForNoDiamonds", "balance/gold_packs.json", [](Json& j) { j[1]["diamond"] = 0; },
     "gold packs: entry 1 needs a whole \"diamond\" above 0"},
    {"AGoldPackPayingTheDailyGold", "balance/gold_packs.json", [](Json& j) { j[0]["gold"] = 30; },
     "store: the daily gold and gold pack 0 both pay 30 gold at a level bonus of 0%"},
    {"AGoldPackPayingAVictory", "balance/gold_packs.json", [](Json& j) { j[2]["gold"] = 20; },
     "store: gold pack 2 and the battle credit \"victory\" both pay 20 gold"},
    {"FourComboPacks", "virtual_goods.json",
     [](Json& j) { j.erase(j.begin() + (&GoodOf(j, "combopacks") - &j[0])); },
     "the store shows 5 of \"combopacks\"; the catalogue has 4"},
    {"AStarterPackWithoutItsHero", "virtual_goods.json",
     [](Json& j) { GoodOf(j, "starterpacks")["starterPack"].erase("heroID"); },
     "the starter pack \"com.zuntgame.starterpack1\" needs a product id and a \"starterPack\""},
    {"AStarterPackOfAnUndefinedCard", "virtual_goods.json",
     [](Json& j) { GoodOf(j, "starterpacks")["starterPack"]["cardID"] = 4000; }, "naming a defined hero and card"},
};
INSTANTIATE_TEST_SUITE_P(Tables, StoreContent, ::testing::ValuesIn(kContentCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace servertest
