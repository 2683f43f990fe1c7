#include "foundation/text/shipped_localization.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/log.h"
#include "platform/ui/localization.h"

#ifndef ZUNT_CONTENT_DIR
#define ZUNT_CONTENT_DIR "content"
#endif

std::string ContentDirectory() {
  if (const char* over = std::getenv("ZUNT_CONTENT_DIR"); over && *over) return over;
  return ZUNT_CONTENT_DIR;
}

std::string ShippedLocalizationPath() {
  return (std::filesystem::path(ContentDirectory()) / "localization" / "texts.csv").string();
}

bool LoadShippedLocalization() {
  const std::string path = ShippedLocalizationPath();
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
