/*
 * Refills and spends token buckets held in a map, with a list that orders the keys by last use.
 * Take, Allows and Wait all go through Find under the mutex, so even a question creates, refills
 * and refreshes the key's bucket, and may push out the oldest key.
 */
#include "server/backend/rate_limiter.h"

#include <algorithm>

namespace server {

RateLimiter::Bucket& RateLimiter::Find(std::string_view key, double now) {
  auto it = m_buckets.find(std::string(key));
  if (it == m_buckets.end()) {
    if (m_buckets.size() >= m_maxKeys && !m_byAge.empty()) {
      m_buckets.erase(m_byAge.front());
      m_byAge.pop_front();
    }
    m_byAge.emplace_back(key);
    it = m_buckets.emplace(std::string(key), Bucket{m_limit.burst, now, std::prev(m_byAge.end())}).first;
  } else {
    m_byAge.splice(m_byAge.end(), m_byAge, it->second.age);
  }
  Bucket& b = it->second;
  // A clock that steps back earns nothing and leaves `updated` alone. With burst 5 and perSecond
  // 0.5, a bucket left at 1 token for 4 s holds min(5, 1 + 2) = 3.
  if (now > b.updated) {
    b.tokens = std::min(m_limit.burst, b.tokens + (now - b.updated) * m_limit.perSecond);
    b.updated = now;
  }
  return b;
}

bool RateLimiter::Take(std::string_view key, double now) {
  if (m_limit.unlimited() || key.empty()) return true;
  std::lock_guard lock(m_mutex);
  Bucket& b = Find(key, now);
  if (b.tokens < 1) return false;
  b.tokens -= 1;
  return true;
}

bool RateLimiter::Allows(std::string_view key, double now) {
  if (m_limit.unlimited() || key.empty()) return true;
  std::lock_guard lock(m_mutex);
  return Find(key, now).tokens >= 1;
}

double RateLimiter::Wait(std::string_view key, double now) {
  if (m_limit.unlimited() || key.empty()) return 0;
  std::lock_guard lock(m_mutex);
  const Bucket& b = Find(key, now);
  if (b.tokens >= 1) return 0;
  return m_limit.perSecond > 0 ? (1 - b.tokens) / m_limit.perSecond : 1e9;
}

std::size_t RateLimiter::keys() const {
  std::lock_guard lock(m_mutex);
  return m_buckets.size();
}

}  // namespace server
