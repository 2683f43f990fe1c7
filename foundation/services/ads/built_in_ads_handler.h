#pragma once
// The game's side of the ad network that comes with the engine. Of its two placements (both
// named in the settings) only the rewarded one is shown.

#include <functional>
#include <string>

#include "foundation/singleton/singleton.h"
#include "platform/services/built_in_ads.h"

class BuiltInAdsHandler : public com::qor::standards::Singleton<BuiltInAdsHandler> {
 public:
  std::function<void()> OnRewardCallback;
  std::function<void()> OnInterruptedCallback;

  static const std::string& RewardedPlacement();
  static const std::string& SkippablePlacement();

  void InitAds();
  // True when a video is being shown.
  bool ShowRewardedAd(std::function<void()> rewardCallback, std::function<void()> interruptedCallback);
  bool IsShowing() const { return m_showing; }
  void AdCallbackHandler(services::ShowResult result);

 private:
  bool m_showing = false;
};
