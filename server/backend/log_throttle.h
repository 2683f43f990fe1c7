#pragma once
// Log lines a client can cause at will (one per refused or malformed request) must not let it
// fill the disk or bury everything else: of each kind, the first few lines of an interval are
// written as they come, the rest only counted, and the count is written when a later line of
// that kind arrives (or when the service closes).

#include <cstdint>
#include <mutex>

namespace server {

class LogThrottle {
 public:
  explicit LogThrottle(int linesPerInterval = 20, double intervalSeconds = 10)
      : m_lines(linesPerInterval), m_interval(intervalSeconds) {}

  // Whether a line arriving at `now` (seconds) is written. `unwritten` receives the count of
  // lines held back in intervals that are over, to be written as one line; 0 when none.
  bool Admit(double now, std::uint64_t* unwritten);
  // The lines held back and not yet reported; they count as reported from here on.
  std::uint64_t TakeUnwritten();

 private:
  int m_lines;
  double m_interval;
  std::mutex m_mutex;
  double m_start = -1;
  int m_written = 0;
  std::uint64_t m_held = 0;
};

}  // namespace server
