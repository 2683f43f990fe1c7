/*
 * Finds a key's text by passing its name to the toolkit.
 */
#include "foundation/text/localization_manager.h"

#include "platform/ui/localization.h"

std::string LocalizationManager::GetKeys(LangKeys key) {
  return ui::Localization::Get(ToString(key), /*warnIfMissing=*/false);
}
