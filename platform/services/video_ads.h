#pragma once
// Stand-in for the third video-ad network: initialise with an application id, load and play a
// placement's ad, an availability test, and its initialised, ad-started, playable-changed and
// ad-finished events, all on later frames. It honours the application's pause: an ad that ends
// while paused reports its end on resume. Availability and the end of a view follow
// Settings().ads.videoAds; a skipped or failed view ends without a completed view.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/event.h"

namespace services {

struct VideoAdFinish {
  bool isCompletedView = false;
  bool isCallToActionClicked = false;
};

class VideoAds {
 public:
  static void Init(const std::string& appId);
  static bool IsInitialized();
  static const std::string& appId();
  static void LoadAd(const std::string& placementId);
  static bool IsAdAvailable(const std::string& placementId);
  static void PlayAd(const std::string& placementId);
  static bool isPlaying();
  static void Pause();
  static void Resume();
  static bool isPaused();

  static engine::Event<>& OnInitialized();
  static engine::Event<const std::string&>& OnAdStarted();
  static engine::Event<const std::string&, bool>& OnPlayableChanged();
  static engine::Event<const std::string&, const VideoAdFinish&>& OnAdFinished();
};

}  // namespace services
