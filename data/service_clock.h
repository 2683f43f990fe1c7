#pragma once
// The service's clock as this device reckons it. The service owns every timer (the caravan's
// renewal, the forges' jobs, the rush prices); each of its answers carries its clock, and the
// offset of that clock from the device's is kept here, so a screen counts down and prices a rush
// as the service will, even when the device's clock runs ahead or behind.
//
//   ServiceClock::Listen();                        // once, when the game is wired
//   auto left = end - ServiceClock::UtcNow();
//
// The offset is learned from the latest answer. An answer is stamped before it travels and in
// whole seconds, so the reckoned present lags the service's by up to the trip and one second:
// a countdown may show a moment more than the service counts, never less, so the device neither
// shows a lower price than the service charges nor calls done a job the service still forges.

#include <cstdint>

#include "platform/savefile/date_time.h"

namespace Game::Backend {

class ServiceClock {
 public:
  // The service's present (UTC): the device's universal clock moved by the learned offset; the
  // device's own clock until an answer has told the service's.
  static savefile::DateTime UtcNow();
  // The service's clock minus the device's, as last learned (zero before any answer).
  static savefile::TimeSpan Offset();
  static bool Known();

  // Takes the service's clock from one answer: whole seconds since the epoch, read now.
  static void Learn(std::int64_t serviceSeconds);
  // Learns from every answer of the current world's backend client from now on. Harmless when
  // repeated.
  static void Listen();
  // Forgets what was learned (a new login may reach another service).
  static void Reset();
};

}  // namespace Game::Backend
