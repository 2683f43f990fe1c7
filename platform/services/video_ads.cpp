/*
 * Plays the part of a video-ad network with state kept per world. Each answer is posted to the
 * world first and then passes Deliver, which holds it while paused. Init leads to the initialised
 * event and then to the loads asked for earlier; PlayAd leads to the started event, a second post,
 * the finished event and a fresh load of the same placement.
 */
#include "platform/services/video_ads.h"

#include "platform/engine/world.h"
#include "platform/services/ad_notice.h"
#include "platform/services/settings.h"

namespace services {

namespace {
struct VideoAdsState {
  bool initializing = false;
  bool initialized = false;
  std::string appId;
  std::map<std::string, bool> playable;  // by placement: a loaded ad waits there
  std::vector<std::string> loadsBeforeInit;
  bool playing = false;
  bool paused = false;
  std::vector<std::function<void()>> heldWhilePaused;
  engine::Event<> onInitialized;
  engine::Event<const std::string&> onAdStarted;
  engine::Event<const std::string&, bool> onPlayableChanged;
  engine::Event<const std::string&, const VideoAdFinish&> onAdFinished;
};
VideoAdsState& State() { return engine::WorldStatic<VideoAdsState>::Get(); }
void Later(std::function<void()> fn) { engine::World::Current().Post(std::move(fn)); }

// Runs at once, or on resume when the application is paused: a paused network reports nothing.
void Deliver(std::function<void()> fn) {
  auto& state = State();
  if (state.paused)
    state.heldWhilePaused.push_back(std::move(fn));
  else
    fn();
}

void SetPlayable(const std::string& placementId, bool playable) {
  auto& state = State();
  auto it = state.playable.find(placementId);
  // Only a change raises the event. A placement seen for the first time counts as one, even when
  // its value is false.
  if (it != state.playable.end() && it->second == playable) return;
  state.playable[placementId] = playable;
  state.onPlayableChanged.Raise(placementId, playable);
}

void LoadNow(const std::string& placementId) {
  Later([placementId] {
    // The setting is read on delivery, so a change made between the request and the answer counts.
    Deliver([placementId] { SetPlayable(placementId, Settings().ads.videoAds.hasAd); });
  });
}
}  // namespace

void VideoAds::Init(const std::string& appId) {
  auto& state = State();
  // A repeated call is ignored, and its application id with it.
  if (state.initializing || state.initialized) return;
  state.initializing = true;
  state.appId = appId;
  Later([] {
    Deliver([] {
      auto& s = State();
      s.initializing = false;
      // Set before the event, so a handler that calls LoadAd loads directly instead of joining the
      // list about to be emptied.
      s.initialized = true;
      s.onInitialized.Raise();
      for (const auto& placement : std::exchange(s.loadsBeforeInit, {})) LoadNow(placement);
    });
  });
}

bool VideoAds::IsInitialized() { return State().initialized; }
const std::string& VideoAds::appId() { return State().appId; }

void VideoAds::LoadAd(const std::string& placementId) {
  auto& state = State();
  if (!state.initialized) {
    state.loadsBeforeInit.push_back(placementId);
    return;
  }
  LoadNow(placementId);
}

bool VideoAds::IsAdAvailable(const std::string& placementId) {
  const auto& state = State();
  // One ad plays at a time, so while it does no placement is available.
  if (!state.initialized || state.playing) return false;
  auto it = state.playable.find(placementId);
  return it != state.playable.end() && it->second;
}

bool VideoAds::isPlaying() { return State().playing; }

void VideoAds::PlayAd(const std::string& placementId) {
  if (!IsAdAvailable(placementId)) return;
  auto& state = State();
  // Set before SetPlayable raises its event: a handler that calls PlayAd from there is turned
  // away.
  state.playing = true;
  SetPlayable(placementId, false);
  // The outcome is fixed when play begins; later changes to the setting do not affect this view.
  const bool completed = Settings().ads.videoAds.outcome == AdOutcome::Finish;
  Later([placementId, completed] {
    Deliver([placementId, completed] {
      State().onAdStarted.Raise(placementId);
      Later([placementId, completed] {
        Deliver([placementId, completed] {
          auto finish = [placementId, completed] {
            // Cleared before the event so that a handler can start another placement's ad at once.
            // Until this runs, also during the wait for the notice, the ad counts as playing.
            State().playing = false;
            State().onAdFinished.Raise(placementId, VideoAdFinish{completed, false});
            // The network fetches the next ad for the placement by itself.
            LoadNow(placementId);
          };
          if (!completed) return finish();
          // The game hears of the finished view once the backend has the network's notice of it.
          const auto& ads = Settings().ads;
          AdNotices::NotifyFinished({"video", placementId, ads.rewardType, ads.rewardAmount}, finish);
        });
      });
    });
  });
}

void VideoAds::Pause() { State().paused = true; }

void VideoAds::Resume() {
  auto& state = State();
  if (!state.paused) return;
  // Unpaused first, or a held function that calls Deliver would be held again. The list is swapped
  // out because these functions may add to it while they run, in the order they were held.
  state.paused = false;
  for (auto& fn : std::exchange(state.heldWhilePaused, {})) fn();
}

bool VideoAds::isPaused() { return State().paused; }

engine::Event<>& VideoAds::OnInitialized() { return State().onInitialized; }
engine::Event<const std::string&>& VideoAds::OnAdStarted() { return State().onAdStarted; }
engine::Event<const std::string&, bool>& VideoAds::OnPlayableChanged() { return State().onPlayableChanged; }
engine::Event<const std::string&, const VideoAdFinish&>& VideoAds::OnAdFinished() { return State().onAdFinished; }

}  // namespace services
