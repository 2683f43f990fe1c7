#include "server/backend/http_server.h"

#include <httplib.h>

#include <atomic>

#include "platform/backend/protocol.h"

namespace server {

namespace {
constexpr std::size_t kMaxRequestBytes = 1 << 20;
// Clients keep their connection open and a connection holds its thread while it is open, so
// this is also the number of clients served at once.
constexpr int kWorkerThreads = 128;
}  // namespace

std::unique_ptr<BackendHttpServer> BackendHttpServer::Start(std::shared_ptr<backend::Endpoint> endpoint, int port,
                                                            std::string* error) {
  std::unique_ptr<BackendHttpServer> s(new BackendHttpServer());
  s->m_endpoint = std::move(endpoint);
  s->m_http = std::make_unique<httplib::Server>();
  auto* ep = s->m_endpoint.get();
  s->m_http->set_payload_max_length(kMaxRequestBytes);
  s->m_http->set_keep_alive_max_count(1000);
  s->m_http->set_tcp_nodelay(true);  // an answer's headers and body must not wait on each other
  s->m_http->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
  s->m_http->Post(backend::protocol::kHttpPath, [ep](const httplib::Request& req, httplib::Response& res) {
    res.set_content(ep->Handle(req.body), "application/json");
  });
  s->m_http->Post(backend::protocol::kAdNoticePath, [ep](const httplib::Request& req, httplib::Response& res) {
    const bool accepted = ep->HandleAdNotice(req.body);
    res.status = accepted ? 200 : 403;
    res.set_content(accepted ? R"({"ok":true})" : R"({"ok":false})", "application/json");
  });
  const char* host = "127.0.0.1";
  const int bound = port == 0 ? s->m_http->bind_to_any_port(host) : (s->m_http->bind_to_port(host, port) ? port : -1);
  if (bound <= 0) {
    if (error) *error = "cannot listen on " + std::string(host) + ":" + std::to_string(port);
    return nullptr;
  }
  s->m_port = bound;
  auto* http = s->m_http.get();
  auto finished = std::make_shared<std::atomic<bool>>(false);
  s->m_thread = std::thread([http, finished] {
    http->listen_after_bind();
    *finished = true;
  });
  // A stop before the loop runs would be lost (it only closes a socket the loop is serving), so
  // return only once it serves.
  while (!http->is_running() && !*finished) std::this_thread::yield();
  return s;
}

BackendHttpServer::~BackendHttpServer() { Stop(); }

void BackendHttpServer::Stop() {
  if (m_http) m_http->stop();
  if (m_thread.joinable()) m_thread.join();
}

}  // namespace server
