#pragma once
// Token buckets by key (an address, an account): each key may spend `burst` at once and earns
// `perSecond` back over time. What a client can make the service spend is bounded per key;
// the table of keys is bounded too, so a flood of new keys cannot grow it without end.

#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace server {

struct RateLimit {
  double burst = 0;      // at most this many at once; 0: unlimited
  double perSecond = 0;  // earned back each second
  bool unlimited() const { return burst <= 0; }
};

class RateLimiter {
 public:
  explicit RateLimiter(RateLimit limit, std::size_t maxKeys = 100000) : m_limit(limit), m_maxKeys(maxKeys) {}

  // Spends one for `key` when it has one; false (spending nothing) when it has none left.
  // `now` is in seconds. An empty key (a caller in the same process) is never limited.
  bool Take(std::string_view key, double now);
  // Whether `key` has one to spend, spending nothing.
  bool Allows(std::string_view key, double now);
  // Seconds until `key` has one again (0 when it has one now).
  double Wait(std::string_view key, double now);

  const RateLimit& limit() const { return m_limit; }
  std::size_t keys() const;

 private:
  struct Bucket {
    double tokens = 0;
    double updated = 0;
    std::list<std::string>::iterator age;  // its place in m_byAge
  };
  Bucket& Find(std::string_view key, double now);

  RateLimit m_limit;
  std::size_t m_maxKeys;
  mutable std::mutex m_mutex;
  std::unordered_map<std::string, Bucket> m_buckets;
  // Keys from the least to the most recently used: when the table is full, the key unused for
  // longest goes first (forgetting a key gives it a full bucket, which only a client that has
  // stopped asking can gain from).
  std::list<std::string> m_byAge;
};

}  // namespace server
