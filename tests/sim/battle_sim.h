#pragma once
// One simulated battle, decided by one seed: two complete clients built by the composition root,
// each with its own world on virtual time and the scripted player, connected through the
// in-process relay and sharing one embedded service, stepped alternately at 1/60 s. The seed
// picks the worlds' seeds, devices and wall clocks, the service's clock, the relay's seed, each
// link's latency (a different one each way) and jitter, and at most one fault. After the run the
// harness checks what both clients and the service must agree on, and says the first thing that
// broke.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/realtime/in_process_relay.h"

namespace sim {

enum class Scenario { Ranked, Computer };

enum class Fault { None, Disconnect, SilenceRestored, SilenceTimedOut, ServiceOutage };
const char* FaultName(Fault fault);

// The match phase at which a disconnect strikes, when a test names one.
enum class Phase { Any, PreMatch, Normal, Overtime, Duel };

struct LinkPlan {
  realtime::LinkConditions conditions;
};

// Everything the seed decides, filled by Plan(); a test may change it before the run.
struct RunPlan {
  std::uint64_t seed = 1;
  Scenario scenario = Scenario::Ranked;
  std::uint64_t worldSeed[2] = {1, 2};
  std::string device[2];
  std::int64_t wallClockSeconds[2] = {0, 0};  // frozen UTC, seconds since the epoch
  std::int64_t serviceClockSeconds = 0;       // the service's clock at the start of the run
  std::uint64_t relaySeed = 1;
  realtime::LinkConditions link[2];
  std::uint32_t autoplaySeed[2] = {1, 2};
  std::string computerTemplate;  // the computer scenario's opponent
  Fault fault = Fault::None;
  int faultClient = 0;     // whose link or disconnect
  bool faultOnMaster = false;  // the fault strikes the room's master (decided when the room is up)
  double faultAfter = 0;   // seconds into the match (from the pre-match)
  double faultLength = 0;  // seconds of silence or of outage
  Phase faultPhase = Phase::Any;
  // A test's frame filter, on top of the harness's own tracing.
  realtime::FrameFilter filter;
};

RunPlan Plan(std::uint64_t seed, Scenario scenario);

struct RunResult {
  bool passed = false;
  std::string broken;   // the first broken invariant
  std::string report;   // the seed, the plan, the broken invariant and both clients' traces
  std::vector<std::string> trace[2];  // hit-point and death messages each client received, in order
  std::string outcome[2];             // "victory", "defeat", "draw" or "" (none)
  int winnersReported = 0;            // clients whose panel said victory
  bool faultStruck = false;           // the plan's fault came before the match ended
};

RunResult RunBattle(const RunPlan& plan);

// The seed that `ZUNT_SIM_SEED` names, if any. For looking into a run, `ZUNT_SIM_TIMING` prints
// its wall time and `ZUNT_SIM_LOG` both clients' logs, on standard error.
std::optional<std::uint64_t> SeedFromEnvironment();

}  // namespace sim
