#pragma once
// The ranked season: the stars, the rank derived from them (1 to 50) and the battle counters.

#include <array>
#include <string_view>

#include "platform/backend/document.h"

namespace Game::Backend::DataModels {

class RankingData {
 public:
  static constexpr int kTopRank = 50;
  // The stars ranks 1 to 49 hold, in order; rank 50 is open-ended.
  static constexpr std::array<int, 49> requiredStars = {
      3, 3, 3, 3, 3, 3, 3, 3, 3,           // ranks 1 to 9
      4, 4, 4, 4, 4, 4, 4, 4, 4, 4,        // 10 to 19
      5, 5, 5, 5, 5, 5, 5, 5, 5, 5,        // 20 to 29
      6, 6, 6, 6, 6, 6, 6, 6, 6, 6,        // 30 to 39
      7, 7, 7, 7, 7, 7, 7, 7, 7, 7};       // 40 to 49

  // The rank the season's stars reach; also writes CurrentStars. A rank is left only when the
  // stars exceed what it holds, so it shows full before the next star moves the player up.
  int Ranking() const;

  // Reads "totalStars", "lastWin", "matchesWon", "matchesLost", "playerBattles",
  // "favoriteCardId" and "maxRankAmount", all required, in that order.
  bool FromBackendData(std::string_view key, const backend::Document& data);

  int TotalStars() const { return m_totalStars; }
  // Stars inside the current rank, as the last read of Ranking left them.
  int CurrentStars() const { return m_currentStars; }
  bool WinCheck() const { return m_winCheck; }
  int MatchesWon() const { return m_matchesWon; }
  int MatchesLost() const { return m_matchesLost; }
  int PlayerBattles() const { return m_playerBattles; }
  int FavoriteCardId() const { return m_favoriteCardId; }
  int MaxRankAmount() const { return m_maxRankAmount; }

 private:
  int m_totalStars = 0;
  mutable int m_currentStars = 0;
  bool m_winCheck = false;
  int m_matchesWon = 0;
  int m_matchesLost = 0;
  int m_playerBattles = 0;
  int m_favoriteCardId = 0;
  int m_maxRankAmount = 0;
};

}  // namespace Game::Backend::DataModels
