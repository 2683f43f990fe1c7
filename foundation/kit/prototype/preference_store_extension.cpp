/*
 * Splits a colour into four float entries that share one key prefix and joins them again, with the
 * alpha entry doubling as the sign that a colour was stored.
 */
#include "foundation/kit/prototype/preference_store_extension.h"

#include "platform/engine/world.h"

namespace com::qor::standards {

using engine::PlayerPrefs;

void PreferenceStoreExtension::SetColor(const std::string& key, engine::Color value) {
  PlayerPrefs::SetFloat(key + "_red", value.r);
  PlayerPrefs::SetFloat(key + "_green", value.g);
  PlayerPrefs::SetFloat(key + "_blue", value.b);
  PlayerPrefs::SetFloat(key + "_alpha", value.a);
}

engine::Color PreferenceStoreExtension::GetColor(const std::string& key, engine::Color defaultValue) {
  // A missing alpha reads as -1, so a stored, fully transparent 0 still counts as a colour.
  const float alpha = PlayerPrefs::GetFloat(key + "_alpha", -1);
  if (alpha == -1) return defaultValue;
  return {PlayerPrefs::GetFloat(key + "_red", 0), PlayerPrefs::GetFloat(key + "_green", 0),
          PlayerPrefs::GetFloat(key + "_blue", 0), alpha};
}

}  // namespace com::qor::standards
