/*
 * Hands a request for a rewarded video to the first ad network that can show one. The static calls
 * forward to the single instance; Watch initialises the handlers if needed, refuses a second video
 * while one is showing, and tries the networks in the order of adNetworks. That list is shared
 * state, reordered after each video shown so that the first place rotates.
 */
#include "foundation/services/ads/ads_manager.h"

#include <algorithm>

#include "foundation/services/ads/built_in_ads_handler.h"
#include "foundation/services/ads/mobile_ads_handler.h"
#include "foundation/services/ads/video_ads_handler.h"
#include "foundation/services/service_popups.h"
#include "platform/engine/log.h"

void AdsManager::Init() {
  if (auto* manager = Instance()) manager->InitAds();
}

void AdsManager::WatchRewardedVideo(std::function<void()> rewardCallback, std::function<void()> interruptedCallback) {
  // Without an instance the request is dropped and neither callback runs.
  if (auto* manager = Instance()) manager->Watch(rewardCallback, interruptedCallback);
}

void AdsManager::InitAds() {
  if (hasInitialized) return;
  // Set before the handlers start, so a call arriving during their setup returns at once.
  hasInitialized = true;
  if (auto* h = MobileAdsHandler::Instance()) h->InitAds();
  if (auto* h = BuiltInAdsHandler::Instance()) h->InitAds();
  if (auto* h = VideoAdsHandler::Instance()) h->InitAds();
}

// A handler that does not exist counts as not showing.
bool AdsManager::IsShowingVideo() const {
  auto* mobile = MobileAdsHandler::Instance();
  auto* builtIn = BuiltInAdsHandler::Instance();
  auto* video = VideoAdsHandler::Instance();
  return (mobile && mobile->IsShowing()) || (builtIn && builtIn->IsShowing()) || (video && video->IsShowing());
}

// False tells Watch to try the next network. The mobile handler takes no interrupted callback, so
// that one is not passed on there.
bool AdsManager::ShowOn(const std::string& network, const std::function<void()>& rewardCallback,
                        const std::function<void()>& interruptedCallback) {
  if (network == kMobileAds) {
    auto* h = MobileAdsHandler::Instance();
    return h && h->ShowRewardedAd(rewardCallback);
  }
  if (network == kBuiltInAds) {
    auto* h = BuiltInAdsHandler::Instance();
    return h && h->ShowRewardedAd(rewardCallback, interruptedCallback);
  }
  if (network == kVideoAds) {
    auto* h = VideoAdsHandler::Instance();
    return h && h->ShowRewardedAd(rewardCallback, interruptedCallback);
  }
  return false;  // a key that names no network cannot show
}

void AdsManager::Watch(const std::function<void()>& rewardCallback, const std::function<void()>& interruptedCallback) {
  if (!hasInitialized) InitAds();
  if (IsShowingVideo()) {
    engine::Log::Warning("A rewarded video is already showing; the new request is ignored.");
    return;
  }
  // With A, B, C, where A cannot show and B does, the list becomes B, C, A, and the next request
  // asks B first.
  for (const std::string& network : adNetworks) {
    if (!ShowOn(network, rewardCallback, interruptedCallback)) continue;
    // The first key moves to the end whichever network showed, so the next request starts at
    // the following one.
    std::rotate(adNetworks.begin(), adNetworks.begin() + 1, adNetworks.end());
    // Leaving right after the rotation matters: the loop would otherwise go on over a list whose
    // elements have moved.
    return;
  }
  // Reached when the list is empty or every network declined; the order stays as it was and
  // neither callback is called here.
  ServicePopups::ShowWarning(service_texts::VideoNotReady, service_texts::Ok, false);
}
