/*
 * Computes the blacksmith's times, prices and row states from arguments alone: callers pass in
 * `now`, the table entries and the card counts, and nothing is kept between calls.
 * WholeSecondsLeft yields the seconds that RushCost and CountdownText take, while UpgradeRowOf
 * settles a whole upgrade row in one pass.
 */
#include "collection/blacksmith/blacksmith_figures.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "data/models/card_data.h"
#include "data/models/deck_data.h"

namespace blacksmith {

namespace {

std::string TwoDigits(long long value) {
  char text[24];
  std::snprintf(text, sizeof text, "%02lld", value);
  return text;
}

}  // namespace

bool IsJobDone(const BlacksmithData::ForgeData& forge, savefile::DateTime now) {
  // An active forge is done whatever its end, so the end is worked out only for the others.
  return forge.IsActive() || IsJobDone(false, forge.FinishJobTime(), now);
}

bool IsJobDone(bool isActive, std::optional<savefile::DateTime> end, savefile::DateTime now) {
  // At exactly `end` the job is still running, and without an end only the flag can finish it.
  return isActive || (end && now > *end);
}

int WholeSecondsLeft(savefile::DateTime end, savefile::DateTime now) {
  const auto left = std::chrono::duration_cast<std::chrono::seconds>(end - now).count();
  // The clamp to about a billion seconds either way keeps the cast to int from overflowing.
  return static_cast<int>(std::clamp<long long>(left, -(1LL << 30), 1LL << 30));
}

int RushCost(float ratePerHour, int secondsLeft) {
  const float hours = static_cast<float>(secondsLeft) / 3600.f;
  // At a rate of 10, 5400 seconds are 1.5 hours and cost 15; 60 seconds give 0.16, floored to 0
  // and then raised to 1.
  const float cost = std::floor(ratePerHour * hours);
  return std::max(1, static_cast<int>(cost));
}

std::string CountdownText(int secondsLeft) {
  const long long s = std::max(0, secondsLeft);
  return TwoDigits(s / 3600 % 24) + ":" + TwoDigits(s / 60 % 60) + ":" + TwoDigits(s % 60);
}

std::string SelectorTimeText(savefile::TimeSpan left) {
  const long long s = std::max<long long>(0, std::chrono::duration_cast<std::chrono::seconds>(left).count());
  return TwoDigits(s / 3600 % 24) + ":" + TwoDigits(s / 60 % 60);
}

std::string BoosterTimeText(savefile::TimeSpan interval) {
  const long long hours = std::chrono::duration_cast<std::chrono::hours>(interval).count() % 24;
  return hours != 0 ? std::to_string(hours) + "H" : "-";
}

std::vector<std::pair<int, std::string>> BoosterPriceTexts(const std::vector<MetaData::ForgeBooster>& boosters) {
  std::vector<std::pair<int, std::string>> texts;
  // Types 0 and 1 get no label, so a table of two entries or fewer gives an empty list.
  for (std::size_t k = 2; k < boosters.size(); ++k) {
    const auto& price = boosters[k].Price;
    texts.emplace_back(static_cast<int>(k) - 2, std::to_string(k == 2 ? price.Gold : price.Diamond));
  }
  return texts;
}

std::vector<int> RevealOrder(const std::vector<int>& granted) {
  const auto shown = std::min<std::size_t>(granted.size(), kRevealPlaces);
  // The first five grants are kept, then reversed: 1 to 6 come out as 5, 4, 3, 2, 1.
  return std::vector<int>(granted.rend() - static_cast<std::ptrdiff_t>(shown), granted.rend());
}

int PackIndex(int cardCount) { return cardCount < 4 ? 0 : 1; }

bool IsDiamondCostLevel(int storedLevel) { return storedLevel == 8 || storedLevel == 18 || storedLevel == 28; }

UpgradeRow UpgradeRowOf(int copies, int storedLevel, std::optional<int> required,
                        const std::optional<MetaData::CardUpgrade>& entry) {
  using Game::Backend::DataModels::CardData;
  using Game::Backend::DataModels::DeckData;
  UpgradeRow row;
  row.shown = copies > CardData::kKeptCopies;
  row.isDiamondCost = IsDiamondCostLevel(storedLevel);
  if (entry) row.price = row.isDiamondCost ? entry->Diamond : entry->Gold;
  if (storedLevel >= DeckData::kMaxCardLevel) {
    row.max = true;
    // Both counts are 0 at the top level: the bar shows full, and no upgrade is offered.
    row.progress = 1;
    return row;
  }
  // std::clamp needs its upper bound no lower than its lower one, hence the inner max for a
  // negative count.
  row.spare = std::clamp(copies - CardData::kKeptCopies, 0, std::max(0, copies));
  row.needed = required.value_or(0);
  // Needing 0 copies would divide by zero, so any spare copy counts as full. With four kept, 7
  // copies against 5 needed give 3 / 5 = 0.6 and no upgrade; 9 copies give 1.
  const float fraction = row.needed == 0 ? (row.spare > 0 ? 1.f : 0.f)
                                         : static_cast<float>(row.spare) / static_cast<float>(row.needed);
  row.progress = std::clamp(fraction, 0.f, 1.f);
  // A level the tables do not price offers nothing to buy.
  row.upgradable = row.progress >= 1 && entry.has_value() && required.has_value();
  return row;
}

}  // namespace blacksmith
