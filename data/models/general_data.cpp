/*
 * Parses the player's general section: the first-play flag, the win reward count, the missions and
 * the timed rewards. Refresh requests that section and routes the reply into FromBackendData,
 * which stores each part once it has been read, so a failure keeps the parts before it and leaves
 * the later ones as they were. The two user ids do not come from the section; they are set from
 * outside, once.
 */
#include "data/models/general_data.h"

#include "data/player_data_request.h"
#include "data/section_reader.h"

namespace Game::Backend::DataModels {

bool GeneralData::FromBackendData(std::string_view key, const backend::Document& data) {
  SectionReader in("GeneralData", key);
  auto s = in.Section(data, key);
  if (!s) return false;
  auto firstPlay = in.Bool(*s, "firstPlay");
  if (!firstPlay) return false;
  m_firstPlay = *firstPlay;
  auto rewardsWin = in.Int(*s, "rewardsWin");
  if (!rewardsWin) return false;
  m_rewardsWin = *rewardsWin;

  // Missions are optional: without the key the held ones stay, while an empty list clears them.
  // The rewards further down are required.
  if (s->Has("missions")) {
    auto elements = in.Records(*s, "missions");
    if (!elements) return false;
    std::vector<Mission> missions;
    for (const auto& e : *elements) {
      auto type = in.Text(e, "type");
      if (!type) return false;
      auto progress = in.Float(e, "progress");
      if (!progress) return false;
      // The parameter and the amounts fall back to 0 and hasEarned to false, so a mission needs
      // only its type and progress.
      auto parameter = in.IntOr(e, "parameter", 0);
      if (!parameter) return false;
      auto gold = in.IntOr(e, "gold", 0);
      if (!gold) return false;
      auto diamond = in.IntOr(e, "diamond", 0);
      if (!diamond) return false;
      auto heroExp = in.IntOr(e, "heroExp", 0);
      if (!heroExp) return false;
      auto hasEarned = in.BoolOr(e, "hasEarned", false);
      if (!hasEarned) return false;
      missions.emplace_back(std::move(*type), *progress, *parameter, *gold, *diamond, *heroExp, *hasEarned);
    }
    m_missions = std::move(missions);
  }

  auto refreshed = in.Date(*s, "rewardsLastRefresh");
  if (!refreshed) return false;
  m_rewardsTime = *refreshed;

  auto elements = in.Records(*s, "rewards");
  if (!elements) return false;
  std::vector<MetaData::Currency> rewards;
  for (const auto& e : *elements) {
    auto gold = in.Int(e, "gold");
    if (!gold) return false;
    auto diamond = in.Int(e, "diamond");
    if (!diamond) return false;
    auto heroExp = in.IntOr(e, "heroExp", 0);
    if (!heroExp) return false;
    auto playerExp = in.IntOr(e, "playerExp", 0);
    if (!playerExp) return false;
    rewards.emplace_back(*gold, *diamond, *heroExp, *playerExp);
  }
  // The list is swapped in whole after its last element was read, so a bad reward leaves the
  // previous rewards untouched.
  m_rewardsResources = std::move(rewards);
  return true;
}

void GeneralData::Refresh(std::function<void()> onRefresh) {
  RequestPlayerSection(
      backend::events::section::kGeneral,
      [this](std::string_view key, const backend::Document& data) { return FromBackendData(key, data); },
      std::move(onRefresh));
}

void GeneralData::SetUserID(const std::string& userID) {
  // The first non-empty id stays for the life of this object and later ones are ignored. An empty
  // argument leaves it open for the next call.
  if (m_userID.empty()) m_userID = userID;
}

void GeneralData::SetFBUserID(const std::string& userID) {
  if (m_fbID.empty()) m_fbID = userID;
}

}  // namespace Game::Backend::DataModels
