#pragma once
// The filter of a random join in a filtered-query lobby, evaluated by the relay over the
// properties a room lists: "C0 BETWEEN 18 AND 22", comparisons (= <> != < <= > >=), AND, OR,
// NOT and parentheses, over property names, numbers and 'quoted' texts. A property the room does
// not list, or a comparison of a number with a text, is unknown, and a room matches only when
// the whole filter is true.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/realtime/types.h"

namespace realtime {

class Filter {
 public:
  // The parsed filter, or none with `error` set. An empty text matches every room.
  static std::optional<Filter> Parse(std::string_view text, std::string* error = nullptr);
  bool Matches(const Properties& listed) const;

  struct Node;
  Filter();
  ~Filter();
  Filter(Filter&&) noexcept;
  Filter& operator=(Filter&&) noexcept;

 private:
  std::unique_ptr<Node> m_root;  // null: matches everything
};

}  // namespace realtime
