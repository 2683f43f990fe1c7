/*
 * Builds the table's path from the content folder, reads the whole file into memory and hands the
 * text to the toolkit in one call. The path is worked out afresh on each load.
 */
#include "foundation/text/shipped_localization.h"

#include "platform/engine/world.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/log.h"
#include "platform/ui/localization.h"

std::string ContentDirectory() { return engine::ContentFolder(); }

std::string ShippedLocalizationPath() {
  return (std::filesystem::path(ContentDirectory()) / "localization" / "texts.csv").string();
}

bool LoadShippedLocalization() {
  const std::string path = ShippedLocalizationPath();
  // Binary mode passes the bytes on unchanged, with no translation of line endings.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine::Log::Error("Shipped localisation not found: " + path);
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    engine::Log::Error("Shipped localisation could not be read: " + path);
    return false;
  }
  // The toolkit logs what is wrong with a malformed table and keeps the one it had.
  return ui::Localization::LoadCSV(text.str());
}
