/*
 * Decides which free gold is on offer, shows it and pays it. CheckRewards picks the daily or the
 * video mode and leaves the result in _reward and _isVideoAd, which the click and the payment then
 * read. Both payments store their new timestamp before Congratulate runs CheckRewards again, so
 * the section is redrawn in its next state.
 */
#include "shell/store/store_rewards.h"

#include <string>

#include "data/local_game_data.h"
#include "foundation/local_save/local_save_data.h"
#include "foundation/popups/modals.h"
#include "foundation/services/ads/ads_manager.h"
#include "foundation/services/analytics/analytics_controller.h"
#include "foundation/services/audio/sound_manager.h"
#include "foundation/text/localization_manager.h"
#include "foundation/ui_utils/ui_utils.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/tools.h"

using Game::Backend::LocalGameData;

namespace {

void PlayCoin() {
  if (auto* sound = SoundManager::Instance()) sound->PlayCoinSounds(1, 1.f);
}

}  // namespace

// Compares calendar days, not elapsed hours: a reward taken at 23:50 is on offer again at 00:05,
// while one taken at 00:05 is not at 23:50 that day.
bool StoreRewards::IsDailyMode(savefile::DateTime localNow, savefile::DateTime rewardDateTime) {
  return localNow.Date() > rewardDateTime.Date();
}

// The bound is strict: 23:46 leaves 14 minutes and gives true, 23:45 leaves exactly 15 and gives
// false.
bool StoreRewards::NearMidnight(savefile::DateTime localNow) {
  const auto untilMidnight = savefile::TimeSpan(savefile::DateTime::kTicksPerDay) - localNow.TimeOfDay();
  return savefile::TotalMinutes(untilMidnight) < kMidnightWatchMinutes;
}

void StoreRewards::CheckRewards() {
  const auto& money = LocalGameData::CurrencyData();
  auto& local = LocalSaveData::LocalData();
  bool canTake = true;
  if (IsDailyMode(savefile::DateTime::Now(), local.RewardDateTime())) {
    if (auto* l = subtitleLabel.Get()) l->SetText(LocalizationManager::GetKeys(LangKeys::GetDailyReward));
    _reward = money.GetCalculatedBonus(kDailyGold);
    _isVideoAd = false;
    if (auto* button = rewardButton.Get()) Util::UIUtils::SetButtonChildrenStates(*button, true, false);
  } else {
    if (auto* l = subtitleLabel.Get()) l->SetText(LocalizationManager::GetKeys(LangKeys::WatchVideoPopup));
    _reward = money.GetCalculatedBonus(kVideoGold);
    _isVideoAd = true;
    // The stored time is when the next video opens, so zero or less means the wait is over. With
    // 12:05 stored, 12:03 leaves two minutes and the button is drawn as not ready.
    canTake = (local.VideoRewardTime() - savefile::DateTime::UtcNow()).count() <= 0;
    if (auto* button = rewardButton.Get()) Util::UIUtils::SetButtonChildrenStates(*button, canTake, true);
    if (auto* tween = videoScale.Get()) tween->SetEnabled(canTake);
  }
  if (auto* go = particles.Get()) ui::Tools::SetActive(*go, canTake);
  if (auto* go = dailyReward.Get()) ui::Tools::SetActive(*go, !_isVideoAd);
  if (auto* go = videoAds.Get()) ui::Tools::SetActive(*go, _isVideoAd);
  if (auto* l = rewardLabel.Get()) l->SetText(std::to_string(_reward));
}

void StoreRewards::OnClickRewards() {
  // The date may have changed since the section was drawn, so mode and amount are worked out again
  // before either is used.
  CheckRewards();
  if (_isVideoAd) {
    engine::Handle<StoreRewards> self(this);
    if (engine::Application::isEditor()) {
      engine::Log::Info("Debug Test! Video watched...");
      GiveAdsReward();
      return;
    }
    AdsManager::WatchRewardedVideo([self] {
      if (auto* rewards = self.Get()) rewards->GiveAdsReward();
    });
    return;
  }
  PlayCoin();
  // Local time here, because the daily reward follows the calendar day; the video wait is a plain
  // duration and uses UTC.
  LocalSaveData::LocalData().SetRewardDateTime(savefile::DateTime::Now());
  // Credited before Congratulate, whose CheckRewards overwrites _reward with the video amount.
  LocalGameData::CurrencyData().AddGold(_reward);
  Congratulate();
}

void StoreRewards::GiveAdsReward() {
  PlayCoin();
  AnalyticsController::TrackWatchVideoReward();
  LocalSaveData::LocalData().SetVideoRewardTime(savefile::DateTime::UtcNow().AddMinutes(kVideoWaitMinutes));
  LocalGameData::CurrencyData().AddGold(_reward);
  Congratulate();
}

void StoreRewards::Congratulate() {
  Modals::ShowWarning(nullptr, LangKeys::VideoCongratulations, LangKeys::Ok);
  CheckRewards();
}

engine::Routine StoreRewards::WaitUpdateTime() {
  while (true) {
    co_await engine::WaitForSecondsRealtime(kCheckSeconds);
    CheckRewards();
  }
}

void StoreRewards::OnEnable() {
  CheckRewards();
  // Stopping first keeps a single loop running, as WaitUpdateTime has no end of its own.
  StopCoroutine(kUpdateRoutine);
  if (NearMidnight(savefile::DateTime::Now())) StartCoroutine(kUpdateRoutine, WaitUpdateTime());
}

void StoreRewards::OnDisable() { StopCoroutine(kUpdateRoutine); }

void StoreRewards::DeclareMethods(engine::MethodTable& m) {
  m.Add("CheckRewards", &StoreRewards::CheckRewards);
  m.Add("OnClickRewards", &StoreRewards::OnClickRewards);
  m.Add("GiveAdsReward", &StoreRewards::GiveAdsReward);
}
