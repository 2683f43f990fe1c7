/*
 * Checks sign-in and reports against the settings, keeps the best results in per-world maps and
 * mirrors them to a JSON file. The file is read at the first accepted report or the first query;
 * from then on the maps are the source, and an accepted report rewrites the whole file. A first
 * sign-in needs Activate, then Authenticate, then its posted step to run before reports are
 * accepted. Completion callbacks are posted, while file work and the screen opener run inside the
 * call.
 */
#include "platform/services/games_service.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/files/atomic_file.h"
#include "platform/services/settings.h"

namespace services {

namespace {
struct GamesState {
  bool active = false;
  bool authenticated = false;
  int calls = 0;
  // Set at the first read attempt, whatever its result, so the file is not read again in this
  // world.
  bool recordRead = false;
  // A record that could not be read is set aside before the first write, never overwritten.
  bool recordUnreadable = false;
  std::map<std::string, double> progress;
  std::map<std::string, std::int64_t> scores;
  GamesScreenOpener opener;
};
GamesState& State() { return engine::WorldStatic<GamesState>::Get(); }

void Later(std::function<void()> fn) { engine::World::Current().Post(std::move(fn)); }

bool Listed(const std::vector<std::string>& ids, const std::string& id) {
  return !id.empty() && std::find(ids.begin(), ids.end(), id) != ids.end();
}

void ReadRecord() {
  auto& state = State();
  if (state.recordRead) return;
  state.recordRead = true;
  const std::string path = GamesService::recordFilePath();
  std::ifstream in(path, std::ios::binary);
  if (!in) return;  // nothing reported yet on this device
  std::stringstream text;
  text << in.rdbuf();
  // Parsed into locals first: if a later entry has the wrong type, the entries read before it are
  // dropped and the state's maps stay empty.
  std::map<std::string, double> progress;
  std::map<std::string, std::int64_t> scores;
  try {
    const auto j = nlohmann::json::parse(text.str());
    if (!j.at("achievements").is_object() || !j.at("leaderboards").is_object())
      throw std::runtime_error("achievements and leaderboards must be objects");
    for (const auto& [id, value] : j.at("achievements").items()) progress[id] = value.get<double>();
    for (const auto& [id, value] : j.at("leaderboards").items()) scores[id] = value.get<std::int64_t>();
  } catch (const std::exception& e) {
    engine::Log::Error("Games service: the local record " + path + " is unreadable (" + e.what() +
                       "); starting from an empty record");
    state.recordUnreadable = true;
    return;
  }
  state.progress = std::move(progress);
  state.scores = std::move(scores);
}

bool WriteRecord() {
  auto& state = State();
  const std::filesystem::path path = GamesService::recordFilePath();
  std::error_code ec;
  if (state.recordUnreadable) {
    std::filesystem::rename(path, path.string() + ".unreadable", ec);
    // A rename that failed because the file is already gone leaves nothing to protect, so only a
    // file still in place stops the write. The flag then stays set, and the next write tries the
    // rename again.
    if (ec && std::filesystem::exists(path)) {
      // Still in place, it must not be written over: it may hold progress a fix could recover.
      engine::Log::Error("Games service: the unreadable record " + path.string() + " could not be set aside (" +
                         ec.message() + "); nothing was written");
      return false;
    }
    state.recordUnreadable = false;
  }
  nlohmann::json j;
  // Both sections are created even when empty, because ReadRecord treats a record that lacks
  // either one as unreadable.
  j["achievements"] = nlohmann::json::object();
  j["leaderboards"] = nlohmann::json::object();
  for (const auto& [id, value] : state.progress) j["achievements"][id] = value;
  for (const auto& [id, value] : state.scores) j["leaderboards"][id] = value;
  std::string error;
  if (!files::WriteAtomically(path.string(), j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + '\n',
                              &error)) {
    engine::Log::Error("Games service: could not write " + path.string() + ": " + error);
    return false;
  }
  return true;
}

void Answer(std::function<void(bool)> done, bool success) {
  Later([done = std::move(done), success] {
    if (done) done(success);
  });
}

void Open(GamesScreen screen, const std::string& leaderboardId) {
  ++State().calls;
  // A copy, so an opener that calls SetScreenOpener does not destroy the function that is running.
  auto opener = State().opener;
  if (opener) {
    opener(screen, leaderboardId);
    return;
  }
  // Indexed by the value of GamesScreen, so the names must keep the order of its enumerators:
  // Leaderboard is 2 and gives "leaderboard".
  static constexpr const char* kNames[] = {"achievements", "leaderboards", "leaderboard"};
  std::string line = std::string("Games service: ") + kNames[static_cast<int>(screen)] + " screen";
  if (!leaderboardId.empty()) line += " " + leaderboardId;
  engine::Log::Info(line);
}
}  // namespace

void GamesService::Activate() {
  ++State().calls;
  State().active = true;
}
bool GamesService::IsActive() { return State().active; }

void GamesService::Authenticate(std::function<void(bool)> done) {
  ++State().calls;
  // Decided at the call, but the signed-in flag changes only when the posted step runs, so a
  // report made right after a first Authenticate still fails.
  const bool success = State().active && Settings().games.signInSucceeds;
  Later([done = std::move(done), success] {
    // A failed attempt leaves an earlier sign-in as it was, as the platform does.
    if (success) State().authenticated = true;
    if (done) done(success);
  });
}

bool GamesService::IsAuthenticated() { return State().authenticated; }

void GamesService::ReportProgress(const std::string& achievementId, double progress,
                                  std::function<void(bool)> done) {
  auto& state = State();
  ++state.calls;
  const auto& games = Settings().games;
  // Infinity has to be refused here, since the clamp below would turn it into 100.
  if (!state.authenticated || !games.reportsSucceed || !Listed(games.achievementIds, achievementId) ||
      !std::isfinite(progress)) {
    Answer(std::move(done), false);
    return;
  }
  ReadRecord();
  const double clamped = std::clamp(progress, 0.0, 100.0);
  double& kept = state.progress[achievementId];
  // Progress never goes down: with 40 kept, a report of 25 leaves 40, and one of 130 is clamped
  // and stored as 100. A new id starts from 0, the lowest clamped value.
  kept = std::max(kept, clamped);
  // The write happens now and only its result is posted. After a failed write the map still holds
  // the new value, so queries return it and the next successful write includes it.
  Answer(std::move(done), WriteRecord());
}

void GamesService::ReportScore(std::int64_t score, const std::string& leaderboardId,
                               std::function<void(bool)> done) {
  auto& state = State();
  ++state.calls;
  const auto& games = Settings().games;
  if (!state.authenticated || !games.reportsSucceed || !Listed(games.leaderboardIds, leaderboardId)) {
    Answer(std::move(done), false);
    return;
  }
  ReadRecord();
  // The first score is stored as it is, even a negative one: -5 stays -5, where a default entry of
  // 0 would win the comparison. With 120 kept, a later 90 changes nothing.
  auto [it, fresh] = state.scores.emplace(leaderboardId, score);
  if (!fresh) it->second = std::max(it->second, score);
  Answer(std::move(done), WriteRecord());
}

void GamesService::ShowAchievementsUI() { Open(GamesScreen::Achievements, ""); }
void GamesService::ShowLeaderboardUI() { Open(GamesScreen::Leaderboards, ""); }
void GamesService::ShowLeaderboardUI(const std::string& leaderboardId) { Open(GamesScreen::Leaderboard, leaderboardId); }
void GamesService::SetScreenOpener(GamesScreenOpener opener) { State().opener = std::move(opener); }

std::optional<double> GamesService::AchievementProgress(const std::string& achievementId) {
  ReadRecord();
  const auto& p = State().progress;
  auto it = p.find(achievementId);
  if (it == p.end()) return std::nullopt;
  return it->second;
}

std::optional<std::int64_t> GamesService::BestScore(const std::string& leaderboardId) {
  ReadRecord();
  const auto& s = State().scores;
  auto it = s.find(leaderboardId);
  if (it == s.end()) return std::nullopt;
  return it->second;
}

int GamesService::callCount() { return State().calls; }

std::string GamesService::recordFilePath() {
  return (std::filesystem::path(engine::Application::persistentDataPath()) / Settings().games.recordFileName)
      .string();
}

}  // namespace services
