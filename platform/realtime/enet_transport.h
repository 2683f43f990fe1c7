#pragma once
// The transport to the networked relay: ENet over UDP, one reliable ordered channel. It is
// serviced from the client's poll on the main thread, so nothing of it runs on another thread.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/realtime/transport.h"

namespace realtime {

// Initialises the ENet library once per process; safe to call from any thread, any number of times.
bool EnsureENet();

struct ServerAddress {
  std::string host = "127.0.0.1";
  std::uint16_t port = 5056;
  // Unanswered traffic for this long ends the connection (or the attempt to make one).
  std::uint32_t timeoutMs = 10000;
};

std::unique_ptr<Transport> MakeENetTransport(ServerAddress address);

// Reasons the relay gives ENet when it drops a peer (the disconnect's data). The client reports
// every one but the protocol mismatch as a drop by the server; the relay logs which it was.
enum class ENetDropReason : std::uint32_t {
  None = 0,
  ByServer = 1,
  ProtocolMismatch = 2,
  HelloTimeout = 3,        // no hello in time
  TooManyFromAddress = 4,  // over the limit of connections from one address
  Overloaded = 5,          // it let too much wait for it, or sent faster than it was served
  MadeWay = 6,             // a connection without hello, dropped to keep slots free
};

}  // namespace realtime
