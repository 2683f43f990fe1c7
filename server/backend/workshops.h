#pragma once
// The caravan and the forges on the service's clock: their balance, the caravan's renewal, the
// forge jobs' ends and the booster's draw. The handlers (handlers/caravan.cpp,
// handlers/blacksmith.cpp) and the section refresh (handlers/player_data.cpp) share these, so a
// job the refresh shows as done is one the collect accepts, and an offer it renews is the one the
// purchase sells.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/document.h"
#include "server/backend/random_source.h"

namespace server {

struct WorkshopBalance {
  // general.json
  std::int64_t caravanRefreshSeconds = 0;
  double caravanRushPerHour = 0;
  double forgeRushPerHour = 0;
  // caravan.json
  double chestChance = 0;
  std::int64_t chestGold = 0;
  std::int64_t chestDiamond = 0;
  std::int64_t videoCooldownSeconds = 0;
  // forges.json: what unlocks forge i (forge 0 is unlocked from the start and has no terms).
  struct Unlock {
    bool listed = false;
    std::int64_t gold = 0;
    std::int64_t diamond = 0;
    int rank = 0;  // above 0: free from that rank on, and never sold
  };
  std::array<Unlock, 5> unlocks{};
  // The draw's weight of each rarity (Common, Rare, UltraRare, Legendary).
  std::array<int, 4> rarityWeights{};
  // forge_boosters.json, by booster type.
  struct Booster {
    std::int64_t seconds = 0;
    std::int64_t gold = 0;
    std::int64_t diamond = 0;
    int cards = 0;       // 1 to kMaxBoosterCards
    int guarantee = -1;  // the rarity at least one card reaches; -1: none
  };
  std::vector<Booster> boosters;
};

namespace workshops {

// The hero id that marks a chest among the caravan's offers.
inline constexpr int kChestId = 999;
inline constexpr std::size_t kCaravanSlots = 3;
inline constexpr std::size_t kForges = 5;
// The booster type of a forge with no job.
inline constexpr int kNoBooster = -1;
// The most cards one booster gives: the reveal has five places.
inline constexpr int kMaxBoosterCards = 5;
// The booster paid with a finished view instead of currency.
inline constexpr int kVideoBooster = 1;
// The caravan's diamond rush is refused in its last minute: the renewal is nearly there.
inline constexpr std::int64_t kLastRushSeconds = 60;

// The tables as read; every entry missing or out of range goes to `problems`.
WorkshopBalance ReadBalance(const backend::Json& general, const backend::Json& boosters, const backend::Json& caravan,
                            const backend::Json& forges, std::vector<std::string>* problems);

// The rarity's index (Common 0 ... Legendary 3); nothing for another text.
std::optional<int> RarityIndex(const backend::Json& rarity);

// The price of rushing what still runs `secondsLeft`: the hours left times the price per hour,
// multiplied in single precision as the screens multiply it, floored, and at least 1.
std::int64_t RushPrice(double pricePerHour, std::int64_t secondsLeft);

// ---- caravan -------------------------------------------------------------------------------------

// The seconds until the caravan renews (negative once due); nothing for a section without a
// readable "refreshedTime".
std::optional<std::int64_t> CaravanSecondsLeft(const WorkshopBalance& balance, const backend::Json& caravan,
                                               std::int64_t now);
// Whether the video rush may be used now: its cooldown since "videoWatchedAt" has passed.
bool CaravanVideoReady(const WorkshopBalance& balance, const backend::Json& caravan, std::int64_t now);
// A caravan section the handlers can change: a readable "refreshedTime" and "videoWatchedAt" and
// three slot records. The refusal's text when not.
std::optional<std::string> CaravanProblem(const backend::Json& caravan);
// New offers: each slot a hero neither blocked nor owned (`owned`: the heroes section), or, by the
// tables' chance, one chest; chests also where no such hero is left. "refreshedTime" = now.
void RenewCaravan(const WorkshopBalance& balance, const std::map<int, backend::Json>& heroStats,
                  const backend::Json& heroes, std::int64_t now, RandomSource& random, backend::Json& caravan);
// Sets "canUseVideo" from the cooldown; true when it changed.
bool UpdateCaravanVideo(const WorkshopBalance& balance, std::int64_t now, backend::Json& caravan);

// ---- forges --------------------------------------------------------------------------------------

// A blacksmith section the handlers can change: five forge records with their four keys readable.
std::optional<std::string> BlacksmithProblem(const WorkshopBalance& balance, const backend::Json& blacksmith);
// The seconds until forge `forge`'s job ends by the service's clock (0 or less once done);
// nothing for a forge without a job.
std::optional<std::int64_t> JobSecondsLeft(const WorkshopBalance& balance, const backend::Json& forge,
                                           std::int64_t now);
// Marks every job done by the clock collectable ("canCollect"); true when one changed.
bool MarkDoneJobs(const WorkshopBalance& balance, std::int64_t now, backend::Json& blacksmith);
// Draws a booster's cards from the catalogue's unblocked cards (`cardModels`: id → definition) by
// the rarity weights: the type's count, and when none reaches the type's guarantee the last is
// drawn again among the cards that do. Empty when the catalogue offers no card to draw.
std::vector<int> DrawBooster(const WorkshopBalance& balance, const WorkshopBalance::Booster& booster,
                             const std::map<int, backend::Json>& cardModels, RandomSource& random);

}  // namespace workshops

}  // namespace server
