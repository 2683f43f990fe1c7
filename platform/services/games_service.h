#pragma once
// Stand-in for the platform's games service: the local user's sign-in, achievement progress and
// leaderboard scores, and the service's own screens.
//
// Progress and scores are kept in a local record file in the data folder (best progress per
// achievement, best score per leaderboard), written atomically at every change. Completion
// callbacks arrive on the main thread on a later frame. A report fails while the user is signed
// out, for an id the settings do not list, or when Settings().games says reports fail. The
// screens are opened through a hook (the popup layer draws them); without one they are logged.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace services {

enum class GamesScreen { Achievements, Leaderboards, Leaderboard };

using GamesScreenOpener = std::function<void(GamesScreen screen, const std::string& leaderboardId)>;

class GamesService {
 public:
  // Makes the games service the platform's active social service.
  static void Activate();
  static bool IsActive();
  // Signs the local user in; the answer follows Settings().games.signInSucceeds.
  static void Authenticate(std::function<void(bool success)> done);
  static bool IsAuthenticated();
  static void ReportProgress(const std::string& achievementId, double progress,
                             std::function<void(bool success)> done);
  static void ReportScore(std::int64_t score, const std::string& leaderboardId,
                          std::function<void(bool success)> done);
  static void ShowAchievementsUI();
  static void ShowLeaderboardUI();
  static void ShowLeaderboardUI(const std::string& leaderboardId);
  static void SetScreenOpener(GamesScreenOpener opener);

  // The local record; none when nothing was reported.
  static std::optional<double> AchievementProgress(const std::string& achievementId);
  static std::optional<std::int64_t> BestScore(const std::string& leaderboardId);
  // Every call made to the service (sign-in, reports, screens), for tests.
  static int callCount();
  static std::string recordFilePath();
};

}  // namespace services
