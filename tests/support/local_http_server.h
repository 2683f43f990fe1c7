#pragma once
// A small HTTP server on a free loopback port, for the tests of what downloads from a URL. Its
// fixed routes:
//   /text/<body>  answers 200 with <body>
//   /missing      answers 404
//   /bytes/<n>    answers 200 with n bytes (with a length)
//   /chunks/<n>   answers 200 with n bytes sent in chunks (no length announced)
//   /stall        answers only once Release() is called: what a test of a time limit waits on,
//                 without sleeping, while the client gives up by itself
// The server stops (and any stalled answer is released) when the helper goes.

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

class LocalHttpServer {
 public:
  LocalHttpServer() {
    m_server.Get(R"(/text/(.*))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.matches[1].str(), "text/plain");
    });
    m_server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    m_server.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.matches[1].str()), 'x'), "application/octet-stream");
    });
    m_server.Get(R"(/chunks/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      const std::size_t total = std::stoul(req.matches[1].str());
      res.set_chunked_content_provider("application/octet-stream",
                                       [total](std::size_t offset, httplib::DataSink& sink) {
                                         if (offset >= total) {
                                           sink.done();
                                           return true;
                                         }
                                         const std::string chunk(std::min<std::size_t>(16, total - offset), 'y');
                                         return sink.write(chunk.data(), chunk.size());
                                       });
    });
    m_server.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(m_mutex);
      m_released.wait(lock, [this] { return m_release; });
      res.set_content("late", "text/plain");
    });
    m_port = m_server.bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // Requests made before the loop runs wait in the listen queue, so nothing needs to wait here.
  }
  ~LocalHttpServer() {
    Release();
    // A stop asked before the loop runs would be lost, and the join would wait for ever.
    while (!m_server.is_running()) std::this_thread::yield();
    m_server.stop();
    m_thread.join();
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  int port() const { return m_port; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

  void Release() {
    {
      std::lock_guard lock(m_mutex);
      m_release = true;
    }
    m_released.notify_all();
  }

 private:
  httplib::Server m_server;
  int m_port = 0;
  std::thread m_thread;
  std::mutex m_mutex;
  std::condition_variable m_released;
  bool m_release = false;
};

}  // namespace testsupport
