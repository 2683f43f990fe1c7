#pragma once
// How the client reaches the service. A transport carries one request text and hands back one
// answer text, or a failure when the service could not be reached. The client turns whatever
// comes back into a reply on its world's main thread, on a later frame.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/backend/endpoint.h"

namespace backend {

struct TransportResult {
  bool delivered = false;  // false: the service was not reached and did not see the request
  std::string body;        // the answer text when delivered
  std::string error;       // why it was not delivered
};

class Transport {
 public:
  using Done = std::function<void(TransportResult)>;
  virtual ~Transport() = default;
  // Sends one request. `done` runs exactly once, on any thread, possibly before Send returns.
  virtual void Send(std::string body, Done done) = 0;
  // Stops: requests still queued finish as not delivered, and once Close returns no `done`
  // runs any more. A transport serves one client.
  virtual void Close() {}
};

// The service in the same process. It can be switched offline, which tests and simulations use
// for an unreachable backend.
class EmbeddedTransport final : public Transport {
 public:
  explicit EmbeddedTransport(std::shared_ptr<Endpoint> endpoint) : m_endpoint(std::move(endpoint)) {}
  void Send(std::string body, Done done) override;
  void SetOnline(bool online) { m_online = online; }
  bool online() const { return m_online; }

 private:
  std::shared_ptr<Endpoint> m_endpoint;
  std::atomic<bool> m_online{true};
};

}  // namespace backend
