/*
 * Searches for a ranked opponent by passing control back and forth between a coroutine and the
 * network's callbacks. FindMatch starts FindRankedMatch, which sends one filtered join request; a
 * refusal comes back through OnRandomJoinFailed, which picks the same or the next rank window and
 * calls FindMatch again. The position in the search lives in sameRangeTry and rangeIndex, which
 * outlast the coroutine. Start must have filled rankRange and InitJoinLobby must have set sqlLobby
 * before a search can use them.
 */
#include "match/connection/ranked_match_making.h"

#include <cmath>
#include <cstdio>

#include "data/local_game_data.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/realtime/network.h"

using Game::Backend::LocalGameData;

namespace {
// %g drops trailing zeros, so the log shows 7 for 7.0 and 5.5 for 5.5.
std::string FloatText(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}
}  // namespace

// Levels are doubled before flooring, so half a level counts: rank 4, team average 2.75 and deck
// average 3.5 give 4 + 5 + 7 = 16.
int RankedMatchMaking::RankingValue() {
  const float team = LocalGameData::HeroData().GetCurrentHeroTeamAverageLevel();
  const float deck = LocalGameData::DeckData().GetCurrentDeckAverageLevel();
  return LocalGameData::RankingData().Ranking() + static_cast<int>(std::floor(2.f * team)) +
         static_cast<int>(std::floor(2.f * deck));
}

std::string RankedMatchMaking::Query(int rankingValue, const RankWindow& window) {
  // Truncation goes toward zero at both ends: rating 10 with a window of -2.5 to 2.5 searches 8 to
  // 12.
  const int minRank = rankingValue + static_cast<int>(std::trunc(window.min));
  const int maxRank = rankingValue + static_cast<int>(std::trunc(window.max));
  return "C0 BETWEEN " + std::to_string(minRank) + " AND " + std::to_string(maxRank);
}

void RankedMatchMaking::Start() {
  // Cleared first, so that a repeated Start doesn't list the windows twice. Their order is the
  // order of the search.
  rankRange.clear();
  for (const auto& w : LocalGameData::MetaData().RankRange())
    rankRange.push_back({static_cast<float>(w.min), static_cast<float>(w.max)});
}

void RankedMatchMaking::InitJoinLobby() {
  sqlLobby = realtime::TypedLobby("rankedLobby", realtime::LobbyType::SqlLobby);
  realtime::Network::JoinLobby(sqlLobby);
}

void RankedMatchMaking::FindMatch() { StartCoroutine("FindRankedMatch", FindRankedMatch()); }

void RankedMatchMaking::AbortMatchMaking() { rangeIndex = 0; }

engine::Routine RankedMatchMaking::FindRankedMatch() {
  // Only repeats in a later window wait. The first window's tries, and the first try in a new
  // window, go out at once.
  if (sameRangeTry != 0 && rangeIndex != 0) co_await engine::WaitForSeconds(tryDelay);
  if (rankRange.empty()) {
    // Without windows there is nothing to search: wait in a room of our own at once.
    engine::Log::Warning("No rank windows in the balance tables: creating a ranked room");
    CreateOwnRoom();
    co_return;
  }
  // After the last window fails, rangeIndex equals the window count; a new search then begins
  // again at the first.
  if (rangeIndex < 0 || rangeIndex >= static_cast<int>(rankRange.size())) rangeIndex = 0;
  // A copy, because the coroutine may suspend below while rankRange can be rebuilt by Start.
  const RankWindow window = rankRange[rangeIndex];
  const int rankingValue = RankingValue();
  const std::string query = Query(rankingValue, window);
  engine::Log::Info(std::to_string(rankingValue) + " " +
                    FloatText(2.f * LocalGameData::HeroData().GetCurrentHeroTeamAverageLevel()) + " " +
                    FloatText(2.f * LocalGameData::DeckData().GetCurrentDeckAverageLevel()) + " (" +
                    FloatText(window.min) + ", " + FloatText(window.max) + ")");
  if (!(realtime::Network::lobby() == sqlLobby)) {
    engine::Log::Info("<color=orange>Lobby is not sqlLobby - setting it</color>");
    co_await engine::WaitForSeconds(0.2f);
    realtime::Network::SetLobby(sqlLobby);
  }
  if (LocalGameData::RankingData().Ranking() >= 3) {
    realtime::Network::JoinRandomRoom({}, 2, realtime::MatchmakingMode::RandomMatching, sqlLobby, query);
  } else {
    // Low ranks never meet another player: the matchmaking screen seats a computer opponent.
    CreateRoomListingRank("Tutorial_", 1);
  }
  engine::Log::Info("Trying to find: " + query);
}

void RankedMatchMaking::OnRandomJoinFailed(int, const std::string&) {
  ++sameRangeTry;
  // With numberOfTriesInSameRange at 2, the third failure makes the count 3 and moves on, so a
  // window gets three tries.
  if (sameRangeTry > numberOfTriesInSameRange) {
    sameRangeTry = 0;
    ++rangeIndex;
  }
  if (rangeIndex < static_cast<int>(rankRange.size()))
    FindMatch();
  else
    CreateOwnRoom();
}

void RankedMatchMaking::OnCreateRoomFailed(int code, const std::string& message) {
  // Both are reset so that the retry searches from the first window again.
  sameRangeTry = 0;
  rangeIndex = 0;
  // A name already taken, or a relay refusing rooms, must not turn into a tight loop of
  // searches: wait, and give up after a few tries.
  if (++m_createFailures > maxCreateRetries) {
    engine::Log::Error("Creating a ranked room failed " + std::to_string(m_createFailures - 1) +
                       " times; the search stops (" + std::to_string(code) + " " + message + ")");
    onSearchStopped.Raise();
    return;
  }
  StartCoroutine("RetryAfterFailedCreation", RetryAfterFailedCreation());
}

// Success clears the count, so only failures in a row use up the retries.
void RankedMatchMaking::OnCreatedRoom() { m_createFailures = 0; }

engine::Routine RankedMatchMaking::RetryAfterFailedCreation() {
  co_await engine::WaitForSeconds(createRetryDelay);
  FindMatch();
}

void RankedMatchMaking::CreateOwnRoom() { CreateRoomListingRank("Ranked_", 2); }

void RankedMatchMaking::CreateRoomListingRank(const std::string& prefix, int maxPlayers) {
  const int rank = LocalGameData::RankingData().Ranking();
  realtime::RoomOptions options;
  options.maxPlayers = maxPlayers;
  options.customRoomProperties["C0"] = rank;
  // The rank is also published to the lobby, where the C0 filter built by Query compares it.
  options.customRoomPropertiesForLobby = {"C0"};
  const std::string name =
      prefix + LocalGameData::PersonalData().GuildName + std::to_string(engine::Random::Range(0, 99999));
  realtime::Network::CreateRoom(name, options);
}
