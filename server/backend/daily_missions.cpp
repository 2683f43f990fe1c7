/*
 * Draws a player's missions once per UTC day, counts battles and win rewards towards them, and
 * starts the win-reward track afresh when its interval has run out. State lives in the player's
 * `general` section, passed in by the caller: the missions, the track and the time each was last
 * renewed. Renew replaces what is due, CountBattle and CountWinReward move counts and progress,
 * and CollectableMission finds a finished mission. Counting does not look at the day, so Renew has
 * to run first; otherwise a battle counts for yesterday's missions, which the next Renew discards.
 */
#include "server/backend/daily_missions.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "server/backend/handlers.h"

namespace server::missions {

using backend::Json;

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr const char* kMissions = "missions";
constexpr const char* kDrawn = "missionsLastRefresh";
constexpr const char* kTrack = "rewards";
constexpr const char* kTrackRefreshed = "rewardsLastRefresh";
constexpr const char* kCount = "count";

// The faction names of the heroes section, by the faction number a mission's parameter holds.
constexpr std::string_view kFactions[] = {"YELLOW", "RED", "GREEN", "PURPLE", "BLUE", "NEUTRAL"};

// Only a number stored as an integer is taken: 3 reads as 3, while 3.0, a string or a missing
// field reads as 0.
std::int64_t IntOf(const Json& j, const char* key) {
  if (!j.is_object()) return 0;
  auto it = j.find(key);
  return it != j.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

// Stored records are read defensively: a field of another type reads as absent, never throws.
std::string TypeOf(const Json& mission) {
  auto it = mission.find("type");
  return it != mission.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool Earned(const Json& mission) {
  auto it = mission.find("hasEarned");
  return it != mission.end() && it->is_boolean() && it->get<bool>();
}

std::optional<std::int64_t> TimeOf(const Json& j, const char* key) {
  if (!j.is_object()) return std::nullopt;
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return std::nullopt;
  return ParseIsoTime(it->get<std::string>());
}

// The UTC day of a time; floor division, so times before the epoch fall on their own day too.
std::int64_t DayOf(std::int64_t t) { return t >= 0 ? t / kSecondsPerDay : -((-t + kSecondsPerDay - 1) / kSecondsPerDay); }

// Compares calendar days, not elapsed hours: missions drawn at 23:59 UTC are due again a minute
// later. A missing or unreadable time counts as due, and a clock that went back does not cause a
// new draw.
bool MissionsDue(const Json& general, std::int64_t now) {
  const auto drawn = TimeOf(general, kDrawn);
  return !drawn || DayOf(now) > DayOf(*drawn);
}

// The interval is given in days and may be a fraction: 0.5 becomes 43200 seconds. Without a
// positive number there is no interval, and the track is then never renewed.
std::optional<std::int64_t> TrackInterval(const Content& content) {
  auto it = content.generalMetadata.find("battleRewardsRefreshInterval");
  if (it == content.generalMetadata.end() || !it->is_number() || !(it->get<double>() > 0)) return std::nullopt;
  return static_cast<std::int64_t>(std::llround(it->get<double>() * kSecondsPerDay));
}

// Unlike the missions, the track runs on elapsed seconds since its last refresh, whatever the day.
// An empty track in the content is never due, so it cannot wipe the one the player has.
bool TrackDue(const Content& content, const Json& general, std::int64_t now) {
  const auto interval = TrackInterval(content);
  if (!interval || !content.winRewardTrack.is_array() || content.winRewardTrack.empty()) return false;
  const auto refreshed = TimeOf(general, kTrackRefreshed);
  return !refreshed || now >= *refreshed + *interval;
}

// A small generator of its own (splitmix64): the same seed draws the same missions on every
// build and platform.
struct Draw {
  std::uint64_t state;
  std::uint64_t Next() {
    // The state moves on by a fixed step and wraps at 64 bits; the lines below only mix a copy of
    // it. Changing a constant or a shift changes the missions drawn for a given account and day.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
};

// Keeps the order of "allHeroes", because the team's "selectedIndexes" are positions in this list.
std::vector<int> OwnedHeroes(const Json& heroes) {
  std::vector<int> out;
  if (!heroes.is_object() || !heroes.value("allHeroes", Json()).is_array()) return out;
  for (const Json& h : heroes["allHeroes"])
    if (h.is_object() && h.value("heroID", Json()).is_number_integer()) out.push_back(h["heroID"].get<int>());
  return out;
}

// The hero ids in the team's places; places left empty or pointing past the owned list name none.
std::vector<int> TeamHeroes(const Json& heroes) {
  std::vector<int> out;
  const std::vector<int> owned = OwnedHeroes(heroes);
  if (!heroes.is_object() || !heroes.value("selectedIndexes", Json()).is_array()) return out;
  for (const Json& i : heroes["selectedIndexes"]) {
    if (!i.is_number_integer()) continue;
    const std::int64_t index = i.get<std::int64_t>();
    // The range is checked in 64 bits before the cast, so a negative or huge index is dropped
    // instead of wrapping round to a valid place.
    if (index >= 0 && index < static_cast<std::int64_t>(owned.size())) out.push_back(owned[static_cast<std::size_t>(index)]);
  }
  return out;
}

// The faction's number is its name's position in kFactions: "GREEN" gives 2. The match is exact,
// and an unknown name gives nothing.
std::optional<int> TeamFaction(const Json& heroes) {
  if (!heroes.is_object() || !heroes.value("chosenFaction", Json()).is_string()) return std::nullopt;
  const std::string name = heroes["chosenFaction"].get<std::string>();
  for (std::size_t f = 0; f < std::size(kFactions); ++f)
    if (kFactions[f] == name) return static_cast<int>(f);
  return std::nullopt;
}

bool IsFactionType(std::string_view type) { return type == "battle3faction" || type == "battle5faction"; }
bool IsHeroType(std::string_view type) { return type == "useHero3" || type == "useHero5"; }

// Whether a battle with this team counts for the mission.
bool Counts(const Json& mission, const std::vector<int>& team, std::optional<int> faction) {
  const std::string type = TypeOf(mission);
  const std::int64_t parameter = IntOf(mission, "parameter");
  if (type == "battle3" || type == "battle5") return true;
  // A team without a known faction counts for no faction mission, whatever the parameter.
  if (IsFactionType(type)) return faction && *faction == parameter;
  if (IsHeroType(type)) return std::find(team.begin(), team.end(), parameter) != team.end();
  // "completeRewards" ends here too: battles do not move it, CountWinReward does.
  return false;
}

// What the mission has counted; a record from before the service kept counts reads its progress.
std::int64_t CountOf(const Json& mission, int target) {
  if (mission.contains(kCount) && mission[kCount].is_number_integer()) return mission[kCount].get<std::int64_t>();
  auto it = mission.find("progress");
  const double progress = it != mission.end() && it->is_number() ? it->get<double>() : 0.0;
  // The small addition keeps a rounded fraction from losing a step: 0.3333333 of 3 is 0.9999999,
  // which would floor to 0 but now gives 1. The clamp holds odd progress values within 0 to the
  // target.
  return std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(progress * target + 1e-6)), 0, target);
}

// Adds one step and tells whether the record changed. With target 3 the progress goes 1/3, 2/3,
// 1.0, and further calls change nothing. A target of 0 or less, as Target gives for an unknown
// type, also stops here, before the division.
bool Advance(Json& mission, int target) {
  if (target <= 0 || Earned(mission)) return false;
  const std::int64_t before = CountOf(mission, target);
  if (before >= target) return false;
  mission[kCount] = before + 1;
  mission["progress"] = before + 1 == target ? 1.0 : static_cast<double>(before + 1) / target;
  return true;
}

// The draw depends only on the content, the account, the heroes owned and the UTC day, so
// repeating it with the same inputs on the same day gives the same missions. The pool holds
// pointers into `content`, so shuffling copies no records.
Json DrawMissions(const Content& content, std::int64_t account, const Json& heroes, std::int64_t now) {
  const std::vector<int> owned = OwnedHeroes(heroes);
  std::vector<const Json*> pool;
  for (const Json& m : content.dailyMissions) {
    const std::string type = TypeOf(m);
    // A hero the player does not own could never be in the team.
    if (IsHeroType(type) && std::find(owned.begin(), owned.end(), IntOf(m, "parameter")) == owned.end()) continue;
    pool.push_back(&m);
  }
  Draw draw{static_cast<std::uint64_t>(account) * 0x100000001B3ull ^ static_cast<std::uint64_t>(DayOf(now))};
  // Shuffles from the back, swapping each place with one at or before it. With fewer than two
  // entries nothing is drawn, so the remainder is never taken by 0.
  for (std::size_t i = pool.size(); i > 1; --i) std::swap(pool[i - 1], pool[draw.Next() % i]);
  Json out = Json::array();
  std::vector<std::string> types;
  for (const Json* m : pool) {
    // Reached only if the pool has enough different types; otherwise the day simply brings fewer
    // missions.
    if (static_cast<int>(out.size()) >= content.missionsPerDay) break;
    const std::string type = TypeOf(*m);
    // One mission per type: the collect names a mission by its type.
    if (std::find(types.begin(), types.end(), type) != types.end()) continue;
    types.push_back(type);
    // The rewards are copied into the player's record, so a later change to the pool does not
    // alter a mission already drawn.
    out.push_back({{"type", type},
                   {"progress", 0.0},
                   {"parameter", IntOf(*m, "parameter")},
                   {"gold", IntOf(*m, "gold")},
                   {"diamond", IntOf(*m, "diamond")},
                   {"heroExp", IntOf(*m, "heroExp")},
                   {"hasEarned", false},
                   {kCount, 0}});
  }
  return out;
}

}  // namespace

// How many steps finish a mission. For "completeRewards" it is the length of the player's own
// track, so it can change when the track is renewed; 0 means the mission cannot advance.
int Target(std::string_view type, const Json& general) {
  if (type == "completeRewards") {
    const Json& track = general.is_object() && general.contains(kTrack) ? general[kTrack] : Json();
    return track.is_array() ? static_cast<int>(track.size()) : 0;
  }
  if (type == "battle3" || type == "battle3faction" || type == "useHero3") return 3;
  if (type == "battle5" || type == "battle5faction" || type == "useHero5") return 5;
  return 0;
}

// Makes the same two checks as Renew without changing anything; keep both in step.
bool RenewalDue(const Content& content, const Json& general, std::int64_t now) {
  return (!content.dailyMissions.empty() && MissionsDue(general, now)) || TrackDue(content, general, now);
}

bool Renew(const Content& content, std::int64_t account, const Json& heroes, Json& general, std::int64_t now) {
  if (!general.is_object()) return false;
  bool changed = false;
  // Replaces the whole list, including finished missions not yet collected. The time is stored
  // even if the draw came out empty, so the next attempt waits for the next UTC day.
  if (!content.dailyMissions.empty() && MissionsDue(general, now)) {
    general[kMissions] = DrawMissions(content, account, heroes, now);
    general[kDrawn] = IsoTime(now);
    changed = true;
  }
  if (TrackDue(content, general, now)) {
    general[kTrack] = content.winRewardTrack;
    general["rewardsWin"] = 0;
    // The next interval starts from now, not from when the renewal fell due: with 7 days, a track
    // renewed on day 10 is due again on day 17.
    general[kTrackRefreshed] = IsoTime(now);
    changed = true;
  }
  return changed;
}

bool CountBattle(Json& general, const Json& heroes) {
  if (!general.is_object() || !general.value(kMissions, Json()).is_array()) return false;
  const std::vector<int> team = TeamHeroes(heroes);
  const std::optional<int> faction = TeamFaction(heroes);
  bool moved = false;
  // One battle can move several missions. Advance stands left of `||` so that it still runs once
  // `moved` is true; swapped, only the first mission would count.
  for (Json& m : general[kMissions])
    if (m.is_object() && Counts(m, team, faction))
      moved = Advance(m, Target(TypeOf(m), general)) || moved;
  return moved;
}

bool CountWinReward(Json& general) {
  if (!general.is_object() || !general.value(kMissions, Json()).is_array()) return false;
  const int target = Target("completeRewards", general);
  bool moved = false;
  for (Json& m : general[kMissions])
    if (m.is_object() && TypeOf(m) == "completeRewards") moved = Advance(m, target) || moved;
  return moved;
}

// Returns the first mission of the type that is finished and not yet earned, or null. The pointer
// leads into `general`, so it must not be used after the missions list is replaced. "hasEarned" is
// left as it is: until it is set, the same mission is found again.
Json* CollectableMission(Json& general, std::string_view type) {
  if (!general.is_object() || !general.value(kMissions, Json()).is_array()) return nullptr;
  for (Json& m : general[kMissions]) {
    if (!m.is_object() || TypeOf(m) != type || Earned(m)) continue;
    auto progress = m.find("progress");
    if (progress != m.end() && progress->is_number() && progress->get<double>() >= 1.0) return &m;
  }
  return nullptr;
}

}  // namespace server::missions
