#pragma once
// List helpers beside the managers: an in-place shuffle (the battle's draw pile) and an
// element-membership comparison.

#include <cstddef>
#include <random>
#include <utility>

namespace com::qor::standards {

class ListExtensions {
 public:
  // Fisher-Yates from the end: each position from the last down to the second takes a uniformly
  // drawn element of those not yet settled. A list of 0 or 1 elements draws nothing.
  template <class List>
  static void Shuffle(List& list);

  // True when both lists are there, have the same count, and every element of `first` equals
  // some element of `second`. Membership, not multiplicity: [1, 1, 2] and [1, 2, 2] compare
  // equal. A null list is a missing one.
  template <class List>
  static bool IsElementsEqual(const List* first, const List* second);
  template <class List>
  static bool IsElementsEqual(const List& first, const List& second) {
    return IsElementsEqual(&first, &second);
  }

  // The generator every shuffle of the current world draws from. It is created on first use,
  // seeded from the world's random numbers: time-based by default, fixed when the world is given
  // a seed, so a seeded simulation shuffles the same way every run.
  static std::mt19937& rng();
};

template <class List>
void ListExtensions::Shuffle(List& list) {
  std::mt19937& generator = rng();
  std::size_t n = list.size();
  while (n > 1) {
    std::uniform_int_distribution<std::size_t> draw(0, n - 1);
    const std::size_t k = draw(generator);
    --n;
    using std::swap;
    swap(list[k], list[n]);
  }
}

template <class List>
bool ListExtensions::IsElementsEqual(const List* first, const List* second) {
  if (!first || !second) return false;
  if (first->size() != second->size()) return false;
  for (const auto& x : *first) {
    bool matched = false;
    for (const auto& y : *second)
      if (x == y) matched = true;
    if (!matched) return false;
  }
  return true;
}

}  // namespace com::qor::standards
