#pragma once
// The first launch's choice of language, made from the device's system language before any
// table has been downloaded. The Loading scene calls it while no language is saved.

#include <string>
#include <string_view>

namespace Game::Localization {

// The table's name for a system language: Portuguese, Spanish, Russian and German have their
// own columns, anything else reads in English.
std::string LanguageForSystemLanguage(std::string_view systemLanguage);

// Picks the language (falling back to "English" when the toolkit's table lacks the mapped
// name), makes it the toolkit's current language and saves it as the chosen language. Returns it.
std::string SetupLanguage();

// Makes the saved chosen language the toolkit's current one, so a later start shows the
// language the player chose. Nothing happens when none is saved; a saved name the loaded table
// does not know is logged and the table's language stays. Returns whether it applied one.
bool ApplySavedLanguage();

}  // namespace Game::Localization
