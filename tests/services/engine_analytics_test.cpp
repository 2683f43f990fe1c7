#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/services/analytics_service.h"
#include "platform/services/engine_analytics.h"
#include "tests/support/world_fixture.h"

namespace servicestest {
namespace {

using namespace services;
using EngineAnalyticsStandIn = testsupport::WorldTest;

std::vector<nlohmann::json> FileLines() {
  std::ifstream in(AnalyticsService::eventsFilePath());
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

TEST_F(EngineAnalyticsStandIn, RecordsCustomEventsAndTheGenderWithoutACollectionSwitch) {
  ASSERT_FALSE(AnalyticsService::collectionEnabled());
  EXPECT_EQ(EngineAnalytics::userGender(), Gender::Unknown);

  EngineAnalytics::SetUserGender(Gender::Female);
  EngineAnalytics::CustomEvent("LevelDone", {{"level", "3"}, {"hero", "Knight \"Sir\""}});

  EXPECT_EQ(EngineAnalytics::userGender(), Gender::Female);
  ASSERT_EQ(EngineAnalytics::customEvents().size(), 1u);
  EXPECT_EQ(EngineAnalytics::customEvents()[0].name, "LevelDone");
  EXPECT_EQ(EngineAnalytics::customEvents()[0].parameters.at("hero"), "Knight \"Sir\"");

  const auto lines = FileLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (nlohmann::json{{"service", "engine"}, {"userGender", "Female"}}));
  EXPECT_EQ(lines[1]["service"], "engine");
  EXPECT_EQ(lines[1]["name"], "LevelDone");
  EXPECT_EQ(lines[1]["parameters"], (nlohmann::json{{"level", "3"}, {"hero", "Knight \"Sir\""}}));
}

TEST_F(EngineAnalyticsStandIn, ShareTheFileWithTheEventServiceLineByLine) {
  AnalyticsService::SetAnalyticsCollectionEnabled(true);
  AnalyticsService::LogEvent("OPENED_STORE");
  EngineAnalytics::CustomEvent("Bad\xff", {});
  const auto lines = FileLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["name"], "OPENED_STORE");
  EXPECT_FALSE(lines[0].contains("service"));
  // Text that is not UTF-8 is replaced, not thrown at the caller.
  EXPECT_EQ(lines[1]["name"], "Bad\xef\xbf\xbd");
}

}  // namespace
}  // namespace servicestest
