#pragma once
// The backend's achievement list with each achievement's earned state, target and rewards, and
// the player's progress toward each kind of achievement.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/document.h"
#include "platform/engine/event.h"

namespace Game::Backend::DataModels {

class AchievementsData {
 public:
  struct Achievement {
    std::string AchievementName;
    std::string ShortCode;
    bool HasEarned = false;
    int MaxProgress = 0;  // the backend carries the target in the description
    int Gold = 0;
    int Diamond = 0;
    int HeroExp = 0;
  };

  // Subscribes to the backend's pushed message that an achievement was earned, so every such
  // message asks for the list again.
  AchievementsData();

  using AchievementsRefresh = engine::Event<>;
  // Raised after every list that was read.
  AchievementsRefresh OnAchievementsRefresh;

  // Requests the list; the pushed message that an achievement was earned asks again.
  void Refresh();
  // The list reply's script data: its "achievements" elements, ordered by name, replace the
  // list and OnAchievementsRefresh is raised. A malformed list leaves the old one.
  bool FromAchievementList(const backend::Document& scriptData);

  const std::vector<Achievement>& Achievements() const { return m_achievements; }
  // "forge", "hire", "reach", "unlock", "win" and "battle"; anything else, or no kind, is 0.
  int GetCurrentProgress(std::optional<std::string_view> kind) const;

 private:
  std::vector<Achievement> m_achievements;
};

}  // namespace Game::Backend::DataModels
