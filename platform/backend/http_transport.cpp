#include "platform/backend/http_transport.h"

#include <httplib.h>

#include <chrono>
#include <memory>
#include <optional>

#include "platform/backend/protocol.h"

namespace backend {

HttpTransport::HttpTransport(HttpTransportOptions options) : m_options(std::move(options)) {
  m_worker = std::thread([this] { Run(); });
}

HttpTransport::~HttpTransport() { Close(); }

void HttpTransport::Send(std::string body, Done done) {
  {
    std::lock_guard lock(m_mutex);
    if (!m_closing) {
      m_jobs.push_back({std::move(body), std::move(done)});
      m_wake.notify_one();
      return;
    }
  }
  done({false, {}, "the transport is closed"});
}

void HttpTransport::Close() {
  std::deque<Job> dropped;
  {
    std::lock_guard lock(m_mutex);
    if (m_closing && !m_worker.joinable()) return;
    m_closing = true;
    dropped.swap(m_jobs);
    m_wake.notify_all();
  }
  if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id()) m_worker.join();
  for (auto& job : dropped) job.done({false, {}, "the transport is closed"});
}

void HttpTransport::Run() {
  auto seconds = [](double s) {
    const auto whole = static_cast<time_t>(s);
    return std::pair<time_t, time_t>(whole, static_cast<time_t>((s - whole) * 1e6));
  };
  auto open = [&] {
    auto http = std::make_unique<httplib::Client>(m_options.host, m_options.port);
    const auto [cs, cus] = seconds(m_options.connectTimeoutSeconds);
    const auto [rs, rus] = seconds(m_options.readTimeoutSeconds);
    http->set_connection_timeout(cs, cus);
    http->set_read_timeout(rs, rus);
    http->set_write_timeout(rs, rus);
    http->set_keep_alive(true);
    // A request goes out as two writes (headers, body); without this the second waits for the
    // peer's delayed acknowledgement, some 40 ms on loopback.
    http->set_tcp_nodelay(true);
    return http;
  };
  std::unique_ptr<httplib::Client> http = open();
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> lastAnswer;
  while (true) {
    Job job;
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, [&] { return m_closing || !m_jobs.empty(); });
      if (m_closing) return;
      job = std::move(m_jobs.front());
      m_jobs.pop_front();
    }
    if (lastAnswer && std::chrono::duration<double>(Clock::now() - *lastAnswer).count() > m_options.idleReconnectSeconds)
      http = open();  // the idle connection closes with its client; the request opens a new one
    auto res = http->Post(protocol::kHttpPath, job.body, "application/json");
    lastAnswer = Clock::now();
    if (!res) {
      job.done({false, {}, "no answer from " + m_options.host + ":" + std::to_string(m_options.port) +
                               " (" + httplib::to_string(res.error()) + ")"});
    } else if (res->status != 200) {
      // The service answers every request it read with 200 and its own error record; any other
      // status came from something else on the way and did not reach a handler.
      job.done({false, {}, "HTTP status " + std::to_string(res->status)});
    } else {
      job.done({true, std::move(res->body), {}});
    }
  }
}

}  // namespace backend
