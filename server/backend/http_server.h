#pragma once
// Serves a backend endpoint over HTTP, for `zunt-server` and for tests of the remote transport.
//
// Built to stay up whatever a client sends, and to serve many at once:
// - One thread reads every connection without blocking and hands a worker a request only once
//   it has arrived whole, so slow or silent clients hold no worker. A request is refused before
//   it is held whole when its headers or body pass their limits, whatever its transfer encoding
//   (chunked included), and the body's content after any content encoding is limited too.
// - A new connection, or one between requests, is closed after the keep-alive time; a request
//   whose headers or body do not arrive in their times is answered 408 and closed. Every time is
//   a setting, so tests use tens of milliseconds.
// - Workers (cpp-httplib's thread pool, which also parses each request and writes its answer)
//   serve requests in the order they arrived. Past the connection limit new clients wait in a
//   listen backlog sized to hold them.
// cpp-httplib's own timeouts are not enough for this: its keep-alive time is in whole seconds and
// holds a worker, and its read timeout is per read, so a client sending a byte at a time is never
// timed out.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/backend/endpoint.h"
#include "platform/engine/log.h"

namespace server {

struct HttpServerSettings {
  std::string host = "127.0.0.1";
  int workerThreads = 64;
  int listenBacklog = 4096;          // the kernel caps it at net.core.somaxconn
  std::size_t maxConnections = 4096;  // open at once; past it new ones wait in the backlog
  std::size_t maxHeaderBytes = 16 * 1024;
  std::size_t maxBodyBytes = 256 * 1024;
  // What all connections together may hold of requests still arriving; a request that would
  // pass it is answered 503 and its connection closed.
  std::size_t maxBufferedBytes = 64 * 1024 * 1024;
  std::chrono::milliseconds headerTimeout{10'000};     // from a request's first byte to its last header
  std::chrono::milliseconds bodyTimeout{20'000};       // from the last header to the body's end
  std::chrono::milliseconds keepAliveTimeout{60'000};  // a connection without a request
  std::chrono::milliseconds writeTimeout{10'000};      // writing one answer
  std::size_t maxRequestsPerConnection = 100'000;
  std::function<void(engine::LogLevel, std::string_view)> log;  // empty: the engine's log
};

class BackendHttpServer {
 public:
  // Listens on `settings.host`:`port` (0: a free port the system picks). Nothing, with `error`
  // filled, when the port cannot be bound.
  static std::unique_ptr<BackendHttpServer> Start(std::shared_ptr<backend::Endpoint> endpoint, int port,
                                                  std::string* error = nullptr, HttpServerSettings settings = {});
  ~BackendHttpServer();
  int port() const { return m_port; }
  // Stops listening, lets the requests being served finish and closes every connection;
  // harmless when repeated.
  void Stop();

  // The connections open now (tests).
  std::size_t openConnections() const;

  class Loop;

 private:
  BackendHttpServer() = default;
  std::unique_ptr<Loop> m_loop;
  int m_port = 0;
};

}  // namespace server
