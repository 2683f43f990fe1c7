// The caravan's rush price and countdown, from the time left by the service's clock.

#include "collection/caravan/caravan_rules.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

namespace {

using namespace std::chrono_literals;
using savefile::TimeSpan;

struct Left {
  const char* name;
  TimeSpan remaining;
  int price;  // at 2.0 diamonds an hour
  const char* label;
};

class CaravanRushAtTwoAnHour : public ::testing::TestWithParam<Left> {};

TEST_P(CaravanRushAtTwoAnHour, PricesAndShowsTheTimeLeft) {
  const Left& c = GetParam();
  EXPECT_EQ(caravan::RushPrice(2.0f, c.remaining), c.price);
  EXPECT_EQ(caravan::Countdown(c.remaining), c.label);
}

INSTANTIATE_TEST_SUITE_P(
    Caravan, CaravanRushAtTwoAnHour,
    ::testing::Values(Left{"FiveHoursThirty", 5h + 30min, 11, "5:30:00"},
                      // 0.66 floored to 0, raised to the least price.
                      Left{"TwentyMinutes", 20min, 1, "0:20:00"},
                      // A day or more shows only the hours beyond the whole days.
                      Left{"TwentySixHours", 26h, 52, "2:00:00"},
                      Left{"SecondsAndMinutes", 1h + 2min + 3s, 2, "1:02:03"},
                      Left{"Due", -1s, 1, "0:00:00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CaravanRush, IsOffInTheLastMinuteAndOnFromSixtySeconds) {
  EXPECT_FALSE(caravan::CanRush(59s));
  EXPECT_TRUE(caravan::CanRush(60s));
  EXPECT_FALSE(caravan::CanRush(-1s));
}

TEST(CaravanRush, MultipliesInSinglePrecision) {
  // 0.1 × 30 h is 3.0000001 in single precision and 3 in double: the service floors the former.
  EXPECT_EQ(caravan::RushPrice(0.1f, 30h), static_cast<int>(std::floor(0.1f * 30.f)));
}

}  // namespace
