#pragma once
// The localisation table that ships with the game (content/localization/texts.csv). It is loaded
// at start so every screen has its texts before the backend's table arrives; the downloaded table
// then replaces it through the same toolkit call.

#include <string>

// The game's content folder: the environment variable ZUNT_CONTENT_DIR when it is set and not
// empty, else the folder the build was configured with.
std::string ContentDirectory();
// The shipped table's path inside the content folder.
std::string ShippedLocalizationPath();
// Loads the shipped table into the toolkit's localisation. A missing or unreadable file, or one
// the toolkit refuses, logs an error and keeps whatever table was loaded; returns whether it loaded.
bool LoadShippedLocalization();
