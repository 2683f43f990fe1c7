#pragma once
// How a client's frames reach a relay. A transport is polled by the client once a frame, on the
// world's main thread; it never calls back into the client on its own.

#include <functional>
#include <memory>
#include <vector>

#include "platform/realtime/wire.h"

namespace realtime {

struct TransportEvent {
  enum class Kind { Connected, Frame, Disconnected };
  Kind kind = Kind::Frame;
  wire::Bytes frame;
  DisconnectCause cause = DisconnectCause::None;  // for Disconnected
};

class Transport {
 public:
  virtual ~Transport() = default;
  // Starts connecting: Connected, or Disconnected with ConnectFailed, follows in a later Poll.
  virtual void Open() = 0;
  virtual void Send(wire::Bytes frame) = 0;
  // Appends what has arrived by now, in order. After a Disconnected nothing more comes.
  virtual void Poll(std::vector<TransportEvent>& out) = 0;
  // Pushes queued frames onto the network now rather than at the next poll.
  virtual void Flush() {}
  // Ends the connection; no events follow.
  virtual void Close() = 0;
};

using TransportFactory = std::function<std::unique_ptr<Transport>()>;

}  // namespace realtime
