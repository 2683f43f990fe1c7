/*
 * Plays rewarded videos for the placement named in the settings and settles each one when the
 * network reports its end. InitAds starts the network, loads the placement and subscribes to the
 * events; the initialised event then sets hasInit, without which ShowRewardedAd refuses. A show
 * stores both callbacks and raises m_showing, and AdCallbackHandler takes them back when the video
 * finishes.
 */
#include "foundation/services/ads/video_ads_handler.h"

#include "foundation/services/service_popups.h"
#include "platform/engine/log.h"
#include "platform/services/settings.h"

namespace {
const char* Flag(bool value) { return value ? "True" : "False"; }
}  // namespace

// The settings are read once, at construction, so the handler keeps these ids even if the settings
// change afterwards.
VideoAdsHandler::VideoAdsHandler()
    : appID(services::Settings().ads.videoAdsAppId), placements{{services::Settings().ads.videoAdsPlacementId, false}} {}

void VideoAdsHandler::InitAds() {
  if (hasInit) return;
  services::VideoAds::Init(appID);
  // InitAds can run again before hasInit is set; without the clearing, the ids would be listed
  // twice.
  placementIdList.clear();
  // The ids come in key order, and the first is the one loaded and played. An id that
  // OnPlayableChanged adds to the map later enters the list only if this loop runs again.
  for (const auto& [id, playable] : placements) placementIdList.push_back(id);
  if (!placementIdList.empty()) services::VideoAds::LoadAd(placementIdList[0]);
  // hasInit waits for the network's answer, so a second call before it must not subscribe twice.
  if (m_subscribed) return;
  m_subscribed = true;
  services::VideoAds::OnInitialized().Add([this] { OnInitialized(); }, this);
  services::VideoAds::OnAdStarted().Add([this](const std::string& p) { OnAdStarted(p); }, this);
  services::VideoAds::OnPlayableChanged().Add([this](const std::string& p, bool f) { OnPlayableChanged(p, f); }, this);
  services::VideoAds::OnAdFinished().Add(
      [this](const std::string& p, const services::VideoAdFinish& f) { AdCallbackHandler(p, f); }, this);
}

void VideoAdsHandler::OnDestroy() {
  // The subscription flag is tested, not hasInit, because the handlers are in place even if the
  // initialised event never came.
  if (!m_subscribed) return;
  services::VideoAds::OnInitialized().RemoveAll(this);
  services::VideoAds::OnAdStarted().RemoveAll(this);
  services::VideoAds::OnPlayableChanged().RemoveAll(this);
  services::VideoAds::OnAdFinished().RemoveAll(this);
}

bool VideoAdsHandler::ShowRewardedAd(std::function<void()> rewardCallback, std::function<void()> interruptedCallback) {
  if (!hasInit || placementIdList.empty() || m_showing) return false;
  // The network is asked directly at the moment of the show; the flags remembered in placements
  // are not consulted.
  if (!services::VideoAds::IsAdAvailable(placementIdList[0])) return false;
  ServicePopups::ShowLoadingPopup();
  OnRewardCallback = std::move(rewardCallback);
  OnInterruptedCallback = std::move(interruptedCallback);
  m_showing = true;
  services::VideoAds::PlayAd(placementIdList[0]);
  return true;
}

void VideoAdsHandler::AdCallbackHandler(const std::string& placementId, const services::VideoAdFinish& finish) {
  engine::Log::Info("Ad finished - placementID " + placementId + ", was call to action clicked:" +
                    Flag(finish.isCallToActionClicked) + ", is completed view:" + Flag(finish.isCompletedView));
  // Only the end of a video this handler started pays or warns.
  if (!m_showing) return;
  m_showing = false;
  // Both callbacks leave the members before one runs, so neither can be run again by a later
  // finish event.
  auto reward = std::exchange(OnRewardCallback, nullptr);
  auto interrupted = std::exchange(OnInterruptedCallback, nullptr);
  // Only a completed view pays. Any other end runs the interrupted callback or, if there is none,
  // shows the warning; a click on the ad is logged but changes nothing.
  if (finish.isCompletedView) {
    if (reward) reward();
  } else if (interrupted) {
    interrupted();
  } else {
    ServicePopups::ShowWarning(service_texts::VideoInterrupted, service_texts::Ok, true);
  }
  ServicePopups::CloseLoading();
}

void VideoAdsHandler::OnApplicationPause(bool paused) {
  if (paused)
    services::VideoAds::Pause();
  else
    services::VideoAds::Resume();
}

void VideoAdsHandler::OnInitialized() {
  hasInit = true;
  engine::Log::Info("Video ads network is available.");
}

void VideoAdsHandler::OnAdStarted(const std::string& placementId) {
  engine::Log::Info("Ad " + placementId + " is starting!  Pause your game  animation or sound here.");
}

void VideoAdsHandler::OnPlayableChanged(const std::string& placementId, bool playable) {
  engine::Log::Info("Ad's playable state has been changed! placementID " + placementId + ". Now: " + Flag(playable));
  // Indexing adds an entry for a placement id that was not yet in the map.
  placements[placementId] = playable;
}
