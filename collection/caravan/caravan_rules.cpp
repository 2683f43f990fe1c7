/*
 * Turns the time left into a price, a permission and a text, holding no state and reading no
 * clock.
 */
#include "collection/caravan/caravan_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace caravan {

// At 10 an hour, 90 minutes cost 15; 3 minutes give 0.5, which floors to 0 and is raised to 1.
int RushPrice(float pricePerHour, savefile::TimeSpan remaining) {
  const float hours = static_cast<float>(savefile::TotalHours(remaining));
  const float price = std::floor(pricePerHour * hours);
  return std::max(1, static_cast<int>(price));
}

bool CanRush(savefile::TimeSpan remaining) { return remaining >= kLastMinute; }

std::string Countdown(savefile::TimeSpan remaining) {
  if (remaining < savefile::TimeSpan(0)) return "0:00:00";
  const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(remaining).count();
  const long long hours = seconds / 3600 % 24;
  const long long minutes = seconds / 60 % 60;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", hours, minutes, seconds % 60);
  return text;
}

}  // namespace caravan
