#pragma once
// The downloaded localisation as the property "LOCALIZATION" carries it: which language columns
// are shipped, the table's version and one row of texts per key, in the order received.
// Writing "Localization.csv" from it and loading the file into the interface's table come with
// the language handling; this model holds what the reply says.

#include <string>
#include <utility>
#include <vector>

#include "platform/backend/document.h"

namespace Game::Backend::DataModels {

class LocalizationData {
 public:
  using Row = std::pair<std::string, std::vector<std::string>>;

  // Sets localizationPath and requests the property "LOCALIZATION".
  void Refresh();
  // The property: "EnabledLocalizations", "Version" and "Localization", all required. A
  // malformed property leaves the model as it was.
  bool FromLocalizationProperty(const backend::Document& property);

  // The persistent data folder followed by "/Localization.csv".
  const std::string& localizationPath() const { return m_localizationPath; }
  const std::vector<bool>& enabledLocalizations() const { return m_enabledLocalizations; }
  int EnabledLanguages() const;
  int Version() const { return m_version; }
  const std::vector<Row>& Rows() const { return m_rows; }

 private:
  std::string m_localizationPath;
  std::vector<bool> m_enabledLocalizations;
  int m_version = 0;
  std::vector<Row> m_rows;
};

}  // namespace Game::Backend::DataModels
