#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <thread>

#include "platform/services/settings.h"
#include "platform/services/url_download.h"
#include "tests/support/local_http_server.h"
#include "tests/support/param_names.h"
#include "tests/support/world_fixture.h"

namespace servicestest {
namespace {

using services::UrlDownload;

class UrlDownloadTest : public testsupport::WorldTest {
 protected:
  UrlDownloadTest() { services::Settings().downloads.maxBytes = 64; }

  // Lets the worker finish, then runs the frame that hands its result over.
  void Complete() {
    UrlDownload::WaitForPendingDownloads();
    Step();
  }

  testsupport::LocalHttpServer server_;
};

TEST_F(UrlDownloadTest, TheResultArrivesOnTheMainThreadAtTheNextFrame) {
  auto download = UrlDownload::Create(server_.Url("/text/level-3"));
  bool completedInFrame = false;
  download->completed.Add([&](engine::AsyncOperation& op) { completedInFrame = op.isDone; });
  UrlDownload::WaitForPendingDownloads();
  EXPECT_FALSE(download->isDone);
  EXPECT_TRUE(download->text().empty());

  Step();
  EXPECT_TRUE(download->isDone);
  EXPECT_TRUE(completedInFrame);
  EXPECT_EQ(download->error(), "");
  EXPECT_EQ(download->text(), "level-3");
  EXPECT_EQ(download->responseCode(), 200);
  EXPECT_FLOAT_EQ(download->progress, 1.f);
}

struct HttpCase {
  std::string name;
  std::string path;
  std::string error;  // empty: succeeds
  std::size_t bodySize;
  friend void PrintTo(const HttpCase& c, std::ostream* os) { *os << c.name; }
};

class UrlDownloadOverHttp : public UrlDownloadTest, public ::testing::WithParamInterface<HttpCase> {};

TEST_P(UrlDownloadOverHttp, EndsWithTheBodyOrAnErrorAndNoBody) {
  const HttpCase& c = GetParam();
  auto download = UrlDownload::Create(server_.Url(c.path));
  Complete();
  ASSERT_TRUE(download->isDone);
  EXPECT_EQ(download->error(), c.error);
  EXPECT_EQ(download->bytes().size(), c.bodySize);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, UrlDownloadOverHttp,
    ::testing::Values(HttpCase{"a body at the cap", "/bytes/64", "", 64},
                      HttpCase{"chunks up to the cap", "/chunks/64", "", 64},
                      HttpCase{"a missing resource", "/missing", "404 Not Found", 0},
                      HttpCase{"a length above the cap", "/bytes/65", "Download exceeds the size limit of 64 bytes", 0},
                      HttpCase{"chunks past the cap", "/chunks/200", "Download exceeds the size limit of 64 bytes", 0}),
    testsupport::PrintedName{});

TEST_F(UrlDownloadTest, AServerThatDoesNotAnswerInTimeEndsWithATimeOut) {
  services::Settings().downloads.timeLimitSeconds = 0.05;
  auto download = UrlDownload::Create(server_.Url("/stall"));
  // The worker gives up by itself while the server still holds the answer back.
  UrlDownload::WaitForPendingDownloads();
  server_.Release();
  Step();
  ASSERT_TRUE(download->isDone);
  EXPECT_EQ(download->error(), "Download timed out after 0.05 s");
  EXPECT_TRUE(download->text().empty());
}

TEST_F(UrlDownloadTest, AServerThatIsNotThereEndsWithAnError) {
  // A port that was free a moment ago: the server is gone before the request.
  std::string url;
  {
    testsupport::LocalHttpServer gone;
    url = gone.Url("/text/x");
  }
  auto download = UrlDownload::Create(url);
  Complete();
  ASSERT_TRUE(download->isDone);
  EXPECT_FALSE(download->error().empty());
  EXPECT_TRUE(download->text().empty());
}

struct LocalCase {
  std::string name;
  std::string url;  // "{dir}" stands for the test's folder
  std::string error;
  std::string body;
  friend void PrintTo(const LocalCase& c, std::ostream* os) { *os << c.name; }
};

class UrlDownloadOfAPath : public UrlDownloadTest, public ::testing::WithParamInterface<LocalCase> {};

TEST_P(UrlDownloadOfAPath, ReadsTheFileOrEndsWithAnError) {
  const LocalCase& c = GetParam();
  { std::ofstream(dir_.File("level 1.txt")) << "one"; }
  { std::ofstream(dir_.File("big.bin")) << std::string(65, 'z'); }
  std::string url = c.url;
  if (const auto at = url.find("{dir}"); at != std::string::npos) url.replace(at, 5, dir_.path());
  auto download = UrlDownload::Create(url);
  Complete();
  ASSERT_TRUE(download->isDone);
  EXPECT_EQ(download->error(), c.error);
  EXPECT_EQ(download->text(), c.body);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, UrlDownloadOfAPath,
    ::testing::Values(LocalCase{"a plain path", "{dir}/level 1.txt", "", "one"},
                      LocalCase{"a file URL with escapes", "file://{dir}/level%201.txt", "", "one"},
                      LocalCase{"a missing file", "{dir}/none.txt", "File not found", ""},
                      LocalCase{"a file above the cap", "{dir}/big.bin", "Download exceeds the size limit of 64 bytes", ""},
                      LocalCase{"a folder", "{dir}", "File not found", ""},
                      LocalCase{"https", "https://example.org/a", "Unsupported URL scheme: https", ""},
                      LocalCase{"no host", "http:///a", "Malformed URL", ""},
                      LocalCase{"a bad port", "http://127.0.0.1:99999/a", "Malformed URL", ""},
                      LocalCase{"credentials", "http://user:secret@127.0.0.1/a", "Malformed URL", ""},
                      LocalCase{"nothing", "", "Malformed URL", ""}),
    testsupport::PrintedName{});

TEST_F(UrlDownloadTest, AWorldThatEndsStopsItsDownloadsWithoutDeliveringThem) {
  services::Settings().downloads.timeLimitSeconds = 30;
  auto download = UrlDownload::Create(server_.Url("/stall"));
  // Ending the world must not wait for the stalled answer's 30 s.
  Relaunch();
  server_.Release();
  Step();
  EXPECT_FALSE(download->isDone);
}

}  // namespace
}  // namespace servicestest
