#pragma once
// Serves a backend endpoint over HTTP on the loopback interface, for `zunt-server` and for tests
// of the remote transport.

#include <memory>
#include <string>
#include <thread>

#include "platform/backend/endpoint.h"

namespace httplib {
class Server;
}

namespace server {

class BackendHttpServer {
 public:
  // Listens on 127.0.0.1:`port` (0: a free port the system picks). Nothing, with `error`
  // filled, when the port cannot be bound.
  static std::unique_ptr<BackendHttpServer> Start(std::shared_ptr<backend::Endpoint> endpoint, int port,
                                                  std::string* error = nullptr);
  ~BackendHttpServer();
  int port() const { return m_port; }
  // Stops listening and waits for the requests being served; harmless when repeated.
  void Stop();

 private:
  BackendHttpServer() = default;
  std::shared_ptr<backend::Endpoint> m_endpoint;
  std::unique_ptr<httplib::Server> m_http;
  std::thread m_thread;
  int m_port = 0;
};

}  // namespace server
