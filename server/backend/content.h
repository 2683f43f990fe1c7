#pragma once
// The service's content: balance tables, properties, achievements, virtual goods and the
// new-player document, read from JSON files under the content folder. A file that cannot be read
// stops the load; a table that lacks an entry a reader needs is reported, and served as it is.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/document.h"

namespace server {

// The battle balance table (balance/battle.json), which the game reads too: what each result does
// to the ranking section and what it pays, the stars each rank holds, and the service's limits on
// reports and first-play credits.
struct BattleBalance {
  struct Result {
    int stars = 0;     // added to the season's stars; the total never goes below 0
    int battles = 0;   // added to "playerBattles"
    int wins = 0;      // added to "matchesWon"
    int losses = 0;    // added to "matchesLost"
    std::string credit;  // the credit kind it pays (a key of `credits`)
    std::string mirror;  // the result the opponent is recorded with
  };
  std::map<std::string, Result, std::less<>> results;  // "victory", "defeat", "draw"
  std::map<std::string, std::int64_t, std::less<>> credits;  // kind → gold before the level bonus
  std::vector<int> rankStars;  // the stars ranks 1 to N hold; rank N + 1 is open-ended
  std::int64_t shortestMatchSeconds = 0;
  std::int64_t roomRecordSeconds = 0;  // how long the relay's record of a room stands for a report
  int firstPlayBattleCredits = 0;
  int firstPlayCollections = 0;

  const Result* Find(std::string_view result) const;
  int topRank() const { return static_cast<int>(rankStars.size()) + 1; }
  // The rank the stars reach; a rank is left only when the stars exceed what it holds.
  int RankOf(std::int64_t totalStars) const;
  // The gold the kind pays at a level bonus in percent.
  std::int64_t CreditAt(std::string_view kind, int bonusPercent) const;
};

// The special event's content: the reward chain (event/rewards.json) and the most points one
// event battle can give, worked out from the heroes and the match's phase lengths
// (balance/match_phases.json) so that a change to either moves the bound with it. A file that is
// missing or malformed leaves the chain empty: the event's calls are then refused, the rest of
// the service goes on.
struct EventContent {
  struct Step {
    std::int64_t scoreRequired = 0;  // the total event score that unlocks it; steps only rise
    std::int64_t gold = 0;
    std::int64_t diamond = 0;
    int heroID = 0;  // 0: none
    int cardID = 0;  // 0: none
  };
  std::vector<Step> rewards;  // the last one ends the chain
  std::int64_t maxBattleScore = 0;
  std::vector<std::string> problems;  // why the chain or the bound could not be used

  bool usable() const { return !rewards.empty() && maxBattleScore > 0; }
  // The step as the "reward" record of the player's section; `finished` adds the mark the client
  // reads as the end of the chain.
  backend::Json RewardRecord(std::size_t step, bool finished) const;
};

// `value` raised by a level bonus in percent, as the game raises it.
std::int64_t WithBonus(std::int64_t value, int bonusPercent);

// The store's free gold before the level bonus: the daily reward and the rewarded video's, as the
// store's rewards section offers them.
inline constexpr std::int64_t kDailyGold = 30;
inline constexpr std::int64_t kVideoGold = 40;

// One of the store's gold packs (balance/gold_packs.json): its gold before the level bonus and its
// price in diamonds. The store's builder reads the same table.
struct GoldPack {
  std::int64_t diamond = 0;
  std::int64_t gold = 0;
};

// The goods a starter pack's receipt adds besides its currencies: the virtual good's
// "starterPack" record.
struct StarterPackGoods {
  std::string productId;
  int heroID = 0;
  int cardID = 0;
};

struct Content {
  backend::Json generalMetadata;  // the property "GENERAL_METADATA"
  backend::Json localization;     // the property "LOCALIZATION", built from localization/texts.csv
  backend::Json propertySets;     // short code → property set ("HP_MP_UI", "EVENT_TYPE")
  backend::Json achievements;     // list of {name, shortCode, description, currencyAwards}
  backend::Json virtualGoods;     // list of {shortCode, googlePlayProductId, tags, currencyCosts}
  backend::Json newPlayer;        // section name → the section a new player starts with
  // The win-reward track every renewal starts afresh: the new player's own track.
  backend::Json winRewardTrack;
  // The pool the daily missions are drawn from (daily_missions.json): records of {type,
  // parameter, gold, diamond, heroExp}, and how many missions a day brings.
  backend::Json dailyMissions = backend::Json::array();
  int missionsPerDay = 0;
  backend::Json dailyMissionsTable;  // the same, as read, for the checks
  backend::Json playerLevels;     // list of {level, experience, bonusPercent}
  BattleBalance battle;           // balance/battle.json
  backend::Json battleTable;      // the same, as read, for the checks
  // The definitions the refreshes of heroes and cards answer: hero id → "heroStats" (the "stats"
  // of heroes/hero_{id}.json), card id → "cardModel" (the "model" of cards/card_{id}.json).
  std::map<int, backend::Json> heroStats;
  std::map<int, backend::Json> cardModels;
  EventContent event;
  // What a hero costs in diamonds by its definition's "rarity" (balance/hero_prices.json): the
  // price "ADD_HERO" takes, equal to the tavern's own table of prices.
  std::map<std::string, std::int64_t, std::less<>> heroDiamondPrices;
  backend::Json heroPricesTable;  // the same, as read, for the checks
  std::vector<GoldPack> goldPacks;  // the usable entries of balance/gold_packs.json, in its order
  backend::Json goldPacksTable;     // the same, as read, for the checks
  // The starter packs among the virtual goods (tag "starterpacks" with a "starterPack" record).
  std::vector<StarterPackGoods> starterPacks;

  // Reads the content folder. Returns nothing and fills `error` when a file is missing or not
  // JSON; `problems` receives every table entry that is missing or out of range.
  static std::optional<Content> Load(const std::string& folder, std::string* error,
                                     std::vector<std::string>* problems);
  // Checks loaded tables; one text per problem found.
  std::vector<std::string> Validate() const;
  // The level bonus in percent of a player with that experience.
  int BonusPercent(std::int64_t playerExp) const;
  // The highest level bonus any player reaches.
  int MaxBonusPercent() const;
  // The player level (1 to 30) of a player with that experience.
  int PlayerLevel(std::int64_t playerExp) const;
  // The gold pack whose gold at the level bonus is `gold`; nothing when none is.
  const GoldPack* GoldPackPaying(std::int64_t gold, int bonusPercent) const;
  // The starter pack sold as that product; nothing for any other product.
  const StarterPackGoods* StarterPackSoldAs(std::string_view productId) const;
};

// Reads the battle table; the problems found go to `problems` (the table is used as far as read).
BattleBalance ReadBattleBalance(const backend::Json& table, std::vector<std::string>* problems);
// The special event's chain and bound from the files as read (`rewards`: event/rewards.json,
// `phases`: balance/match_phases.json, `heroAttacks`: hero id → the "attack" of its definition).
// Problems go to the result's `problems`, and a problem leaves the chain empty.
EventContent ReadEventContent(const backend::Json& rewards, const backend::Json& phases,
                              const std::map<int, backend::Json>& heroStats,
                              const std::map<int, backend::Json>& heroAttacks,
                              const std::map<int, backend::Json>& cardModels);

// An achievement's target, which it carries as its description's text: a whole number from 1 to
// 1000000; nothing for any other description.
std::optional<std::int64_t> AchievementTarget(const backend::Json& achievement);

// The daily-mission pool's entries that can be drawn: a type the service counts, whole rewards,
// and a parameter that names a faction (0 to 5) or a hero with a definition where the type needs
// one. Every entry left out, and a "missionsPerDay" the pool cannot fill, goes to `problems`.
backend::Json ReadMissionPool(const backend::Json& table, const std::map<int, backend::Json>& heroStats,
                              std::vector<std::string>* problems);

// Whether the store's gold (the daily and the video gold, each gold pack) differs from every
// battle credit and from each other at every level bonus from 0 to `maxBonus`: "GIVE_CURRENCY"
// tells them apart by the amount alone. One text per clash.
std::vector<std::string> CheckStoreCreditsApart(const BattleBalance& battle, const std::vector<GoldPack>& packs,
                                                int maxBonus);

// Whether every credit kind's amount differs from every other's at every level bonus from 0 to
// `maxBonus`: a credit is told apart by its amount alone. One text per clash.
std::vector<std::string> CheckCreditsApart(const BattleBalance& battle, int maxBonus);

// The property "LOCALIZATION" from the table's comma-separated text and its version: one flag per
// language column (all shipped), the version, and one row per key in the table's order, the
// header row "KEY" with the language names first. Nothing, with `error` filled, for a table the
// reader cannot take (an unclosed quote, no "KEY" header, no language).
std::optional<backend::Json> LocalizationProperty(std::string_view csv, std::int64_t version, std::string* error);

// The content folder: $ZUNT_CONTENT_DIR when set, else the folder this build was made from.
std::string DefaultContentFolder();

}  // namespace server
