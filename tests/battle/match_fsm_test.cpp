// The match state machine and its clock on two clients through the relay: the master's phases of
// 80, 30 and 30 s hold at any latency, the other client follows them, and only the master's
// messages are obeyed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "foundation/services/audio/sound_manager.h"
#include "platform/services/audio.h"
#include "platform/ui/label.h"
#include "tests/battle/board_fixture.h"
#include "tests/support/param_names.h"

namespace boardtest {
namespace {

// When each match event was raised on one client, in that client's time.
struct Heard {
  std::vector<std::pair<std::string, double>> events;
  // Gives 0 for a name that was never raised, which the tests use to show that something did not
  // happen.
  int Count(const std::string& name) const {
    int n = 0;
    for (auto& e : events) n += e.first == name;
    return n;
  }
  // Events are appended as they are raised, so the first match is also the earliest. A name never
  // heard gives nullopt, so a test checks the result before it dereferences it.
  std::optional<double> First(const std::string& name) const {
    for (auto& e : events)
      if (e.first == name) return e.second;
    return std::nullopt;
  }
};

// Subscribes to the machine's events inside that client's world, so Find() gives that client's own
// machine. Only what is raised after this call is recorded; a test that calls it late leaves the
// earlier events out on purpose.
void Listen(Client& c, Heard& heard) {
  c([&] {
    auto& fsm = *MatchFSM::Find();
    // The handlers outlive this function and keep c and heard by reference, so the caller's Heard
    // must last until the final step. The time is read when the event is raised, not when the
    // handler is added.
    auto note = [&c, &heard](const char* name) { return [&c, &heard, name] { heard.events.emplace_back(name, c.now()); }; };
    fsm.onPreMatch.Add(note("prematch"));
    fsm.onStartMatch.Add(note("start"));
    fsm.onFastMode.Add(note("fast"));
    fsm.onDuel.Add(note("duel"));
    fsm.onEndMatch.Add(note("end"));
    fsm.onGameTimeout.Add(note("timeout"));
  });
}

std::string TimerText(Client& c) {
  return c([] { return MatchFSM::Find()->timerLabel->text(); });
}
std::string TitleText(Client& c) {
  return c([] { return MatchFSM::Find()->timeTitleLabel->text(); });
}
// Compares the whole text, so a line that merely contains the text is not counted.
int LinesOf(const Client& c, const std::string& text) {
  int n = 0;
  for (auto& e : c.log->Entries()) n += e.text == text;
  return n;
}

// Minutes of match at an eighth of a second a frame: every wait and latency here is a multiple.
constexpr double kStep = 1.0 / 8.0;
// One frame plus a hair, so that a difference of exactly one frame still passes EXPECT_NEAR after
// rounding.
constexpr double kFrame = kStep + 1e-9;

class MatchStateMachine : public BoardTest {
 protected:
  // The clients are created here but not joined. Each test that needs the relay calls Pair with
  // the latency it wants, and the tests of a single client's machine leave them unpaired.
  void SetUp() override {
    dt_ = kStep;
    master_ = &AddClient("master");
    other_ = &AddClient("other");
  }
  // Goes through the machine's own entry point, as the game would. Called on the client that is
  // not the master it sends nothing, which AClientThatIsNotTheMasterChangesNothing relies on.
  void SetState(Client& c, FSMState state) {
    c([&] { MatchFSM::Find()->SetState(state); });
  }

  Client* master_ = nullptr;
  Client* other_ = nullptr;
};

// With 0.75 s each way, a message through the relay takes 1.5 s. Overtime begins at 80 s on the
// master and 81.5 s on the other client; the master sends the timeout at 110 s and both hear it at
// about 111.5 s.
TEST_F(MatchStateMachine, PhasesOf80And30SecondsHoldWithAOneAndAHalfSecondRoundTrip) {
  Pair(*master_, *other_, 0.75);
  Heard onMaster, onOther;
  Listen(*master_, onMaster);
  Listen(*other_, onOther);

  SetState(*master_, FSMState::StartMatch);
  // No step runs between SetState and this read, so start is the very moment of the call and all
  // later times are measured from it.
  const double start = master_->now();
  ASSERT_TRUE(StepUntil([&] { return onOther.Count("timeout") > 0; }, 64 * 140)) << "the overtime never ends";

  ASSERT_TRUE(onMaster.First("fast") && onOther.First("fast"));
  // An event of the master's own clock is allowed one frame of error; those that have crossed the
  // relay are allowed two.
  EXPECT_NEAR(*onMaster.First("fast") - start, 80.0, kFrame) << "the normal phase lasts 80 s on the master";
  EXPECT_NEAR(*onOther.First("fast") - start, 81.5, 2 * kFrame) << "and reaches the other client a delivery later";
  // The timeout goes through the relay to both clients: a round trip after the master's 30 s.
  EXPECT_NEAR(*onMaster.First("timeout") - *onMaster.First("fast"), 31.5, 2 * kFrame);
  EXPECT_NEAR(*onOther.First("timeout") - *onMaster.First("fast"), 31.5, 2 * kFrame);

  // Twice the length of an overtime, so a clock that started again after the timeout would raise a
  // second one within this wait.
  StepSeconds(60);
  for (const Heard* h : {&onMaster, &onOther}) {
    EXPECT_EQ(h->Count("start"), 1);
    EXPECT_EQ(h->Count("fast"), 1);
    EXPECT_EQ(h->Count("timeout"), 1) << "the timeout is raised once";
    EXPECT_EQ(h->Count("duel"), 0);
  }
  for (Client* c : {master_, other_}) {
    EXPECT_EQ(TimerText(*c), "00:00");
    EXPECT_EQ(TitleText(*c), "Overtime");
  }
}

// Setting the duel does not restart the clock at once: the running normal phase notices the new
// state at its next one-second tick and only then gives way to the duel's 30 s.
TEST_F(MatchStateMachine, ADuelRunsItsOwnThirtySecondsAndTimesOutOnce) {
  Pair(*master_, *other_, 0.75);
  Heard onMaster, onOther;
  Listen(*master_, onMaster);
  Listen(*other_, onOther);

  SetState(*master_, FSMState::StartMatch);
  const double start = master_->now();
  StepSeconds(20);
  SetState(*master_, FSMState::Duel);
  ASSERT_TRUE(StepUntil([&] { return onOther.Count("timeout") > 0; }, 64 * 60));

  // The normal clock hands over at its next tick, 21 s in; the duel's 30 s then run out and the
  // timeout comes back through the relay.
  EXPECT_NEAR(*onMaster.First("timeout") - start, 21 + 30 + 1.5, 2 * kFrame);
  // The timeout comes about 52.5 s in, so this runs to about 92.5 s. That is past the 80 s mark,
  // where a normal phase still running beside the duel would raise "fast", and longer than a
  // second duel phase.
  StepSeconds(40);
  for (const Heard* h : {&onMaster, &onOther}) {
    EXPECT_EQ(h->Count("duel"), 1);
    EXPECT_EQ(h->Count("fast"), 0) << "a duel replaces the rest of the normal phase";
    EXPECT_EQ(h->Count("timeout"), 1);
  }
  for (Client* c : {master_, other_}) {
    EXPECT_EQ(TitleText(*c), "Duel");
    // The extra parentheses are needed: braces do not shield commas from the preprocessor, which
    // would otherwise split the colour into several macro arguments.
    EXPECT_EQ(c->fsm().timeTitleLabel->color(), (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(TimerText(*c), "00:00");
  }
}

// What the master does after the start, and what the clock must do about it.
struct PhaseCase {
  std::string name;
  std::vector<std::pair<double, FSMState>> moves;  // seconds after the start, the state set
  // Empty means that overtime must not begin at all, and the test then demands that no "fast" was
  // heard.
  std::optional<double> fastAt;                    // when overtime begins on the master
  // Leaves out the trip through the relay, which the test adds. Empty means that no timeout may be
  // heard.
  std::optional<double> timeoutSentAt;             // when the master sends the timeout
  std::string title;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PhaseCase.
void PrintTo(const PhaseCase& c, std::ostream* os) { *os << c.name; }

class MatchPhases : public MatchStateMachine, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(MatchPhases, TheClockFollowsTheMastersMoves) {
  const auto& c = GetParam();
  constexpr double kLatency = 0.25;  // the timeout reaches the master a round trip after it went
  Pair(*master_, *other_, kLatency);
  Heard onMaster;
  Listen(*master_, onMaster);
  SetState(*master_, FSMState::StartMatch);
  const double start = master_->now();
  double at = 0;
  // StepSeconds takes a duration and the moves hold times since the start, so at keeps how far the
  // test has come. For moves at 20 and 30 s the steps are 20 and then 10; the moves must therefore
  // be listed in rising order.
  for (auto [when, state] : c.moves) {
    StepSeconds(when - at);
    at = when;
    SetState(*master_, state);
  }
  // Until past a whole phase after the last move or event, so a clock that should have stopped
  // would have been heard.
  StepSeconds(std::max({c.fastAt.value_or(0), c.timeoutSentAt.value_or(0), at}) + 32 - at);

  if (c.fastAt) {
    ASSERT_TRUE(onMaster.First("fast"));
    EXPECT_NEAR(*onMaster.First("fast") - start, *c.fastAt, kFrame);
  } else {
    EXPECT_EQ(onMaster.Count("fast"), 0);
  }
  if (c.timeoutSentAt) {
    ASSERT_EQ(onMaster.Count("timeout"), 1);
    // For the duel set at 20 s the timeout is sent at 51 s and expected on the master at 51 + 2 *
    // 0.25 = 51.5 s.
    EXPECT_NEAR(*onMaster.First("timeout") - start, *c.timeoutSentAt + 2 * kLatency, 2 * kFrame);
  } else {
    EXPECT_EQ(onMaster.Count("timeout"), 0);
  }
  EXPECT_EQ(TitleText(*master_), c.title);
  EXPECT_EQ(TitleText(*other_), c.title);
}

// A duel set at 20 s is taken up at 21 s and ends at 51; one set at 90 s is taken up at 91 and
// ends at 121. At 79.5 s the next tick is the end of the phase itself: a match already ended stops
// there, but a duel comes too late, so overtime runs from 80 to 110 s and keeps its title.
INSTANTIATE_TEST_SUITE_P(
    MatchFSM, MatchPhases,
    ::testing::Values(PhaseCase{"never decided", {}, 80, 110, "Overtime"},
                      PhaseCase{"duel in the normal phase", {{20, FSMState::Duel}}, std::nullopt, 51, "Duel"},
                      PhaseCase{"duel during overtime", {{90, FSMState::Duel}}, 80, 121, "Duel"},
                      PhaseCase{"ended in the last second", {{79.5, FSMState::EndMatch}}, std::nullopt,
                                std::nullopt, "Time"},
                      PhaseCase{"duel in the last second", {{79.5, FSMState::Duel}}, 80, 110, "Overtime"},
                      PhaseCase{"ended during overtime", {{95, FSMState::EndMatch}}, 80, std::nullopt, "Overtime"},
                      PhaseCase{"ended during a duel", {{20, FSMState::Duel}, {30, FSMState::EndMatch}}, std::nullopt,
                                std::nullopt, "Duel"}),
    testsupport::PrintedName());

// The request to start goes through the relay, so the start is heard 1.5 s after the tick that
// sent it. The countdown keeps ticking meanwhile, and a repeated request must not start the match
// again.
TEST_F(MatchStateMachine, ThePreMatchCountdownStartsTheMatchOnItsSeventhTickAndOnlyOnce) {
  Pair(*master_, *other_, 0.75);
  Heard onMaster, onOther;
  Listen(*master_, onMaster);
  Listen(*other_, onOther);
  SetState(*master_, FSMState::Prematch);
  const double prematch = master_->now();
  ASSERT_TRUE(StepUntil([&] { return onOther.Count("start") > 0; }, 64 * 20));
  // Leaves time for requests still under way to arrive, so that a second start would be counted
  // below.
  StepSeconds(5);

  const double started = *onMaster.First("start") - prematch;
  // The seventh tick falls 6 s in if the first comes at once and 7 s in if it comes a second
  // later. With the round trip and a frame either way, that allows 7.375 to 8.625 s.
  EXPECT_GE(started, 6 + 1.5 - kFrame);
  EXPECT_LE(started, 7 + 1.5 + kFrame);
  EXPECT_EQ(onMaster.Count("start"), 1);
  EXPECT_EQ(onOther.Count("start"), 1);
  EXPECT_EQ(onOther.Count("prematch"), 1);
  // Slower than a second, the round trip lets the countdown ask twice; the second arrival is
  // logged and changes nothing.
  EXPECT_GE(LinesOf(*master_, "Setting State: StartMatch"), 2);
}

TEST_F(MatchStateMachine, AClientThatIsNotTheMasterChangesNothing) {
  Pair(*master_, *other_, 0.1);
  Heard onMaster, onOther;
  Listen(*master_, onMaster);
  Listen(*other_, onOther);
  SetState(*other_, FSMState::Prematch);
  // Longer than the whole countdown and its round trip, so if the state had been obeyed the start
  // would have been heard too, not just the prematch.
  StepSeconds(10);
  EXPECT_TRUE(onMaster.events.empty());
  EXPECT_TRUE(onOther.events.empty());
  EXPECT_EQ(LinesOf(*master_, "Setting State: Prematch"), 0) << "nothing was sent";
  // The state both machines hold before any change has been accepted.
  EXPECT_EQ(master_->fsm().state(), FSMState::CheckOponent);
}

// A message of the state machine as the other client forges it through the scene's view.
struct ForgedCase {
  std::string method;
  realtime::RpcTarget target;
  std::vector<engine::Value> args;
};
void PrintTo(const ForgedCase& c, std::ostream* os) { *os << c.method; }

class ForgedMessages : public MatchStateMachine, public ::testing::WithParamInterface<ForgedCase> {};

// The match is started and given 2 s to reach both clients before the listeners are added, so the
// real start is not recorded. Overtime is still far off, so any event heard afterwards could only
// come from the forged message.
TEST_P(ForgedMessages, AreObeyedOnlyFromTheRoomsMaster) {
  const auto& c = GetParam();
  Pair(*master_, *other_, 0.1);
  SetState(*master_, FSMState::StartMatch);
  StepSeconds(2);
  Heard onMaster, onOther;
  Listen(*master_, onMaster);
  Listen(*other_, onOther);
  const std::string timer = TimerText(*master_);

  (*other_)([&] { ASSERT_TRUE(MatchFSM::Find()->networkView()->RPC(c.method, c.target, std::span<const engine::Value>(c.args))); });
  // More than the 0.2 s a message needs through the relay and back, so the forger's copy has
  // arrived as well.
  StepSeconds(0.5);

  const std::string dropped = "MatchFSM dropped " + c.method + ": only the room's master changes the match";
  EXPECT_TRUE(master_->LogHas(engine::LogLevel::Error, dropped));
  EXPECT_TRUE(other_->LogHas(engine::LogLevel::Error, dropped)) << "the forger's own copy is dropped too";
  EXPECT_TRUE(onMaster.events.empty());
  EXPECT_TRUE(onOther.events.empty());
  EXPECT_EQ(master_->fsm().state(), FSMState::StartMatch);
  EXPECT_EQ(other_->fsm().state(), FSMState::StartMatch);
  // The title is what SetOvertimeText and SetDuelText would change; they raise none of the
  // recorded events, so the checks above would not show it.
  EXPECT_EQ(TitleText(*master_), "Time");
}

// One case for each message, with arguments of the type its handler takes: an int for the state, a
// float for the time. The log text expected is that of the sender check, so that check must be the
// one that drops them.
INSTANTIATE_TEST_SUITE_P(
    MatchFSM, ForgedMessages,
    ::testing::Values(ForgedCase{"RpcInternalSetState", realtime::RpcTarget::AllBuffered, {engine::Value(2)}},
                      ForgedCase{"RPCStartMatch", realtime::RpcTarget::AllViaServer, {}},
                      ForgedCase{"RPCSetTimerCount", realtime::RpcTarget::AllBufferedViaServer, {engine::Value(5.f)}},
                      ForgedCase{"RPCOnTimeout", realtime::RpcTarget::AllViaServer, {}},
                      ForgedCase{"SetOvertimeText", realtime::RpcTarget::AllBufferedViaServer, {}},
                      ForgedCase{"SetDuelText", realtime::RpcTarget::AllBufferedViaServer, {}}),
    testsupport::PrintedName());

// These messages come from the real master and so pass the sender check; it is the receiver's
// check of the values that must stop them.
TEST_F(MatchStateMachine, TheMastersValuesOutOfRangeAreDroppedWithALoggedError) {
  Pair(*master_, *other_, 0.1);
  Heard onOther;
  Listen(*other_, onOther);
  (*master_)([] {
    // Sends through the view directly, since raw numbers such as 6 and -1 are needed where
    // SetState takes an FSMState.
    auto* view = MatchFSM::Find()->networkView();
    view->RPC("RpcInternalSetState", realtime::RpcTarget::AllBuffered, 6);
    view->RPC("RpcInternalSetState", realtime::RpcTarget::AllBuffered, -1);
    view->RPC("RPCSetTimerCount", realtime::RpcTarget::AllBufferedViaServer, 1e9f);
  });
  StepSeconds(1);
  EXPECT_TRUE(other_->LogHas(engine::LogLevel::Error, "MatchFSM dropped RpcInternalSetState: state 6 names no member"));
  EXPECT_TRUE(other_->LogHas(engine::LogLevel::Error, "MatchFSM dropped RpcInternalSetState: state -1 names no member"));
  EXPECT_TRUE(other_->LogHas(engine::LogLevel::Error, "MatchFSM dropped RPCSetTimerCount: time 1e+09 is outside"));
  EXPECT_TRUE(onOther.events.empty());
  EXPECT_EQ(other_->fsm().state(), FSMState::CheckOponent);
  // The 80 s of the normal phase, shown before any start: the refused time has not reached the
  // label.
  EXPECT_EQ(TimerText(*other_), "01:20");
}

// Calls the handler directly on an unpaired client, as if the same message had arrived twice. The
// log line is written before the repeat is recognised, while the event and the music belong to a
// real change of state.
TEST_F(MatchStateMachine, ARepeatedStateRaisesItsEventAndChangesTheMusicOnce) {
  Heard heard;
  Listen(*master_, heard);
  (*master_)([] {
    auto& fsm = *MatchFSM::Find();
    fsm.RpcInternalSetState(FSMState::Prematch);
    fsm.RpcInternalSetState(FSMState::Prematch);
  });
  EXPECT_EQ(heard.Count("prematch"), 1);
  EXPECT_EQ(LinesOf(*master_, "Setting State: Prematch"), 2) << "both are logged";
  const auto plays = (*master_)([] { return services::Audio::recorder().Of(services::AudioEventKind::Play, "Music"); });
  EXPECT_EQ(plays.size(), 1u);
}

struct ClockCase {
  float time;
  std::string shown;
};
void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.time << " s"; }

class ClockLabel : public BoardTest, public ::testing::WithParamInterface<ClockCase> {};

// The label cuts fractions off rather than rounding: 65.5 s is one minute and 5 s, "01:05", and
// 9.99 s shows "00:09". A negative time is raised to 0 before it is stored.
TEST_P(ClockLabel, ShowsTwoDigitMinutesAndSecondsAndNeverANegativeTime) {
  Client& c = AddClient("solo");
  c([&] {
    auto& fsm = *MatchFSM::Find();
    fsm.RPCSetTimerCount(GetParam().time);
    EXPECT_EQ(fsm.timerLabel->text(), GetParam().shown);
    // The timer keeps the fraction that the label drops, so 65.5 stays 65.5 here.
    EXPECT_EQ(fsm.timer, std::max(GetParam().time, 0.f));
  });
}

INSTANTIATE_TEST_SUITE_P(MatchFSM, ClockLabel,
                         ::testing::Values(ClockCase{79, "01:19"}, ClockCase{0, "00:00"}, ClockCase{-3, "00:00"},
                                           ClockCase{65.5f, "01:05"}, ClockCase{600, "10:00"},
                                           ClockCase{9.99f, "00:09"}),
                         testsupport::PrintedName());

TEST_F(MatchStateMachine, TheTitlesAreLocalisedColouredAndLeftAloneWhenTheLabelIsHidden) {
  Client& c = *master_;
  EXPECT_EQ(TitleText(c), "Time");
  c([] {
    auto& fsm = *MatchFSM::Find();
    fsm.SetOvertimeText();
    EXPECT_EQ(fsm.timeTitleLabel->text(), "Overtime");
    EXPECT_EQ(fsm.timeTitleLabel->color(), (engine::Color{1.f, 0.92156863f, 0.015686275f, 1.f}));
    // While the label's object is inactive, SetDuelText leaves the text as it was. Showing the
    // label again does not catch up either, which is why the call is repeated below before "Duel"
    // is expected.
    fsm.timeTitleLabel->gameObject().SetActive(false);
    fsm.SetDuelText();
    EXPECT_EQ(fsm.timeTitleLabel->text(), "Overtime");
    fsm.timeTitleLabel->gameObject().SetActive(true);
    fsm.SetDuelText();
    EXPECT_EQ(fsm.timeTitleLabel->text(), "Duel");
  });
}

}  // namespace
}  // namespace boardtest
