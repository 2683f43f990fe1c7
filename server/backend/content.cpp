/*
 * Reads the game's balance tables, texts, catalogue and new-player document from a folder into one
 * Content, and reports what is wrong with them. Content::Load stops at the first required file
 * that cannot be read or parsed; faulty hero or card definitions are skipped, and the event's
 * files disable the event alone. The Read functions turn raw tables into typed values and leave
 * out bad entries. Load calls several of them without a problem list, and Validate runs them again
 * on the kept raw tables to collect the messages. Problems are returned as text and do not make
 * Load fail.
 */
#include "server/backend/content.h"

#include "platform/engine/world.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <tuple>
#include <sstream>

#include "platform/backend/event_keys.h"
#include "platform/text/csv.h"
#include "server/backend/collection_rules.h"

namespace server {

using backend::Json;

namespace {

// `error` is written without a test when the read fails, so callers must pass a real string.
std::optional<Json> ReadJson(const std::filesystem::path& path, std::string* error) {
  backend::JsonFileError why;
  auto j = backend::ReadJsonFile(path, &why);
  if (!j) {
    *error = why == backend::JsonFileError::Unreadable ? "cannot read " + path.string()
                                                        : path.string() + " is not valid JSON";
    return std::nullopt;
  }
  return j;
}

// Gives a null value in place of a missing key or a parent that is no object, so lookups can be
// chained without a test at each step. The result refers into `j` or to the shared static null, so
// it must not outlive `j`.
const Json& At(const Json& j, std::string_view key) {
  static const Json kNull;
  return j.is_object() && j.contains(key) ? j[key] : kNull;
}

// Tested before a get<std::int64_t>() on the same key, so that a missing or wrongly typed value
// becomes a message and not an exception.
bool IsWhole(const Json& j, const char* key) { return j.is_object() && j.contains(key) && j[key].is_number_integer(); }
bool IsNumber(const Json& j, const char* key) { return j.is_object() && j.contains(key) && j[key].is_number(); }

// `size` is a minimum: a longer table passes, and its extra rows are checked like the others.
void CheckList(const Json& table, const char* name, std::size_t size, std::initializer_list<const char*> keys,
               std::vector<std::string>& out) {
  if (!table.is_array()) {
    out.push_back(std::string(name) + " is not a list");
    return;
  }
  // A short table is reported but the rows it has are still checked, so one run shows both kinds
  // of mistake.
  if (table.size() < size)
    out.push_back(std::string(name) + " has " + std::to_string(table.size()) + " entries; " + std::to_string(size) +
                  " are needed");
  for (std::size_t i = 0; i < table.size(); ++i)
    for (const char* k : keys)
      if (!IsWhole(table[i], k) || table[i][k].get<std::int64_t>() < 0)
        out.push_back(std::string(name) + " entry " + std::to_string(i) + " lacks a whole \"" + k + "\" of 0 or more");
}

// With `positive` the numbers serve as dividers, and 0 would break the division they are used in.
// Without it, a price of 0 passes. The list may hold more than four entries, and the extra ones
// are checked too.
void CheckPerRarity(const Json& list, const std::string& name, bool positive, std::vector<std::string>& out) {
  if (!list.is_array() || list.size() < 4) {
    out.push_back(name + " needs one whole number per rarity (4)");
    return;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_number_integer())
      out.push_back(name + " entry " + std::to_string(i) + " is not a whole number");
    else if (positive && list[i].get<std::int64_t>() <= 0)
      out.push_back(name + " entry " + std::to_string(i) + " is " + std::to_string(list[i].get<std::int64_t>()) +
                    "; a divider must be above 0");
  }
}

// The steps from stored levels 8, 18 and 28 are paid in diamonds: a row there without a diamond
// price would give that step away.
void CheckDiamondSteps(const Json& table, const char* name, std::vector<std::string>& out) {
  // The stored level is used as the row index. A table that is too short or a price that is not
  // whole is passed over silently here, because CheckList reports those.
  for (std::size_t level : {8, 18, 28})
    if (table.is_array() && level < table.size() && IsWhole(table[level], "diamond") &&
        table[level]["diamond"].get<std::int64_t>() <= 0)
      out.push_back(std::string(name) + " entry " + std::to_string(level) + " is paid in diamonds and needs a price above 0");
}

void CheckHeroPrices(const Json& table, std::vector<std::string>& out) {
  // When the whole record is missing this is null, and the loop then reports each of the four
  // rarities.
  const Json& prices = At(table, "diamondPricesByRarity");
  for (const char* rarity : {"Common", "Rare", "UltraRare", "Legendary"})
    if (!IsWhole(prices, rarity) || prices[rarity].get<std::int64_t>() <= 0)
      out.push_back(std::string("hero prices: \"") + rarity + "\" needs a whole diamond price above 0");
}

// A new player starts with six decks of ten positions, the selected one complete.
void CheckNewPlayerDecks(const Json& deck, std::vector<std::string>& out) {
  const Json& decks = At(deck, "decks");
  if (!decks.is_array() || decks.size() != static_cast<std::size_t>(collection::kDeckCount)) {
    out.push_back("new player: needs " + std::to_string(collection::kDeckCount) + " decks");
    return;
  }
  const Json& selected = At(deck, "selectedDeck");
  // A missing or non-whole selection becomes -1 and is reported below. No deck index then equals
  // `chosen`, so the decks are still checked, but none of them has to be complete.
  const std::int64_t chosen = selected.is_number_integer() ? selected.get<std::int64_t>() : -1;
  if (chosen < 0 || chosen >= collection::kDeckCount) out.push_back("new player: \"selectedDeck\" names no deck");
  for (std::size_t i = 0; i < decks.size(); ++i) {
    const Json& ids = At(decks[i], "cardData");
    std::vector<std::int64_t> positions;
    bool whole = ids.is_array();
    // A value that is not a list is replaced by an empty array, so the loop does nothing and
    // `whole` stays false for the message below. One id that is not whole also turns it false for
    // good.
    for (const Json& id : whole ? ids : Json::array()) {
      whole = whole && id.is_number_integer();
      if (whole) positions.push_back(id.get<std::int64_t>());
    }
    if (!whole) {
      out.push_back("new player: deck " + std::to_string(i) + " needs a list of card ids");
      continue;
    }
    // Just the selected deck must have its ten positions filled; the others may hold empty ones.
    if (auto why = collection::DeckProblem(At(deck, "allCards"), positions, static_cast<std::int64_t>(i) == chosen))
      out.push_back("new player: deck " + std::to_string(i) + ": " + *why);
  }
}

// A new player's team names owned heroes, and a full team's faction is one its plates offer.
void CheckNewPlayerTeam(const Json& heroes, const std::map<int, Json>& heroStats, std::vector<std::string>& out) {
  const Json& all = At(heroes, "allHeroes");
  const Json& selected = At(heroes, "selectedIndexes");
  if (!all.is_array() || !selected.is_array()) {
    out.push_back("new player: the heroes need \"allHeroes\" and \"selectedIndexes\" lists");
    return;
  }
  std::vector<std::int64_t> team;
  // A place that is not a whole number becomes -2, which is neither the empty mark nor a possible
  // index, so TeamProblem refuses it with its place number.
  for (const Json& i : selected) team.push_back(i.is_number_integer() ? i.get<std::int64_t>() : -2);
  if (auto why = collection::TeamProblem(team, all.size())) {
    out.push_back("new player: the team: " + *why);
    return;
  }
  std::vector<std::string> factions;
  for (std::int64_t index : team) {
    // The faction rule is for full teams, so one empty place ends the check without a message.
    // TeamProblem has already shown that the other indexes lie inside `all`, which makes the
    // direct access below valid.
    if (index == collection::kEmptyPlace) return;
    const Json& id = At(all[static_cast<std::size_t>(index)], "heroID");
    auto stats = id.is_number_integer() ? heroStats.find(id.get<int>()) : heroStats.end();
    if (stats == heroStats.end() || !At(stats->second, "faction").is_string()) return;  // reported with the heroes
    factions.push_back(stats->second["faction"].get<std::string>());
  }
  const auto offered = collection::OfferedFactions(factions);
  // The choice has to be among the offered names: for a team with three RED heroes and three of
  // other, differing factions, just "RED" passes.
  const Json& chosen = At(heroes, "chosenFaction");
  if (!chosen.is_string() || std::find(offered.begin(), offered.end(), chosen.get<std::string>()) == offered.end())
    out.push_back("new player: the team's \"chosenFaction\" is not one its faction plates offer");
}

std::optional<std::string> ReadText(const std::filesystem::path& path, std::string* error) {
  // Binary mode keeps the bytes as they are in the file, including line ends and a byte-order
  // mark, which LocalizationProperty deals with itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path.string();
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The definitions of one folder ("heroes/hero_{id}.json"): each file's `part` under its id. A
// file that is not JSON, names another id than its file name or lacks the part is reported and
// left out; the others are served.
void ReadDefinitions(const std::filesystem::path& folder, const std::string& prefix, const char* idKey,
                     const char* part, std::map<int, Json>& out, std::vector<std::string>& problems) {
  namespace fs = std::filesystem;
  // With an error code, a folder that cannot be read does not throw: the test below reports it as
  // missing, and a failed iterator simply yields no files.
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    problems.push_back(folder.string() + " is missing");
    return;
  }
  // Directory order is not defined, so the paths are collected and sorted first; problems then
  // come out in the same order on each run. Names beginning with "_" and other extensions are
  // passed over without a message.
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.is_regular_file() && e.path().extension() == ".json" && !e.path().filename().string().starts_with("_"))
      files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::string error;
    auto j = ReadJson(file, &error);
    const std::string stem = file.stem().string();
    // The text ReadJson left in `error` is not used: an unreadable file, broken JSON and JSON that
    // is no object share one message.
    if (!j || !j->is_object()) {
      problems.push_back(file.string() + " is skipped: it is not a JSON object");
      continue;
    }
    // The order matters: the id is read after it is known to be whole, and the upper bound keeps
    // it within int for the cast further down. The name is compared as text, so id 7 needs
    // "hero_7.json", and "hero_007.json" is refused.
    if (!IsWhole(*j, idKey) || (*j)[idKey].get<std::int64_t>() < 1 ||
        (*j)[idKey].get<std::int64_t>() > 999999999 ||
        stem != prefix + std::to_string((*j)[idKey].get<std::int64_t>())) {
      problems.push_back(file.string() + " is skipped: its \"" + idKey + "\" is missing or does not match its name");
      continue;
    }
    if (!j->contains(part) || !(*j)[part].is_object()) {
      problems.push_back(file.string() + " is skipped: it has no \"" + part + "\" object");
      continue;
    }
    // Just the named part is kept, so the same hero file can be read once for its "stats" and
    // again for its "attack".
    out[static_cast<int>((*j)[idKey].get<std::int64_t>())] = (*j)[part];
  }
}

}  // namespace

namespace {

// The daily mission types the service counts, and what their parameter names.
struct MissionType {
  // Tells ReadMissionPool how to check a mission's "parameter": not used, a faction number, or the
  // id of a defined hero.
  enum Parameter { kNone, kFaction, kHero };
  std::string_view type;
  Parameter parameter;
};
// A type missing from this table is refused by ReadMissionPool, and the table's length is also the
// upper limit for missions a day, so adding a type raises that limit by one.
constexpr MissionType kMissionTypes[] = {
    {"battle3", MissionType::kNone},          {"battle5", MissionType::kNone},
    {"battle3faction", MissionType::kFaction}, {"battle5faction", MissionType::kFaction},
    {"useHero3", MissionType::kHero},         {"useHero5", MissionType::kHero},
    {"completeRewards", MissionType::kNone}};
// One of each type at most: more a day than there are types could never be drawn.
constexpr std::int64_t kMaxMissionsPerDay = static_cast<std::int64_t>(std::size(kMissionTypes));
// The shared ceiling for one amount in gold packs, event rewards, missions and achievements. It
// keeps sums and percentage products of these amounts far below the range of 64 bits.
constexpr std::int64_t kMaxRewardAmount = 100'000;
// Compared with the part of an achievement's short code before its first underscore.
constexpr std::string_view kAchievementKinds[] = {"win", "battle", "forge", "hire", "reach", "unlock"};

}  // namespace

// With 25 and a bonus of 10 percent, 250 / 100 gives 2 and the result is 27, not 27.5. The credits
// are recognised by this exact amount elsewhere in the file, so the rounding must be the same
// wherever a bonus is applied.
std::int64_t WithBonus(std::int64_t value, int bonusPercent) {
  // The product in whole numbers, the division dropping the fraction, as the game's panel does.
  return value + (value * bonusPercent) / 100;
}

// Gives null for an unknown result and also for one whose rule was dropped while reading. The
// pointer goes into the map, so it holds as long as that entry does.
const BattleBalance::Result* BattleBalance::Find(std::string_view result) const {
  auto it = results.find(result);
  return it == results.end() ? nullptr : &it->second;
}

// Each rank takes its stars off the total until the rest fits. With ranks of 3 and 4 stars, a
// total of 3 is rank 1, totals of 4 and 7 are rank 2, and 8 runs past the list and gives
// topRank(). A total of 0 is rank 1 when the list is not empty.
int BattleBalance::RankOf(std::int64_t totalStars) const {
  std::int64_t remaining = totalStars;
  for (std::size_t r = 0; r < rankStars.size(); ++r) {
    if (remaining <= rankStars[r]) return static_cast<int>(r) + 1;
    remaining -= rankStars[r];
  }
  return topRank();
}

// An unknown kind pays 0, so a caller that must tell it apart from a real credit has to look for
// that value; credits that were read are at least 1.
std::int64_t BattleBalance::CreditAt(std::string_view kind, int bonusPercent) const {
  auto it = credits.find(kind);
  return it == credits.end() ? 0 : WithBonus(it->second, bonusPercent);
}

// Returns the parts that were right even when others were not, and `problems` may be null. Load
// calls it for the values and Validate for the messages.
BattleBalance ReadBattleBalance(const Json& table, std::vector<std::string>* problems) {
  std::vector<std::string> dummy;
  auto& out = problems ? *problems : dummy;
  BattleBalance b;
  if (!table.is_object()) {
    out.push_back("battle balance: not a record");
    return b;
  }
  // Both limits are inclusive. On failure `into` is left as it was, so a field that cannot be read
  // keeps its default.
  auto whole = [&](const Json& j, const char* key, std::int64_t min, std::int64_t max, const std::string& where,
                   std::int64_t& into) {
    if (!IsWhole(j, key) || j[key].get<std::int64_t>() < min || j[key].get<std::int64_t>() > max) {
      out.push_back("battle balance: " + where + "\"" + key + "\" must be a whole number from " +
                    std::to_string(min) + " to " + std::to_string(max));
      return false;
    }
    into = j[key].get<std::int64_t>();
    return true;
  };
  // The credits are read before the results because each result must name one of them. A credit
  // refused here therefore also makes the results that name it fail.
  const Json& credits = At(table, "credits");
  if (!credits.is_object() || credits.empty()) out.push_back("battle balance: \"credits\" names no credit kind");
  else
    for (auto& [kind, amount] : credits.items()) {
      if (!amount.is_number_integer() || amount.get<std::int64_t>() < 1 || amount.get<std::int64_t>() > 100000)
        out.push_back("battle balance: the credit \"" + kind + "\" must be a whole number from 1 to 100000");
      else b.credits[kind] = amount.get<std::int64_t>();
    }
  const Json& results = At(table, "results");
  for (const char* name : {"victory", "defeat", "draw"}) {
    const Json& r = At(results, name);
    const std::string where = std::string("the result \"") + name + "\": ";
    if (!r.is_object()) {
      out.push_back("battle balance: " + where + "missing");
      continue;
    }
    BattleBalance::Result rule;
    bool ok = true;
    // Each entry is a key, its highest value and where it goes. The battle, win and loss counts
    // are 0 or 1.
    const std::tuple<const char*, std::int64_t, int*> counts[] = {{"stars", 10, &rule.stars},
                                                                  {"battles", 1, &rule.battles},
                                                                  {"wins", 1, &rule.wins},
                                                                  {"losses", 1, &rule.losses}};
    for (auto& [key, max, into] : counts) {
      std::int64_t v = 0;
      // Stars are the one count that may fall, so their range is -10 to 10 while the others start
      // at 0.
      if (whole(r, key, std::string_view(key) == "stars" ? -max : 0, max, where, v)) *into = static_cast<int>(v);
      else ok = false;
    }
    // The type is tested first because reading a string out of another type throws.
    rule.credit = r.value("credit", Json()).is_string() ? r["credit"].get<std::string>() : "";
    rule.mirror = r.value("mirror", Json()).is_string() ? r["mirror"].get<std::string>() : "";
    if (!b.credits.count(rule.credit)) {
      out.push_back("battle balance: " + where + "its \"credit\" names no credit kind");
      ok = false;
    }
    if (rule.mirror != "victory" && rule.mirror != "defeat" && rule.mirror != "draw") {
      out.push_back("battle balance: " + where + "its \"mirror\" is not a result");
      ok = false;
    }
    // A rule is stored complete or not at all, so Find gives null for a faulty result and not a
    // half-filled rule.
    if (ok) b.results[name] = rule;
  }
  const Json& ranks = At(table, "rankStars");
  if (!ranks.is_array() || ranks.empty()) out.push_back("battle balance: \"rankStars\" holds no rank");
  else
    for (std::size_t i = 0; i < ranks.size(); ++i) {
      if (!ranks[i].is_number_integer() || ranks[i].get<std::int64_t>() < 1 || ranks[i].get<std::int64_t>() > 1000) {
        out.push_back("battle balance: rank " + std::to_string(i + 1) + " must hold 1 to 1000 stars");
        // A rank's number is its position in the list, so leaving out one bad entry would shift
        // the ranks after it. The whole list is dropped instead.
        b.rankStars.clear();
        break;
      }
      b.rankStars.push_back(static_cast<int>(ranks[i].get<std::int64_t>()));
    }
  whole(table, "shortestMatchSeconds", 0, 3600, "", b.shortestMatchSeconds);
  whole(table, "roomRecordSeconds", 1, 86400, "", b.roomRecordSeconds);
  std::int64_t v = 0;
  // `v` is a 64-bit step in between because `whole` writes that type; the limit of 100 makes the
  // narrowing to int lossless.
  if (whole(At(table, "firstPlay"), "battleCredits", 0, 100, "first play: ", v)) b.firstPlayBattleCredits = static_cast<int>(v);
  if (whole(At(table, "firstPlay"), "collections", 0, 100, "first play: ", v)) b.firstPlayCollections = static_cast<int>(v);
  return b;
}

// Goes through the percentages from 0 to `maxBonus` and compares each pair of credits once. Equal
// pairs are reported for each percentage at which they meet: two credits of 20 with a `maxBonus`
// of 2 give three messages.
std::vector<std::string> CheckCreditsApart(const BattleBalance& battle, int maxBonus) {
  std::vector<std::string> out;
  for (int bonus = 0; bonus <= maxBonus; ++bonus)
    for (auto a = battle.credits.begin(); a != battle.credits.end(); ++a)
      for (auto b = std::next(a); b != battle.credits.end(); ++b)
        if (WithBonus(a->second, bonus) == WithBonus(b->second, bonus))
          out.push_back("battle balance: the credits \"" + a->first + "\" and \"" + b->first + "\" both pay " +
                        std::to_string(WithBonus(a->second, bonus)) + " at a level bonus of " + std::to_string(bonus) +
                        "%, so a credit could not tell them apart");
  return out;
}

std::vector<std::string> CheckStoreCreditsApart(const BattleBalance& battle, const std::vector<GoldPack>& packs,
                                                int maxBonus) {
  std::vector<std::string> out;
  std::vector<std::pair<std::string, std::int64_t>> bases = {{"the daily gold", kDailyGold},
                                                             {"the video gold", kVideoGold}};
  for (std::size_t i = 0; i < packs.size(); ++i) bases.emplace_back("gold pack " + std::to_string(i), packs[i].gold);
  // Marks where the store's own sources end. The outer loop stops here while the inner one runs on
  // to the end, so store sources are compared with each other and with the battle credits. Pairs
  // of two battle credits are left to CheckCreditsApart.
  const std::size_t storeCount = bases.size();
  for (auto& [kind, base] : battle.credits) bases.emplace_back("the battle credit \"" + kind + "\"", base);
  for (int bonus = 0; bonus <= maxBonus; ++bonus)
    for (std::size_t a = 0; a < storeCount; ++a)
      for (std::size_t b = a + 1; b < bases.size(); ++b)
        if (WithBonus(bases[a].second, bonus) == WithBonus(bases[b].second, bonus))
          out.push_back("store: " + bases[a].first + " and " + bases[b].first + " both pay " +
                        std::to_string(WithBonus(bases[a].second, bonus)) + " gold at a level bonus of " +
                        std::to_string(bonus) + "%, so a credit could not tell them apart");
  return out;
}

// Experience of 0 to 4 is level 1, 5 is level 2, and 145 gives 29 + 1 = 30, where the limit
// begins. The value is limited before it is narrowed to int.
int Content::PlayerLevel(std::int64_t playerExp) const {
  // The game's own rule: one level per five points, 1 to 30.
  return static_cast<int>(std::clamp<std::int64_t>(playerExp / 5 + 1, 1, 30));
}

// Works back from the gold that was credited: at a bonus of 5 percent, a credit of 210 finds the
// pack with a base of 200. The first match wins, so a clear answer depends on the packs paying
// different amounts, which CheckStoreCreditsApart tests.
const GoldPack* Content::GoldPackPaying(std::int64_t gold, int bonusPercent) const {
  for (const GoldPack& pack : goldPacks)
    if (WithBonus(pack.gold, bonusPercent) == gold) return &pack;
  return nullptr;
}

// The pointer goes into starterPacks and is null for a product no pack was read for, including a
// catalogue entry that ReadStarterPacks left out.
const StarterPackGoods* Content::StarterPackSoldAs(std::string_view productId) const {
  for (const StarterPackGoods& pack : starterPacks)
    if (pack.productId == productId) return &pack;
  return nullptr;
}

namespace {

// The gold packs as the store's builder and the exchange read them: three records of a whole
// "diamond" price and a whole base "gold", both above 0.
std::vector<GoldPack> ReadGoldPacks(const Json& table, std::vector<std::string>* problems) {
  std::vector<GoldPack> packs;
  // Without a list the messages are dropped, and the reading itself goes on in the same way.
  auto problem = [&](std::string text) {
    if (problems) problems->push_back("gold packs: " + std::move(text));
  };
  if (!table.is_array()) {
    problem("not a list");
    return packs;
  }
  // A wrong count is reported but does not stop the reading; the entries that are well formed are
  // still returned.
  if (table.size() != 3) problem("the store shows three; the table has " + std::to_string(table.size()));
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Json& e = table[i];
    // The prices are read after IsWhole has passed for both keys, since || stops at the first test
    // that holds.
    if (!IsWhole(e, "diamond") || !IsWhole(e, "gold") || e["diamond"].get<std::int64_t>() <= 0 ||
        e["gold"].get<std::int64_t>() <= 0 || e["gold"].get<std::int64_t>() > kMaxRewardAmount) {
      problem("entry " + std::to_string(i) + " needs a whole \"diamond\" above 0 and a whole \"gold\" from 1 to " +
              std::to_string(kMaxRewardAmount));
      // A refused entry leaves no gap, so the packs after it move up, and an index into the result
      // can be lower than the one in the table.
      continue;
    }
    packs.push_back({e["diamond"].get<std::int64_t>(), e["gold"].get<std::int64_t>()});
  }
  return packs;
}

// The starter packs among the virtual goods; an entry whose goods are not defined is left out.
std::vector<StarterPackGoods> ReadStarterPacks(const Json& goods, const std::map<int, Json>& heroStats,
                                               const std::map<int, Json>& cardModels,
                                               std::vector<std::string>* problems) {
  std::vector<StarterPackGoods> packs;
  for (const Json& g : goods.is_array() ? goods : Json::array()) {
    // The tag must be exactly this text. Goods with another tag, or with none, are not starter
    // packs and are passed over without a message.
    if (!g.is_object() || g.value("tags", Json()) != "starterpacks") continue;
    const std::string product = g.value("googlePlayProductId", Json()).is_string() ? g["googlePlayProductId"].get<std::string>() : "";
    const Json& record = At(g, "starterPack");
    // 0 stands for an id that is missing or not whole, and the test below refuses it together with
    // negative ids.
    const std::int64_t hero = IsWhole(record, "heroID") ? record["heroID"].get<std::int64_t>() : 0;
    const std::int64_t card = IsWhole(record, "cardID") ? record["cardID"].get<std::int64_t>() : 0;
    // The int limits are tested before the casts, so a huge id cannot wrap round to one that
    // happens to be defined.
    if (product.empty() || hero <= 0 || card <= 0 || hero > std::numeric_limits<int>::max() ||
        card > std::numeric_limits<int>::max() || !heroStats.count(static_cast<int>(hero)) ||
        !cardModels.count(static_cast<int>(card))) {
      if (problems)
        problems->push_back("virtual goods: the starter pack \"" + product +
                            "\" needs a product id and a \"starterPack\" naming a defined hero and card");
      continue;
    }
    packs.push_back({product, static_cast<int>(hero), static_cast<int>(card)});
  }
  return packs;
}

// The packs the store shows by the catalogue's tags: six diamond packs, five combo packs and one
// starter pack.
void CheckStoreGoods(const Json& goods, std::vector<std::string>& out) {
  // Validate reports a catalogue that is not a list by itself, so nothing is added here.
  if (!goods.is_array()) return;
  const std::pair<const char*, std::size_t> wanted[] = {{"diamondpacks", 6}, {"combopacks", 5}, {"starterpacks", 1}};
  for (auto& [tag, count] : wanted) {
    std::size_t found = 0;
    for (const Json& g : goods)
      if (g.is_object() && g.value("tags", Json()) == tag) {
        // Counted before its fields are checked, so a good with a bad price gives a message about
        // the price and does not also make the count wrong.
        ++found;
        const Json& costs = At(g, "currencyCosts");
        if (!At(g, "googlePlayProductId").is_string() || At(g, "googlePlayProductId").get<std::string>().empty())
          out.push_back(std::string("virtual goods: a good of \"") + tag + "\" has no product id");
        // A currency may be absent from the costs. One that is present must be a whole number of 0
        // or more.
        for (const char* k : {"gold", "diamond", "heroExp"})
          if (costs.contains(k) && (!IsWhole(costs, k) || costs[k].get<std::int64_t>() < 0))
            out.push_back(std::string("virtual goods: a good of \"") + tag + "\" has a \"" + k +
                          "\" that is not a whole number of 0 or more");
      }
    // The number must match exactly; one pack too many is reported like one too few.
    if (found != count)
      out.push_back(std::string("virtual goods: the store shows ") + std::to_string(count) + " of \"" + tag +
                    "\"; the catalogue has " + std::to_string(found));
  }
}

// What the event battle scores (its scoring rules): the boss's death, each other opposing hero's
// death, each hit on the boss once its armour is gone.
constexpr std::int64_t kBossPoints = 50;
// Counted for the five opposing heroes besides the boss when ReadEventContent works out the
// highest score.
constexpr std::int64_t kOtherHeroPoints = 1;
constexpr std::int64_t kHitPoints = 1;
constexpr std::int64_t kHeroesPerTeam = 6;
// Above any chain a player could climb; it keeps the sums of scores far from overflowing.
constexpr std::int64_t kMaxScoreRequired = 100'000'000;

// The most hits on the boss the longest match allows: every hero of a team, each with the most
// attack orders any hero has, striking at the shortest attack delay through every phase. Heroes
// without an attack (the chest) strike nothing and are left out.
std::int64_t MaxHits(const Json& phases, const std::map<int, Json>& heroStats, const std::map<int, Json>& heroAttacks,
                     std::vector<std::string>& out) {
  // The four phases are summed, each limited to an hour, so the total is at most 14400 seconds.
  // One bad phase ends the calculation, because a bound made from the others would be too low.
  std::int64_t seconds = 0;
  for (const char* key : {"preMatchSeconds", "normalSeconds", "overtimeSeconds", "duelSeconds"}) {
    if (!IsWhole(phases, key) || phases[key].get<std::int64_t>() < 0 || phases[key].get<std::int64_t>() > 3600) {
      out.push_back(std::string("match phases: \"") + key + "\" must be a whole number of seconds from 0 to 3600");
      return 0;
    }
    seconds += phases[key].get<std::int64_t>();
  }
  // The largest number of orders and the shortest delay may come from two different heroes. That
  // makes the result at least as high as what a real team can reach, as an upper bound needs.
  std::size_t mostOrders = 0;
  double shortestDelay = 0;
  for (auto& [id, attack] : heroAttacks) {
    const Json& orders = At(attack, "attackOrder");
    auto stats = heroStats.find(id);
    if (!orders.is_array() || orders.empty() || stats == heroStats.end() || !IsNumber(stats->second, "attackDelay"))
      continue;
    const double delay = stats->second["attackDelay"].get<double>();
    // A delay of 0 would divide by zero below, and a negative one would give a negative count.
    if (!(delay > 0)) continue;
    mostOrders = std::max(mostOrders, orders.size());
    if (shortestDelay == 0 || delay < shortestDelay) shortestDelay = delay;
  }
  if (mostOrders == 0) {
    out.push_back("special event: no hero with an attack and an attack delay above 0, so no score bound");
    return 0;
  }
  // A hero may strike as the match starts and then once per delay.
  const auto strikes = static_cast<std::int64_t>(static_cast<double>(seconds) / shortestDelay) + 1;
  // With 180 seconds, a shortest delay of 1.5 and at most 2 orders, strikes are 120 + 1 = 121 and
  // the bound is 6 * 2 * 121 = 1452 hits.
  return kHeroesPerTeam * static_cast<std::int64_t>(mostOrders) * strikes;
}

}  // namespace

Json EventContent::RewardRecord(std::size_t step, bool finished) const {
  Json r = Json::object();
  // A step past the end gives an empty object, so callers need not test the index themselves.
  if (step >= rewards.size()) return r;
  const Step& s = rewards[step];
  r["gold"] = s.gold;
  r["diamond"] = s.diamond;
  r["heroID"] = s.heroID;
  r["cardID"] = s.cardID;
  r["scoreRequired"] = s.scoreRequired;
  // The mark comes from the caller's flag and not from the step's position, so the last step asked
  // for with `finished` false carries none.
  if (finished) r["isLastReward"] = true;
  return r;
}

// Reads the chain as a whole: one problem anywhere, in a reward or in the match phases, leaves
// `rewards` empty and the score bound unset, with the reasons in `problems`. Both maps of
// definitions must be filled before the call, as the reward ids are looked up in them.
EventContent ReadEventContent(const Json& rewards, const Json& phases, const std::map<int, Json>& heroStats,
                              const std::map<int, Json>& heroAttacks, const std::map<int, Json>& cardModels) {
  EventContent e;
  auto& out = e.problems;
  const Json& list = At(rewards, "rewards");
  if (!list.is_array() || list.empty()) out.push_back("special event: \"rewards\" holds no reward");
  // Steps are gathered here and moved into the result at the end, so that a chain with a gap is
  // not handed out.
  std::vector<EventContent::Step> steps;
  for (std::size_t i = 0; list.is_array() && i < list.size(); ++i) {
    const Json& r = list[i];
    const std::string where = "special event: reward " + std::to_string(i) + " ";
    EventContent::Step step;
    bool ok = r.is_object();
    if (!ok) out.push_back(where + "is not a record");
    const std::tuple<const char*, std::int64_t, std::int64_t*> amounts[] = {
        {"scoreRequired", kMaxScoreRequired, &step.scoreRequired},
        {"gold", kMaxRewardAmount, &step.gold},
        {"diamond", kMaxRewardAmount, &step.diamond}};
    for (auto& [key, max, into] : amounts) {
      // After the first problem of a reward its other fields are left unread, so one faulty reward
      // gives one message in this part.
      if (!ok) break;
      if (!IsWhole(r, key) || r[key].get<std::int64_t>() < 0 || r[key].get<std::int64_t>() > max) {
        out.push_back(where + "needs a whole \"" + key + "\" from 0 to " + std::to_string(max));
        ok = false;
      } else {
        *into = r[key].get<std::int64_t>();
      }
    }
    for (const char* key : {"heroID", "cardID"}) {
      if (!ok) break;
      const bool hero = std::string_view(key) == "heroID";
      const auto& known = hero ? heroStats : cardModels;
      // 0 means that the reward gives no hero or card, so a missing id must become something else;
      // -1 fails the test below.
      const std::int64_t id = IsWhole(r, key) ? r[key].get<std::int64_t>() : -1;
      if (id != 0 && (id < 1 || id > std::numeric_limits<int>::max() || !known.count(static_cast<int>(id)))) {
        out.push_back(where + "\"" + key + "\" must be 0 or the id of a " + (hero ? "hero" : "card"));
        ok = false;
      } else if (hero) {
        step.heroID = static_cast<int>(id);
        // The test for 0 comes first because no hero is listed under that id and at() would throw.
        // Other ids were found in the map just above.
        if (id != 0 && !IsWhole(heroStats.at(step.heroID), "price")) {
          out.push_back(where + "gives hero " + std::to_string(id) + ", whose definition has no whole \"price\"");
          ok = false;
        }
      } else {
        step.cardID = static_cast<int>(id);
      }
    }
    if (!ok) continue;
    // Thresholds count the whole event score, which collecting keeps: each step asks for more.
    if (!steps.empty() && step.scoreRequired <= steps.back().scoreRequired) {
      // The comparison is with the last accepted step, so a refused entry in between does not
      // count. Equal scores are refused as well: after 100, the next step needs at least 101.
      out.push_back(where + "asks for no more score than the one before it");
      continue;
    }
    // The key's presence is what counts; its value is not looked at, so "isLastReward": false also
    // marks the entry.
    const bool marked = r.contains("isLastReward");
    if (marked != (i + 1 == list.size())) {
      out.push_back(where + (marked ? "is marked the last but is not" : "is the last but not marked \"isLastReward\""));
      continue;
    }
    steps.push_back(step);
  }
  const std::int64_t hits = MaxHits(phases, heroStats, heroAttacks, out);
  if (out.empty()) {
    e.rewards = std::move(steps);
    // The boss gives 50, the five other heroes 5 * 1, and the hits one point each: with 1452 hits
    // the highest score is 50 + 5 + 1452 = 1507.
    e.maxBattleScore = kBossPoints + (kHeroesPerTeam - 1) * kOtherHeroPoints + hits * kHitPoints;
  }
  return e;
}

// The target is written as the description's text, in plain digits. A sign, a space or a decimal
// point makes the text no target.
std::optional<std::int64_t> AchievementTarget(const Json& achievement) {
  const Json& d = At(achievement, "description");
  if (!d.is_string()) return std::nullopt;
  const std::string& text = d.get_ref<const std::string&>();
  // Seven digits are enough for the limit of 1000000, and stopping there keeps the sum below 10
  // million.
  if (text.empty() || text.size() > 7) return std::nullopt;
  std::int64_t target = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // "250" builds up as 2, 25, 250. Leading zeros add nothing, so "0050" is 50.
    target = target * 10 + (c - '0');
  }
  if (target < 1 || target > 1'000'000) return std::nullopt;
  return target;
}

// Keeps the missions that pass as they were written, including keys that are not checked here. A
// bad "missionsPerDay" is reported but does not empty the pool.
Json ReadMissionPool(const Json& table, const std::map<int, Json>& heroStats, std::vector<std::string>* problems) {
  std::vector<std::string> ignored;
  std::vector<std::string>& out = problems ? *problems : ignored;
  Json pool = Json::array();
  const Json& list = At(table, "missions");
  if (!list.is_array() || list.empty()) out.push_back("daily missions: \"missions\" holds no mission");
  // The different types found among the accepted missions. They are compared with the number drawn
  // a day: a pool of battle3, battle3 and useHero3 has two types and cannot fill a day of three.
  std::vector<std::string> types;
  for (std::size_t i = 0; list.is_array() && i < list.size(); ++i) {
    const Json& m = list[i];
    const std::string where = "daily mission " + std::to_string(i) + " ";
    const std::string type = At(m, "type").is_string() ? At(m, "type").get<std::string>() : std::string();
    const auto known = std::find_if(std::begin(kMissionTypes), std::end(kMissionTypes),
                                    [&](const MissionType& t) { return t.type == type; });
    // Without a known type there is no rule for the parameter either, so the entry is given up at
    // once.
    if (known == std::end(kMissionTypes)) {
      out.push_back(where + "has no type the service counts");
      continue;
    }
    bool ok = true;
    // Sums the three rewards so that a mission with 0 in each can be refused. It is used just when
    // all three were read.
    std::int64_t total = 0;
    for (const char* key : {"gold", "diamond", "heroExp"}) {
      if (!IsWhole(m, key) || m[key].get<std::int64_t>() < 0 || m[key].get<std::int64_t>() > kMaxRewardAmount) {
        out.push_back(where + "needs a whole \"" + key + "\" from 0 to " + std::to_string(kMaxRewardAmount));
        ok = false;
      } else {
        total += m[key].get<std::int64_t>();
      }
    }
    if (ok && total == 0) {
      out.push_back(where + "rewards nothing");
      ok = false;
    }
    // -1 stands for a missing or non-whole parameter and lies outside the faction and hero ranges.
    // For types without a parameter, the key may be absent or hold 0.
    const std::int64_t parameter = IsWhole(m, "parameter") ? m["parameter"].get<std::int64_t>() : -1;
    if (known->parameter == MissionType::kFaction && (parameter < 0 || parameter > 5)) {
      out.push_back(where + "needs a \"parameter\" naming a faction, 0 to 5");
      ok = false;
    } else if (known->parameter == MissionType::kHero &&
               (parameter < 1 || parameter > std::numeric_limits<int>::max() || !heroStats.count(static_cast<int>(parameter)))) {
      out.push_back(where + "needs a \"parameter\" naming a hero with a definition");
      ok = false;
    } else if (known->parameter == MissionType::kNone && m.contains("parameter") && parameter != 0) {
      out.push_back(where + "takes no \"parameter\"");
      ok = false;
    }
    if (!ok) continue;
    pool.push_back(m);
    if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
  }
  // A missing number becomes 0 and so falls under the first message, which names the permitted
  // range.
  const std::int64_t perDay = IsWhole(table, "missionsPerDay") ? table["missionsPerDay"].get<std::int64_t>() : 0;
  if (perDay < 1 || perDay > kMaxMissionsPerDay)
    out.push_back("daily missions: \"missionsPerDay\" must be a whole number from 1 to " +
                  std::to_string(kMaxMissionsPerDay));
  else if (perDay > static_cast<std::int64_t>(types.size()))
    out.push_back("daily missions: " + std::to_string(perDay) + " a day need as many types in the pool; it has " +
                  std::to_string(types.size()));
  return pool;
}

namespace {

// The series the quests popup shows, by the first part of the short code, and what the service
// counts for each (quests.cpp). A series is shown in the order of its names, so the names must
// rise with the targets.
void CheckAchievementSeries(const Json& achievements, const Json& texts, std::vector<std::string>& out) {
  if (!achievements.is_array()) return;
  std::map<std::string, std::vector<std::pair<std::string, std::int64_t>>> series;
  for (std::size_t i = 0; i < achievements.size(); ++i) {
    const Json& a = achievements[i];
    // Entries without a code or name are skipped quietly, because Validate reports them on its
    // own.
    if (!a.is_object() || !At(a, "shortCode").is_string() || !At(a, "name").is_string()) continue;
    const std::string code = a["shortCode"].get<std::string>(), name = a["name"].get<std::string>();
    const std::string where = "achievement \"" + code + "\" ";
    // "win_10" gives "win". A code without an underscore is taken whole, since substr accepts the
    // "not found" position as a length.
    const std::string kind = code.substr(0, code.find('_'));
    if (std::find(std::begin(kAchievementKinds), std::end(kAchievementKinds), kind) == std::end(kAchievementKinds))
      out.push_back(where + "belongs to no series the service counts");
    if (!texts.contains(name)) out.push_back(where + "names the text \"" + name + "\", which the table lacks");
    const auto target = AchievementTarget(a);
    // Without a target the entry cannot be compared with its neighbours, so it stays out of its
    // series and its awards are not checked.
    if (!target) {
      out.push_back(where + "needs its target, a whole number from 1 to 1000000, as its description");
      continue;
    }
    const Json& awards = At(a, "currencyAwards");
    for (const char* key : {"gold", "diamond", "heroExp"})
      if (!IsWhole(awards, key) || awards[key].get<std::int64_t>() < 0 || awards[key].get<std::int64_t>() > kMaxRewardAmount)
        out.push_back(where + "needs a whole \"currencyAwards\" \"" + key + "\" from 0 to " +
                      std::to_string(kMaxRewardAmount));
    series[kind].emplace_back(name, *target);
  }
  for (auto& [kind, list] : series) {
    // The names are sorted as text, where "win_10" comes before "win_5". With targets 10 and 5
    // that pair is reported below, and a name such as "win_05" would put them right.
    std::sort(list.begin(), list.end());
    // Neighbours are compared after sorting, and equal targets are reported too. A series with one
    // entry has nothing to compare.
    for (std::size_t i = 1; i < list.size(); ++i)
      if (list[i].second <= list[i - 1].second)
        out.push_back("achievements: the series \"" + kind + "\" shows \"" + list[i].first + "\" after \"" +
                      list[i - 1].first + "\", whose target is not lower");
  }
}

}  // namespace

// Takes the highest bonus among the levels whose experience has been reached, so the rows need no
// order. With rows of 0, 5 and 10 experience paying 0, 2 and 4 percent, 7 experience gives 2. Rows
// without both numbers are ignored.
int Content::BonusPercent(std::int64_t playerExp) const {
  int bonus = 0;
  if (!playerLevels.is_array()) return 0;
  for (const Json& level : playerLevels)
    if (IsWhole(level, "experience") && IsWhole(level, "bonusPercent") &&
        level["experience"].get<std::int64_t>() <= playerExp)
      bonus = std::max(bonus, static_cast<int>(level["bonusPercent"].get<std::int64_t>()));
  return bonus;
}

// The largest possible experience reaches each well-formed row, so the result is the table's
// highest bonus.
int Content::MaxBonusPercent() const { return BonusPercent(std::numeric_limits<std::int64_t>::max()); }

std::optional<Json> LocalizationProperty(std::string_view csv, std::int64_t version, std::string* error) {
  std::string dummy;
  if (!error) error = &dummy;
  // A byte-order mark would become part of the first cell, and the comparison with "KEY" below
  // would then fail.
  if (csv.size() >= 3 && csv.substr(0, 3) == "\xEF\xBB\xBF") csv.remove_prefix(3);
  std::vector<std::vector<std::string>> rows;
  if (!text::ParseCsv(csv, rows, error)) return std::nullopt;
  if (rows.empty() || rows[0].empty() || rows[0][0] != "KEY") {
    *error = "the table's first row must begin with \"KEY\"";
    return std::nullopt;
  }
  // Empty header cells at the end are not languages: "KEY,en,de,," has five cells, starts at 4 and
  // is reduced to 2. An empty cell between two named ones still counts.
  std::size_t languages = rows[0].size() - 1;
  while (languages > 0 && rows[0][languages].empty()) --languages;
  if (languages == 0) {
    *error = "the table names no language";
    return std::nullopt;
  }
  Json table = Json::object();
  for (const auto& row : rows) {
    // The first row with a key wins and later ones are ignored. The header row goes through the
    // loop as well, so the table also holds the language names under "KEY".
    if (row.empty() || row[0].empty() || table.contains(row[0])) continue;
    Json texts = Json::array();
    // Every row carries one text per language, so the device's columns line up with the header.
    for (std::size_t i = 1; i <= languages; ++i) texts.push_back(i < row.size() ? row[i] : std::string());
    table[row[0]] = std::move(texts);
  }
  Json property = Json::object();
  property["EnabledLocalizations"] = Json::array();
  // One flag per language, in the same order as the texts of each row, and each of them switched
  // on.
  for (std::size_t i = 0; i < languages; ++i) property["EnabledLocalizations"].push_back(true);
  property["Version"] = version;
  property["Localization"] = std::move(table);
  return property;
}

std::string DefaultContentFolder() { return engine::ContentFolder(); }

// Fails just for files the service cannot do without. Everything else that is wrong is told
// through `problems`, and the content is returned all the same, so a caller that wants to refuse
// faulty content must look at that list.
std::optional<Content> Content::Load(const std::string& folder, std::string* error, std::vector<std::string>* problems) {
  const std::filesystem::path root(folder);
  std::string dummy;
  // ReadJson and ReadText write through this pointer without testing it.
  if (!error) error = &dummy;
  auto read = [&](const char* relative) { return ReadJson(root / relative, error); };

  // Each read below runs just when the one before it succeeded. `error` therefore keeps the text
  // of the first failure, and testing the last result at the end of the chain covers the whole of
  // it.
  auto general = read("balance/general.json");
  auto boosters = general ? read("balance/forge_boosters.json") : std::nullopt;
  auto cardLevels = boosters ? read("balance/card_levels.json") : std::nullopt;
  auto heroLevels = cardLevels ? read("balance/hero_levels.json") : std::nullopt;
  auto rarity = heroLevels ? read("balance/card_rarity.json") : std::nullopt;
  auto ranks = rarity ? read("balance/rank_ranges.json") : std::nullopt;
  auto levels = ranks ? read("balance/player_levels.json") : std::nullopt;
  auto battle = levels ? read("balance/battle.json") : std::nullopt;
  auto news = battle ? read("news.json") : std::nullopt;
  auto properties = news ? read("properties.json") : std::nullopt;
  auto texts = properties ? ReadText(root / "localization/texts.csv", error) : std::nullopt;
  auto textsVersion = texts ? read("localization/version.json") : std::nullopt;
  std::optional<Json> localization;
  if (textsVersion) {
    // The default-giving value() throws on anything but an object, so the type is tested first.
    const Json v = textsVersion->is_object() ? textsVersion->value("Version", Json()) : Json();
    if (!v.is_number_integer()) {
      *error = "localization/version.json must hold a whole \"Version\"";
      return std::nullopt;
    }
    // Kept apart from `error` so that the file's name can be put in front of the reason.
    std::string why;
    localization = LocalizationProperty(*texts, v.get<std::int64_t>(), &why);
    if (!localization) {
      *error = "localization/texts.csv: " + why;
      return std::nullopt;
    }
  }
  auto achievements = localization ? read("achievements.json") : std::nullopt;
  auto goods = achievements ? read("virtual_goods.json") : std::nullopt;
  auto newPlayer = goods ? read("new_player.json") : std::nullopt;
  auto missions = newPlayer ? read("daily_missions.json") : std::nullopt;
  auto heroPrices = missions ? read("balance/hero_prices.json") : std::nullopt;
  auto goldPacks = heroPrices ? read("balance/gold_packs.json") : std::nullopt;
  // goldPacks ends the chain of reads, so past this point the optionals above hold values and can
  // be dereferenced.
  if (!goldPacks) return std::nullopt;
  // These two are taken apart below with calls that need an object. The other tables are stored as
  // they are, and Validate looks at their shape.
  if (!general->is_object() || !rarity->is_object()) {
    *error = "balance/general.json and balance/card_rarity.json must hold records";
    return std::nullopt;
  }

  Content c;
  // The property is laid out in the order the balance model reads it.
  Json meta = Json::object();
  for (const char* key : {"caravanRushHourPrice", "forgeRushHourPrice", "halloweenRushPrice", "caravanRefreshInterval",
                          "battleRewardsRefreshInterval", "storeCardsRefreshInterval", "eventRefreshInterval",
                          "gameVersion"})
    if (general->contains(key)) meta[key] = (*general)[key];
  // The tables are copied into the metadata. `levels` is moved from further down, so its copy must
  // be made before that.
  meta["forgeBoosters"] = *boosters;
  meta["cardLevels"] = *cardLevels;
  meta["heroLevels"] = *heroLevels;
  meta["cardAmountDividerByRarity"] = rarity->value("cardAmountDividerByRarity", Json());
  meta["cardsStoreCostsByRarity"] = rarity->value("cardsStoreCostsByRarity", Json());
  meta["news"] = *news;
  meta["rankRange"] = *ranks;
  meta["playerLevels"] = *levels;
  c.generalMetadata = std::move(meta);
  c.localization = std::move(*localization);
  c.propertySets = std::move(*properties);
  c.achievements = std::move(*achievements);
  c.virtualGoods = std::move(*goods);
  c.newPlayer = std::move(*newPlayer);
  // Read from c.newPlayer, so it must come after the document has been moved there. A missing
  // section or track gives null, which Validate reports.
  c.winRewardTrack = At(At(c.newPlayer, backend::events::section::kGeneral), "rewards");
  c.dailyMissionsTable = std::move(*missions);
  c.playerLevels = std::move(*levels);
  c.battleTable = std::move(*battle);
  // No list is passed, because Validate reads the same table again and would otherwise report each
  // problem twice.
  c.battle = ReadBattleBalance(c.battleTable, nullptr);
  c.heroPricesTable = std::move(*heroPrices);
  // A price that is not a whole number above 0 is left out here, so a rarity may have no entry in
  // the map.
  if (const Json& prices = At(c.heroPricesTable, "diamondPricesByRarity"); prices.is_object())
    for (auto& [rarity, price] : prices.items())
      if (price.is_number_integer() && price.get<std::int64_t>() > 0) c.heroDiamondPrices[rarity] = price.get<std::int64_t>();
  std::vector<std::string> skipped;
  // The definitions must be loaded before the starter packs, the missions and the event, which
  // look up hero and card ids in them. Read too early, those entries would be refused as naming
  // nothing.
  ReadDefinitions(root / "heroes", "hero_", "heroID", "stats", c.heroStats, skipped);
  ReadDefinitions(root / "cards", "card_", "cardID", "model", c.cardModels, skipped);
  c.goldPacksTable = std::move(*goldPacks);
  c.goldPacks = ReadGoldPacks(c.goldPacksTable, nullptr);
  c.starterPacks = ReadStarterPacks(c.virtualGoods, c.heroStats, c.cardModels, nullptr);
  c.dailyMissions = ReadMissionPool(c.dailyMissionsTable, c.heroStats, nullptr);
  // The number is limited even when the table is wrong, as Load goes on after reporting. A missing
  // number leaves the field's default.
  if (IsWhole(c.dailyMissionsTable, "missionsPerDay"))
    c.missionsPerDay = static_cast<int>(
        std::clamp<std::int64_t>(c.dailyMissionsTable["missionsPerDay"].get<std::int64_t>(), 0, kMaxMissionsPerDay));
  {
    // The event's files are the event's alone: when they cannot be read only its calls stop.
    std::map<int, Json> attacks;
    std::vector<std::string> ignored;  // the stats' read above reports a broken hero file already
    // Heroes without an "attack" object drop out of this map, and their messages are discarded,
    // because having no attack is allowed.
    ReadDefinitions(root / "heroes", "hero_", "heroID", "attack", attacks, ignored);
    std::string why;
    // The second file is read just when the first one could be, so `why` names the first failure.
    // It has its own string to keep an event problem out of `error`.
    auto rewards = ReadJson(root / "event/rewards.json", &why);
    auto phases = rewards ? ReadJson(root / "balance/match_phases.json", &why) : std::nullopt;
    if (phases) c.event = ReadEventContent(*rewards, *phases, c.heroStats, attacks, c.cardModels);
    else c.event.problems.push_back("special event: " + why);
  }
  // The checks run just when the caller asks for them. Validate works on the finished content, so
  // this comes last; the skipped files are added after it because the content no longer shows
  // them.
  if (problems) {
    *problems = c.Validate();
    problems->insert(problems->end(), skipped.begin(), skipped.end());
  }
  return c;
}

// Looks at the whole content and gathers the problems it finds without stopping at the first. It
// changes nothing, and an empty list means that the checks here found no fault.
std::vector<std::string> Content::Validate() const {
  std::vector<std::string> out;
  const Json& m = generalMetadata;
  for (const char* key : {"caravanRushHourPrice", "forgeRushHourPrice", "halloweenRushPrice", "caravanRefreshInterval",
                          "battleRewardsRefreshInterval", "storeCardsRefreshInterval", "eventRefreshInterval"})
    if (!IsNumber(m, key)) out.push_back(std::string("balance: \"") + key + "\" is missing or not a number");
  if (!IsWhole(m, "gameVersion")) out.push_back("balance: \"gameVersion\" is missing or not a whole number");
  CheckList(At(m, "cardLevels"), "card levels", 30, {"gold", "diamond", "cardAmount"}, out);
  // A hero's levels run from 0 to 29 like a card's, each step priced by its row.
  CheckList(At(m, "heroLevels"), "hero levels", 30, {"gold", "diamond", "heroExp"}, out);
  // Runs beside CheckList, which accepts a diamond price of 0; at the three diamond steps that is
  // not enough.
  CheckDiamondSteps(At(m, "cardLevels"), "card levels", out);
  CheckDiamondSteps(At(m, "heroLevels"), "hero levels", out);
  CheckHeroPrices(heroPricesTable, out);
  CheckList(At(m, "forgeBoosters"), "forge boosters", 4, {"interval"}, out);
  if (At(m, "forgeBoosters").is_array())
    for (std::size_t i = 0; i < At(m, "forgeBoosters").size(); ++i) {
      // A booster that is not an object gets a null price, which then fails both tests and is
      // reported as lacking one.
      const Json& price = At(m, "forgeBoosters")[i].is_object() ? At(m, "forgeBoosters")[i].value("price", Json()) : Json();
      if (!IsWhole(price, "gold") || !IsWhole(price, "diamond"))
        out.push_back("forge booster " + std::to_string(i) + " lacks a price with whole \"gold\" and \"diamond\"");
    }
  CheckPerRarity(At(m, "cardAmountDividerByRarity"), "card amount dividers", true, out);
  const Json& costs = At(m, "cardsStoreCostsByRarity");
  // Missing costs are passed on as null, so CheckPerRarity reports them in its own words.
  CheckPerRarity(costs.is_object() ? costs.value("goldCosts", Json()) : Json(), "store gold costs", false, out);
  CheckPerRarity(costs.is_object() ? costs.value("diamondCosts", Json()) : Json(), "store diamond costs", false, out);
  const Json& ranks = At(m, "rankRange");
  // A window may hold a single value, as "min" equal to "max" passes.
  if (!ranks.is_array() || ranks.empty()) out.push_back("rank windows: none");
  else
    for (std::size_t i = 0; i < ranks.size(); ++i)
      if (!IsWhole(ranks[i], "min") || !IsWhole(ranks[i], "max") ||
          At(ranks[i], "min").get<std::int64_t>() > At(ranks[i], "max").get<std::int64_t>())
        out.push_back("rank window " + std::to_string(i) + " needs whole \"min\" and \"max\" with min <= max");
  const Json& news = At(m, "news");
  if (!news.is_object() || !news.contains("version") || !news.value("descriptions", Json()).is_array() ||
      At(news, "descriptions").size() < 5)
    out.push_back("news: needs a version and five descriptions");
  CheckList(playerLevels, "player levels", 30, {"level", "experience", "bonusPercent"}, out);
  // These sections are tested for presence as objects; what the decks and heroes hold is looked at
  // by the two calls that follow.
  for (std::string_view s : backend::events::section::kAll)
    if (!newPlayer.is_object() || !newPlayer.contains(s) || !At(newPlayer, s).is_object())
      out.push_back("new player: the section \"" + std::string(s) + "\" is missing");
  CheckNewPlayerDecks(At(newPlayer, backend::events::section::kDeck), out);
  CheckNewPlayerTeam(At(newPlayer, backend::events::section::kHeroes), heroStats, out);
  for (std::string_view code : {backend::events::property_set::kHpMpUi, backend::events::property_set::kEventType})
    if (!propertySets.is_object() || !propertySets.contains(code) || !At(propertySets, code).is_object())
      out.push_back("property set \"" + std::string(code) + "\" is missing");
  if (!achievements.is_array()) out.push_back("achievements: not a list");
  else
    for (std::size_t i = 0; i < achievements.size(); ++i)
      if (!achievements[i].is_object() || !achievements[i].value("shortCode", Json()).is_string() ||
          !achievements[i].value("name", Json()).is_string())
        out.push_back("achievement " + std::to_string(i) + " lacks a name or short code");
  if (!virtualGoods.is_array()) out.push_back("virtual goods: not a list");
  else
    for (std::size_t i = 0; i < virtualGoods.size(); ++i)
      if (!virtualGoods[i].is_object() || !virtualGoods[i].value("shortCode", Json()).is_string())
        out.push_back("virtual good " + std::to_string(i) + " lacks a short code");
  // Called for its messages; the balance it returns is dropped, since `battle` was already read
  // from the same table.
  ReadBattleBalance(battleTable, &out);
  // Uses the balance as it was loaded, so credits that were refused take no part in the
  // comparison.
  for (auto& clash : CheckCreditsApart(battle, MaxBonusPercent())) out.push_back(clash);
  ReadGoldPacks(goldPacksTable, &out);
  for (auto& clash : CheckStoreCreditsApart(battle, goldPacks, MaxBonusPercent())) out.push_back(clash);
  CheckStoreGoods(virtualGoods, out);
  ReadStarterPacks(virtualGoods, heroStats, cardModels, &out);
  // An empty track has its own message, and a track of another length than eight gets one further
  // down, while the entries it has are still checked.
  const Json& track = At(At(newPlayer, backend::events::section::kGeneral), "rewards");
  if (!track.is_array() || track.empty()) out.push_back("new player: the win-reward track is empty");
  else
    for (std::size_t i = 0; i < track.size(); ++i)
      for (const char* k : {"gold", "diamond", "heroExp", "playerExp"})
        if (!IsWhole(track[i], k) || track[i][k].get<std::int64_t>() < 0 || track[i][k].get<std::int64_t>() > 100000)
          out.push_back("new player: win reward " + std::to_string(i) + " needs a whole \"" + k + "\" from 0 to 100000");
  // The device draws the track's slots 3, 5 and 7 as diamonds and the others as gold.
  if (track.is_array() && track.size() != 8)
    out.push_back("new player: the win-reward track has " + std::to_string(track.size()) + " entries; it has eight slots");
  // A slot pays one currency: slot 3 passes with 5 diamonds and 0 gold, and fails with gold in it
  // or with no diamonds. Both keys must be present, the unpaid one as 0.
  for (std::size_t i = 0; track.is_array() && i < track.size(); ++i) {
    const bool diamonds = i == 3 || i == 5 || i == 7;
    const char* paid = diamonds ? "diamond" : "gold";
    const char* unpaid = diamonds ? "gold" : "diamond";
    if (!IsWhole(track[i], paid) || track[i][paid].get<std::int64_t>() <= 0 || !IsWhole(track[i], unpaid) ||
        track[i][unpaid].get<std::int64_t>() != 0)
      out.push_back("new player: win reward " + std::to_string(i) + " pays " + paid + " only, as its slot shows");
  }
  ReadMissionPool(dailyMissionsTable, heroStats, &out);
  const Json& texts = At(localization, "Localization");
  // These missions have passed ReadMissionPool, so "type" is known to be a text and can be read
  // without a test.
  for (const Json& m : dailyMissions)
    if (!texts.contains(m["type"].get<std::string>()))
      out.push_back("daily missions: the type \"" + m["type"].get<std::string>() + "\" has no text");
  CheckAchievementSeries(achievements, texts, out);
  // The event was read in Load from files that are not kept, so its messages are carried over and
  // not worked out again.
  out.insert(out.end(), event.problems.begin(), event.problems.end());
  if (event.usable()) {
    // A new player's first reward is the chain's first step, so the two never tell different stories.
    const Json& first = At(At(newPlayer, backend::events::section::kSpecialEvent), "reward");
    // The whole records are compared, so an extra key is a difference too. As `finished` is false,
    // the new player's reward must not carry "isLastReward".
    if (first != event.RewardRecord(0, false))
      out.push_back("new player: the special event's \"reward\" differs from the chain's first step");
    // A missing value reads as null, which differs from 0 and is reported as well.
    if (At(At(newPlayer, backend::events::section::kSpecialEvent), "rewardProgress") != Json(0))
      out.push_back("new player: the special event's \"rewardProgress\" must be 0");
  }
  for (const char* key : {"EnabledLocalizations", "Version", "Localization"})
    if (!localization.is_object() || !localization.contains(key))
      out.push_back(std::string("localization: \"") + key + "\" is missing");
  return out;
}

}  // namespace server
