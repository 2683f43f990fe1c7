#pragma once
// Game constants shared by many screens.

#include <cstdint>
#include <string>

struct ZuntURL {
  // The real-time service's version number: clients connect as "<number>.ZUNT" and only meet
  // clients of the same number.
  static constexpr std::uint8_t realtimeGameVersion = 34;
  // The client's backend version, compared with the backend's game version at start-up.
  static constexpr std::uint8_t backendVersion = 71;

  static std::string RealtimeVersionString() { return std::to_string(realtimeGameVersion) + ".ZUNT"; }
};
