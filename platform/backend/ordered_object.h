#pragma once
// The object type of backend::Json: members keep the order in which they were added, as the
// documents' readers expect.
//
// It replaces nlohmann's ordered_map for two reasons, both about text from outside:
// - Growing moves the members' values instead of copying them. A vector of pairs with a const
//   key cannot be moved when it reallocates (the key's copy may throw, so the vector copies
//   every member, nested values and all): adding members one by one to an object of large
//   values was quadratic in their size.
// - Past a few members, keys are found through a hash index instead of a scan, so a request of
//   many members is parsed in linear time, not in time growing with their square.
// Const operations never change the object (the index is kept by the changing ones), so a
// document can be read from several threads at once.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace backend {

template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
class OrderedObject {
 public:
  using key_type = Key;
  using mapped_type = T;
  using value_type = std::pair<const Key, T>;
  using Container = std::vector<value_type, Allocator>;
  using iterator = typename Container::iterator;
  using const_iterator = typename Container::const_iterator;
  using size_type = typename Container::size_type;
  using difference_type = typename Container::difference_type;
  using reference = value_type&;
  using const_reference = const value_type&;
  using allocator_type = Allocator;
  using key_compare = std::equal_to<>;  // transparent: texts are looked up without a copy

  OrderedObject() = default;
  explicit OrderedObject(const Allocator& alloc) : m_items(alloc) {}
  template <class It>
  OrderedObject(It first, It last, const Allocator& alloc = Allocator()) : m_items(alloc) {
    insert(first, last);
  }
  OrderedObject(std::initializer_list<value_type> init, const Allocator& alloc = Allocator()) : m_items(alloc) {
    insert(init.begin(), init.end());
  }

  iterator begin() noexcept { return m_items.begin(); }
  iterator end() noexcept { return m_items.end(); }
  const_iterator begin() const noexcept { return m_items.begin(); }
  const_iterator end() const noexcept { return m_items.end(); }
  const_iterator cbegin() const noexcept { return m_items.cbegin(); }
  const_iterator cend() const noexcept { return m_items.cend(); }
  size_type size() const noexcept { return m_items.size(); }
  bool empty() const noexcept { return m_items.empty(); }
  size_type max_size() const noexcept { return m_items.max_size(); }
  void clear() noexcept {
    m_items.clear();
    m_index.clear();
  }

  template <class K>
  std::pair<iterator, bool> emplace(K&& key, T&& value) {
    if (auto at = Position(key); at != kNone) return {begin() + static_cast<difference_type>(at), false};
    return {Append(std::forward<K>(key), std::move(value)), true};
  }

  template <class K>
  T& operator[](K&& key) {
    return emplace(std::forward<K>(key), T{}).first->second;
  }
  template <class K>
  const T& operator[](K&& key) const {
    return at(std::forward<K>(key));
  }

  template <class K>
  T& at(const K& key) {
    const auto pos = Position(key);
    if (pos == kNone) throw std::out_of_range("key not found");
    return m_items[pos].second;
  }
  template <class K>
  const T& at(const K& key) const {
    const auto pos = Position(key);
    if (pos == kNone) throw std::out_of_range("key not found");
    return m_items[pos].second;
  }

  template <class K>
  iterator find(const K& key) {
    const auto pos = Position(key);
    return pos == kNone ? end() : begin() + static_cast<difference_type>(pos);
  }
  template <class K>
  const_iterator find(const K& key) const {
    const auto pos = Position(key);
    return pos == kNone ? end() : begin() + static_cast<difference_type>(pos);
  }
  template <class K>
  size_type count(const K& key) const {
    return Position(key) == kNone ? 0 : 1;
  }

  std::pair<iterator, bool> insert(value_type&& item) { return emplace(item.first, std::move(item.second)); }
  std::pair<iterator, bool> insert(const value_type& item) { return emplace(item.first, T(item.second)); }
  template <class It, class = typename std::iterator_traits<It>::iterator_category>
  void insert(It first, It last) {
    for (; first != last; ++first) emplace(first->first, T(first->second));
  }

  template <class K, class = std::enable_if_t<!std::is_convertible_v<const K&, const_iterator>>>
  size_type erase(const K& key) {
    const auto pos = Position(key);
    if (pos == kNone) return 0;
    erase(begin() + static_cast<difference_type>(pos));
    return 1;
  }
  iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
  iterator erase(const_iterator pos) { return erase(pos, std::next(pos)); }
  iterator erase(const_iterator first, const_iterator last) {
    const auto offset = first - cbegin();
    const auto removed = last - first;
    if (removed == 0) return begin() + offset;
    // A const key cannot be assigned, so each later member is made again in its new place:
    // its key copied, its value moved.
    for (auto it = begin() + offset; it + removed != end(); ++it) {
      it->~value_type();
      ::new (static_cast<void*>(std::addressof(*it))) value_type(std::move(*(it + removed)));
    }
    for (difference_type i = 0; i < removed; ++i) m_items.pop_back();
    Reindex();
    return begin() + offset;
  }

  friend bool operator==(const OrderedObject& a, const OrderedObject& b) { return a.m_items == b.m_items; }
  friend bool operator<(const OrderedObject& a, const OrderedObject& b) { return a.m_items < b.m_items; }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // Below this many members a scan is as quick as a hash and needs no memory.
  static constexpr std::size_t kIndexFrom = 16;

  static std::size_t Hash(std::string_view key) { return std::hash<std::string_view>{}(key); }

  template <class K>
  std::size_t Position(const K& key) const {
    const std::string_view wanted(key);
    if (m_index.empty()) {
      for (std::size_t i = 0; i < m_items.size(); ++i)
        if (std::string_view(m_items[i].first) == wanted) return i;
      return kNone;
    }
    auto [first, last] = m_index.equal_range(Hash(wanted));
    for (; first != last; ++first)
      if (std::string_view(m_items[first->second].first) == wanted) return first->second;
    return kNone;
  }

  template <class K>
  iterator Append(K&& key, T&& value) {
    if (m_items.size() == m_items.capacity()) Grow();
    m_items.emplace_back(std::forward<K>(key), std::move(value));
    if (!m_index.empty()) {
      m_index.emplace(Hash(m_items.back().first), m_items.size() - 1);
    } else if (m_items.size() >= kIndexFrom) {
      Reindex();
    }
    return std::prev(m_items.end());
  }

  // Positions do not change when the storage grows, so the index stays as it is.
  void Grow() {
    Container bigger(m_items.get_allocator());
    bigger.reserve(std::max<size_type>(4, m_items.capacity() * 2));
    for (auto& item : m_items) bigger.emplace_back(item.first, std::move(item.second));
    m_items.swap(bigger);
  }

  void Reindex() {
    m_index.clear();
    if (m_items.size() < kIndexFrom) return;
    m_index.reserve(m_items.size());
    for (std::size_t i = 0; i < m_items.size(); ++i) m_index.emplace(Hash(m_items[i].first), i);
  }

  Container m_items;
  std::unordered_multimap<std::size_t, std::size_t> m_index;  // hash of a key → its position
};

}  // namespace backend
