#pragma once
// Whether a text is an e-mail address the kit accepts. `MatchEmailPattern` states the rule as a
// regular expression; validateEmail decides it with a hand-made scan instead, in time linear in the
// text, since a backtracking matcher given a long crafted address can take exponential time or
// exhaust its stack. Word characters (\w) are the ASCII letters, digits and "_".

#include <optional>
#include <string_view>

namespace com::qor::standards {

class EmailValidation {
 public:
  static constexpr std::string_view MatchEmailPattern =
      R"(^(([\w-]+\.)+[\w-]+|([a-zA-Z]{1}|[\w-]{2,}))@((([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.)"
      R"(([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.)"
      R"(([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])){1}|([a-zA-Z]+[\w-]+\.)+[a-zA-Z]{2,4})$)";

  // False for no text.
  static bool validateEmail(std::optional<std::string_view> email);
};

}  // namespace com::qor::standards
