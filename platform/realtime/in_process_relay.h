#pragma once
// A relay inside the process, for tests and simulations: several worlds in one thread, each a
// client, exchanging frames on virtual time. Every link has a one-way latency and a jitter (frames
// of one link never overtake each other, as on a reliable ordered connection); a link can go
// silent (both ends notice after the disconnect timeout) or be dropped by the relay at once.
// Frames are processed by the relay when they are due, in the order they became due; a world
// gets what is due for it when it steps. Worlds that are stepped with equal time steps share a
// timeline; the relay reads the time of the world whose client is polling or sending.

#include <cstdint>
#include <memory>

#include "platform/realtime/relay_core.h"
#include "platform/realtime/transport.h"

namespace engine {
class World;
}

namespace realtime {

struct LinkConditions {
  double latency = 0;  // seconds, each way
  double jitter = 0;   // up to this many seconds more, each frame
};

class InProcessRelay {
 public:
  struct Settings {
    std::uint64_t seed = 1;
    double disconnectTimeout = 10;  // seconds of silence before either end drops a link
    RelayCore::Options core;
  };

  InProcessRelay();
  explicit InProcessRelay(Settings settings);
  ~InProcessRelay();
  InProcessRelay(const InProcessRelay&) = delete;
  InProcessRelay& operator=(const InProcessRelay&) = delete;

  // A transport into this relay for the world current when the factory is called.
  TransportFactory Factory();

  // Conditions of links opened later, and of the link of one world (now and later).
  void SetDefaultConditions(LinkConditions conditions);
  void SetConditions(engine::World& world, LinkConditions conditions);
  // The world's link goes silent: frames in flight and later ones are lost both ways, and after
  // the disconnect timeout the relay drops the client and the client reports a timeout.
  void LoseConnection(engine::World& world);
  // The relay drops the world's client now; the client learns of it one latency later.
  void Disconnect(engine::World& world);

  const RelayCore& core() const;
  std::size_t roomCount() const { return core().roomCount(); }

  struct State;

 private:
  std::shared_ptr<State> m_state;
};

// One-player rooms without a server: a private relay with no latency that only this client uses.
std::unique_ptr<Transport> MakeOfflineTransport();

}  // namespace realtime
