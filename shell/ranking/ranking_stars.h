#pragma once
// The star row under the rank badge: one row per tier of ten ranks, each with as many stars as
// a rank of that tier holds (3, 4, 5, 6 and 7), filled up to the stars held inside the rank.

#include <array>
#include <string>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"

class RankingStars : public engine::Component {
 public:
  static constexpr int kTiers = 5;
  // The newest star's punch.
  static constexpr float kPunchAmount = 1.5f;
  static constexpr float kPunchSeconds = 0.5f;
  static constexpr float kPunchDelay = 0.1f;

  // By tier: ranks 1-9, 10-19, 20-29, 30-39, 40-49; each row's children are its stars in order.
  std::array<engine::Handle<engine::GameObject>, kTiers> starsGroup;
  std::string _fullStarSpriteName = "star_full";
  std::string _emptyStarSpriteName = "star_empty";

  // Shows the tier's row with the stars up to index `currentStars` full (none with -1, which
  // leaves the row as it is); at the top rank no row shows.
  void ShowStars(int tier, int currentStars, bool isMax);
};
