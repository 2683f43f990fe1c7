/*
 * Launches the game's executable as a child process and judges each run by its exit code, its
 * printed output and the PNG it writes. Run puts the binary and a data directory under the test's
 * temporary folder in front of the arguments a test passes, so launches within one test share
 * their saved data.
 */
#include <gtest/gtest.h>

#include "platform/window/image.h"
#include "tests/support/world_fixture.h"
#include "tests/window/process.h"

namespace windowtest {
namespace {

// The game's executable without a display: it says that it runs headless and still works.
class ZuntHeadlessTest : public testsupport::WorldTest {
 protected:
  ProcessResult Run(std::vector<std::string> args, std::map<std::string, std::optional<std::string>> env = {}) {
    args.insert(args.begin(), {ZUNT_BINARY, "--data-dir", dir_.path() + "/data"});
    // emplace leaves an existing entry alone, so these two lines only fill in what the test did
    // not set: the ":12345" passed for DISPLAY below survives.
    env.emplace("DISPLAY", std::nullopt);
    env.emplace("WAYLAND_DISPLAY", std::nullopt);
    return RunProcess(args, env, dir_.path() + "/output.txt");
  }
};

TEST_F(ZuntHeadlessTest, WithoutADisplayOrWhenAskedItRunsHeadlessAndSaysSo) {
  const auto none = Run({"--frames", "3"});
  EXPECT_EQ(none.exitCode, 0) << none.output;
  EXPECT_NE(none.output.find("zunt: no display; running headless\n"), std::string::npos) << none.output;

  // A display is named here, so only the option accounts for the headless run. The texts differ
  // right after "zunt: ", so neither message can match the other's search.
  const auto asked = Run({"--headless", "--frames", "3"}, {{"DISPLAY", ":12345"}});
  EXPECT_EQ(asked.exitCode, 0) << asked.output;
  EXPECT_NE(asked.output.find("zunt: running headless\n"), std::string::npos) << asked.output;
}

TEST_F(ZuntHeadlessTest, AHeadlessScreenshotIsDrawnOffscreen) {
  const std::string shot = dir_.path() + "/shot.png";
  const auto r = Run({"--headless", "--frames", "2", "--size", "320x200", "--screenshot", shot});
  // Stops here on a failed run, before reading a picture that may not exist.
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const window::Image img = window::LoadPng(shot);
  ASSERT_EQ(img.width, 320);
  ASSERT_EQ(img.height, 200);
  // The placeholder splash prints the game's name over the background.
  EXPECT_GT(img.CountDifferent(img.At(0, 0)), 200);
}

TEST_F(ZuntHeadlessTest, BadArgumentsAreRefusedWithAReason) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--frames", "x"}, "--frames takes a whole number"},
      {{"--frames", ""}, "--frames takes a whole number"},
      {{"--screenshot", "a.png"}, "--screenshot needs --frames N"},
      {{"--size", "10x10"}, "--size takes WIDTHxHEIGHT"},
      {{"--size", "800"}, "--size takes WIDTHxHEIGHT"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--frames"}, "--frames needs a value"},
  };
  for (const auto& c : cases) {
    const auto r = Run(c.args);
    // Each refusal must exit with 2 as well as print its reason.
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
}

}  // namespace
}  // namespace windowtest
