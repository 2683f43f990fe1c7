#pragma once
// Colours kept in the engine's key-value preference store, as four floats under the key with
// "_red", "_green", "_blue" and "_alpha" after it.

#include <string>

#include "platform/engine/math.h"

namespace com::qor::standards {

class PreferenceStoreExtension {
 public:
  static void SetColor(const std::string& key, engine::Color value);
  // `defaultValue` when the alpha reads exactly -1: never written, or written as -1.
  static engine::Color GetColor(const std::string& key, engine::Color defaultValue);
};

}  // namespace com::qor::standards
