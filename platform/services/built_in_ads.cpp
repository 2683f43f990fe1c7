/*
 * Runs a simulated ad view: a show of a ready placement marks the world as showing, passes through
 * two posted steps and then answers the caller's callback. The state is one object per world, and
 * the outcome comes from the settings. A finished view goes through AdNotices before the answer;
 * skipped and failed ones answer directly.
 */
#include "platform/services/built_in_ads.h"

#include "platform/engine/world.h"
#include "platform/services/ad_notice.h"
#include "platform/services/settings.h"

namespace services {

namespace {
struct BuiltInAdsState {
  bool initialized = false;
  bool showing = false;
  std::string gameId;
};
BuiltInAdsState& State() { return engine::WorldStatic<BuiltInAdsState>::Get(); }

bool KnownPlacement(const std::string& placementId) {
  const auto& ads = Settings().ads;
  return placementId == ads.builtInRewardedPlacement || placementId == ads.builtInSkippablePlacement;
}

ShowResult ResultOf(AdOutcome outcome) {
  switch (outcome) {
    case AdOutcome::Finish: return ShowResult::Finished;
    case AdOutcome::Skip: return ShowResult::Skipped;
    case AdOutcome::Fail: return ShowResult::Failed;
  }
  return ShowResult::Failed;
}
}  // namespace

bool BuiltInAds::isSupported() { return Settings().ads.builtInAdsSupported; }

bool BuiltInAds::isInitialized() { return State().initialized; }

void BuiltInAds::Initialize(const std::string& gameId) {
  auto& state = State();
  state.initialized = true;
  state.gameId = gameId;
}

const std::string& BuiltInAds::gameId() { return State().gameId; }

bool BuiltInAds::IsReady(const std::string& placementId) {
  const auto& state = State();
  // The showing flag makes views exclusive: while one runs, neither placement is ready, so a
  // second Show answers Failed.
  return state.initialized && !state.showing && KnownPlacement(placementId) &&
         Settings().ads.builtInAds.hasAd;
}

bool BuiltInAds::isShowing() { return State().showing; }

void BuiltInAds::Show(const std::string& placementId, ShowOptions options) {
  auto& world = engine::World::Current();
  if (!IsReady(placementId)) {
    // Even a refusal is posted, so the callback does not run inside Show.
    world.Post([callback = std::move(options.resultCallback)] {
      if (callback) callback(ShowResult::Failed);
    });
    return;
  }
  // Set before anything is posted, so another Show in the same frame is refused.
  State().showing = true;
  // The outcome is fixed here; changing that setting while the video runs affects only later
  // views.
  const ShowResult result = ResultOf(Settings().ads.builtInAds.outcome);
  // One frame for the video to open, one for it to end.
  world.Post([&world, placementId, result, callback = std::move(options.resultCallback)]() mutable {
    world.Post([placementId, result, callback = std::move(callback)]() mutable {
      auto finish = [result, callback = std::move(callback)] {
        // Cleared before the callback, which may want to start another view at once.
        State().showing = false;
        if (callback) callback(result);
      };
      if (result != ShowResult::Finished) return finish();
      // The game hears of the finished view once the backend has the network's notice of it.
      const auto& ads = Settings().ads;
      AdNotices::NotifyFinished({"builtin", placementId, ads.rewardType, ads.rewardAmount}, std::move(finish));
    });
  });
}

}  // namespace services
