/*
 * Derives the player's rank from a single total of stars. The cost of each rank comes from a
 * balance file, and Ranking pays those costs off from the lowest rank up until the remainder fits.
 * The section parser stores only the total and the match record, so rank and current stars follow
 * from the next call to Ranking.
 */
#include "data/models/ranking_data.h"

#include <filesystem>

#include "data/section_reader.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace Game::Backend::DataModels {

namespace {

struct RankTable {
  RankTable() {
    const auto path = std::filesystem::path(engine::ContentFolder()) / "balance" / "battle.json";
    auto table = backend::ReadJsonFile(path);
    const backend::Json* ranks = table && table->is_object() && table->contains("rankStars") ? &(*table)["rankStars"] : nullptr;
    if (!ranks || !ranks->is_array()) {
      engine::Log::Error("RankingData: " + path.string() + " holds no \"rankStars\" list; every rank reads as 1");
      return;
    }
    for (const auto& r : *ranks) {
      // The range is tested on the 64-bit value, before it is narrowed to int.
      if (!r.is_number_integer() || r.get<std::int64_t>() < 1 || r.get<std::int64_t>() > 1000) {
        engine::Log::Error("RankingData: " + path.string() + " holds a rank that is not 1 to 1000 stars; every rank reads as 1");
        // Drops the ranks already read too, because a partial list would place players on a
        // shorter ladder.
        stars.clear();
        return;
      }
      stars.push_back(static_cast<int>(r.get<std::int64_t>()));
    }
  }
  std::vector<int> stars;
};

}  // namespace

const std::vector<int>& RankingData::requiredStars() { return engine::WorldStatic<RankTable>::Get().stars; }

int RankingData::Ranking() const {
  const auto& required = requiredStars();
  int remaining = m_totalStars;
  for (std::size_t r = 0; r < required.size(); ++r) {
    // With costs 3 and 4, a total of 5 leaves 2 after the first rank, giving rank 2 with 2 stars.
    // A total of exactly 3 stays at rank 1, shown full.
    if (remaining <= required[r]) {
      m_currentStars = remaining;
      return static_cast<int>(r) + 1;
    }
    remaining -= required[r];
  }
  // The open-ended top rank shows the stars of the rank below it as full.
  m_currentStars = required.empty() ? remaining : required.back();
  return topRank();
}

bool RankingData::FromBackendData(std::string_view key, const backend::Document& data) {
  SectionReader in("RankingData", key);
  auto s = in.Section(data, key);
  if (!s) return false;
  auto totalStars = in.Int(*s, "totalStars");
  if (!totalStars) return false;
  // Each value is stored as soon as it is read, so a later failure keeps the new total.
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
