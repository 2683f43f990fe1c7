#pragma once
// The ranked season: the stars, the rank derived from them (1 to 50) and the battle counters.

#include <vector>
#include <string_view>

#include "platform/backend/document.h"

namespace Game::Backend::DataModels {

class RankingData {
 public:
  // The stars ranks 1 to N hold, in order, from the battle balance table that the service reads
  // too ("rankStars" of balance/battle.json, read once per world); rank N + 1 is open-ended.
  // Empty, with a logged error, when the table cannot be read: every player is then at rank 1.
  static const std::vector<int>& requiredStars();
  static int topRank() { return static_cast<int>(requiredStars().size()) + 1; }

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
