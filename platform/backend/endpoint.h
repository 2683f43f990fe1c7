#pragma once
// The service as the client sees it: a request text in, an answer text out (the format is in
// protocol.h). The service implements it; the embedded transport calls it directly and the HTTP
// server calls it for every request it reads.

#include <string>
#include <string_view>

namespace backend {

// Must be safe to call from several threads at once (several worlds may share one service).
class Endpoint {
 public:
  virtual ~Endpoint() = default;
  virtual std::string Handle(std::string_view request) = 0;
  // A rewarded-video network's server-side notice of a finished view (JSON text, signed with the
  // key the service shares with the network). Returns whether it was accepted.
  virtual bool HandleAdNotice(std::string_view /*notice*/) { return false; }
};

}  // namespace backend
