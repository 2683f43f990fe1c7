#pragma once
// The store's free gold: the daily reward once a local calendar day, then for the rest of that
// day a reward for each rewarded video, 5 minutes apart. The timestamps are the device's own;
// the service pays each credit by its own clock and notices.

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/savefile/date_time.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/tweener.h"

class StoreRewards : public engine::Component {
 public:
  static constexpr int kDailyGold = 30;
  static constexpr int kVideoGold = 40;
  static constexpr double kVideoWaitMinutes = 5;
  // Within this much of local midnight the section checks itself while shown, so it turns to
  // the daily reward when the date changes with the store open.
  static constexpr double kMidnightWatchMinutes = 15;
  static constexpr float kCheckSeconds = 5.f;
  static constexpr const char* kUpdateRoutine = "WaitUpdateTime";

  engine::Handle<ui::Button> rewardButton;
  engine::Handle<engine::GameObject> particles;
  engine::Handle<engine::GameObject> dailyReward;
  engine::Handle<engine::GameObject> videoAds;
  engine::Handle<ui::TweenScale> videoScale;
  engine::Handle<ui::Label> subtitleLabel;
  engine::Handle<ui::Label> rewardLabel;

  // Daily mode while the local date is past the day the daily reward was last taken.
  static bool IsDailyMode(savefile::DateTime localNow, savefile::DateTime rewardDateTime);
  // Whether the midnight watch runs for a popup shown at that local time.
  static bool NearMidnight(savefile::DateTime localNow);

  void CheckRewards();
  void OnClickRewards();
  // The finished video's reward.
  void GiveAdsReward();

  int Reward() const { return _reward; }
  bool IsVideoAd() const { return _isVideoAd; }

  void OnEnable() override;
  void OnDisable() override;

  static void DeclareMethods(engine::MethodTable& m);

 private:
  engine::Routine WaitUpdateTime();
  void Congratulate();

  int _reward = 0;
  bool _isVideoAd = false;
};
