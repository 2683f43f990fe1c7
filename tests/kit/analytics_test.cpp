// The kit's analytics facade: the log line of every call, what reaches the engine's analytics
// service, and what never goes anywhere (a purchase's receipt and signature, the API key).

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>

#include "foundation/kit/analytics.h"
#include "platform/services/analytics_service.h"
#include "platform/services/engine_analytics.h"
#include "tests/support/param_names.h"
#include "tests/support/world_fixture.h"

namespace {

using com::qor::standards::Analytics;
using services::EngineAnalytics;
using Events = std::vector<services::CustomEventRecord>;

// Returns the whole events file as text. A file that cannot be opened gives an empty string, so a
// caller looking for absent text must first check that there is any.
std::string AnalyticsFile() {
  std::ifstream in(services::AnalyticsService::eventsFilePath());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One facade call with the exact log line it must write and the custom events that must reach the
// engine's service. An empty list means that the call sends no custom event.
struct CallCase {
  std::string name;
  std::function<void()> call;
  std::string line;
  Events sent;
  friend void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }
};

class AnalyticsCall : public testsupport::WorldTest, public ::testing::WithParamInterface<CallCase> {
 protected:
  void ExpectSent(const Events& expected) {
    const Events& sent = EngineAnalytics::customEvents();
    // Checked first because the loop uses the same index on both lists.
    ASSERT_EQ(sent.size(), expected.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
      EXPECT_EQ(sent[i].name, expected[i].name);
      EXPECT_EQ(sent[i].parameters, expected[i].parameters);
    }
  }
};

TEST_P(AnalyticsCall, WritesItsLineAndPassesOnWhatTheServiceKnows) {
  engine::LogCapture log;
  GetParam().call();
  // Exactly one line is allowed, so a call that logged something extra would fail here.
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].text, GetParam().line);
  ExpectSent(GetParam().sent);
}

TEST_P(AnalyticsCall, WithDebugMessagesOffDoesItsWorkWithoutALine) {
  engine::LogCapture log;
  // Silences the line only: the events expected afterwards are the same as with messages on.
  Analytics::SetDebugLogEnabled(false);
  GetParam().call();
  EXPECT_TRUE(log.Entries().empty());
  ExpectSent(GetParam().sent);
}

// Shared by the calls and their expected records: the log prints it as {level=3,mode=hard}, while
// the event carries the pairs unchanged.
const Analytics::Parameters kLevel = {{"level", "3"}, {"mode", "hard"}};

// An event without parameters is still sent with one pair, null and null. The timed flag appears
// in the line whenever it is passed, false included, but does not alter what is sent. Ending an
// event, the user's details and a transaction send no custom event. The transaction's line stops
// at the currency, without the receipt and signature it was given.
INSTANTIATE_TEST_SUITE_P(
    Calls, AnalyticsCall,
    ::testing::Values(
        CallCase{"an event", [] { Analytics::LogEvent("X"); }, "Analytics.LogEvent: X", {{"X", {{"null", "null"}}}}},
        CallCase{"a timed event", [] { Analytics::LogEvent("X", true); }, "Analytics.LogEvent: X isTimed: True",
                 {{"X", {{"null", "null"}}}}},
        CallCase{"an event with parameters", [] { Analytics::LogEvent("Won", kLevel); },
                 "Analytics.LogEvent: Won parameters: {level=3,mode=hard}", {{"Won", kLevel}}},
        CallCase{"a timed event with parameters", [] { Analytics::LogEvent("Won", kLevel, false); },
                 "Analytics.LogEvent: Won parameters: {level=3,mode=hard} isTimed: False", {{"Won", kLevel}}},
        CallCase{"the end of a timed event", [] { Analytics::EndTimedEvent("Won"); }, "Analytics.EndTimedEvent: Won", {}},
        CallCase{"the end of a timed event with parameters", [] { Analytics::EndTimedEvent("Won", kLevel); },
                 "Analytics.EndTimedEvent: Won parameters: {level=3,mode=hard}", {}},
        CallCase{"a user id", [] { Analytics::SetUserID("u-7"); }, "Analytics.SetUserID: u-7", {}},
        CallCase{"an age", [] { Analytics::SetAge(31); }, "Analytics.SetAge: 31", {}},
        CallCase{"a birth year", [] { Analytics::SetBirthYear(1990); }, "Analytics.SetBirthYear: 1990", {}},
        CallCase{"a gender", [] { Analytics::SetGender(false); }, "Analytics.SetGender: isMale ? False", {}},
        CallCase{"a transaction", [] { Analytics::LogTransaction("gold_pack", 1.99, "USD", "rcpt", "sig"); },
                 "Analytics.LogTransaction: ProductID: gold_pack Price 1.99 Currency USD", {}}),
    testsupport::PrintedName{});

using AnalyticsTest = testsupport::WorldTest;

// Both values are tried, because a service that always answered the same would pass with one.
TEST_F(AnalyticsTest, TheGenderReachesTheEngineService) {
  Analytics::SetGender(true);
  EXPECT_EQ(EngineAnalytics::userGender(), services::Gender::Male);
  Analytics::SetGender(false);
  EXPECT_EQ(EngineAnalytics::userGender(), services::Gender::Female);
}

TEST_F(AnalyticsTest, ATransactionNeverRecordsItsReceiptOrSignature) {
  engine::LogCapture log;
  Analytics::SetGender(true);  // so the analytics file exists and can be searched
  // The receipt and signature start with distinctive words, and the searches look for those words
  // only. A copy that was cut short or had its braces escaped would still be found.
  Analytics::LogTransaction("gem_pack", 4.5, "EUR", "RECEIPT-{order:991}", "SIGNATURE-b64==");
  for (const auto& e : log.Entries()) {
    EXPECT_EQ(e.text.find("RECEIPT-"), std::string::npos) << e.text;
    EXPECT_EQ(e.text.find("SIGNATURE-"), std::string::npos) << e.text;
  }
  // Shows that the transaction was logged at all, so the missing texts above mean something.
  EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Analytics.LogTransaction: ProductID: gem_pack Price 4.5 Currency EUR"));
  const std::string file = AnalyticsFile();
  // An empty file would pass both searches below without proving anything.
  EXPECT_FALSE(file.empty());
  EXPECT_EQ(file.find("RECEIPT-"), std::string::npos);
  EXPECT_EQ(file.find("SIGNATURE-"), std::string::npos);
}

TEST_F(AnalyticsTest, InitLogsItsLineEvenWithDebugMessagesOffAndNeverTheKey) {
  engine::LogCapture log;
  // Switched off before Init, so the single line below shows that Init logs regardless of the
  // setting.
  Analytics::SetDebugLogEnabled(false);
  Analytics::Init("api-key-123");
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].text.find("api-key-123"), std::string::npos);
  // Init must also leave the setting as it found it and not turn messages back on.
  EXPECT_FALSE(Analytics::debugMessages());
}

TEST_F(AnalyticsTest, DebugMessagesAreOnFromTheStartOfEachRun) {
  EXPECT_TRUE(Analytics::debugMessages());
  // Switching messages off lasts for the current run only; after the relaunch the setting is back
  // to true.
  Analytics::SetDebugLogEnabled(false);
  Relaunch();
  EXPECT_TRUE(Analytics::debugMessages());
}

}  // namespace
