#pragma once
// The rank badge of the main screen: one of eleven badges for the player's rank (1 to 50) with
// the rank number, the star row of the rank's tier, and the days left in the monthly season,
// counted on the UTC calendar. Drawing the badge tells the games service the rank, and the first
// time the player is seen at rank 3 or above the game asks, once per install, for a rating.

#include <array>
#include <string>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/savefile/date_time.h"
#include "platform/ui/label.h"

class RankingHandler : public engine::Component {
 public:
  static constexpr int kBadges = 11;
  static constexpr int kTopRank = 50;
  // How often the season's countdown reads the date again.
  static constexpr float kSeasonRefreshSeconds = 60.f;

  std::array<engine::Handle<engine::GameObject>, kBadges> ranks;
  engine::Handle<ui::Label> rankLabel;
  engine::Handle<ui::Label> seasonResetLabel;
  int rank = 0;
  int currentStars = -1;  // the index of the last star held inside the rank

  // Reads the rank and its stars from the ranking model and draws them.
  void SetRank();
  void CalculateRank();
  // The rate popup's confirm: the game's store page.
  static void ConfirmRate();

  // Badge number of a rank: 1-4 give 0, 5-9 give 1, ..., 45-49 give 9, 50 gives 10.
  static int BadgeFor(int rank);
  // Star-row tier of a rank: 1-9 give 0, 10-19 give 1, ..., 40 and above give 4.
  static int TierFor(int rank);
  // The days left in the season on the UTC date of `utcNow`: 1 on a month's last day.
  static int SeasonDaysLeft(savefile::DateTime utcNow);
  // The countdown label's text for that many days.
  static std::string SeasonResetText(int daysLeft);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  engine::Routine WaitUpdateSeasonReset();
  void ReportToGamesService() const;
  bool m_started = false;
};
