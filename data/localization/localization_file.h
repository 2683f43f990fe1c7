#pragma once
// The file side of the downloaded localisation: "Localization.csv" in the persistent data folder,
// rewritten when the backend's table is newer than the one on the device (or the file is gone),
// and loaded into the interface toolkit's table.
//
// Texts are quoted whenever they hold a comma, a double quote or a line break, so that what the
// backend sent comes back out of the toolkit's reader unchanged; plain texts are written as they
// are, so a table without such texts reads exactly as the unquoted form would.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Game::Localization {

using Row = std::pair<std::string, std::vector<std::string>>;

// One field of the file: the text itself, or the text in double quotes with inner quotes doubled.
std::string CsvField(std::string_view text);

// The file's text: per row, the key, a comma, the texts at the positions whose flag is set joined
// by commas, a line feed. Texts beyond the last flag have no column and are left out.
std::string BuildLocalizationCsv(const std::vector<bool>& enabled, const std::vector<Row>& rows);

// Writes the file when `savedVersion` is below `version` or the file is missing; then saves
// `version` as the device's localisation version. Returns whether it wrote. A write that fails
// is logged and leaves the saved version as it was, so the next login tries again.
bool UpdateLocalizationFile(const std::string& path, int version, const std::vector<bool>& enabled,
                            const std::vector<Row>& rows);

// Reads the file and loads it into the toolkit's table, replacing the loaded one. A missing or
// unreadable file is logged and keeps the table as it was.
bool LoadLocalizationFile(const std::string& path);

}  // namespace Game::Localization
