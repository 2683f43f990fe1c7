#pragma once
// Text lookup by key: a LangKeys member becomes the text of the current language.

#include <string>

#include "foundation/text/lang_keys.h"
#include "platform/engine/object.h"

class LocalizationManager : public engine::Component {
 public:
  // The text whose key is the member's name, in the language in force at the call (nothing is
  // cached). A key the table lacks gives the key itself, without a warning.
  static std::string GetKeys(LangKeys key);
};
