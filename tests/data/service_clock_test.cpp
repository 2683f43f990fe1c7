// The device's reckoning of the service's clock, learned from the real service's answers over
// the embedded transport while the device's own clock runs ahead or behind.

#include "data/service_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/backend/client.h"
#include "platform/backend/transport.h"
#include "platform/engine/engine.h"
#include "platform/savefile/date_time.h"
#include "server/backend/service.h"
#include "tests/data/models_fixture.h"

namespace datatest {
namespace {

using Game::Backend::ServiceClock;
using savefile::DateTime;
using savefile::TimeSpan;
using namespace std::chrono_literals;

// 2026-05-01 10:00:00 UTC.
constexpr std::int64_t kServiceSeconds = 1777629600;

// Turns Unix seconds into a UTC DateTime. Ticks are counted from DateTime's own epoch, so the tick
// value of the Unix epoch is added to the scaled seconds.
DateTime AtSeconds(std::int64_t seconds) {
  return DateTime(DateTime::kUnixEpochTicks + seconds * DateTime::kTicksPerSecond, savefile::DateTimeKind::Utc);
}

class ServiceClockTest : public ModelsTest {
 protected:
  // Freezes the device's clock at the service's time plus deviceAhead, then opens a service on a
  // fresh database and waits until the client is available. The device's clock is set first so
  // that the first answer is already reckoned against the skewed time. It returns void because the
  // ASSERT_ macros leave the function with a plain return.
  void Connect(TimeSpan deviceAhead) {
    savefile::WallClock::Freeze(AtSeconds(serviceSeconds_) + deviceAhead);
    server::ServiceOptions options;
    options.databasePath = dir_.path() + "/clock.sqlite";
    // Reads the member at each call rather than a copy, so a test can move the service's clock by
    // changing serviceSeconds_ after Connect.
    options.clock = [this] { return serviceSeconds_; };
    std::string error;
    service_ = server::BackendService::Open(options, &error);
    ASSERT_TRUE(service_) << error;
    ServiceClock::Listen();
    ServiceClock::Listen();  // a second call must not count every answer twice
    auto& client = backend::Client::Current();
    client.SetTransport(std::make_shared<backend::EmbeddedTransport>(service_));
    ASSERT_TRUE(world().StepUntil([&] { return client.available(); }, 100));
  }

  std::int64_t serviceSeconds_ = kServiceSeconds;
  std::shared_ptr<server::BackendService> service_;
};

struct Skew {
  const char* name;
  // Positive when the device's clock runs ahead of the service's, negative when it runs behind.
  TimeSpan deviceAhead;
};

class ServiceClockSkew : public ServiceClockTest, public ::testing::WithParamInterface<Skew> {};

TEST_P(ServiceClockSkew, TheFirstAnswerSetsThePresentToTheServicesClock) {
  // Connect freezes the clock at this same instant again. Doing it here already puts the checks
  // made before any answer under the skew too.
  savefile::WallClock::Freeze(AtSeconds(kServiceSeconds) + GetParam().deviceAhead);
  ASSERT_FALSE(ServiceClock::Known());
  EXPECT_EQ(ServiceClock::UtcNow(), DateTime::UtcNow()) << "before any answer the device's clock stands";
  Connect(GetParam().deviceAhead);

  EXPECT_TRUE(ServiceClock::Known());
  // The offset is the service's time minus the device's: a device two hours ahead reads 12:00, and
  // -2h brings it back to 10:00.
  EXPECT_EQ(ServiceClock::Offset(), -GetParam().deviceAhead);
  EXPECT_EQ(ServiceClock::UtcNow(), AtSeconds(kServiceSeconds));
  // Both clocks run on: the reckoning keeps the offset.
  savefile::WallClock::Advance(90s);
  // Only the device's clock was moved, as serviceSeconds_ still stands at its start. The 90
  // seconds therefore come from the device's clock with the kept offset added: 12:01:30 less 2h is
  // 10:01:30.
  EXPECT_EQ(ServiceClock::UtcNow(), AtSeconds(kServiceSeconds + 90));
}

INSTANTIATE_TEST_SUITE_P(Device, ServiceClockSkew,
                         ::testing::Values(Skew{"InStep", TimeSpan(0)}, Skew{"TwoHoursAhead", 2h},
                                           Skew{"TenMinutesBehind", -10min}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServiceClockTest, ALaterAnswerReplacesTheOffset) {
  Connect(1h);
  ASSERT_EQ(ServiceClock::Offset(), TimeSpan(-1h));
  // The service's clock was set forward a minute; the next answer (the login's) tells it.
  serviceSeconds_ += 60;
  // The callback writes to this local by reference, so the test has to wait for the answer before
  // the variable goes out of scope.
  bool answered = false;
  backend::DeviceAuthenticationRequest().Send([&](const backend::Reply&) { answered = true; });
  ASSERT_TRUE(world().StepUntil([&] { return answered; }, 100));
  // The device stays frozen at 11:00:00 while the service now says 10:01:00, which makes the
  // offset -59 minutes.
  EXPECT_EQ(ServiceClock::Offset(), TimeSpan(-1h + 60s));
  EXPECT_EQ(ServiceClock::UtcNow(), AtSeconds(kServiceSeconds + 60));
}

TEST_F(ServiceClockTest, TheCaravansRemainingTimeCountsByTheServicesClock) {
  // The device reads 13:00 and the service 10:00. With a refresh at 09:00, the device's own clock
  // would count four hours gone instead of one.
  Connect(3h);
  auto& caravan = LocalGameData::CaravanData();
  backend::Document section(backend::Json{
      {"caravan",
       {{"refreshedTime", "2026-05-01T09:00:00Z"},
        {"videoWatchedAt", "2026-05-01T09:00:00Z"},
        {"canUseVideo", false},
        {"slots", backend::Json::array({{{"heroID", -1}, {"isActive", true}},
                                        {{"heroID", -1}, {"isActive", true}},
                                        {{"heroID", -1}, {"isActive", true}}})}}}});
  ASSERT_TRUE(caravan.FromBackendData("caravan", section));
  // Taken from the metadata, so the expectation holds whatever interval is configured there.
  const TimeSpan interval = LocalGameData::MetaData().CaravanRefreshInterval();
  // Renewed an hour ago by the service, whatever the device's clock says.
  EXPECT_EQ(caravan.RemainingTime(), interval - TimeSpan(1h));
}

TEST_F(ServiceClockTest, ResetForgetsTheOffset) {
  // A skew other than zero gives Reset an offset of -5 minutes to forget; in step, the last check
  // would pass without it.
  Connect(5min);
  ASSERT_TRUE(ServiceClock::Known());
  ServiceClock::Reset();
  EXPECT_FALSE(ServiceClock::Known());
  EXPECT_EQ(ServiceClock::Offset(), TimeSpan(0));
}

}  // namespace
}  // namespace datatest
