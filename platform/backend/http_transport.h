#pragma once
// The remote transport: HTTP and JSON to `zunt-server`. Requests leave in order from one worker
// thread, so the main thread never waits on the network.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/backend/transport.h"

namespace backend {

struct HttpTransportOptions {
  std::string host = "127.0.0.1";
  int port = 0;
  double connectTimeoutSeconds = 2;
  double readTimeoutSeconds = 10;
  // The service closes a connection that carried no request for a while (a minute by default).
  // A connection found closed is reopened, but one that the service closes while the next
  // request is on its way fails that request unread; a connection idle for longer than this is
  // therefore renewed before the next request, well before the service would close it.
  double idleReconnectSeconds = 30;
};

class HttpTransport final : public Transport {
 public:
  explicit HttpTransport(HttpTransportOptions options);
  ~HttpTransport() override;
  void Send(std::string body, Done done) override;
  void Close() override;

 private:
  struct Job {
    std::string body;
    Done done;
  };
  void Run();

  HttpTransportOptions m_options;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<Job> m_jobs;
  bool m_closing = false;
  std::thread m_worker;
};

}  // namespace backend
