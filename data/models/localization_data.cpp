/*
 * Takes the downloaded text table from the backend to the interface by way of a file on disk.
 * Refresh fixes the path and sends the request; the reply handler parses the property, brings the
 * file up to date and loads it, in that order. The interface is filled from the file, not from the
 * rows held here.
 */
#include "data/models/localization_data.h"

#include <algorithm>

#include "data/localization/localization_file.h"
#include "data/section_reader.h"
#include "platform/backend/client.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace Game::Backend::DataModels {

void LocalizationData::Refresh() {
  m_localizationPath = engine::Application::persistentDataPath() + "/Localization.csv";
  backend::Client::Current().GetProperty(backend::events::property::kLocalization, [this](const backend::Reply& reply) { OnLocalizationReply(reply); });
}

void LocalizationData::OnLocalizationReply(const backend::Reply& reply) {
  if (reply.hasErrors) {
    engine::Log::Error(reply.text);
    return;
  }
  // A malformed property stops here, before the file or the loaded table is touched.
  if (!FromLocalizationProperty(reply.property)) return;
  // Covers a reply handed in without a Refresh before it, which would leave the path empty.
  if (m_localizationPath.empty()) m_localizationPath = engine::Application::persistentDataPath() + "/Localization.csv";
  Localization::UpdateLocalizationFile(m_localizationPath, m_version, m_enabledLocalizations, m_rows);
  LoadLocalization();
}

bool LocalizationData::LoadLocalization() const { return Localization::LoadLocalizationFile(m_localizationPath); }

int LocalizationData::EnabledLanguages() const {
  return static_cast<int>(std::count(m_enabledLocalizations.begin(), m_enabledLocalizations.end(), true));
}

bool LocalizationData::FromLocalizationProperty(const backend::Document& property) {
  SectionReader in("LocalizationData", backend::events::property::kLocalization);
  // Read whole before anything is replaced: the flags, the version and the rows must agree.
  auto flags = in.BoolList(property, "EnabledLocalizations");
  if (!flags) return false;
  auto version = in.Int(property, "Version");
  if (!version) return false;
  auto table = in.Record(property, "Localization");
  if (!table) return false;
  // Rows keep the order of Keys(); the number of texts in a row is not compared with the number of
  // flags.
  std::vector<Row> rows;
  for (const auto& key : table->Keys()) {
    auto texts = in.TextList(*table, key);
    if (!texts) return false;
    rows.emplace_back(key, std::move(*texts));
  }
  // Nothing can be rejected from here on, so the three members change together.
  m_enabledLocalizations = std::move(*flags);
  m_version = *version;
  m_rows = std::move(rows);
  return true;
}

}  // namespace Game::Backend::DataModels
