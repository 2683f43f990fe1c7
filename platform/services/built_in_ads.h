#pragma once
// Stand-in for the ad network that comes with the engine: initialise with a game id, a ready test
// per placement, and a show that answers through a result callback on a later frame. Whether a
// placement is ready and how a shown video ends follow Settings().ads.builtInAds; the placements
// are the two that the settings name.

#include <functional>
#include <string>

namespace services {

enum class ShowResult { Failed, Skipped, Finished };

struct ShowOptions {
  std::function<void(ShowResult)> resultCallback;
};

class BuiltInAds {
 public:
  // Whether the network serves this platform (Settings().ads.builtInAdsSupported).
  static bool isSupported();
  static bool isInitialized();
  static void Initialize(const std::string& gameId);
  static const std::string& gameId();
  static bool IsReady(const std::string& placementId);
  // A placement that is not ready answers Failed.
  static void Show(const std::string& placementId, ShowOptions options = {});
  static bool isShowing();
};

}  // namespace services
