#pragma once
// The service as the client sees it: a request text in, an answer text out (the format is in
// protocol.h). The service implements it; the embedded transport calls it directly and the HTTP
// server calls it for every request it reads.

#include <string>
#include <string_view>

namespace backend {

// Where a request came from, as far as the service can tell it itself.
struct Origin {
  // The peer's network address; empty for a caller in the same process, which no limit per
  // address applies to.
  std::string address;
};

// Must be safe to call from several threads at once (several worlds may share one service).
class Endpoint {
 public:
  virtual ~Endpoint() = default;
  virtual std::string Handle(std::string_view request) = 0;
  virtual std::string Handle(std::string_view request, const Origin& /*origin*/) { return Handle(request); }
  // A rewarded-video network's server-side notice of a finished view (JSON text, signed with the
  // key the service shares with the network). Returns whether it was accepted.
  virtual bool HandleAdNotice(std::string_view /*notice*/) { return false; }
  virtual bool HandleAdNotice(std::string_view notice, const Origin& /*origin*/) { return HandleAdNotice(notice); }
};

}  // namespace backend
