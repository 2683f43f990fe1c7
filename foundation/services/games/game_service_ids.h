#pragma once
// The game's achievements and leaderboards on the games service, by what the game reports to
// them. The ids come from the content file "games_service.json", which mirrors how the service's
// console is set up; the composition root loads it and registers the ids with the service.

#include <string>
#include <vector>

#include "platform/engine/services.h"

struct GameServiceIds {
  static constexpr const char* kServiceName = "GameServiceIds";

  std::string achievementFirstVictory, achievementTenVictories, achievementFiftyVictories;
  std::string achievementRank10, achievementRank20, achievementRank30, achievementRank40, achievementRank50;
  std::string achievementGold1000, achievementGold3000, achievementGold5000;
  std::string achievementAllWinRewards, achievementLegendaryHero, achievementLegendaryCard;

  std::string leaderboardVictories, leaderboardMaxRankAmount, leaderboardRank, leaderboardHeroes,
      leaderboardCards;

  std::vector<std::string> AchievementIds() const;
  std::vector<std::string> LeaderboardIds() const;

  // Reads the ids from the content file at `path` and registers them with the games service of
  // the current world. A file that cannot be read, is not the expected object or lacks an id is
  // logged and changes nothing; returns whether the ids were taken.
  bool Load(const std::string& path);

  static GameServiceIds& Get() { return engine::Service<GameServiceIds>::Get(); }
};
