/*
 * Ties the mobile network's video events to one stored reward callback. InitAds starts the
 * network, subscribes and requests the first video; ShowRewardedAd plays it once it is loaded; the
 * rewarded event pays, and the closed event ends the showing and requests the next one. m_showing
 * thus stays true from the show to the close, past the reward.
 */
#include "foundation/services/ads/mobile_ads_handler.h"

#include <sstream>

#include "foundation/services/service_popups.h"
#include "platform/engine/log.h"
#include "platform/services/settings.h"

void MobileAdsHandler::InitAds() {
  // A second call must stop here, or every event would be subscribed twice and handled twice.
  if (hasInit) return;
  hasInit = true;
  services::MobileAds::Initialize(services::Settings().ads.mobileAdsAppId);
  rewardBasedVideo = &services::MobileAds::RewardBasedVideo();
  auto& v = *rewardBasedVideo;
  v.OnAdLoaded.Add([this] { HandleRewardBasedVideoLoaded(); }, this);
  v.OnAdFailedToLoad.Add([this](const std::string& m) { HandleRewardBasedVideoFailedToLoad(m); }, this);
  v.OnAdOpening.Add([this] { HandleRewardBasedVideoOpened(); }, this);
  v.OnAdStarted.Add([this] { HandleRewardBasedVideoStarted(); }, this);
  v.OnAdRewarded.Add([this](const services::Reward& r) { HandleRewardBasedVideoRewarded(r); }, this);
  v.OnAdClosed.Add([this] { HandleRewardBasedVideoClosed(); }, this);
  v.OnAdLeavingApplication.Add([this] { HandleRewardBasedVideoLeftApplication(); }, this);
  // Requested last, so that the load events of the first video find their handlers in place.
  RequestRewardBasedVideo();
}

void MobileAdsHandler::OnDestroy() {
  // The pointer stays null until InitAds has run, and then there is nothing to unsubscribe.
  // Otherwise the handlers have to go, because they capture this.
  if (!rewardBasedVideo) return;
  auto& v = *rewardBasedVideo;
  v.OnAdLoaded.RemoveAll(this);
  v.OnAdFailedToLoad.RemoveAll(this);
  v.OnAdOpening.RemoveAll(this);
  v.OnAdStarted.RemoveAll(this);
  v.OnAdRewarded.RemoveAll(this);
  v.OnAdClosed.RemoveAll(this);
  v.OnAdLeavingApplication.RemoveAll(this);
}

void MobileAdsHandler::RequestRewardBasedVideo() {
  if (rewardBasedVideo)
    rewardBasedVideo->LoadAd(services::AdRequest{}, services::Settings().ads.mobileAdsRewardedUnitId);
}

bool MobileAdsHandler::ShowRewardedAd(std::function<void()> rewardCallback) {
  // All refusals come before the callback is stored, so a false answer leaves the reward of a
  // video on screen untouched.
  if (m_showing || !rewardBasedVideo || !rewardBasedVideo->IsLoaded()) return false;
  ServicePopups::ShowLoadingPopup();
  OnRewardCallback = std::move(rewardCallback);
  m_showing = true;
  rewardBasedVideo->Show();
  return true;
}

void MobileAdsHandler::HandleRewardBasedVideoLoaded() { engine::Log::Info("HandleRewardBasedVideoLoaded event received"); }

void MobileAdsHandler::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
  engine::Log::Info("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}

void MobileAdsHandler::HandleRewardBasedVideoOpened() { engine::Log::Info("HandleRewardBasedVideoOpened event received"); }

void MobileAdsHandler::HandleRewardBasedVideoStarted() { engine::Log::Info("HandleRewardBasedVideoStarted event received"); }

void MobileAdsHandler::HandleRewardBasedVideoRewarded(const services::Reward& reward) {
  // A stream writes a floating amount of 10 as "10", where std::to_string would write "10.000000".
  std::ostringstream amount;
  amount << reward.amount;
  engine::Log::Info("HandleRewardBasedVideoRewarded event received for " + amount.str() + " " + reward.type);
  // Taken out before it runs: a callback that asks for another video finds none stored.
  auto callback = std::exchange(OnRewardCallback, nullptr);
  // m_showing is still true here: a callback that asks this handler for another video is answered
  // false until the closed event has arrived.
  if (callback) callback();
  ServicePopups::CloseLoading();
}

void MobileAdsHandler::HandleRewardBasedVideoClosed() {
  engine::Log::Info("HandleRewardBasedVideoClosed event received");
  ServicePopups::CloseLoading();
  OnRewardCallback = nullptr;  // closed before the reward: nothing is paid
  m_showing = false;
  // Until this request has loaded, ShowRewardedAd answers false and the caller can turn to another
  // network.
  RequestRewardBasedVideo();
}

void MobileAdsHandler::HandleRewardBasedVideoLeftApplication() {
  engine::Log::Info("HandleRewardBasedVideoLeftApplication event received");
}
