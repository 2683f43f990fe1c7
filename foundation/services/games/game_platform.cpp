/*
 * Puts a static front over the component: each static call finds the instance and hands over to a
 * member method, which talks to the games service. Signing in runs from Start or Init to
 * InitGamePlatform, whose callback raises GamePlatformInitialized. Reports and screens ask the
 * service for the signed-in state at the moment of the call, so one made before the sign-in
 * finishes is dropped, not queued. The outcome of a report reaches only the log, never the caller.
 */
#include "foundation/services/games/game_platform.h"

#include "platform/engine/handle.h"
#include "platform/engine/log.h"
#include "platform/services/games_service.h"
#include "platform/services/settings.h"

namespace com::qor::standards {

using services::GamesService;

// Read once at construction: a later change of the setting does not reach a component that already
// exists.
GamePlatform::GamePlatform() : androidClientID(services::Settings().games.signInClientId) {}

void GamePlatform::Init(const std::string& androidClientID) {
  if (auto* platform = Instance()) platform->InitGamePlatform(androidClientID);
}

// Signs in whatever autoInit says; only Start consults that flag.
void GamePlatform::AutoInit() {
  if (auto* platform = Instance()) Init(platform->androidClientID);
}

// Even this query can create the component, whose Start then signs in by itself while autoInit is
// set.
bool GamePlatform::isSignedIn() {
  auto* platform = Instance();
  return platform && platform->isUserSignedIn();
}

void GamePlatform::UnlockAchievement(const std::string& achievementID) {
  if (auto* platform = Instance()) platform->UnlockGameAchievement(achievementID);
}

void GamePlatform::AddAchievementProgress(const std::string& achievementID, float progress, int androidSteps) {
  if (auto* platform = Instance()) platform->AddGameAchievementProgress(achievementID, progress, androidSteps);
}

void GamePlatform::SubmitScore(const std::string& leaderboardID, std::int64_t score) {
  if (auto* platform = Instance()) platform->SubmitGameScore(leaderboardID, score);
}

void GamePlatform::ShowAchievements() {
  if (auto* platform = Instance()) platform->ShowAllAchievements();
}

void GamePlatform::ShowLeaderboards() {
  if (auto* platform = Instance()) platform->ShowAllLeaderboards();
}

void GamePlatform::ShowLeaderboard(const std::string& leaderboardID) {
  if (auto* platform = Instance()) platform->ShowSpecificLeaderboard(leaderboardID);
}

void GamePlatform::Start() {
  if (!autoInit) return;
  engine::Log::Info("GamePlatform: signing in automatically");
  // Goes through Instance(), so when a second copy starts, the sign-in runs on the cached instance
  // and the event is raised there.
  Init(androidClientID);
}

// Each call signs in anew; nothing holds back a second sign-in while one is running.
void GamePlatform::InitGamePlatform(const std::string& /*androidClientID*/) {
  GamesService::Activate();
  // The answer may come after the component is destroyed, hence the weak handle: the result is
  // still logged, but the event is raised only on a live component.
  GamesService::Authenticate([self = engine::Handle<GamePlatform>(this)](bool success) {
    engine::Log::Info(success ? "GamePlatform: the user was authenticated with the games service"
                              : "GamePlatform: the authentication with the games service failed");
    if (auto* me = self.Get()) me->GamePlatformInitialized.Raise(success);
  });
}

bool GamePlatform::isUserSignedIn() { return GamesService::IsAuthenticated(); }

namespace {
void ReportAchievement(const std::string& achievementID, double progress) {
  // The id is captured by copy because the callback can outlive the caller's string.
  GamesService::ReportProgress(achievementID, progress, [achievementID](bool success) {
    if (success)
      engine::Log::Info("Achievement " + achievementID + " unlocked with success.");
    else
      engine::Log::Warning("Achievement " + achievementID + " failed to unlock.");
  });
}
}  // namespace

void GamePlatform::UnlockGameAchievement(const std::string& achievementID) {
  if (!isUserSignedIn()) return;
  // An unlock is a progress report of 100. Partial progress takes the same path on the same scale,
  // so 25.f goes out as 25.0.
  ReportAchievement(achievementID, 100.0);
}

void GamePlatform::AddGameAchievementProgress(const std::string& achievementID, float progress, int /*androidSteps*/) {
  if (!isUserSignedIn()) return;
  ReportAchievement(achievementID, progress);
}

void GamePlatform::SubmitGameScore(const std::string& leaderboardID, std::int64_t score) {
  if (!isUserSignedIn()) return;
  // The service takes the score before the leaderboard, the reverse of this method's own order.
  GamesService::ReportScore(score, leaderboardID, [leaderboardID](bool success) {
    if (success)
      engine::Log::Info("Score at leaderboard " + leaderboardID + " submitted with success.");
    else
      engine::Log::Warning("Failed to report score at leaderboard " + leaderboardID + ".");
  });
}

void GamePlatform::ShowAllAchievements() {
  if (isUserSignedIn()) GamesService::ShowAchievementsUI();
}

void GamePlatform::ShowAllLeaderboards() {
  if (isUserSignedIn()) GamesService::ShowLeaderboardUI();
}

void GamePlatform::ShowSpecificLeaderboard(const std::string& leaderboardID) {
  if (isUserSignedIn()) GamesService::ShowLeaderboardUI(leaderboardID);
}

}  // namespace com::qor::standards
