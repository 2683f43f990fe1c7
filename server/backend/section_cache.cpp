/*
 * Keeps a map from account to snapshot beside a list of accounts ordered by use, both changed
 * together under one mutex. Find and Put move an account to the list's end, so eviction takes from
 * the front.
 */
#include "server/backend/section_cache.h"

namespace server {

std::shared_ptr<const Sections> SectionCache::Find(std::int64_t account) {
  std::lock_guard lock(m_mutex);
  auto it = m_entries.find(account);
  if (it == m_entries.end()) return nullptr;
  m_byAge.splice(m_byAge.end(), m_byAge, it->second.age);
  // The returned pointer shares ownership, so a reader keeps its snapshot even after Put replaces
  // or evicts the entry.
  return it->second.sections;
}

void SectionCache::Put(std::int64_t account, std::shared_ptr<const Sections> sections) {
  // A capacity of 0 turns caching off.
  if (m_capacity == 0) return;
  std::lock_guard lock(m_mutex);
  auto it = m_entries.find(account);
  if (it != m_entries.end()) {
    it->second.sections = std::move(sections);
    m_byAge.splice(m_byAge.end(), m_byAge, it->second.age);
    return;
  }
  while (m_entries.size() >= m_capacity && !m_byAge.empty()) {
    m_entries.erase(m_byAge.front());
    m_byAge.pop_front();
  }
  m_byAge.push_back(account);
  m_entries.emplace(account, Entry{std::move(sections), std::prev(m_byAge.end())});
}

void SectionCache::Drop(std::int64_t account) {
  std::lock_guard lock(m_mutex);
  auto it = m_entries.find(account);
  if (it == m_entries.end()) return;
  m_byAge.erase(it->second.age);
  m_entries.erase(it);
}

void SectionCache::Clear() {
  std::lock_guard lock(m_mutex);
  m_entries.clear();
  m_byAge.clear();
}

std::size_t SectionCache::size() const {
  std::lock_guard lock(m_mutex);
  return m_entries.size();
}

}  // namespace server
