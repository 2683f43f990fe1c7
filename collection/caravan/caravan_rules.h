#pragma once
// The caravan's arithmetic, apart from its screen: the rush price and the countdown's text, both
// from the time left by the service's clock.

#include <string>

#include "platform/savefile/date_time.h"

namespace caravan {

// Under this much time left the rush is off: the renewal comes anyway.
inline constexpr savefile::TimeSpan kLastMinute = std::chrono::seconds(60);
// Real seconds the screen waits before asking for the renewal again, after a refresh that failed
// or that still left the offer expired: the service is not asked every second meanwhile.
inline constexpr float kRefreshRetrySeconds = 30.f;

// max(1, floor(pricePerHour × hours left)), the product in single precision as the service
// charges it.
int RushPrice(float pricePerHour, savefile::TimeSpan remaining);
// Whether a rush may be asked for with that much time left.
bool CanRush(savefile::TimeSpan remaining);
// "H:MM:SS" with the hours beyond the whole days (26 h reads "2:00:00"); "0:00:00" once due.
std::string Countdown(savefile::TimeSpan remaining);

}  // namespace caravan
