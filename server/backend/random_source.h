#pragma once
// The service's own random source: the draws of offers, chests and booster cards are made here,
// never by a client. Seeded from the system's random device, or from `ServiceOptions::randomSeed`
// so that a test sees the same draws every run. Used on the writer only (one thread).

#include <cstdint>
#include <random>

namespace server {

class RandomSource {
 public:
  explicit RandomSource(std::uint64_t seed) : m_engine(seed) {}

  // A whole number in [0, count); 0 for a count of 0 or less.
  int Below(int count) {
    if (count <= 1) return 0;
    // Rejection keeps every value equally likely and the draws alike on every standard library.
    const std::uint64_t n = static_cast<std::uint64_t>(count);
    const std::uint64_t limit = std::mt19937_64::max() - std::mt19937_64::max() % n;
    std::uint64_t value = m_engine();
    while (value >= limit) value = m_engine();
    return static_cast<int>(value % n);
  }

  // True with the chance `p` (0 never, 1 always).
  bool Chance(double p) {
    if (p <= 0.0) return false;
    if (p >= 1.0) return true;
    return static_cast<double>(m_engine() >> 11) * (1.0 / 9007199254740992.0) < p;
  }

 private:
  std::mt19937_64 m_engine;
};

}  // namespace server
