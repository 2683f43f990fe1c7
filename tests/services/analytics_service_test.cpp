/*
 * Checks the analytics service's dependency tasks and the way an event travels to the log, the
 * in-memory list and a file. The dependency callbacks run on another thread, so the test waits for
 * pending tasks before it reads what they wrote. Events count only once collection has been
 * switched on.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/services/analytics_service.h"
#include "tests/support/world_fixture.h"

namespace servicestest {
namespace {

using namespace services;
using AnalyticsStandIn = testsupport::WorldTest;

TEST_F(AnalyticsStandIn, TheDependencyCheckAnswersOnAWorkerThread) {
  const auto main = std::this_thread::get_id();
  std::thread::id answeredOn;
  // Starts as the opposite of the expected answer, so a callback that never ran is caught. The
  // thread id could not show that, since an unset id also differs from main.
  DependencyStatus answer = DependencyStatus::Available;
  Settings().analytics.dependencyCheck = DependencyStatus::UnavailableMissing;
  AnalyticsService::CheckDependenciesAsync([&](DependencyStatus s) {
    answeredOn = std::this_thread::get_id();
    answer = s;
  });
  // The callback writes to locals of this test, so they may be read, or go out of scope, only
  // after this wait.
  AnalyticsService::WaitForPendingTasks();
  EXPECT_NE(answeredOn, main);
  EXPECT_EQ(answer, DependencyStatus::UnavailableMissing);

  bool fixed = false;
  AnalyticsService::FixDependenciesAsync([&] { fixed = true; });
  AnalyticsService::WaitForPendingTasks();
  EXPECT_TRUE(fixed);
  // The setting is not touched here, so the change from UnavailableMissing to Available comes from
  // the fix.
  AnalyticsService::CheckDependenciesAsync([&](DependencyStatus s) { answer = s; });
  AnalyticsService::WaitForPendingTasks();
  EXPECT_EQ(answer, DependencyStatus::Available);
}

TEST_F(AnalyticsStandIn, EventsGoToTheLogAndToAFileOfJsonLinesOnceCollectionIsOn) {
  engine::LogCapture log;
  // Logged before collection is on, so it is discarded, not held for later: two events are counted
  // below, not three.
  AnalyticsService::LogEvent("DROPPED");
  AnalyticsService::SetAnalyticsCollectionEnabled(true);
  AnalyticsService::SetUserId("user-7");
  AnalyticsService::LogEvent("OPENED_STORE");
  AnalyticsService::LogEvent("HIRED_HERO", "Hero", "Knight \"Sir\"");

  EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Analytics event: OPENED_STORE"));
  EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Analytics event: HIRED_HERO Hero=Knight \"Sir\""));
  ASSERT_EQ(AnalyticsService::events().size(), 2u);

  // Read while the service is still running, so each event must have reached the file by the time
  // LogEvent returns.
  std::ifstream in(AnalyticsService::eventsFilePath());
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["name"], "OPENED_STORE");
  EXPECT_TRUE(lines[0]["parameters"].empty());
  EXPECT_EQ(lines[1]["name"], "HIRED_HERO");
  EXPECT_EQ(lines[1]["parameters"]["Hero"], "Knight \"Sir\"");
  EXPECT_EQ(lines[1]["userId"], "user-7");
}

}  // namespace
}  // namespace servicestest
