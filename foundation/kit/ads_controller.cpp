/*
 * Forwards readiness tests, start-up and shows to the engine's built-in ad service, keeping no
 * state of its own. The rewarded and skippable shows only choose a placement from the settings;
 * both end in ShowCustomVideo, which tests readiness before it hands over the callback. No show
 * starts the service itself; that is left to InitPlatform.
 */
#include "foundation/kit/ads_controller.h"

#include "platform/engine/log.h"
#include "platform/services/settings.h"

namespace com::qor::standards {

const std::string& AdsController::rewardedVideoID() { return services::Settings().ads.builtInRewardedPlacement; }
const std::string& AdsController::skippableVideoID() { return services::Settings().ads.builtInSkippablePlacement; }

bool AdsController::IsRewardVideoReady() const { return services::BuiltInAds::IsReady(rewardedVideoID()); }
bool AdsController::IsInitialized() const { return services::BuiltInAds::isInitialized(); }

void AdsController::InitPlatform(const std::string& gameId) {
  if (!services::BuiltInAds::isSupported()) return;
  engine::Log::Info("Initializing ads with game ID: " + gameId);
  services::BuiltInAds::Initialize(gameId);
}

bool AdsController::ShowRewardedVideo(ResultHandler callback) {
  return ShowCustomVideo(rewardedVideoID(), std::move(callback));
}

bool AdsController::ShowSkippableVideo(ResultHandler callback) {
  return ShowCustomVideo(skippableVideoID(), std::move(callback));
}

bool AdsController::ShowCustomVideo(const std::string& placementID, ResultHandler callback) {
  // On false the callback is dropped uncalled, so the caller must carry on by itself.
  if (!services::BuiltInAds::IsReady(placementID)) return false;
  services::ShowOptions options;
  options.resultCallback = std::move(callback);
  services::BuiltInAds::Show(placementID, std::move(options));
  return true;
}

}  // namespace com::qor::standards
