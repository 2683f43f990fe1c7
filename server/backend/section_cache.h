#pragma once
// The players' sections as last committed, kept in memory so that reads need neither SQLite nor
// a parse. Only the writer changes it, and only once a group is on disk, so a reader never sees
// a change that could still be lost. Entries are immutable snapshots shared with the readers;
// the least recently used accounts are dropped past the capacity and read again when needed.

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/backend/document.h"

namespace server {

// One account's sections by name: all of them, so a name missing here is a section the player
// does not have.
using Sections = std::map<std::string, std::shared_ptr<const backend::Json>, std::less<>>;

class SectionCache {
 public:
  explicit SectionCache(std::size_t capacity) : m_capacity(capacity) {}

  // Any thread. Nothing when the account is not held.
  std::shared_ptr<const Sections> Find(std::int64_t account);
  // The writer, once the sections are committed.
  void Put(std::int64_t account, std::shared_ptr<const Sections> sections);
  void Drop(std::int64_t account);
  void Clear();
  std::size_t size() const;

 private:
  struct Entry {
    std::shared_ptr<const Sections> sections;
    std::list<std::int64_t>::iterator age;
  };
  std::size_t m_capacity;
  mutable std::mutex m_mutex;
  std::unordered_map<std::int64_t, Entry> m_entries;
  std::list<std::int64_t> m_byAge;  // least recently used first
};

}  // namespace server
