/*
 * Keeps one offset per world between the service's clock and the device's, and adds it to the
 * device's UTC time on demand. Listen routes each service time the backend client announces into
 * Learn, which replaces the offset. Until then readers get a zero offset.
 */
#include "data/service_clock.h"

#include "platform/backend/client.h"
#include "platform/engine/world.h"

namespace Game::Backend {

namespace {

struct State {
  savefile::TimeSpan offset{0};
  bool known = false;
  bool listening = false;
};

State& Current() { return engine::WorldStatic<State>::Get(); }

}  // namespace

savefile::DateTime ServiceClock::UtcNow() { return savefile::DateTime::UtcNow() + Current().offset; }

savefile::TimeSpan ServiceClock::Offset() { return Current().offset; }

bool ServiceClock::Known() { return Current().known; }

void ServiceClock::Learn(std::int64_t serviceSeconds) {
  const savefile::DateTime service(savefile::DateTime::kUnixEpochTicks + serviceSeconds * savefile::DateTime::kTicksPerSecond,
                                   savefile::DateTimeKind::Utc);
  State& state = Current();
  // With the service at 1000 s and the device at 990 s, the offset is +10 s.
  state.offset = service - savefile::DateTime::UtcNow();
  state.known = true;
}

void ServiceClock::Listen() {
  State& state = Current();
  if (state.listening) return;
  state.listening = true;
  backend::Client::Current().onServiceTime().Add([](std::int64_t seconds) { Learn(seconds); });
}

// Leaves the listening flag set: the subscription is not removed here, and a second one would run
// Learn twice per answer.
void ServiceClock::Reset() {
  State& state = Current();
  state.offset = savefile::TimeSpan(0);
  state.known = false;
}

}  // namespace Game::Backend
