/*
 * Counts lines per interval under a mutex, handing the held count over once.
 */
#include "server/backend/log_throttle.h"

namespace server {

bool LogThrottle::Admit(double now, std::uint64_t* unwritten) {
  std::lock_guard lock(m_mutex);
  *unwritten = 0;
  // A clock that steps back also opens a new interval, instead of waiting for the old start.
  if (m_start < 0 || now >= m_start + m_interval || now < m_start) {
    *unwritten = m_held;
    m_held = 0;
    m_start = now;
    m_written = 0;
  }
  if (m_written < m_lines) {
    ++m_written;
    return true;
  }
  ++m_held;
  return false;
}

std::uint64_t LogThrottle::TakeUnwritten() {
  std::lock_guard lock(m_mutex);
  const std::uint64_t held = m_held;
  m_held = 0;
  return held;
}

}  // namespace server
