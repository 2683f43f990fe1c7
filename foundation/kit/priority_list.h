#pragma once
// Items kept in ascending priority; items of equal priority keep the order they were added in,
// which is what makes a dispatch over the list reproducible.

#include <algorithm>
#include <vector>

namespace com::qor::standards {

template <class T>
class PriorityList {
 public:
  // After every entry of equal or lower priority.
  void Add(int priority, T item) {
    const auto at = std::upper_bound(priorities.begin(), priorities.end(), priority);
    const auto index = at - priorities.begin();
    priorities.insert(at, priority);
    items.insert(items.begin() + index, std::move(item));
  }
  // The first entry holding the item, with its priority; nothing when absent.
  void Remove(const T& item) {
    const int index = IndexOf(item);
    if (index < 0) return;
    priorities.erase(priorities.begin() + index);
    items.erase(items.begin() + index);
  }
  int IndexOf(const T& item) const {
    const auto it = std::find(items.begin(), items.end(), item);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
  }
  // The item must be in the list.
  int PriorityOf(const T& item) const { return priorities[static_cast<std::size_t>(IndexOf(item))]; }
  const T& operator[](int index) const { return items[static_cast<std::size_t>(index)]; }
  int Count() const { return static_cast<int>(items.size()); }
  // The live list itself, not a copy.
  std::vector<T>& getItems() { return items; }

  std::vector<int> priorities;
  std::vector<T> items;
};

}  // namespace com::qor::standards
