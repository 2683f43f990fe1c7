#pragma once
// The maker's component over the platform's games service: sign-in, achievement progress,
// leaderboard scores and the service's own screens. Every report and screen is silently skipped
// while the player is not signed in; the signed-in state is the service's and is read each time.

#include <cstdint>
#include <string>

#include "foundation/singleton/singleton.h"
#include "platform/engine/event.h"

namespace com::qor::standards {

class GamePlatform : public Singleton<GamePlatform> {
 public:
  GamePlatform();

  // Raised with the sign-in's result.
  engine::Event<bool> GamePlatformInitialized;
  bool autoInit = true;
  // The platform sign-in client number; the sign-in itself does not use it.
  std::string androidClientID;

  static void Init(const std::string& androidClientID);
  static void AutoInit();
  static bool isSignedIn();
  static void UnlockAchievement(const std::string& achievementID);
  static void AddAchievementProgress(const std::string& achievementID, float progress, int androidSteps);
  static void SubmitScore(const std::string& leaderboardID, std::int64_t score);
  static void ShowAchievements();
  static void ShowLeaderboards();
  static void ShowLeaderboard(const std::string& leaderboardID);

  void InitGamePlatform(const std::string& androidClientID);
  bool isUserSignedIn();
  void UnlockGameAchievement(const std::string& achievementID);
  void AddGameAchievementProgress(const std::string& achievementID, float progress, int androidSteps);
  void SubmitGameScore(const std::string& leaderboardID, std::int64_t score);
  void ShowAllAchievements();
  void ShowAllLeaderboards();
  void ShowSpecificLeaderboard(const std::string& leaderboardID);

  // Its own first-run step: the automatic sign-in.
  void Start() override;
};

}  // namespace com::qor::standards
