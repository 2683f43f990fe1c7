/*
 * Fills the forge list and forge count from the player's document and derives when a forge's job
 * ends. A forge stores only its booster type and purchase time; the duration comes from the
 * balance tables at each call, so those must be loaded before a finish time can be given.
 */
#include "data/models/blacksmith_data.h"

#include "data/local_game_data.h"
#include "data/player_data_request.h"
#include "data/section_reader.h"

namespace Game::Backend::DataModels {

std::optional<savefile::TimeSpan> BlacksmithData::ForgeData::BoosterDuration() const {
  // A type the tables lack gives no duration, and FinishJobTime passes that on as no time at all.
  auto booster = LocalGameData::MetaData().ForgeBoosterAt(m_boosterType);
  if (!booster) return std::nullopt;
  return booster->Interval;
}

std::optional<savefile::DateTime> BlacksmithData::ForgeData::FinishJobTime() const {
  auto duration = BoosterDuration();
  if (!duration) return std::nullopt;
  // A two-hour booster bought at 10:00 finishes at 12:00.
  return m_purchaseTime + *duration;
}

bool BlacksmithData::FromBackendData(std::string_view key, const backend::Document& data) {
  SectionReader in("BlacksmithData", key);
  auto s = in.Section(data, key);
  if (!s) return false;
  auto elements = in.Records(*s, "forges");
  if (!elements) return false;
  // The list is read whole before it replaces the old one: a malformed element leaves the
  // previous forges, never a list with unfilled places.
  std::vector<ForgeData> forges;
  forges.reserve(elements->size());
  for (const auto& e : *elements) {
    auto canCollect = in.Bool(e, "canCollect");
    // Checks that the entry was readable; a forge with nothing to collect is still accepted.
    if (!canCollect) return false;
    auto boosterType = in.Int(e, "boosterType");
    if (!boosterType) return false;
    auto purchase = in.Date(e, "boosterPurchaseTime");
    if (!purchase) return false;
    auto unlocked = in.Bool(e, "isUnlocked");
    if (!unlocked) return false;
    forges.emplace_back(*canCollect, *boosterType, *purchase, *unlocked);
  }
  m_forgeList = std::move(forges);
  // Without this entry the earlier count stays, as it is not derived from the list's length.
  if (s->Has("forgeCount")) {
    auto count = in.Truncated(*s, "forgeCount");
    if (!count) return false;
    m_forgeCount = *count;
  }
  return true;
}

void BlacksmithData::Refresh(std::function<void()> onRefresh) {
  RequestPlayerSection(
      backend::events::section::kBlacksmith,
      [this](std::string_view key, const backend::Document& data) { return FromBackendData(key, data); },
      std::move(onRefresh));
}

}  // namespace Game::Backend::DataModels
