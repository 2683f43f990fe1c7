#pragma once
// Case changes of localised text. The game's texts are UTF-8 in five languages, so the plain
// byte-wise toupper, which leaves every accented and Cyrillic letter as it is, will not do.

#include <string>
#include <string_view>

namespace ui {

// The upper-case form of UTF-8 text: ASCII, the accented letters of Latin-1 and Latin
// Extended-A, and Cyrillic. "ß" becomes "SS" (German has no capital in common use); "ÿ" becomes
// "Ÿ". Letters without a capital and bytes that are not valid UTF-8 are kept as they are, so
// markup and malformed text pass through unharmed.
std::string ToUpper(std::string_view text);

}  // namespace ui
