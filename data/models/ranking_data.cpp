#include "data/models/ranking_data.h"

#include "data/section_reader.h"

namespace Game::Backend::DataModels {

int RankingData::Ranking() const {
  int remaining = m_totalStars;
  for (int r = 1; r < kTopRank; ++r) {
    const int required = requiredStars[static_cast<std::size_t>(r - 1)];
    if (remaining <= required) {
      m_currentStars = remaining;
      return r;
    }
    remaining -= required;
  }
  m_currentStars = requiredStars.back();
  return kTopRank;
}

bool RankingData::FromBackendData(std::string_view key, const backend::Document& data) {
  SectionReader in("RankingData", key);
  auto s = in.Section(data, key);
  if (!s) return false;
  auto totalStars = in.Int(*s, "totalStars");
  if (!totalStars) return false;
  m_totalStars = *totalStars;
  auto lastWin = in.Bool(*s, "lastWin");
  if (!lastWin) return false;
  m_winCheck = *lastWin;
  auto won = in.Int(*s, "matchesWon");
  if (!won) return false;
  m_matchesWon = *won;
  auto lost = in.Int(*s, "matchesLost");
  if (!lost) return false;
  m_matchesLost = *lost;
  auto battles = in.Int(*s, "playerBattles");
  if (!battles) return false;
  m_playerBattles = *battles;
  auto favorite = in.Int(*s, "favoriteCardId");
  if (!favorite) return false;
  m_favoriteCardId = *favorite;
  auto maxRank = in.Int(*s, "maxRankAmount");
  if (!maxRank) return false;
  m_maxRankAmount = *maxRank;
  return true;
}

}  // namespace Game::Backend::DataModels
