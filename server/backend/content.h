#pragma once
// The service's content: balance tables, properties, achievements, virtual goods and the
// new-player document, read from JSON files under the content folder. A file that cannot be read
// stops the load; a table that lacks an entry a reader needs is reported, and served as it is.

#include <optional>
#include <string>
#include <vector>

#include "platform/backend/document.h"

namespace server {

struct Content {
  backend::Json generalMetadata;  // the property "GENERAL_METADATA"
  backend::Json localization;     // the property "LOCALIZATION"
  backend::Json propertySets;     // short code → property set ("HP_MP_UI", "EVENT_TYPE")
  backend::Json achievements;     // list of {name, shortCode, description, currencyAwards}
  backend::Json virtualGoods;     // list of {shortCode, googlePlayProductId, tags, currencyCosts}
  backend::Json newPlayer;        // section name → the section a new player starts with
  backend::Json playerLevels;     // list of {level, experience, bonusPercent}

  // Reads the content folder. Returns nothing and fills `error` when a file is missing or not
  // JSON; `problems` receives every table entry that is missing or out of range.
  static std::optional<Content> Load(const std::string& folder, std::string* error,
                                     std::vector<std::string>* problems);
  // Checks loaded tables; one text per problem found.
  std::vector<std::string> Validate() const;
};

// The content folder: $ZUNT_CONTENT_DIR when set, else the folder this build was made from.
std::string DefaultContentFolder();

}  // namespace server
