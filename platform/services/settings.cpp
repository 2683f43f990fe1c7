#include "platform/services/settings.h"

#include "platform/engine/world.h"

namespace services {

std::vector<std::string> GamesSettings::AchievementIds() const {
  return {achievementFirstVictory, achievementTenVictories, achievementFiftyVictories,
          achievementRank10,       achievementRank20,       achievementRank30,
          achievementRank40,       achievementRank50,       achievementGold1000,
          achievementGold3000,     achievementGold5000,     achievementAllWinRewards,
          achievementLegendaryHero, achievementLegendaryCard};
}

std::vector<std::string> GamesSettings::LeaderboardIds() const {
  return {leaderboardVictories, leaderboardMaxRankAmount, leaderboardRank, leaderboardHeroes,
          leaderboardCards};
}

ServiceSettings& Settings() { return engine::WorldStatic<ServiceSettings>::Get(); }

const char* ToString(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "UnavailableOther";
}

}  // namespace services
