// Links the game opens: the engine records each one and hands it to the window's opener only when
// one is set; the desktop opener lets only web links through, as one argument of "xdg-open".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/services/link_opener.h"
#include "tests/support/world_fixture.h"

namespace servicestest {
namespace {

using services::DesktopLinkOpener;

class LinkOpenerTest : public testsupport::WorldTest {
 protected:
  // An opener whose launches are recorded instead of run.
  DesktopLinkOpener RecordingOpener(bool starts = true) {
    return DesktopLinkOpener([this, starts](const std::vector<std::string>& arguments) {
      launches_.push_back(arguments);
      return starts;
    });
  }
  std::vector<std::vector<std::string>> launches_;
};

struct LinkCase {
  const char* name;
  std::string url;
  bool openable;
};

class LinkOpenerLinkTest : public LinkOpenerTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkOpenerLinkTest, OnlyWebLinksWithAHostReachTheDesktop) {
  const LinkCase& c = GetParam();
  engine::LogCapture log;
  EXPECT_EQ(DesktopLinkOpener::IsOpenable(c.url), c.openable);
  EXPECT_EQ(RecordingOpener().Open(c.url), c.openable);
  if (c.openable) {
    ASSERT_EQ(launches_.size(), 1u);
    EXPECT_EQ(launches_[0], (std::vector<std::string>{"xdg-open", c.url})) << "the link is one whole argument";
  } else {
    EXPECT_TRUE(launches_.empty()) << "a refused link starts nothing";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkOpenerLinkTest,
    ::testing::Values(LinkCase{"Https", "https://example.org/games?id=7&x=1#top", true},
                      LinkCase{"Http", "http://example.org", true},
                      LinkCase{"SchemeInCapitals", "HTTPS://Example.org/Page", true},
                      LinkCase{"Empty", "", false},
                      LinkCase{"File", "file:///etc/passwd", false},
                      LinkCase{"Script", "javascript:alert(1)", false},
                      LinkCase{"OtherScheme", "ftp://example.org/file", false},
                      LinkCase{"LeadingDashLikeAnOption", "--help https://example.org", false},
                      LinkCase{"NoHost", "https://", false},
                      LinkCase{"PathWithoutHost", "https:///etc/passwd", false},
                      LinkCase{"Space", "https://example.org/a b", false},
                      LinkCase{"LineBreak", "https://example.org/\nrm -rf ~", false},
                      LinkCase{"DeleteCharacter", std::string("https://example.org/\x7f"), false},
                      LinkCase{"NonAscii", "https://exämple.org", false},
                      LinkCase{"TooLong", "https://example.org/" + std::string(2100, 'a'), false}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

TEST_F(LinkOpenerTest, AnOpenerThatCannotStartIsAFailureThatIsLogged) {
  engine::LogCapture log;
  EXPECT_FALSE(RecordingOpener(false).Open("https://example.org"));
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Could not start xdg-open to open the link"));
}

TEST_F(LinkOpenerTest, TheEngineRecordsEveryLinkAndOpensNoneWithoutAnOpener) {
  engine::Application::OpenURL("https://example.org/one");
  engine::Application::OpenURL("file:///etc/passwd");
  EXPECT_EQ(engine::Application::openedURLs(),
            (std::vector<std::string>{"https://example.org/one", "file:///etc/passwd"}));
  EXPECT_TRUE(launches_.empty());
}

TEST_F(LinkOpenerTest, TheEngineHandsLinksToTheOpenerSetUntilItIsCleared) {
  engine::Application::SetURLOpener(
      [opener = RecordingOpener()](const std::string& url) { opener.Open(url); });
  engine::LogCapture log;
  engine::Application::OpenURL("https://example.org/one");
  engine::Application::OpenURL("file:///etc/passwd");
  engine::Application::SetURLOpener(nullptr);
  engine::Application::OpenURL("https://example.org/two");

  EXPECT_EQ(engine::Application::openedURLs().size(), 3u) << "refused and unopened links are recorded all the same";
  ASSERT_EQ(launches_.size(), 1u);
  EXPECT_EQ(launches_[0].back(), "https://example.org/one");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << "the file link was refused";
}

}  // namespace
}  // namespace servicestest
