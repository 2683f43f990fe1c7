#pragma once
// Text helpers of the kit.

#include <string>
#include <string_view>
#include <vector>

namespace com::qor::standards {

class StringUtil {
 public:
  // The runs of digits and dots in `source`, in order, leaving out lone dots: "a1.5b22c." gives
  // "1.5" and "22".
  static std::vector<std::string> GetDecimals(std::string_view source);
};

}  // namespace com::qor::standards
