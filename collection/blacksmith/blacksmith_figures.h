#pragma once
// The blacksmith's arithmetic and texts, apart from its widgets so that every rule can be read
// and tested on its own: when a forge's job is done, what a rush costs, how remaining times and
// booster durations read, which price labels the booster table fills, the order of a reveal and
// what one row of the card upgrade list shows.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/models/blacksmith_data.h"
#include "data/models/meta_data.h"
#include "platform/savefile/date_time.h"

namespace blacksmith {

using Game::Backend::DataModels::BlacksmithData;
using Game::Backend::DataModels::MetaData;

inline constexpr int kForges = 5;
// A booster grants one card per place of the reveal.
inline constexpr int kRevealPlaces = 5;
// The forges that unlock themselves by rank, and the ranks.
inline constexpr int kFirstRankForge = 3;
inline constexpr int kRankForUnlock[kForges] = {40, 40, 40, 20, 40};
// What the unlock buttons show; the service charges its own tables.
inline constexpr int kGoldForgeCost = 1000;
inline constexpr int kDiamondForgeCost = 500;

// A job is done when the service flagged it collectable or its end lies before `now`.
bool IsJobDone(const BlacksmithData::ForgeData& forge, savefile::DateTime now);
// The same from the record's flag and its end (nothing when the tables lack its booster).
bool IsJobDone(bool isActive, std::optional<savefile::DateTime> end, savefile::DateTime now);

// Whole seconds from `now` to `end`, the fraction cut towards zero (negative once past).
int WholeSecondsLeft(savefile::DateTime end, savefile::DateTime now);

// The rush price of a job with `secondsLeft` to go: floor(rate × hours left) in single
// precision, never below 1 diamond.
int RushCost(float ratePerHour, int secondsLeft);

// "hh:mm:ss" and "hh:mm" of a remaining time; the hours drop whole days (25 h reads 01:...).
// A time already past reads as zero.
std::string CountdownText(int secondsLeft);
std::string SelectorTimeText(savefile::TimeSpan left);

// A booster's duration as the details show it: its hours component and "H", or "-" when that
// component is 0 (24 h reads "-", 26 h "2H").
std::string BoosterTimeText(savefile::TimeSpan interval);

// The price labels of the booster buttons and details: (label index, text) for each booster of
// the table from type 2 on, gold for type 2 and diamonds above it.
std::vector<std::pair<int, std::string>> BoosterPriceTexts(const std::vector<MetaData::ForgeBooster>& boosters);

// The granted cards as the reveal's places show them: at most five (the places there are), the
// list reversed, so place 0 holds the last card granted. Ids the catalogue lacks are dropped
// before, with a logged error.
std::vector<int> RevealOrder(const std::vector<int>& granted);
// 0 for the small pack (fewer than four cards), 1 for the large one.
int PackIndex(int cardCount);

// One row of the card upgrade list.
struct UpgradeRow {
  bool shown = false;        // the player has copies beyond the four kept
  bool max = false;          // level 29: no further level
  int spare = 0;             // copies beyond the four kept
  int needed = 0;            // copies the next level takes
  bool isDiamondCost = false;
  std::optional<int> price;  // nothing when the tables lack the level's entry
  float progress = 0;        // spare / needed, within 0 and 1
  bool upgradable = false;   // the upgrade button shows
};
// The service charges diamonds for the steps from stored levels 8, 18 and 28, gold otherwise.
bool IsDiamondCostLevel(int storedLevel);
// `required` is the owned card's RequiredAmount (nothing when its entry is missing).
UpgradeRow UpgradeRowOf(int copies, int storedLevel, std::optional<int> required,
                        const std::optional<MetaData::CardUpgrade>& entry);

}  // namespace blacksmith
