#pragma once
// A one-line rendering of a dictionary for logs: "{key=value,key=value}" in the dictionary's own
// order (no spaces; an empty one is "{}").

#include <charconv>
#include <concepts>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace com::qor::standards {

class DictionaryExtensions {
 public:
  // Any range of key/value pairs: std::map, std::unordered_map, a vector of pairs.
  template <class Dictionary>
  static std::string ToDebugString(const Dictionary& dictionary) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : dictionary) {
      if (!first) out += ',';
      first = false;
      out += Text(key);
      out += '=';
      out += Text(value);
    }
    out += '}';
    return out;
  }

  // A value's text as the log shows it: text as it is, "True"/"False", numbers in their shortest
  // exact form ("1.5", not "1.500000"), anything else through its ToString() or its stream output.
  template <class V>
  static std::string Text(const V& value) {
    if constexpr (std::is_convertible_v<const V&, std::string_view>) {
      return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<V, bool>) {
      return value ? "True" : "False";
    } else if constexpr (std::is_arithmetic_v<V> && !std::is_same_v<V, char>) {
      char buffer[64];
      const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
      return std::string(buffer, result.ptr);
    } else if constexpr (requires { { value.ToString() } -> std::convertible_to<std::string>; }) {
      return value.ToString();
    } else {
      std::ostringstream out;
      out << value;
      return out.str();
    }
  }
};

}  // namespace com::qor::standards
