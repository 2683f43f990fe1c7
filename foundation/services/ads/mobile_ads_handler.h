#pragma once
// The game's side of the mobile-ads network. This network has no interrupted path: a video
// closed before its reward pays nothing and shows no warning. A new video is requested only at
// initialisation and when a shown video closes.

#include <functional>

#include "foundation/singleton/singleton.h"
#include "platform/services/mobile_ads.h"

class MobileAdsHandler : public com::qor::standards::Singleton<MobileAdsHandler> {
 public:
  services::RewardBasedVideoAd* rewardBasedVideo = nullptr;
  std::function<void()> OnRewardCallback;
  bool hasInit = false;

  void InitAds();
  void RequestRewardBasedVideo();
  // True when a video is being shown.
  bool ShowRewardedAd(std::function<void()> rewardCallback);
  bool IsShowing() const { return m_showing; }

  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const std::string& message);
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoRewarded(const services::Reward& reward);
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoLeftApplication();

  void OnDestroy() override;

 private:
  bool m_showing = false;
};
