/*
 * Plays one rewarded video at a time through the engine's own ad service and hands its result to
 * the caller's callbacks. ShowRewardedAd stores the callbacks and raises m_showing before it
 * starts the video; the service's answer comes back to AdCallbackHandler, which clears both and
 * then pays, reports the interruption or only logs. A request made before the service is
 * initialised starts the initialisation and answers false, so the caller has to ask again.
 */
#include "foundation/services/ads/built_in_ads_handler.h"

#include "foundation/services/service_popups.h"
#include "platform/engine/handle.h"
#include "platform/engine/log.h"
#include "platform/services/settings.h"

const std::string& BuiltInAdsHandler::RewardedPlacement() { return services::Settings().ads.builtInRewardedPlacement; }
const std::string& BuiltInAdsHandler::SkippablePlacement() { return services::Settings().ads.builtInSkippablePlacement; }

void BuiltInAdsHandler::InitAds() {
  if (!services::BuiltInAds::isInitialized()) services::BuiltInAds::Initialize(services::Settings().ads.builtInGameId);
}

bool BuiltInAdsHandler::ShowRewardedAd(std::function<void()> rewardCallback, std::function<void()> interruptedCallback) {
  if (!services::BuiltInAds::isInitialized()) {
    InitAds();
    return false;
  }
  if (m_showing || !services::BuiltInAds::IsReady(RewardedPlacement())) return false;
  ServicePopups::ShowLoadingPopup();
  OnRewardCallback = std::move(rewardCallback);
  OnInterruptedCallback = std::move(interruptedCallback);
  m_showing = true;
  services::ShowOptions options;
  // The callback holds a handle instead of a bare this; a result that finds no handler behind it
  // is dropped.
  options.resultCallback = [self = engine::Handle<BuiltInAdsHandler>(this)](services::ShowResult result) {
    if (auto* me = self.Get()) me->AdCallbackHandler(result);
  };
  services::BuiltInAds::Show(RewardedPlacement(), std::move(options));
  return true;
}

void BuiltInAdsHandler::AdCallbackHandler(services::ShowResult result) {
  // Flag and callbacks are reset before either callback runs, so a request made from inside one is
  // not refused because of this video.
  m_showing = false;
  auto reward = std::exchange(OnRewardCallback, nullptr);
  auto interrupted = std::exchange(OnInterruptedCallback, nullptr);
  switch (result) {
    case services::ShowResult::Failed:
      engine::Log::Error("The ad failed to be shown.");
      break;
    // A caller's own interrupted callback replaces the standard warning; the two are not shown
    // together.
    case services::ShowResult::Skipped:
      engine::Log::Info("The ad was skipped before reaching the end.");
      if (interrupted)
        interrupted();
      else
        ServicePopups::ShowWarning(service_texts::VideoInterrupted, service_texts::Ok, true);
      break;
    case services::ShowResult::Finished:
      engine::Log::Info("The ad was successfully shown.");
      if (reward) reward();
      break;
  }
  ServicePopups::CloseLoading();
}
