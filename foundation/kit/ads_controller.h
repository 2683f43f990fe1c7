#pragma once
// The kit's thin facade over the ad network that comes with the engine: ready tests and shows of
// its rewarded and skippable placements (named by the services' settings), or of any placement
// by name. A show that cannot happen answers false and shows nothing; one that can hands the
// network's result (failed, skipped or finished) to the caller's handler on a later frame.

#include <functional>
#include <string>

#include "foundation/singleton/singleton.h"
#include "platform/services/built_in_ads.h"

namespace com::qor::standards {

class AdsController : public Singleton<AdsController> {
 public:
  using ResultHandler = std::function<void(services::ShowResult)>;

  static const std::string& rewardedVideoID();
  static const std::string& skippableVideoID();

  bool IsRewardVideoReady() const;
  bool IsInitialized() const;
  // Only where the network serves the platform; elsewhere nothing happens.
  void InitPlatform(const std::string& gameId);

  bool ShowRewardedVideo(ResultHandler callback);
  bool ShowSkippableVideo(ResultHandler callback);
  bool ShowCustomVideo(const std::string& placementID, ResultHandler callback);
};

}  // namespace com::qor::standards
