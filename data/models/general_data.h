#pragma once
// The player's backend identity and daily standing: the user id, the first-play flag, the daily
// missions and the win-reward track with its last renewal.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/models/meta_data.h"
#include "platform/backend/document.h"
#include "platform/savefile/date_time.h"

namespace Game::Backend::DataModels {

class GeneralData {
 public:
  struct Mission {
    Mission() = default;
    Mission(std::string type, float progress, int parameter, int gold, int diamond, int heroExp, bool hasEarned)
        : Type(std::move(type)), Progress(progress), Parameter(parameter), Gold(gold), Diamond(diamond),
          HeroExp(heroExp), HasEarned(hasEarned) {}
    std::string Type;     // the mission's code, also its quest code and the key of its texts
    float Progress = 0;   // fraction done, 0 to 1
    int Parameter = 0;    // the mission's subject: a hero id or a faction number
    int Gold = 0;
    int Diamond = 0;
    int HeroExp = 0;
    bool HasEarned = false;
  };

  // Reads "firstPlay", "rewardsWin", "missions" (optional), "rewardsLastRefresh" and "rewards".
  bool FromBackendData(std::string_view key, const backend::Document& data);
  void Refresh(std::function<void()> onRefresh = {});

  // Only the first id of a process is kept: a second login keeps it.
  void SetUserID(const std::string& userID);
  void SetFBUserID(const std::string& userID);

  const std::string& UserID() const { return m_userID; }
  const std::string& FBID() const { return m_fbID; }
  bool FirstPlay() const { return m_firstPlay; }
  int RewardsWin() const { return m_rewardsWin; }
  const std::vector<Mission>& Missions() const { return m_missions; }
  // Puts a mission in place of the one at `index` (the tutorial's fixed first mission); it
  // stays until the section is read again. An index past the list changes nothing.
  void SetMission(std::size_t index, Mission mission) {
    if (index < m_missions.size()) m_missions[index] = std::move(mission);
  }
  const std::vector<MetaData::Currency>& RewardsResources() const { return m_rewardsResources; }
  // UTC.
  savefile::DateTime RewardsTime() const { return m_rewardsTime; }

 private:
  std::string m_userID;
  std::string m_fbID;
  bool m_firstPlay = false;
  int m_rewardsWin = 0;
  std::vector<Mission> m_missions;
  std::vector<MetaData::Currency> m_rewardsResources;
  savefile::DateTime m_rewardsTime;
};

}  // namespace Game::Backend::DataModels
