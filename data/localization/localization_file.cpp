/*
 * Turns the downloaded table into a CSV file and feeds that file to the interface toolkit.
 * Updating and loading are separate steps: an update only changes the disk, and the texts on
 * screen follow once the file is loaded.
 */
#include "data/localization/localization_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "foundation/local_save/local_save_data.h"
#include "platform/engine/log.h"
#include "platform/files/atomic_file.h"
#include "platform/ui/localization.h"

namespace Game::Localization {

std::string CsvField(std::string_view text) {
  // Besides the comma, quotes and line breaks matter: unquoted, they would end the field or the
  // row early.
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string BuildLocalizationCsv(const std::vector<bool>& enabled, const std::vector<Row>& rows) {
  std::string out;
  for (const auto& [key, texts] : rows) {
    out += CsvField(key);
    out += ',';
    // Tracks the first text written rather than index 0, which may be disabled. With flags true,
    // false, true and texts "Hi", "Oi", "Hola" the row ends in Hi,Hola.
    bool first = true;
    // Only positions that have a flag: a row longer than the flags list keeps its extra texts
    // out of the file rather than reading past the flags.
    const std::size_t n = std::min(texts.size(), enabled.size());
    for (std::size_t i = 0; i < n; ++i) {
      if (!enabled[i]) continue;
      if (!first) out += ',';
      out += CsvField(texts[i]);
      first = false;
    }
    out += '\n';
  }
  return out;
}

bool UpdateLocalizationFile(const std::string& path, int version, const std::vector<bool>& enabled,
                            const std::vector<Row>& rows) {
  auto& local = LocalSaveData::LocalData();
  std::error_code ec;
  // The error-code form does not throw; a failed check reads as absent and leads to a write.
  const bool present = std::filesystem::exists(path, ec);
  // Both conditions are needed: with version 5 saved and 5 offered, a missing file is still
  // written. False here means nothing to do, while below it means a failed write, so callers
  // cannot tell the two apart.
  if (local.LocalizationVersion() >= version && present) return false;
  std::string error;
  if (!files::WriteAtomically(path, BuildLocalizationCsv(enabled, rows), &error)) {
    engine::Log::Error("LocalizationData: could not write " + path + ": " + error);
    return false;
  }
  local.SetLocalizationVersion(version);
  return true;
}

bool LoadLocalizationFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine::Log::Error("LocalizationData: could not read " + path);
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return ui::Localization::LoadCSV(text.str());
}

}  // namespace Game::Localization
