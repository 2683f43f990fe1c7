/*
 * Reads the balance tables into one WorkshopBalance, then answers timing questions and makes the
 * changes for the caravan and the forges from it. The functions keep nothing between calls: the
 * player's state is in the Json section the caller passes, and the clock comes in as `now`, in
 * seconds. CaravanProblem and BlacksmithProblem say whether a section has the shape the changes
 * count on. Times left are worked out afresh from the stored start time and the balance, so a
 * changed table also applies to what is already running.
 */
#include "server/backend/workshops.h"

#include <algorithm>
#include <cmath>

#include "server/backend/handlers.h"

namespace server {

using backend::Json;

namespace workshops {

namespace {

// The position is the rarity's index throughout: in `rarityWeights`, in the card pools and in a
// booster's guarantee. The order must stay ascending, since the guarantee is tested with `>=`.
constexpr std::array<std::string_view, 4> kRarities = {"Common", "Rare", "UltraRare", "Legendary"};

// A missing key, or a `j` that is no object, gives a shared null, so lookups can be nested and the
// type check at the end fails by itself. The reference points into `j` and lasts no longer than it
// does.
const Json& At(const Json& j, std::string_view key) {
  static const Json kNull;
  return j.is_object() && j.contains(key) ? j[key] : kNull;
}

// A whole number from `min` to `max` under `key`, or the problem with it.
std::int64_t Whole(const Json& j, std::string_view key, std::int64_t min, std::int64_t max, const std::string& where,
                   std::vector<std::string>& out) {
  const Json& v = At(j, key);
  // The type is tested first, so get never runs on a text or a null.
  if (!v.is_number_integer() || v.get<std::int64_t>() < min || v.get<std::int64_t>() > max) {
    out.push_back(where + " needs a whole \"" + std::string(key) + "\" from " + std::to_string(min) + " to " +
                  std::to_string(max));
    // Going on with `min` lets one reading gather the problems of all tables, and keeps the value
    // usable as an index: a bad "forgeIndex" becomes 1.
    return min;
  }
  return v.get<std::int64_t>();
}

// Like Whole, but fractions pass too. The limits appear in the message with six decimals, as
// std::to_string writes a double.
double Number(const Json& j, std::string_view key, double min, double max, const std::string& where,
              std::vector<std::string>& out) {
  const Json& v = At(j, key);
  if (!v.is_number() || v.get<double>() < min || v.get<double>() > max) {
    out.push_back(where + " needs a number \"" + std::string(key) + "\" from " + std::to_string(min) + " to " +
                  std::to_string(max));
    return min;
  }
  return v.get<double>();
}

std::optional<std::int64_t> TimeOf(const Json& j, std::string_view key) {
  const Json& v = At(j, key);
  return v.is_string() ? ParseIsoTime(v.get_ref<const std::string&>()) : std::nullopt;
}

// An index by the weights (each 0 or more, their sum above 0).
std::size_t Weighted(const std::vector<int>& weights, RandomSource& random) {
  int total = 0;
  for (int w : weights) total += w;
  // With weights 70, 25 and 5 the total is 100; a roll of 72 is not below 70, becomes 2, and 2 is
  // below 25, so index 1 is picked.
  int r = random.Below(total);
  for (std::size_t i = 0; i < weights.size(); ++i) {
    if (r < weights[i]) return i;
    r -= weights[i];
  }
  return weights.size() - 1;
}

// One card among the pools of the rarities from `lowest` up, a rarity picked by its weight among
// those that hold cards. Nothing when they hold none.
std::optional<int> DrawCard(const std::array<std::vector<int>, 4>& pools, const std::array<int, 4>& weights,
                            int lowest, RandomSource& random) {
  // The two lists run in parallel: Weighted gives a position in `chances`, and `rarities` turns it
  // back into a rarity. If just Rare and Legendary hold cards, `rarities` is {1, 3} and position 1
  // means Legendary.
  std::vector<int> chances;
  std::vector<int> rarities;
  for (int r = std::max(0, lowest); r < 4; ++r)
    if (!pools[static_cast<std::size_t>(r)].empty()) {
      rarities.push_back(r);
      chances.push_back(std::max(0, weights[static_cast<std::size_t>(r)]));
    }
  if (rarities.empty()) return std::nullopt;
  // Rarities the tables give no weight still hold cards: drawn evenly rather than not at all.
  if (std::all_of(chances.begin(), chances.end(), [](int w) { return w == 0; }))
    std::fill(chances.begin(), chances.end(), 1);
  const auto& pool = pools[static_cast<std::size_t>(rarities[Weighted(chances, random)])];
  return pool[static_cast<std::size_t>(random.Below(static_cast<int>(pool.size())))];
}

}  // namespace

// The match is exact, capitals included: "rare" is no rarity.
std::optional<int> RarityIndex(const Json& rarity) {
  if (!rarity.is_string()) return std::nullopt;
  for (std::size_t i = 0; i < kRarities.size(); ++i)
    if (rarity.get_ref<const std::string&>() == kRarities[i]) return static_cast<int>(i);
  return std::nullopt;
}

WorkshopBalance ReadBalance(const Json& general, const Json& boosters, const Json& caravan, const Json& forges,
                            std::vector<std::string>* problems) {
  std::vector<std::string> dummy;
  // Without a `problems` list the messages are dropped, but the fallback values are still filled
  // in.
  auto& out = problems ? *problems : dummy;
  WorkshopBalance b;
  // The table may give a fraction of a second; it is rounded to the nearest whole one.
  b.caravanRefreshSeconds = static_cast<std::int64_t>(
      std::llround(Number(general, "caravanRefreshInterval", 1, 365.0 * 86400, "balance/general.json", out)));
  b.caravanRushPerHour = Number(general, "caravanRushHourPrice", 0, 100000, "balance/general.json", out);
  b.forgeRushPerHour = Number(general, "forgeRushHourPrice", 0, 100000, "balance/general.json", out);

  b.chestChance = Number(caravan, "chestChance", 0, 1, "balance/caravan.json", out);
  b.chestGold = Whole(At(caravan, "chestReward"), "gold", 0, 100000, "balance/caravan.json \"chestReward\"", out);
  b.chestDiamond = Whole(At(caravan, "chestReward"), "diamond", 0, 100000, "balance/caravan.json \"chestReward\"", out);
  b.videoCooldownSeconds = Whole(caravan, "videoCooldownSeconds", 0, 30 * 86400, "balance/caravan.json", out);

  const Json& unlocks = At(forges, "unlocks");
  if (!unlocks.is_array()) out.push_back("balance/forges.json needs a list \"unlocks\"");
  for (std::size_t i = 0; unlocks.is_array() && i < unlocks.size(); ++i) {
    const std::string where = "balance/forges.json unlock " + std::to_string(i);
    // From 1, as forge 0 has no terms; the upper limit keeps the index inside `unlocks`.
    const std::int64_t forge = Whole(unlocks[i], "forgeIndex", 1, kForges - 1, where, out);
    WorkshopBalance::Unlock u;
    u.listed = true;
    u.gold = Whole(unlocks[i], "gold", 0, kMaxBalance, where, out);
    u.diamond = Whole(unlocks[i], "diamond", 0, kMaxBalance, where, out);
    u.rank = static_cast<int>(Whole(unlocks[i], "rank", 0, 1000, where, out));
    // A forge listed twice is reported, and the later entry replaces the earlier.
    if (b.unlocks[static_cast<std::size_t>(forge)].listed) out.push_back(where + " names forge " + std::to_string(forge) + " again");
    b.unlocks[static_cast<std::size_t>(forge)] = u;
  }
  for (std::size_t f = 1; f < kForges; ++f)
    if (!b.unlocks[f].listed) out.push_back("balance/forges.json has no unlock terms for forge " + std::to_string(f));
  const Json& weights = At(forges, "cardRarityWeights");
  int totalWeight = 0;
  for (std::size_t r = 0; r < kRarities.size(); ++r) {
    b.rarityWeights[r] = static_cast<int>(Whole(weights, kRarities[r], 0, 1000000, "balance/forges.json \"cardRarityWeights\"", out));
    totalWeight += b.rarityWeights[r];
  }
  // Four weights of at most 1000000 fit an int easily; the sum is 0 when all are 0 or unreadable.
  if (totalWeight <= 0) out.push_back("balance/forges.json: the rarity weights add up to nothing");

  if (!boosters.is_array() || boosters.empty()) out.push_back("balance/forge_boosters.json needs a list of boosters");
  for (std::size_t i = 0; boosters.is_array() && i < boosters.size(); ++i) {
    const std::string where = "forge booster " + std::to_string(i);
    WorkshopBalance::Booster booster;
    booster.seconds = Whole(boosters[i], "interval", 0, 30 * 86400, where, out);
    booster.gold = Whole(At(boosters[i], "price"), "gold", 0, kMaxBalance, where + " price", out);
    booster.diamond = Whole(At(boosters[i], "price"), "diamond", 0, kMaxBalance, where + " price", out);
    booster.cards = static_cast<int>(Whole(boosters[i], "cards", 1, kMaxBoosterCards, where, out));
    // No guarantee, or a null one, is allowed and leaves -1. An unknown rarity is reported and
    // leaves -1 as well.
    const Json& guarantee = At(boosters[i], "guarantee");
    if (!guarantee.is_null()) {
      if (auto r = RarityIndex(guarantee)) booster.guarantee = *r;
      else out.push_back(where + ": the guarantee names no rarity");
    }
    // Added even when it has problems: the position in the list is the booster type that the
    // forges store, so skipping one would shift those after it.
    b.boosters.push_back(booster);
  }
  return b;
}

// At 10 per hour, 5400 seconds are 1.5 hours and cost 15; 90 seconds come to 0.25, floored to 0
// and raised to 1. In double precision a product close to a whole number could floor to another
// price than the screens show.
std::int64_t RushPrice(double pricePerHour, std::int64_t secondsLeft) {
  const float hours = static_cast<float>(static_cast<double>(secondsLeft) / 3600.0);
  const float price = static_cast<float>(pricePerHour) * hours;
  return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::floor(price)));
}

// ---- caravan -------------------------------------------------------------------------------------

std::optional<std::int64_t> CaravanSecondsLeft(const WorkshopBalance& balance, const Json& caravan, std::int64_t now) {
  auto refreshed = TimeOf(caravan, "refreshedTime");
  if (!refreshed) return std::nullopt;
  // Renewed at 1000 with an interval of 3600, the caravan has 600 seconds left at 4000 and -400 at
  // 5000.
  return *refreshed + balance.caravanRefreshSeconds - now;
}

bool CaravanVideoReady(const WorkshopBalance& balance, const Json& caravan, std::int64_t now) {
  auto watched = TimeOf(caravan, "videoWatchedAt");
  // The second in which the cooldown ends already counts as ready; an unreadable time never does.
  return watched && now >= *watched + balance.videoCooldownSeconds;
}

std::optional<std::string> CaravanProblem(const Json& caravan) {
  if (!caravan.is_object()) return "the player has no caravan section yet";
  if (!TimeOf(caravan, "refreshedTime")) return "the caravan's \"refreshedTime\" is not a time";
  if (!TimeOf(caravan, "videoWatchedAt")) return "the caravan's \"videoWatchedAt\" is not a time";
  const Json& slots = At(caravan, "slots");
  // More than three slots are accepted, but just the first three are checked.
  if (!slots.is_array() || slots.size() < kCaravanSlots) return "the caravan holds fewer than three slots";
  for (std::size_t i = 0; i < kCaravanSlots; ++i)
    if (!At(slots[i], "heroID").is_number_integer() || !At(slots[i], "isActive").is_boolean())
      return "the caravan's slot " + std::to_string(i) + " lacks a hero id or its availability";
  return std::nullopt;
}

void RenewCaravan(const WorkshopBalance& balance, const std::map<int, Json>& heroStats, const Json& heroes,
                  std::int64_t now, RandomSource& random, Json& caravan) {
  std::vector<int> owned;
  if (At(heroes, "allHeroes").is_array())
    for (const Json& h : heroes["allHeroes"]) owned.push_back(static_cast<int>(WholeOr(h, "heroID", -1)));
  std::vector<int> offered;
  for (const auto& [id, stats] : heroStats) {
    // A missing "isBlocked" reads as null, which differs from true, so such a hero can be offered.
    // A negative price keeps a hero out.
    if (id == kChestId || At(stats, "isBlocked") == Json(true) || WholeOr(stats, "price", -1) < 0) continue;
    if (std::find(owned.begin(), owned.end(), id) == owned.end()) offered.push_back(id);
  }
  // -1 matches no slot, so without a chest roll the loop places chests solely for lack of heroes.
  const int chestSlot = random.Chance(balance.chestChance) ? random.Below(static_cast<int>(kCaravanSlots)) : -1;
  Json slots = Json::array();
  for (int i = 0; i < static_cast<int>(kCaravanSlots); ++i) {
    int id = kChestId;
    if (i != chestSlot && !offered.empty()) {
      const auto pick = offered.begin() + random.Below(static_cast<int>(offered.size()));
      id = *pick;
      // Taken out so that no hero fills two slots. With two heroes left and no chest slot, slots 0
      // and 1 get them and slot 2 falls back to a chest.
      offered.erase(pick);
    }
    slots.push_back({{"heroID", id}, {"isActive", true}});
  }
  caravan["slots"] = std::move(slots);
  caravan["refreshedTime"] = IsoTime(now);
  // The renewal leaves "videoWatchedAt" alone, so a running video cooldown carries on into the new
  // offers.
  UpdateCaravanVideo(balance, now, caravan);
}

bool UpdateCaravanVideo(const WorkshopBalance& balance, std::int64_t now, Json& caravan) {
  const Json ready = CaravanVideoReady(balance, caravan, now);
  // Compared as Json, so a missing or non-boolean "canUseVideo" counts as different and is
  // written.
  if (At(caravan, "canUseVideo") == ready) return false;
  caravan["canUseVideo"] = ready;
  return true;
}

// ---- forges --------------------------------------------------------------------------------------

std::optional<std::string> BlacksmithProblem(const WorkshopBalance& balance, const Json& blacksmith) {
  if (!blacksmith.is_object()) return "the player has no blacksmith section yet";
  const Json& forges = At(blacksmith, "forges");
  if (!forges.is_array() || forges.size() < kForges) return "the blacksmith holds fewer than five forges";
  // Forges past the fifth are checked too, since MarkDoneJobs walks the whole list.
  for (std::size_t i = 0; i < forges.size(); ++i) {
    const Json& f = forges[i];
    const std::string which = "forge " + std::to_string(i);
    if (!At(f, "canCollect").is_boolean() || !At(f, "isUnlocked").is_boolean())
      return which + " lacks \"canCollect\" or \"isUnlocked\"";
    // The fallback -2 lies below kNoBooster, so a missing type is refused rather than taken for an
    // idle forge. With two boosters in the tables, -1, 0 and 1 pass.
    const std::int64_t type = WholeOr(f, "boosterType", -2);
    if (type < kNoBooster || type >= static_cast<std::int64_t>(balance.boosters.size()))
      return which + "'s booster type is none of the tables'";
    if (!TimeOf(f, "boosterPurchaseTime")) return which + "'s \"boosterPurchaseTime\" is not a time";
  }
  if (blacksmith.contains("forgeCount") && !blacksmith["forgeCount"].is_number_integer())
    return "the blacksmith's \"forgeCount\" is not a whole number";
  return std::nullopt;
}

std::optional<std::int64_t> JobSecondsLeft(const WorkshopBalance& balance, const Json& forge, std::int64_t now) {
  const std::int64_t type = WholeOr(forge, "boosterType", kNoBooster);
  auto bought = TimeOf(forge, "boosterPurchaseTime");
  if (type < 0 || type >= static_cast<std::int64_t>(balance.boosters.size()) || !bought) return std::nullopt;
  // Bought at 1000 with a booster of 600 seconds, the job has 100 left at 1500.
  return *bought + balance.boosters[static_cast<std::size_t>(type)].seconds - now;
}

bool MarkDoneJobs(const WorkshopBalance& balance, std::int64_t now, Json& blacksmith) {
  bool changed = false;
  if (!At(blacksmith, "forges").is_array()) return false;
  for (Json& forge : blacksmith["forges"]) {
    // Forges already collectable are passed over, so `changed` tells of new ones alone; the flag
    // is never cleared here.
    if (!forge.is_object() || At(forge, "canCollect") == Json(true)) continue;
    auto left = JobSecondsLeft(balance, forge, now);
    if (left && *left <= 0) {
      forge["canCollect"] = true;
      changed = true;
    }
  }
  return changed;
}

std::vector<int> DrawBooster(const WorkshopBalance& balance, const WorkshopBalance::Booster& booster,
                             const std::map<int, Json>& cardModels, RandomSource& random) {
  std::array<std::vector<int>, 4> pools;
  for (const auto& [id, model] : cardModels) {
    if (At(model, "isBlocked") == Json(true)) continue;
    // A card whose rarity is unreadable enters no pool. The lookups after each draw rely on this:
    // a drawn card has a model and a valid rarity.
    if (auto r = RarityIndex(At(model, "rarity"))) pools[static_cast<std::size_t>(*r)].push_back(id);
  }
  std::vector<int> cards;
  std::vector<int> rarities;
  const int count = std::clamp(booster.cards, 0, kMaxBoosterCards);
  for (int i = 0; i < count; ++i) {
    auto card = DrawCard(pools, balance.rarityWeights, 0, random);
    // Drawing takes nothing out of the pools, so a booster can hold the same card twice, and this
    // can happen on the first draw alone.
    if (!card) return {};
    cards.push_back(*card);
    rarities.push_back(*RarityIndex(At(cardModels.at(*card), "rarity")));
  }
  // With guarantee 2 and drawn rarities 0, 1, 0, the third card is replaced by one of UltraRare or
  // Legendary. If those pools are empty, the cards stay as drawn.
  if (booster.guarantee >= 0 && !cards.empty() &&
      std::none_of(rarities.begin(), rarities.end(), [&](int r) { return r >= booster.guarantee; }))
    if (auto card = DrawCard(pools, balance.rarityWeights, booster.guarantee, random)) cards.back() = *card;
  return cards;
}

}  // namespace workshops

}  // namespace server
