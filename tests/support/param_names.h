#pragma once
// Readable names for parameterised cases, taken from how a case prints itself (its PrintTo):
// "experience -1" names the case ExperienceMinus1, "Android OS 9 / API-28" AndroidOS9API28.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace testsupport {

inline std::string Identifier(const std::string& text) {
  std::string out;
  bool startWord = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isalnum(c)) {
      out.push_back(startWord ? static_cast<char>(std::toupper(c)) : static_cast<char>(c));
      startWord = false;
    } else {
      if (c == '-' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])) &&
          (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1]))))
        out += "Minus";
      startWord = true;
    }
  }
  return out.empty() ? "Case" : out;
}

struct PrintedName {
  template <class T>
  std::string operator()(const ::testing::TestParamInfo<T>& info) const {
    return Identifier(::testing::PrintToString(info.param));
  }
};

}  // namespace testsupport
