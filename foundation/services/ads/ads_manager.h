#pragma once
// The one entry point of the rewarded video. A caller hands it a reward callback; it asks the
// three ad networks in turn, starting where the last shown video left the order, until one can
// show a video. Only one video is shown at a time: a request made while one is showing is
// refused, so it can never take over the callbacks of the video on screen.

#include <functional>
#include <string>
#include <vector>

#include "foundation/singleton/singleton.h"

class AdsManager : public com::qor::standards::Singleton<AdsManager> {
 public:
  static constexpr const char* kMobileAds = "mobile";
  static constexpr const char* kBuiltInAds = "builtin";
  static constexpr const char* kVideoAds = "video";

  bool hasInitialized = false;
  // The order the networks are asked in; rotated by one after every shown video.
  std::vector<std::string> adNetworks{kMobileAds, kBuiltInAds, kVideoAds};

  static void Init();
  // `interruptedCallback` may be none; it runs when a video was stopped before its end.
  static void WatchRewardedVideo(std::function<void()> rewardCallback,
                                 std::function<void()> interruptedCallback = {});

  void InitAds();
  // Whether some network is showing a video and its result is still to come.
  bool IsShowingVideo() const;

 private:
  void Watch(const std::function<void()>& rewardCallback, const std::function<void()>& interruptedCallback);
  bool ShowOn(const std::string& network, const std::function<void()>& rewardCallback,
              const std::function<void()>& interruptedCallback);
};
