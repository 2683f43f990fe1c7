// The action-point meter of the battle scene: the Part's numbers for writes, payments and the
// real-time regeneration, the match events that drive it, its flashes and its icon pulse.

#include <gtest/gtest.h>

#include "platform/ui/progress_bar.h"
#include "platform/ui/widget.h"
#include "tests/battle/board_fixture.h"
#include "tests/support/param_names.h"

namespace boardtest {
namespace {

void ExpectColor(engine::Color got, engine::Color want) {
  EXPECT_NEAR(got.r, want.r, 1e-5);
  EXPECT_NEAR(got.g, want.g, 1e-5);
  EXPECT_NEAR(got.b, want.b, 1e-5);
  EXPECT_NEAR(got.a, want.a, 1e-5);
}

class ActionPointMeter : public BoardTest {
 protected:
  void SetUp() override {
    client_ = &AddClient("meter");
    (*client_)([&] {
      meter_ = ActionPointsHandler::instance();
      meter_->OnAPGained.Add([this](int n) { gained_.push_back(n); });
      meter_->OnApAdded.Add([this] { ++added_; });
    });
  }
  // The meter as a match would have left it: `fraction` held, `reported` the last whole value.
  void Hold(float fraction, int reported) {
    meter_->SetActionPoints(fraction);
    meter_->currentAPValue = reported;
  }
  template <class F>
  auto In(F&& fn) {
    return (*client_)(std::forward<F>(fn));
  }
  std::string Shown() { return meter_->apLabel->text(); }
  float Bar() { return meter_->actionProgressBar->value(); }
  engine::Color BarColor() { return meter_->actionProgressBar->foregroundWidget->color(); }
  // Real seconds until the meter shows 10 points, or -1 when it does not within `limit`.
  double SecondsToFull(double limit) {
    const double start = client_->now();
    const bool full = StepUntil([&] { return Shown() == "10"; }, static_cast<int>(limit * 64));
    return full ? client_->now() - start : -1;
  }

  Client* client_ = nullptr;
  ActionPointsHandler* meter_ = nullptr;
  std::vector<int> gained_;
  int added_ = 0;
};

// A write to the meter from a given state, with the Part's numbers.
struct WriteCase {
  std::string name;
  float fraction;  // held before
  int reported;    // currentAPValue before
  int addAP;       // AddAP(addAP) when not 0
  int ticks;       // then regeneration ticks of 0.01
  std::vector<int> gained;
  std::string shown;
  float bar;
};
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class MeterWrites : public ActionPointMeter, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(MeterWrites, ReportTheWholePointsBeforeTheClampAndShowThemClamped) {
  const auto& c = GetParam();
  In([&] {
    Hold(c.fraction, c.reported);
    meter_->actionPointsFreq = 0.01f;
    if (c.addAP != 0) meter_->AddAP(c.addAP);
    if (c.ticks > 0) meter_->StartGame();
  });
  // A tick comes every 0.1 s of real time, the first 0.1 s after the start.
  for (int t = 0; t < c.ticks; ++t) StepSeconds(0.1 + kDt);
  In([&] {
    EXPECT_EQ(gained_, c.gained);
    EXPECT_EQ(added_, static_cast<int>(c.gained.size())) << "OnApAdded comes with every OnAPGained";
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_FLOAT_EQ(Bar(), c.bar);
  });
}

INSTANTIATE_TEST_SUITE_P(
    ActionPointsHandler, MeterWrites,
    ::testing::Values(WriteCase{"three more at nine and a half", 0.95f, 9, 3, 0, {12}, "10", 1.f},
                      WriteCase{"a tick after that reports ten", 0.95f, 9, 3, 1, {12, 10}, "10", 1.f},
                      WriteCase{"a full meter regenerating", 1.f, 10, 0, 3, {}, "10", 1.f},
                      WriteCase{"three spent from ten", 1.f, 10, -3, 0, {7}, "7", 0.7f},
                      WriteCase{"one spent from half a point", 0.05f, 0, -1, 0, {-1}, "0", 0.f},
                      // Ten hundredths add up to a little less than a tenth in single precision.
                      WriteCase{"ten ticks from nothing", 0.f, 0, 0, 10, {}, "0", 0.099999994f},
                      WriteCase{"eleven ticks from nothing", 0.f, 0, 0, 11, {1}, "1", 0.10999999f}),
    testsupport::PrintedName());

// How fast the meter fills, by phase and factor.
struct RateCase {
  std::string name;
  float freq, fastFreq;
  bool fast;
  float modifier;  // apGainFrequencyModifier (an AP_FREQUENCY action's value; 0 after the match)
  double seconds;  // to fill from nothing; -1 for never
};
void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

class MeterRates : public ActionPointMeter, public ::testing::WithParamInterface<RateCase> {};

TEST_P(MeterRates, FillInTheirTime) {
  const auto& c = GetParam();
  // A tick ends on the first frame at or past its 0.1 s: short frames keep that overshoot small.
  dt_ = 1.0 / 128.0;
  In([&] {
    Hold(0, 0);
    meter_->actionPointsFreq = c.freq;
    meter_->fastModeFreq = c.fastFreq;
    meter_->StartGame();
    if (c.fast) meter_->StartFastMode();
    meter_->apGainFrequencyModifier = c.modifier;
  });
  const double took = SecondsToFull(30);
  if (c.seconds < 0) {
    EXPECT_EQ(took, -1) << "the meter filled in " << took << " s";
    EXPECT_EQ(Shown(), "0");
    return;
  }
  EXPECT_GE(took, c.seconds * 0.98);
  EXPECT_LE(took, c.seconds * 1.04 + 0.1);
}

INSTANTIATE_TEST_SUITE_P(ActionPointsHandler, MeterRates,
                         ::testing::Values(RateCase{"normal phase", 0.01f, 0.02f, false, 1, 10},
                                           RateCase{"overtime", 0.01f, 0.02f, true, 1, 5},
                                           RateCase{"doubled by an action", 0.01f, 0.02f, false, 2, 5},
                                           RateCase{"stopped by an action", 0.01f, 0.02f, false, 0, -1}),
                         testsupport::PrintedName());

TEST_F(ActionPointMeter, TheMatchEventsStartSpeedUpAndStopTheMeter) {
  In([&] {
    Hold(0, 0);
    meter_->actionPointsFreq = 0.01f;
    meter_->fastModeFreq = 0.02f;
  });
  StepSeconds(3);
  EXPECT_EQ(Shown(), "0") << "nothing fills before the match starts";
  In([] { MatchFSM::Find()->RpcInternalSetState(FSMState::StartMatch); });
  StepSeconds(2.2);
  EXPECT_EQ(Shown(), "2") << "a point every 0.1 s tick of 0.01, from the start";
  In([] { MatchFSM::Find()->RpcInternalSetState(FSMState::Fast); });
  EXPECT_TRUE(meter_->isFastMode);
  StepSeconds(1.1);
  EXPECT_EQ(Shown(), "4");
  In([] { MatchFSM::Find()->RpcInternalSetState(FSMState::EndMatch); });
  const std::string atEnd = Shown();
  StepSeconds(5);
  EXPECT_EQ(Shown(), atEnd) << "after the end nothing is added";
  EXPECT_EQ(meter_->apGainFrequencyModifier, 0.f);
}

TEST_F(ActionPointMeter, TheSceneStartsTheMeterAtItsStartingFractionWithoutReportingIt) {
  In([&] {
    EXPECT_EQ(meter_->m_actionPoints, match::kStartingActionPoints);
    EXPECT_EQ(Shown(), "3");
    EXPECT_FLOAT_EQ(Bar(), match::kStartingActionPoints);
    EXPECT_EQ(meter_->currentAPValue, 0);
  });
  EXPECT_TRUE(gained_.empty());
}

TEST_F(ActionPointMeter, APaymentFlashesTheBarAndReturnsToItsColour) {
  const engine::Color start = In([&] {
    meter_->StartGame();
    return BarColor();
  });
  In([&] { meter_->AddAP(-1); });
  StepSeconds(0.2);
  ExpectColor(BarColor(), meter_->UseFlashColor);
  StepSeconds(0.3 + kDt);
  ExpectColor(BarColor(), start);
}

TEST_F(ActionPointMeter, ARefusedPaymentFlashesAndShowsTheWarningForASecondThenFadesIt) {
  ui::Label* warning = In([&] { return meter_->noEnergyLabel.Get(); });
  EXPECT_FALSE(warning->gameObject().activeSelf());
  In([&] { meter_->FlashNotEnoughAP(); });
  EXPECT_TRUE(warning->gameObject().activeSelf());
  EXPECT_EQ(warning->text(), "Not enough action points");
  StepSeconds(0.2);
  ExpectColor(BarColor(), meter_->NotEnoughtFlashColor);
  StepSeconds(0.7);
  EXPECT_EQ(warning->alpha(), 1.f) << "fully shown for the first second";
  StepSeconds(1.2);
  EXPECT_EQ(warning->alpha(), 0.f) << "and faded out over the next";
  ExpectColor(BarColor(), meter_->startColor);
}

TEST_F(ActionPointMeter, AChangeOfTheWholePointsPulsesTheIcon) {
  engine::GameObject* icon = In([&] { return meter_->apIcon.Get(); });
  In([&] { meter_->AddAP(1); });
  StepSeconds(0.1 + kDt);
  EXPECT_NEAR(icon->transform().localScale.x, 1.2f, 1e-4);
  StepSeconds(0.1 + 2 * kDt);
  EXPECT_NEAR(icon->transform().localScale.x, 1.f, 1e-4);
}

}  // namespace
}  // namespace boardtest
