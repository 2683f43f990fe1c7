#pragma once
// The service's content: balance tables, properties, achievements, virtual goods and the
// new-player document, read from JSON files under the content folder. A file that cannot be read
// stops the load; a table that lacks an entry a reader needs is reported, and served as it is.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/document.h"

namespace server {

struct Content {
  backend::Json generalMetadata;  // the property "GENERAL_METADATA"
  backend::Json localization;     // the property "LOCALIZATION", built from localization/texts.csv
  backend::Json propertySets;     // short code → property set ("HP_MP_UI", "EVENT_TYPE")
  backend::Json achievements;     // list of {name, shortCode, description, currencyAwards}
  backend::Json virtualGoods;     // list of {shortCode, googlePlayProductId, tags, currencyCosts}
  backend::Json newPlayer;        // section name → the section a new player starts with
  backend::Json playerLevels;     // list of {level, experience, bonusPercent}
  // The definitions the refreshes of heroes and cards answer: hero id → "heroStats" (the "stats"
  // of heroes/hero_{id}.json), card id → "cardModel" (the "model" of cards/card_{id}.json).
  std::map<int, backend::Json> heroStats;
  std::map<int, backend::Json> cardModels;

  // Reads the content folder. Returns nothing and fills `error` when a file is missing or not
  // JSON; `problems` receives every table entry that is missing or out of range.
  static std::optional<Content> Load(const std::string& folder, std::string* error,
                                     std::vector<std::string>* problems);
  // Checks loaded tables; one text per problem found.
  std::vector<std::string> Validate() const;
};

// The property "LOCALIZATION" from the table's comma-separated text and its version: one flag per
// language column (all shipped), the version, and one row per key in the table's order, the
// header row "KEY" with the language names first. Nothing, with `error` filled, for a table the
// reader cannot take (an unclosed quote, no "KEY" header, no language).
std::optional<backend::Json> LocalizationProperty(std::string_view csv, std::int64_t version, std::string* error);

// The content folder: $ZUNT_CONTENT_DIR when set, else the folder this build was made from.
std::string DefaultContentFolder();

}  // namespace server
