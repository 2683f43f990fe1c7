/*
 * Runs a rewarded video as a small state machine on flags: a load sets loading, then loaded if it
 * succeeds; a show trades loaded for showing, and the close clears that. The stages are posted and
 * raise their events when they run. A finished view waits for AdNotices to call back before the
 * reward, and the close follows one post later.
 */
#include "platform/services/mobile_ads.h"

#include "platform/engine/world.h"
#include "platform/services/ad_notice.h"
#include "platform/services/settings.h"

namespace services {

namespace {
struct MobileAdsState {
  bool initialized = false;
  std::string appId;
  RewardBasedVideoAd video;
};
MobileAdsState& State() { return engine::WorldStatic<MobileAdsState>::Get(); }
void Later(std::function<void()> fn) { engine::World::Current().Post(std::move(fn)); }
}  // namespace

void MobileAds::Initialize(const std::string& appId) {
  auto& state = State();
  state.initialized = true;
  state.appId = appId;
}
bool MobileAds::IsInitialized() { return State().initialized; }
const std::string& MobileAds::appId() { return State().appId; }
RewardBasedVideoAd& MobileAds::RewardBasedVideo() { return State().video; }

void RewardBasedVideoAd::LoadAd(const AdRequest&, const std::string& adUnitId) {
  ++m_loadRequests;
  m_adUnitId = adUnitId;
  // The request is already counted and the unit id replaced, but a load under way or a waiting
  // video starts no second load.
  if (m_loading || m_loaded) return;
  m_loading = true;
  Later([this] {
    // Cleared before the events so that a handler can call LoadAd again.
    m_loading = false;
    if (!MobileAds::IsInitialized()) {
      OnAdFailedToLoad.Raise("The network is not initialised.");
    } else if (!Settings().ads.mobileAds.hasAd) {
      OnAdFailedToLoad.Raise("No fill.");
    } else {
      m_loaded = true;
      OnAdLoaded.Raise();
    }
  });
}

void RewardBasedVideoAd::Show() {
  if (!m_loaded || m_showing) return;
  // One load allows one show; with the flag cleared here, the next video can load while this one
  // runs.
  m_loaded = false;
  m_showing = true;
  Later([this] {
    OnAdOpening.Raise();
    OnAdStarted.Raise();
    Later([this] { FinishShow(); });
  });
}

// This network reports no failure once a video has started: a skipped or failed view simply
// closes without a reward.
void RewardBasedVideoAd::FinishShow() {
  const auto& ads = Settings().ads;
  auto close = [this] {
    Later([this] {
      // Cleared before the event so that a handler of OnAdClosed can show a video already loaded.
      m_showing = false;
      OnAdClosed.Raise();
    });
  };
  if (ads.mobileAds.outcome != AdOutcome::Finish) return close();
  // The reward is raised once the backend has the network's notice of the view.
  const Reward reward{static_cast<double>(ads.rewardAmount), ads.rewardType};
  AdNotices::NotifyFinished({"mobile", m_adUnitId, ads.rewardType, ads.rewardAmount}, [this, reward, close] {
    OnAdRewarded.Raise(reward);
    close();
  });
}

}  // namespace services
