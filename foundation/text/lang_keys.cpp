/*
 * Turns keys into their names and back through one array generated from the key list itself, so
 * that entry i holds the name of the member whose value is i.
 */
#include "foundation/text/lang_keys.h"

#include <array>

namespace {
constexpr std::array<std::string_view, kLangKeysCount> kNames = {
#define ZUNT_LANG_KEY_NAME(name) #name,
    ZUNT_LANG_KEYS(ZUNT_LANG_KEY_NAME)
#undef ZUNT_LANG_KEY_NAME
};
}  // namespace

std::string_view ToString(LangKeys key) {
  const int i = static_cast<int>(key);
  return i >= 0 && i < kLangKeysCount ? kNames[i] : std::string_view{};
}

std::optional<LangKeys> LangKeysFromName(std::string_view name) {
  for (int i = 0; i < kLangKeysCount; ++i)
    if (kNames[i] == name) return static_cast<LangKeys>(i);
  return std::nullopt;
}
