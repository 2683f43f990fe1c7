// The kit's one-resource downloader against a local HTTP server: its flag, its log lines, what it
// keeps after a failure, and two downloads that overlap.

#include <gtest/gtest.h>

#include <ostream>

#include "foundation/kit/load_generic_asset.h"
#include "platform/engine/engine.h"
#include "platform/services/settings.h"
#include "tests/support/local_http_server.h"
#include "tests/support/param_names.h"
#include "tests/support/world_fixture.h"

namespace {

using com::qor::standards::LoadGenericAsset;
using services::UrlDownload;

// Runs the one-resource downloader against a local server and reads its static state: the flag,
// the download kept to read, and the last one that succeeded. Two clocks are at work, since the
// worker fetches in real time while its result is handed over on virtual frames. A test therefore
// waits for the worker first and steps frames after that. The fixture's small limits turn an
// ordinary answer from the server into a failure, and the overlapping test raises the time limit
// to avoid just that.
class LoadGenericAssetTest : public testsupport::WorldTest {
 protected:
  LoadGenericAssetTest() {
    // Set before any download starts. The body of 65 bytes is one byte over this limit.
    services::Settings().downloads.maxBytes = 64;
    services::Settings().downloads.timeLimitSeconds = 0.05;
  }

  // The worker's end, then the frame that hands the result over and the one its routine reads it.
  void Complete() {
    // The wait comes before the release, so a stalled request runs into its time limit. Released
    // first, the server could still answer it and there would be no timeout to test.
    UrlDownload::WaitForPendingDownloads();
    server_.Release();
    Step(2);
  }

  testsupport::LocalHttpServer server_;
};

TEST_F(LoadGenericAssetTest, ASuccessfulDownloadSetsTheFlagAndKeepsTheAsset) {
  engine::LogCapture log;
  LoadGenericAsset::LoadAsset(server_.Url("/text/level-9"));
  EXPECT_FALSE(LoadGenericAsset::AssetLoaded());
  ASSERT_NE(LoadGenericAsset::Asset(), nullptr) << "the download is kept from the start";
  EXPECT_EQ(LoadGenericAsset::instance().gameObject().name(), "LoadGenericAsset");

  Complete();
  EXPECT_TRUE(LoadGenericAsset::AssetLoaded());
  EXPECT_EQ(LoadGenericAsset::Asset()->text(), "level-9");
  EXPECT_EQ(LoadGenericAsset::instance().loaded, LoadGenericAsset::Asset());
  EXPECT_TRUE(log.Has(engine::LogLevel::Info, "LoadGenericAsset: Load asset sucess"));
}

struct FailureCase {
  std::string name;
  std::string path;
  // The error text expected of the download; the log must hold the same text after the class's
  // prefix.
  std::string logged;
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class LoadGenericAssetFailure : public LoadGenericAssetTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LoadGenericAssetFailure, ReportsTheErrorTextAndLeavesWhatWasLoadedBefore) {
  // One good download first, so there is something for the failure to leave alone.
  LoadGenericAsset::LoadAsset(server_.Url("/text/good"));
  UrlDownload::WaitForPendingDownloads();
  Step(2);
  ASSERT_TRUE(LoadGenericAsset::AssetLoaded());
  const auto good = LoadGenericAsset::Asset();

  // The capture starts only after the good download. Begun earlier, it would hold that download's
  // success line and the check for none below would fail.
  engine::LogCapture log;
  LoadGenericAsset::LoadAsset(server_.Url(GetParam().path));
  Complete();
  EXPECT_FALSE(LoadGenericAsset::AssetLoaded());
  ASSERT_NE(LoadGenericAsset::Asset(), good) << "the failed download is the one kept to read";
  EXPECT_EQ(LoadGenericAsset::Asset()->error(), GetParam().logged);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "LoadGenericAsset: " + GetParam().logged));
  EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "sucess"));
  // The two part ways after a failure: Asset() is the newest request, failed or not, while loaded
  // stays with the last success.
  EXPECT_EQ(LoadGenericAsset::instance().loaded, good);
  EXPECT_EQ(good->text(), "good");
}

INSTANTIATE_TEST_SUITE_P(
    Failures, LoadGenericAssetFailure,
    ::testing::Values(FailureCase{"a missing resource", "/missing", "404 Not Found"},
                      FailureCase{"an oversized body", "/bytes/65", "Download exceeds the size limit of 64 bytes"},
                      FailureCase{"a server too slow", "/stall", "Download timed out after 0.05 s"}),
    testsupport::PrintedName{});

TEST_F(LoadGenericAssetTest, AnOlderDownloadThatEndsFirstDoesNotReportTheNewerOneStillUnderWay) {
  // Under the fixture's 0.05 seconds the stalled download would fail instead of staying under way.
  services::Settings().downloads.timeLimitSeconds = 30;
  engine::LogCapture log;
  LoadGenericAsset::LoadAsset(server_.Url("/text/first"));
  const auto first = LoadGenericAsset::Asset();
  LoadGenericAsset::LoadAsset(server_.Url("/stall"));
  const auto second = LoadGenericAsset::Asset();
  ASSERT_NE(first, second) << "the second request replaces the first";

  // Waits for the first download alone; waiting for all of them would hold the test on the stalled
  // one.
  UrlDownload::WaitForDownload(*first);
  Step(2);
  EXPECT_TRUE(first->isDone);
  EXPECT_FALSE(second->isDone);
  EXPECT_FALSE(LoadGenericAsset::AssetLoaded());
  EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "sucess"));

  // The release comes before the wait here, the reverse of Complete, because this stalled download
  // is meant to be answered.
  server_.Release();
  UrlDownload::WaitForPendingDownloads();
  Step(2);
  EXPECT_TRUE(LoadGenericAsset::AssetLoaded());
  EXPECT_EQ(LoadGenericAsset::Asset()->text(), "late");
  EXPECT_EQ(LoadGenericAsset::instance().loaded, second);
}

TEST_F(LoadGenericAssetTest, AComponentPlacedInTheSceneIsTheInstanceAndGoesWithIt) {
  auto& placed = engine::GameObject::Create("Downloads").AddComponent<LoadGenericAsset>();
  // A component already in the scene is taken as the instance, under the name of its own object.
  EXPECT_EQ(&LoadGenericAsset::instance(), &placed);
  engine::SceneManager::RegisterScene("Next", [](engine::Scene&) {});
  engine::SceneManager::LoadScene("Next");
  Step();
  // The placed component went with its scene, so the reference to it must not be used from here
  // on. Asking again gives another instance, whose flag is not set.
  EXPECT_NE(LoadGenericAsset::instance().gameObject().name(), "Downloads");
  EXPECT_FALSE(LoadGenericAsset::AssetLoaded());
}

}  // namespace
