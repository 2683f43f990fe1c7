// The kit's ad facade on the engine's ad network stand-in: what each show answers and what its
// result handler hears.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "foundation/kit/ads_controller.h"
#include "platform/services/settings.h"
#include "tests/support/param_names.h"
#include "tests/support/world_fixture.h"

namespace {

using com::qor::standards::AdsController;
using services::AdOutcome;
using services::ShowResult;

class AdsControllerTest : public testsupport::WorldTest {
 protected:
  AdsController& Ads() { return *AdsController::Instance(); }
  // Left to each test to call, because one refusal case needs the facade without it.
  void Init() { Ads().InitPlatform(services::Settings().ads.builtInGameId); }
};

// The outcome is what the network is told to produce, heard is what the handler must then receive,
// and skippable picks which of the two show methods is called.
struct ShowCase {
  std::string name;
  AdOutcome outcome;
  bool skippable;
  ShowResult heard;
  // gtest finds this overload by argument-dependent lookup and prints the case's name in place of
  // its raw bytes.
  friend void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }
};

class AdsControllerShow : public AdsControllerTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(AdsControllerShow, AReadyPlacementShowsAndHandsTheNetworksResultOnALaterFrame) {
  const ShowCase& c = GetParam();
  services::Settings().ads.builtInAds.outcome = c.outcome;
  Init();
  // An optional keeps "not called yet" apart from every real result.
  std::optional<ShowResult> heard;
  auto handler = [&](ShowResult r) { heard = r; };
  // The returned true says only that a video was started; how it ended arrives through the
  // handler.
  EXPECT_TRUE(c.skippable ? Ads().ShowSkippableVideo(handler) : Ads().ShowRewardedVideo(handler));
  EXPECT_FALSE(heard.has_value()) << "the result comes once the video has ended";
  EXPECT_FALSE(Ads().IsRewardVideoReady()) << "one video at a time";
  Step(3);
  ASSERT_TRUE(heard.has_value());
  EXPECT_EQ(*heard, c.heard);
  // Readiness goes false while the video runs and comes back once the result has been handed over.
  EXPECT_TRUE(Ads().IsRewardVideoReady());
}

// The three outcomes go through the rewarded video; the last case takes the finished outcome
// through the skippable one.
INSTANTIATE_TEST_SUITE_P(Outcomes, AdsControllerShow,
                         ::testing::Values(ShowCase{"rewarded finished", AdOutcome::Finish, false, ShowResult::Finished},
                                           ShowCase{"rewarded skipped", AdOutcome::Skip, false, ShowResult::Skipped},
                                           ShowCase{"rewarded failed", AdOutcome::Fail, false, ShowResult::Failed},
                                           ShowCase{"skippable finished", AdOutcome::Finish, true, ShowResult::Finished}),
                         testsupport::PrintedName{});

// Each case breaks a single condition and keeps the others good, so a refusal points at that
// condition: no initialisation, no ad to show, or a placement the network does not know.
struct RefusalCase {
  std::string name;
  bool initialise;
  bool hasAd;
  std::string placement;  // empty: the rewarded one
  friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class AdsControllerRefusal : public AdsControllerTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(AdsControllerRefusal, APlacementThatIsNotReadyAnswersFalseAndShowsNothing) {
  const RefusalCase& c = GetParam();
  services::Settings().ads.builtInAds.hasAd = c.hasAd;
  if (c.initialise) Init();
  bool called = false;
  const std::string placement = c.placement.empty() ? AdsController::rewardedVideoID() : c.placement;
  EXPECT_FALSE(Ads().ShowCustomVideo(placement, [&](ShowResult) { called = true; }));
  // More steps than the three that a successful show is given, so a handler called late would
  // still be caught.
  Step(5);
  EXPECT_FALSE(called);
  // Asks the network directly, since a false answer from the facade would not rule out a video
  // already running.
  EXPECT_FALSE(services::BuiltInAds::isShowing());
}

INSTANTIATE_TEST_SUITE_P(NotReady, AdsControllerRefusal,
                         ::testing::Values(RefusalCase{"not initialised", false, true, ""},
                                           RefusalCase{"no video to show", true, false, ""},
                                           RefusalCase{"an unknown placement", true, true, "bonusVideo"}),
                         testsupport::PrintedName{});

TEST_F(AdsControllerTest, InitialisesOnlyWhereTheNetworkServesThePlatform) {
  engine::LogCapture log;
  services::Settings().ads.builtInAdsSupported = false;
  Ads().InitPlatform("4242");
  EXPECT_FALSE(Ads().IsInitialized());
  // A refused initialisation must not announce itself either, so no info line may appear.
  EXPECT_EQ(log.Count(engine::LogLevel::Info), 0);

  services::Settings().ads.builtInAdsSupported = true;
  // The same call now succeeds, so the earlier refusal did not leave the facade locked.
  Ads().InitPlatform("4242");
  EXPECT_TRUE(Ads().IsInitialized());
  // The network has to receive the ID as passed in, not the one from the settings.
  EXPECT_EQ(services::BuiltInAds::gameId(), "4242");
  EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Initializing ads with game ID: 4242"));
  EXPECT_TRUE(Ads().IsRewardVideoReady());
}

}  // namespace
