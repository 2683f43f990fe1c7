#pragma once
// The downloaded localisation as the property "LOCALIZATION" carries it: which language columns
// are shipped, the table's version and one row of texts per key, in the order received.
// Each reply also brings "Localization.csv" up to date (data/localization) and loads it into the
// interface's table.

#include <string>
#include <utility>
#include <vector>

#include "platform/backend/document.h"
#include "platform/backend/request.h"

namespace Game::Backend::DataModels {

class LocalizationData {
 public:
  using Row = std::pair<std::string, std::vector<std::string>>;

  // Sets localizationPath and requests the property "LOCALIZATION".
  void Refresh();
  // The reply: an error is logged and changes nothing (file, saved version and table stay);
  // otherwise the model takes the property, the file is rewritten when the backend's version
  // exceeds the saved one or the file is missing, and the file is loaded.
  void OnLocalizationReply(const backend::Reply& reply);
  // Loads the file at localizationPath into the interface's table, replacing the loaded one.
  bool LoadLocalization() const;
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
