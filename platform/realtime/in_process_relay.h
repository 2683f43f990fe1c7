#pragma once
// A relay inside the process, for tests and simulations: several worlds in one thread, each a
// client, exchanging frames on virtual time. Every link has a one-way latency and a jitter (frames
// of one link never overtake each other, as on a reliable ordered connection); a link can go
// silent (both ends notice after the disconnect timeout) or be dropped by the relay at once.
// Frames are processed by the relay when they are due, in the order they became due; a world
// gets what is due for it when it steps. Worlds that are stepped with equal time steps share a
// timeline; the relay reads the time of the world whose client is polling or sending.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/realtime/relay_core.h"
#include "platform/realtime/transport.h"
#include "platform/realtime/wire.h"

namespace engine {
class World;
}

namespace realtime {

struct LinkConditions {
  double latency = 0;       // seconds from the client to the relay (and back, unless latencyBack says)
  double jitter = 0;        // up to this many seconds more, each frame
  double latencyBack = -1;  // seconds from the relay to the client; negative: the same as `latency`

  double Up() const { return latency; }
  double Down() const { return latencyBack < 0 ? latency : latencyBack; }
};

// One frame crossing a link, as a test's filter sees it. `message` is the decoded frame (none when
// the bytes do not decode), so a filter can pick frames by kind or by the call they carry.
struct RelayFrame {
  enum class Direction { ToRelay, ToClient };
  Direction direction = Direction::ToRelay;
  engine::World* world = nullptr;  // the client's world at the far end of the link
  const wire::Bytes& bytes;
  const wire::Message* message = nullptr;
};
// Returns whether the frame is delivered; a frame it refuses is lost as if the link had eaten it.
using FrameFilter = std::function<bool(const RelayFrame&)>;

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
  // The world's link goes silent: frames in flight and later ones are held both ways, and after
  // the disconnect timeout the relay drops the client, the client reports a timeout and what was
  // held is lost.
  void LoseConnection(engine::World& world);
  // Ends a silent stretch before the timeout: what was held while the link was silent (both ways)
  // arrives after the link's delay, in order, as a reliable connection's retransmissions would.
  // A link that has already timed out stays dropped.
  void RestoreConnection(engine::World& world);
  // The relay drops the world's client now; the client learns of it one latency later.
  void Disconnect(engine::World& world);
  // Every frame on every link passes `filter` (an empty one delivers everything). Tests use it to
  // lose one chosen frame; frames of an open link are otherwise never lost.
  void SetFrameFilter(FrameFilter filter);

  const RelayCore& core() const;
  std::size_t roomCount() const { return core().roomCount(); }

  struct State;

 private:
  std::shared_ptr<State> m_state;
};

// One-player rooms without a server: a private relay with no latency that only this client uses.
std::unique_ptr<Transport> MakeOfflineTransport();

}  // namespace realtime
