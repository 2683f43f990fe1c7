/*
 * Reads the ids from JSON with two tables that pair a key in the file with a member of
 * GameServiceIds. The same tables drive both the reading in Take and the listing in Ids, so a new
 * id needs a member and one row here. Load collects everything in a separate object, replaces this
 * one only when both groups are complete, and then hands the lists to the settings.
 */
#include "foundation/services/games/game_service_ids.h"

#include <utility>

#include "platform/backend/document.h"
#include "platform/engine/log.h"
#include "platform/services/settings.h"

namespace {

using Field = std::pair<const char*, std::string GameServiceIds::*>;

// Row order is the order of AchievementIds(), and so of the list put in the settings:
// "firstVictory" comes out at index 0, "legendaryCard" at 13.
constexpr Field kAchievements[] = {
    {"firstVictory", &GameServiceIds::achievementFirstVictory},
    {"tenVictories", &GameServiceIds::achievementTenVictories},
    {"fiftyVictories", &GameServiceIds::achievementFiftyVictories},
    {"rank10", &GameServiceIds::achievementRank10},
    {"rank20", &GameServiceIds::achievementRank20},
    {"rank30", &GameServiceIds::achievementRank30},
    {"rank40", &GameServiceIds::achievementRank40},
    {"rank50", &GameServiceIds::achievementRank50},
    {"gold1000", &GameServiceIds::achievementGold1000},
    {"gold3000", &GameServiceIds::achievementGold3000},
    {"gold5000", &GameServiceIds::achievementGold5000},
    {"allWinRewards", &GameServiceIds::achievementAllWinRewards},
    {"legendaryHero", &GameServiceIds::achievementLegendaryHero},
    {"legendaryCard", &GameServiceIds::achievementLegendaryCard},
};

constexpr Field kLeaderboards[] = {
    {"victories", &GameServiceIds::leaderboardVictories},
    {"maxRankAmount", &GameServiceIds::leaderboardMaxRankAmount},
    {"rank", &GameServiceIds::leaderboardRank},
    {"heroes", &GameServiceIds::leaderboardHeroes},
    {"cards", &GameServiceIds::leaderboardCards},
};

// Fills the fields of one group from its record; the first missing or empty id is the reason.
template <std::size_t N>
bool Take(const backend::Json& file, const char* group, const Field (&fields)[N], GameServiceIds& out,
          std::string& why) {
  auto it = file.find(group);
  if (it == file.end() || !it->is_object()) {
    why = std::string("it has no \"") + group + "\" record";
    return false;
  }
  for (const auto& [name, member] : fields) {
    auto id = it->find(name);
    // The type is tested before the text is read, so a number or a null is reported as a missing
    // id, just like an absent key.
    if (id == it->end() || !id->is_string() || id->template get<std::string>().empty()) {
      why = std::string("\"") + group + "\" has no id for \"" + name + "\"";
      return false;
    }
    // Rows taken before a failing one stay written in `out`, so the caller must discard it when
    // this returns false.
    out.*member = id->template get<std::string>();
  }
  return true;
}

template <std::size_t N>
std::vector<std::string> Ids(const GameServiceIds& ids, const Field (&fields)[N]) {
  std::vector<std::string> out;
  for (const auto& [name, member] : fields) out.push_back(ids.*member);
  return out;
}

}  // namespace

std::vector<std::string> GameServiceIds::AchievementIds() const { return Ids(*this, kAchievements); }
std::vector<std::string> GameServiceIds::LeaderboardIds() const { return Ids(*this, kLeaderboards); }

bool GameServiceIds::Load(const std::string& path) {
  backend::JsonFileError error;
  const auto file = backend::ReadJsonFile(path, &error);
  // Stays empty only on success. A failing Take always sets it, which is why the second call's
  // result can be ignored: a file with no "leaderboards" ends with the reason that it has no such
  // record.
  std::string why;
  GameServiceIds read;
  if (error == backend::JsonFileError::Unreadable)
    why = "it cannot be read";
  else if (!file || !file->is_object())
    why = "it is not a JSON object";
  else if (Take(*file, "achievements", kAchievements, read, why))
    Take(*file, "leaderboards", kLeaderboards, read, why);
  if (!why.empty()) {
    engine::Log::Error("The games service's ids in " + path + " were not loaded: " + why);
    return false;
  }
  *this = std::move(read);
  // Must follow the move above, since both lists are built from this object's members.
  auto& games = services::Settings().games;
  games.achievementIds = AchievementIds();
  games.leaderboardIds = LeaderboardIds();
  return true;
}
