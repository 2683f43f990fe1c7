/*
 * Chooses the interface language from the system language or from the saved choice. Both ways end
 * in the toolkit's current language, but only the first one writes to the local save.
 */
#include "data/localization/language_setup.h"

#include <algorithm>

#include "foundation/local_save/local_save_data.h"
#include "platform/engine/world.h"
#include "platform/ui/localization.h"

namespace Game::Localization {

std::string LanguageForSystemLanguage(std::string_view systemLanguage) {
  if (systemLanguage == "Portuguese") return "Portuguese-BR";
  if (systemLanguage == "Spanish") return "Espanol-ES";
  if (systemLanguage == "Russian") return "Russian";
  if (systemLanguage == "German") return "German";
  return "English";
}

std::string SetupLanguage() {
  std::string language = LanguageForSystemLanguage(engine::SystemInfo::systemLanguage());
  const auto& known = ui::Localization::knownLanguages();
  // The fallback comes before both calls below, so the toolkit and the save get the same name: a
  // German device whose table has no "German" saves "English".
  if (std::find(known.begin(), known.end(), language) == known.end()) language = "English";
  ui::Localization::SetLanguage(language);
  LocalSaveData::LocalData().SetChosenLanguage(language);
  return language;
}

bool ApplySavedLanguage() {
  const std::string saved = LocalSaveData::LocalData().ChosenLanguage();
  if (saved.empty()) return false;
  return ui::Localization::SetLanguage(saved);
}

}  // namespace Game::Localization
