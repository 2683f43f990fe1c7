#pragma once
// The game's side of the third video-ad network. The network answers false until its initialised
// event has arrived; the application's pause and resume are forwarded to it.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/singleton/singleton.h"
#include "platform/services/video_ads.h"

class VideoAdsHandler : public com::qor::standards::Singleton<VideoAdsHandler> {
 public:
  VideoAdsHandler();

  std::string appID;
  // The last playable flag the network reported, by placement id; one placement.
  std::map<std::string, bool> placements;
  bool hasInit = false;
  std::vector<std::string> placementIdList;
  std::function<void()> OnRewardCallback;
  std::function<void()> OnInterruptedCallback;

  void InitAds();
  // True when a video is being shown.
  bool ShowRewardedAd(std::function<void()> rewardCallback, std::function<void()> interruptedCallback);
  bool IsShowing() const { return m_showing; }
  void AdCallbackHandler(const std::string& placementId, const services::VideoAdFinish& finish);

  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

 private:
  void OnInitialized();
  void OnAdStarted(const std::string& placementId);
  void OnPlayableChanged(const std::string& placementId, bool playable);

  bool m_showing = false;
  bool m_subscribed = false;
};
