/*
 * Runs three ad networks frame by frame, from initialising and loading through showing to the
 * callbacks the game receives. A test sets the wanted outcome in Settings().ads, makes its calls,
 * advances the world with Step and compares what its callbacks collected. Finished views are also
 * announced through AdNotices, which the fixture records, so a view that pays can be told from one
 * that was skipped or failed. The last test replaces that recording with a reporter that holds the
 * acknowledgements back, to show that the networks wait for them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/services/ad_notice.h"
#include "platform/services/built_in_ads.h"
#include "platform/services/mobile_ads.h"
#include "platform/services/settings.h"
#include "platform/services/video_ads.h"
#include "tests/support/world_fixture.h"

namespace servicestest {
namespace {

using namespace services;

class AdsTest : public testsupport::WorldTest {
 protected:
  // The hook captures this fixture, so it may be called only while the fixture is alive. It is
  // installed before the test body runs, so no view can finish unrecorded.
  AdsTest() {
    AdNotices::SetFinishedViewHook([this](const FinishedView& v) { notices.push_back(v); });
  }
  // Filled by the hook above, or directly by the reporter in the test that replaces it.
  std::vector<FinishedView> notices;
};

TEST_F(AdsTest, MobileAdsLoadsOnALaterFrameAndReportsAFinishedView) {
  auto& video = MobileAds::RewardBasedVideo();
  std::vector<std::string> seen;
  // All five handlers append to one vector, so the comparison below checks their order as well as
  // their number.
  video.OnAdLoaded += [&] { seen.push_back("loaded"); };
  video.OnAdOpening += [&] { seen.push_back("opening"); };
  video.OnAdStarted += [&] { seen.push_back("started"); };
  video.OnAdRewarded += [&](const Reward& r) { seen.push_back("rewarded " + r.type); };
  video.OnAdClosed += [&] { seen.push_back("closed"); };

  MobileAds::Initialize("app");
  video.LoadAd({}, "unit-1");
  EXPECT_FALSE(video.IsLoaded()) << "never inside the call";
  Step();
  ASSERT_TRUE(video.IsLoaded());
  video.Show();
  EXPECT_FALSE(video.IsLoaded());
  // Three frames cover the whole showing. The reward must come before the close, so a game that
  // acts on the close already knows whether the view paid.
  Step(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "opening", "started", "rewarded reward", "closed"}));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].network, "mobile");
  EXPECT_EQ(notices[0].placement, "unit-1");
  EXPECT_EQ(notices[0].amount, 1);
}

TEST_F(AdsTest, MobileAdsWithoutFillOrSkippedPaysNothing) {
  auto& video = MobileAds::RewardBasedVideo();
  std::string failure;
  int rewarded = 0, closed = 0;
  video.OnAdFailedToLoad += [&](const std::string& m) { failure = m; };
  video.OnAdRewarded += [&](const Reward&) { ++rewarded; };
  video.OnAdClosed += [&] { ++closed; };

  MobileAds::Initialize("app");
  // Initialising succeeds and only the load finds no ad, so the failure is reported through
  // OnAdFailedToLoad on the next frame.
  Settings().ads.mobileAds.hasAd = false;
  video.LoadAd({}, "unit");
  Step();
  EXPECT_FALSE(video.IsLoaded());
  EXPECT_FALSE(failure.empty());

  // Makes ads available again and sets the outcome to Skip; without the first value this load
  // would fail like the one before and the skip would never be reached.
  Settings().ads.mobileAds = {true, AdOutcome::Skip};
  video.LoadAd({}, "unit");
  Step();
  video.Show();
  Step(3);
  EXPECT_EQ(rewarded, 0);
  // One close from two attempts: the failed load opened nothing, and the skipped view closes
  // without a reward.
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(notices.empty());
}

TEST_F(AdsTest, BuiltInAdsAnswersEachOutcomeThroughTheResultCallback) {
  const auto rewarded = Settings().ads.builtInRewardedPlacement;
  EXPECT_FALSE(BuiltInAds::IsReady(rewarded)) << "not initialised";
  BuiltInAds::Initialize("game");
  EXPECT_TRUE(BuiltInAds::IsReady(rewarded));
  EXPECT_FALSE(BuiltInAds::IsReady("unknown"));

  struct Case {
    AdOutcome outcome;
    ShowResult result;
    // How many finished-view notices this outcome should send: 1 for Finish, 0 for Skip and Fail.
    std::size_t notices;
  };
  for (const Case& c : {Case{AdOutcome::Finish, ShowResult::Finished, 1}, Case{AdOutcome::Skip, ShowResult::Skipped, 0},
                        Case{AdOutcome::Fail, ShowResult::Failed, 0}}) {
    // The vector belongs to the fixture and outlives a round, so the Finish round's notice would
    // otherwise be counted in the Skip round.
    notices.clear();
    Settings().ads.builtInAds.outcome = c.outcome;
    std::vector<ShowResult> results;
    // The callback refers to this round's results, so it has to run before the round ends; the two
    // steps below see to that and also free the network for the next Show.
    BuiltInAds::Show(rewarded, {[&](ShowResult r) { results.push_back(r); }});
    EXPECT_FALSE(BuiltInAds::IsReady(rewarded)) << "busy while showing";
    Step(2);
    EXPECT_EQ(results, std::vector<ShowResult>{c.result});
    EXPECT_EQ(notices.size(), c.notices);
  }

  Settings().ads.builtInAds.hasAd = false;
  EXPECT_FALSE(BuiltInAds::IsReady(rewarded));
  std::vector<ShowResult> results;
  // Showing without an available ad still answers, with Failed, so a caller waiting for the
  // callback is not left hanging.
  BuiltInAds::Show(rewarded, {[&](ShowResult r) { results.push_back(r); }});
  Step();
  EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
}

TEST_F(AdsTest, VideoAdsInitialisesLaterAndHoldsItsEndWhilePaused) {
  const std::string placement = "p1";
  int initialised = 0;
  std::vector<std::pair<std::string, VideoAdFinish>> finished;
  VideoAds::OnInitialized() += [&] { ++initialised; };
  VideoAds::OnAdFinished() += [&](const std::string& p, const VideoAdFinish& f) { finished.emplace_back(p, f); };

  VideoAds::Init("app");
  // Asked for before initialising has completed, and still honoured: the first step completes
  // initialising, the second makes the ad available.
  VideoAds::LoadAd(placement);
  EXPECT_FALSE(VideoAds::IsInitialized());
  Step();
  EXPECT_EQ(initialised, 1);
  EXPECT_FALSE(VideoAds::IsAdAvailable(placement)) << "the load answers a frame later";
  Step();
  ASSERT_TRUE(VideoAds::IsAdAvailable(placement));

  VideoAds::PlayAd(placement);
  EXPECT_FALSE(VideoAds::IsAdAvailable(placement));
  Step();
  VideoAds::Pause();
  // Five frames are more than the ad needs to end, as the two-step skip below shows, so the empty
  // list proves that the pause held the end back.
  Step(5);
  EXPECT_TRUE(finished.empty());
  VideoAds::Resume();
  // No Step lies between Resume and this check: the held end is delivered inside Resume itself.
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0].first, placement);
  EXPECT_TRUE(finished[0].second.isCompletedView);
  EXPECT_EQ(notices.size(), 1u);
  Step();
  EXPECT_TRUE(VideoAds::IsAdAvailable(placement)) << "the next ad is fetched by itself";

  // Set after the next ad was already fetched, and it still decides how that ad ends.
  Settings().ads.videoAds.outcome = AdOutcome::Skip;
  VideoAds::PlayAd(placement);
  Step(2);
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_FALSE(finished[1].second.isCompletedView);
  // A skipped view does raise OnAdFinished, marked as not completed, but sends no notice: two
  // ends, still one notice.
  EXPECT_EQ(notices.size(), 1u);
}

// Each network tells the game that a view finished only once the backend has acknowledged the
// network's notice of it, however many frames that takes.
TEST_F(AdsTest, EveryNetworkReportsAFinishedViewOnlyOnceTheBackendHasAcknowledgedIt) {
  std::vector<std::function<void()>> unacknowledged;
  // Takes the place of the fixture's recording: if both added to notices, the three views below
  // would count as six. The acknowledgements are kept and not called, which stands for a backend
  // that has yet to answer.
  AdNotices::SetFinishedViewReporter([&](const FinishedView& v, std::function<void()> acknowledged) {
    notices.push_back(v);
    unacknowledged.push_back(std::move(acknowledged));
  });
  std::vector<std::string> heard;

  BuiltInAds::Initialize("game");
  BuiltInAds::Show(Settings().ads.builtInRewardedPlacement, {[&](ShowResult r) {
                     if (r == ShowResult::Finished) heard.push_back("builtin");
                   }});
  auto& mobile = MobileAds::RewardBasedVideo();
  mobile.OnAdRewarded += [&](const Reward&) { heard.push_back("mobile"); };
  MobileAds::Initialize("app");
  mobile.LoadAd({}, "unit-1");
  VideoAds::OnAdFinished() += [&](const std::string&, const VideoAdFinish& f) {
    if (f.isCompletedView) heard.push_back("video");
  };
  VideoAds::Init("app");
  VideoAds::LoadAd("p1");
  // Mobile needs one frame to load; video needs one to initialise and another to load, so two
  // frames make both ready.
  Step(2);
  mobile.Show();
  VideoAds::PlayAd("p1");
  // Well past the two or three frames a view takes in the tests above, so only the missing
  // acknowledgements can be holding the results back.
  Step(10);
  ASSERT_EQ(notices.size(), 3u) << "every network sent its notice";
  EXPECT_TRUE(heard.empty()) << "none told the game before the backend answered";
  EXPECT_TRUE(BuiltInAds::isShowing());
  EXPECT_TRUE(VideoAds::isPlaying());
  for (auto& acknowledge : unacknowledged) acknowledge();
  Step(3);
  // The order among the networks is not part of the rule, so it is removed before comparing.
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<std::string>{"builtin", "mobile", "video"}));
  EXPECT_FALSE(BuiltInAds::isShowing());
  EXPECT_FALSE(VideoAds::isPlaying());
}

}  // namespace
}  // namespace servicestest
