/*
 * Tests how a request for a rewarded video is passed round three ad networks and how each kind of
 * ending is reported. The fixture replaces the loading popup, the warning popup and the
 * finished-view notice with counters and lists, and the tests read their results from those. A
 * typical test sets which networks have a video, initialises, steps the world while they load,
 * asks for a video and steps again until it ends. Fill has to come before initialisation, and the
 * hooks must be installed again after a relaunch, which also clears the counters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/services/ads/ads_manager.h"
#include "foundation/services/ads/built_in_ads_handler.h"
#include "foundation/services/ads/mobile_ads_handler.h"
#include "foundation/services/ads/video_ads_handler.h"
#include "foundation/services/service_popups.h"
#include "platform/services/ad_notice.h"
#include "platform/services/mobile_ads.h"
#include "platform/services/settings.h"
#include "platform/services/video_ads.h"
#include "tests/support/world_fixture.h"

namespace foundationservicestest {
namespace {

using services::AdOutcome;
using services::Settings;

// One recorded warning popup. The defaulted comparison lets a test check the whole list of
// warnings at once, with their order.
struct Warning {
  std::string body;
  bool dismissible;
  friend bool operator==(const Warning&, const Warning&) = default;
};

class AdsManagerTest : public testsupport::WorldTest {
 protected:
  AdsManagerTest() { InstallHooks(); }

  // What the popup service and the backend would do, recorded; again after every relaunch.
  void InstallHooks() {
    rewards = interruptions = loadingOpen = loadingShown = 0;
    warnings.clear();
    shownBy.clear();
    auto& popups = ServicePopups::Get();
    // The two counters differ on purpose: closing sets loadingOpen back to zero but leaves
    // loadingShown, so a test can still tell that the popup was open at some point.
    popups.showLoadingPopup = [this] { ++loadingOpen, ++loadingShown; };
    popups.closeLoading = [this] { loadingOpen = 0; };
    popups.showWarning = [this](const std::string& body, const std::string& button, bool dismissible) {
      // Checked here, for each warning, so the button text need not be kept in the recorded entry.
      EXPECT_EQ(button, "Ok");
      warnings.push_back({body, dismissible});
    };
    services::AdNotices::SetFinishedViewHook([this](const services::FinishedView& v) { shownBy.push_back(v.network); });
  }

  // Which networks have a video, before they are first asked.
  void Fill(bool mobile, bool builtIn, bool video) {
    // These switches are read when a network first loads, so changing them after InitAndSettle
    // comes too late for that load.
    auto& ads = Settings().ads;
    ads.mobileAds.hasAd = mobile;
    ads.builtInAds.hasAd = builtIn;
    ads.videoAds.hasAd = video;
  }
  // Initialises and lets every network answer its first load.
  void InitAndSettle() {
    AdsManager::Init();
    Step(3);
  }
  void Watch(bool withInterrupted = false) {
    // Stays an empty function unless asked for. The networks treat the two differently: without a
    // callback, an interrupted video can end in a warning popup instead.
    std::function<void()> interrupted;
    if (withInterrupted) interrupted = [this] { ++interruptions; };
    AdsManager::WatchRewardedVideo([this] { ++rewards; }, interrupted);
  }
  void WatchToTheEnd(bool withInterrupted = false) {
    Watch(withInterrupted);
    Step(5);
  }
  // A reference to the manager's live list, so each call sees the order as it stands after the
  // latest rotation.
  std::vector<std::string>& Order() { return AdsManager::Instance()->adNetworks; }

  int loadingOpen = 0;
  int loadingShown = 0;
  int rewards = 0;
  int interruptions = 0;
  std::vector<Warning> warnings;
  std::vector<std::string> shownBy;  // from the networks' finished-view notices
};

using Keys = std::vector<std::string>;

TEST_F(AdsManagerTest, TheFirstNetworkThatCanShowDoesAndTheOrderRotatesByOne) {
  struct Case {
    const char* what;
    bool mobile, builtIn, video;
    const char* shows;  // null: none can
    Keys after;
  };
  // The starting order mobile, builtin, video moved on by one place. It is the same whichever
  // network showed the video: when only video had one, the order still advances by one and does
  // not jump past video.
  const Keys rotated{"builtin", "video", "mobile"};
  for (const Case& c : {Case{"all ready", true, true, true, "mobile", rotated},
                        Case{"only built-in", false, true, false, "builtin", rotated},
                        Case{"only video", false, false, true, "video", rotated},
                        Case{"none", false, false, false, nullptr, Keys{"mobile", "builtin", "video"}}}) {
    SCOPED_TRACE(c.what);
    // Each case needs a fresh start, because the rotation and the loaded videos of the case before
    // would otherwise carry over.
    Relaunch();
    InstallHooks();
    Fill(c.mobile, c.builtIn, c.video);
    InitAndSettle();
    WatchToTheEnd();
    EXPECT_EQ(Order(), c.after);
    if (c.shows) {
      EXPECT_EQ(shownBy, std::vector<std::string>{c.shows});
      EXPECT_EQ(rewards, 1);
      EXPECT_TRUE(warnings.empty());
    } else {
      EXPECT_TRUE(shownBy.empty());
      EXPECT_EQ(rewards, 0);
      // When no network can show, the order stays put and the player gets a single warning that
      // cannot be dismissed.
      EXPECT_EQ(warnings, (std::vector<Warning>{{"VideoNotReady", false}}));
    }
  }
}

TEST_F(AdsManagerTest, SuccessiveVideosGoRoundTheThreeNetworks) {
  InitAndSettle();
  // Four requests for three networks: the fourth comes back to mobile. Four rotations leave the
  // list where one would, hence the order expected below.
  for (int i = 0; i < 4; ++i) WatchToTheEnd();
  EXPECT_EQ(shownBy, (std::vector<std::string>{"mobile", "builtin", "video", "mobile"}));
  EXPECT_EQ(rewards, 4);
  EXPECT_EQ(Order(), (Keys{"builtin", "video", "mobile"}));
  EXPECT_EQ(loadingOpen, 0) << "every video closed its loading popup";
}

TEST_F(AdsManagerTest, EachNetworkHandlesEachWayAVideoEnds) {
  struct Case {
    const char* network;
    AdOutcome outcome;
    bool withInterrupted;
    int rewards, interruptions;
    std::vector<Warning> warnings;
  };
  const std::vector<Warning> none;
  const std::vector<Warning> interrupted{{"VideoInterrupted", true}};
  // Finishing pays the reward on each network. For builtin and video, a skip calls the interrupted
  // callback if there is one and shows the warning otherwise. A failed builtin video without a
  // callback brings no warning, only an error in the log.
  for (const Case& c : {
           Case{"mobile", AdOutcome::Finish, false, 1, 0, none},
           Case{"mobile", AdOutcome::Skip, true, 0, 0, none},  // this network has no interrupted path
           Case{"builtin", AdOutcome::Finish, false, 1, 0, none},
           Case{"builtin", AdOutcome::Skip, false, 0, 0, interrupted},
           Case{"builtin", AdOutcome::Skip, true, 0, 1, none},
           Case{"builtin", AdOutcome::Fail, false, 0, 0, none},
           Case{"video", AdOutcome::Finish, false, 1, 0, none},
           Case{"video", AdOutcome::Skip, false, 0, 0, interrupted},
           Case{"video", AdOutcome::Fail, true, 0, 1, none},
       }) {
    SCOPED_TRACE(std::string(c.network) + " outcome " + std::to_string(static_cast<int>(c.outcome)) +
                 (c.withInterrupted ? " with interrupted callback" : ""));
    Relaunch();
    InstallHooks();
    const std::string network = c.network;
    // Only the network under test has a video, so it is the one that shows, whatever its place in
    // the order.
    Fill(network == "mobile", network == "builtin", network == "video");
    auto& ads = Settings().ads;
    ads.mobileAds.outcome = ads.builtInAds.outcome = ads.videoAds.outcome = c.outcome;
    InitAndSettle();
    engine::LogCapture log;
    // Counted after the first load has settled, so the difference measured below belongs to this
    // one video.
    const int loadsBefore = services::MobileAds::RewardBasedVideo().loadRequests();

    WatchToTheEnd(c.withInterrupted);
    EXPECT_EQ(loadingShown, 1) << "the loading popup opened while the video played";
    EXPECT_EQ(loadingOpen, 0) << "and closed after it";
    EXPECT_EQ(rewards, c.rewards);
    EXPECT_EQ(interruptions, c.interruptions);
    EXPECT_EQ(warnings, c.warnings);
    if (network == "builtin" && c.outcome == AdOutcome::Fail) {
      EXPECT_TRUE(log.Has(engine::LogLevel::Error, "The ad failed to be shown."));
    }
    if (network == "mobile") {
      EXPECT_EQ(services::MobileAds::RewardBasedVideo().loadRequests(), loadsBefore + 1) << "the next video is requested";
    }
  }
}

TEST_F(AdsManagerTest, AVideoRequestedBeforeInitialisationWaitsForTheVideoNetwork) {
  Fill(false, false, true);
  // No Init beforehand: the request itself starts the initialisation. It is refused with a warning
  // and is not kept for later, so the reward stays at zero even though the network loads during
  // these steps.
  WatchToTheEnd();
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(warnings, (std::vector<Warning>{{"VideoNotReady", false}})) << "not yet initialised";
  EXPECT_TRUE(AdsManager::Instance()->hasInitialized);
  // The same request again, now that the network has had time to load.
  WatchToTheEnd();
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(shownBy, std::vector<std::string>{"video"});
}

TEST_F(AdsManagerTest, ASecondRequestWhileAVideoShowsKeepsTheFirstOnesCallbacks) {
  InitAndSettle();
  engine::LogCapture log;
  int second = 0;
  Watch();
  // Sent before any step, while the first video is still showing. Its callback must neither
  // replace the first one nor be called in addition to it.
  AdsManager::WatchRewardedVideo([&] { ++second; });
  Step(5);
  EXPECT_EQ(rewards, 1) << "the first request is paid";
  EXPECT_EQ(second, 0);
  EXPECT_EQ(shownBy, std::vector<std::string>{"mobile"}) << "one video at a time";
  // Rotated once for two requests: the ignored one does not use up a turn.
  EXPECT_EQ(Order(), (Keys{"builtin", "video", "mobile"}));
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "A rewarded video is already showing; the new request is ignored."));

  WatchToTheEnd();
  EXPECT_EQ(rewards, 2) << "once the first has ended, videos show again";
}

TEST_F(AdsManagerTest, TheVideoNetworkFollowsTheApplicationsPause) {
  Fill(false, false, true);
  InitAndSettle();
  ASSERT_TRUE(VideoAdsHandler::Instance()->hasInit);
  Watch();
  // One frame lets the video start without reaching its end, so the pause falls in the middle of
  // it.
  Step();
  world().SetApplicationPaused(true);
  EXPECT_TRUE(services::VideoAds::isPaused());
  // As many frames as WatchToTheEnd allows for a whole video, so a video that ran on during the
  // pause would have paid by now.
  Step(5);
  EXPECT_EQ(rewards, 0) << "nothing is reported while paused";
  world().SetApplicationPaused(false);
  EXPECT_FALSE(services::VideoAds::isPaused());
  // A single frame after the pause is enough for the held-back result to arrive.
  Step();
  EXPECT_EQ(rewards, 1);
}

}  // namespace
}  // namespace foundationservicestest
