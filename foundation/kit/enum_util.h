#pragma once
// The values of an enumeration, in ascending order of value. C++ cannot list an enumeration's
// members, so the values are found at compile time: the compiler spells a template argument that
// names a member by its name, and one that does not as a cast, "(E)5". Values from `Low` to
// `High` are tried; a member outside that range is not listed. Two names of one value are one
// value.
//
//   for (Currency c : EnumUtil::GetValues<Currency>()) ...

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace com::qor::standards {

class EnumUtil {
 public:
  template <class T, int Low = -128, int High = 255>
    requires std::is_enum_v<T>
  static std::vector<T> GetValues() {
    // Kept within what the underlying type holds, so no two tried values are the same value.
    using U = std::underlying_type_t<T>;
    constexpr int low = static_cast<int>(std::max<long long>(Low, std::numeric_limits<U>::min()));
    constexpr int high = static_cast<int>(std::min<long long>(High, std::numeric_limits<U>::max()));
    static_assert(low <= high);
    constexpr auto found = Members<T, low>(std::make_integer_sequence<int, high - low + 1>{});
    std::vector<T> values;
    for (std::size_t i = 0; i < found.size(); ++i)
      if (found[i]) values.push_back(static_cast<T>(low + static_cast<int>(i)));
    return values;
  }

 private:
  template <auto V>
  static constexpr bool IsMember() {
#if defined(__GNUC__) || defined(__clang__)
    // "... [with auto V = Colour::Red]" against "... [with auto V = (Colour)5]".
    constexpr std::string_view signature = __PRETTY_FUNCTION__;
    constexpr std::size_t at = signature.rfind("= ");
    return at != std::string_view::npos && signature[at + 2] != '(';
#else
#error "EnumUtil needs the compiler's spelling of template arguments"
#endif
  }

  template <class T, int Low, int... I>
  static constexpr std::array<bool, sizeof...(I)> Members(std::integer_sequence<int, I...>) {
    return {IsMember<static_cast<T>(Low + I)>()...};
  }
};

}  // namespace com::qor::standards
