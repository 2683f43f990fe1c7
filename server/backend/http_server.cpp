/*
 * Serves the backend's two POST routes over HTTP with one epoll thread and a pool of workers. The
 * thread accepts clients, buffers their bytes and frames them; a whole request goes to a worker,
 * which runs httplib's parser and router over the stored bytes and writes the answer straight to
 * the socket. The worker then queues the connection's id under a mutex and wakes the thread
 * through an eventfd, and the thread alone decides whether to read on or close. Connections belong
 * to that thread, so workers get copies and a descriptor, never a reference. Stopping must join
 * the thread before the pool is shut down and the descriptors are closed.
 */
#include "server/backend/http_server.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/backend/document.h"
#include "platform/backend/protocol.h"
#include "server/backend/log_throttle.h"
#include "server/backend/request_framing.h"

namespace server {

namespace {

using Clock = std::chrono::steady_clock;

// These ids share epoll's 64-bit data field with connection ids, which start at 2, so an event's
// id alone tells what it is for.
constexpr std::uint64_t kListenId = 0;
constexpr std::uint64_t kWakeId = 1;
constexpr std::size_t kReadChunk = 16 * 1024;
// Of one connection's waiting bytes, read before the loop turns to the others.
constexpr std::size_t kReadPerTurn = 256 * 1024;
// How long, and how much, a refused client's further bytes are read and dropped.
constexpr std::chrono::milliseconds kLinger{2000};
constexpr std::size_t kMaxDropped = 1 << 20;

const char* StatusText(int status) {
  switch (status) {
    case 400: return "Bad Request";
    case 408: return "Request Timeout";
    case 413: return "Content Too Large";
    case 417: return "Expectation Failed";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Error";
  }
}

std::string ErrorBody(std::string_view code, std::string_view why) {
  return backend::SafeDump(backend::Json{{"ok", false}, {"error", {{"code", code}, {"message", why}}}});
}

// cpp-httplib's request parser, router and answer writer, fed requests the loop has read whole.
class Router : public httplib::Server {
 public:
  using httplib::Server::process_request;
};

// One request, already read whole, and the connection its answer goes to.
class ReplayStream final : public httplib::Stream {
 public:
  // The descriptor is borrowed: the stream writes to it but the loop closes it, after the worker
  // has reported back.
  ReplayStream(std::string request, int fd, std::string peer, int peerPort, std::chrono::milliseconds writeTimeout,
               bool continueSent)
      : m_request(std::move(request)),
        m_fd(fd),
        m_peer(std::move(peer)),
        m_peerPort(peerPort),
        m_writeTimeout(writeTimeout),
        m_swallowContinue(continueSent) {}

  bool is_readable() const override { return true; }
  bool is_writable() const override { return !m_failed; }
  // Past the request's end it reads as a closed connection: whatever follows is the next
  // request's, and the loop keeps it.
  ssize_t read(char* ptr, size_t size) override {
    // m_read never passes the request's size, so the subtraction cannot wrap; at the end n is 0,
    // which the parser takes as end of stream.
    const std::size_t n = std::min(size, m_request.size() - m_read);
    std::memcpy(ptr, m_request.data() + m_read, n);
    m_read += n;
    return static_cast<ssize_t>(n);
  }
  // Sends all of the bytes or fails for good: once m_failed is set, later calls skip the loop and
  // return -1 at once.
  ssize_t write(const char* ptr, size_t size) override {
    const std::string_view bytes(ptr, size);
    if (m_swallowContinue) {
      // The loop told the client to go on already, when it found the headers.
      m_swallowContinue = false;
      if (bytes == "HTTP/1.1 100 Continue\r\n\r\n") return static_cast<ssize_t>(size);
    }
    // In "HTTP/1.1 200 OK" the characters 9 to 11 are "200", hence the minimum of 12 bytes. Only
    // the first status line is kept, and the worker reads it later to decide on keeping the
    // connection.
    if (m_status == 0 && bytes.size() >= 12 && bytes.starts_with("HTTP/1."))
      m_status = std::atoi(std::string(bytes.substr(9, 3)).c_str());
    const auto deadline = Clock::now() + m_writeTimeout;
    std::size_t sent = 0;
    while (sent < size && !m_failed) {
      // Without MSG_NOSIGNAL, writing to a client that has gone would raise SIGPIPE and by default
      // end the process.
      const ssize_t n = ::send(m_fd, ptr + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // A full socket buffer is waited out here, on the worker, for what is left of this call's
        // time. A poll that wakes for an error also goes back to send, which then reports it.
        pollfd p{m_fd, POLLOUT, 0};
        if (left > 0 && ::poll(&p, 1, static_cast<int>(left)) > 0) continue;
      }
      m_failed = true;  // a client that does not read its answer in time loses it
    }
    return m_failed ? -1 : static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = m_peer;
    port = m_peerPort;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    char text[INET_ADDRSTRLEN] = "";
    if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
      ::inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text);
    ip = text;
    port = ntohs(addr.sin_port);
  }
  socket_t socket() const override { return m_fd; }

  int status() const { return m_status; }
  bool failed() const { return m_failed; }

 private:
  std::string m_request;
  std::size_t m_read = 0;
  int m_fd;
  std::string m_peer;
  int m_peerPort;
  std::chrono::milliseconds m_writeTimeout;
  bool m_swallowContinue;
  bool m_failed = false;
  int m_status = 0;
};

}  // namespace

class BackendHttpServer::Loop {
 public:
  Loop(std::shared_ptr<backend::Endpoint> endpoint, HttpServerSettings settings, int listenFd)
      : m_endpoint(std::move(endpoint)),
        m_settings(std::move(settings)),
        m_pool(static_cast<std::size_t>(std::max(1, m_settings.workerThreads))),
        m_listen(listenFd) {
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    Watch(m_listen, kListenId, EPOLLIN, EPOLL_CTL_ADD);
    Watch(m_wake, kWakeId, EPOLLIN, EPOLL_CTL_ADD);
    m_limits.maxHeaderBytes = m_settings.maxHeaderBytes;
    m_limits.maxBodyBytes = m_settings.maxBodyBytes;
    Route();
    // Last, because Run uses the descriptors, limits and routes set up above from its first round.
    m_thread = std::thread([this] { Run(); });
  }

  ~Loop() {
    Stop();
    ::close(m_epoll);
    ::close(m_wake);
  }

  // A second call finds the thread already joined and returns. The flag is set before the wake, so
  // the loop sees it in the round the wake starts.
  void Stop() {
    if (!m_thread.joinable()) return;
    m_stopping = true;
    Wake();
    m_thread.join();
    // The loop ends only when no connection is busy, but a worker may still be inside its last
    // Wake; this waits for it before the destructor closes the eventfd.
    m_pool.shutdown();
  }

  std::size_t open() const { return m_open.load(); }

 private:
  // Closing: refused, its answer sent; what the client still sends is read and dropped for a
  // moment before the connection closes, since closing with unread bytes would reset it and
  // could lose the answer on the way.
  enum class State { Waiting, Reading, Busy, Closing };
  struct Connection {
    std::uint64_t id = 0;
    int fd = -1;
    std::string peer;
    int peerPort = 0;
    // Received bytes not yet handed to a worker; their size is part of m_buffered, so whatever
    // changes one must change the other.
    std::string in;
    RequestFramer framer;
    State state = State::Waiting;
    // What it limits depends on the state: idle time, the headers, the body or the lingering. It
    // is ignored while Busy.
    Clock::time_point deadline;
    std::size_t served = 0;
    bool continueSent = false;
    bool peerClosed = false;
    std::size_t dropped = 0;  // Closing: bytes read and dropped
  };
  // Names the connection by id, so the loop looks it up in its own map and no worker holds a
  // pointer into it.
  struct Finished {
    std::uint64_t id;
    bool keep;
  };

  void Log(engine::LogLevel level, std::string_view text) {
    if (m_settings.log) m_settings.log(level, text);
    else engine::Log::Write(level, text);
  }
  // One line per refusal is what a flood would turn into; a count per interval is logged instead.
  void LogRefusal(const std::string& text) {
    std::uint64_t unwritten = 0;
    const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    const bool write = m_refusalLog.Admit(now, &unwritten);
    if (unwritten)
      Log(engine::LogLevel::Warning,
          "Backend HTTP: " + std::to_string(unwritten) + " more refused requests were not logged one by one");
    if (write) Log(engine::LogLevel::Warning, text);
  }

  // No EPOLLET is set, so events are level-triggered: bytes left unread bring another event in the
  // next round. OnReadable relies on this when it stops early.
  void Watch(int fd, std::uint64_t id, std::uint32_t events, int op) {
    epoll_event e{};
    e.events = events;
    e.data.u64 = id;
    ::epoll_ctl(m_epoll, op, fd, &e);
  }
  void Wake() {
    // An eventfd adds up its writes, so several wakes may arrive as one; TakeFinished therefore
    // empties the whole list each time.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
  }

  // The body's content, after any content encoding, at most the limit; false past it.
  bool ReadBody(const httplib::ContentReader& reader, std::string& body) const {
    bool tooLarge = false;
    reader([&](const char* data, std::size_t n) {
      // Checked before appending, so the body never grows past the limit. Returning false stops
      // the reader, and the flag tells the caller why.
      if (body.size() + n > m_settings.maxBodyBytes) {
        tooLarge = true;
        return false;
      }
      body.append(data, n);
      return true;
    });
    return !tooLarge;
  }
  void TooLarge(httplib::Response& res) const {
    res.status = 413;
    res.set_content(ErrorBody(backend::protocol::kMalformed,
                              "the request's content is larger than " + std::to_string(m_settings.maxBodyBytes) + " bytes"),
                    "application/json");
  }

  void Route() {
    m_router.set_payload_max_length(m_settings.maxBodyBytes);
    m_router.Post(backend::protocol::kHttpPath,
                  [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
                    std::string body;
                    if (!ReadBody(reader, body)) return TooLarge(res);
                    // Runs on a pool thread, so with several workers the endpoint is called from
                    // more than one thread at a time.
                    res.set_content(m_endpoint->Handle(body, backend::Origin{req.remote_addr}), "application/json");
                  });
    m_router.Post(backend::protocol::kAdNoticePath,
                  [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
                    std::string body;
                    if (!ReadBody(reader, body)) return TooLarge(res);
                    const bool accepted = m_endpoint->HandleAdNotice(body, backend::Origin{req.remote_addr});
                    // A 403 also ends the connection, since Dispatch keeps it only after a 2xx
                    // answer.
                    res.status = accepted ? 200 : 403;
                    res.set_content(accepted ? R"({"ok":true})" : R"({"ok":false})", "application/json");
                  });
  }

  void Run() {
    std::vector<epoll_event> events(256);
    bool listening = true;
    while (true) {
      const auto now = Clock::now();
      int timeout = 1000;
      // The cast rounds down, so 1 ms is added: a deadline 2.7 ms away waits 3 ms instead of
      // waking early and spinning. An overdue one is clamped to 0, as a negative timeout would
      // make epoll wait without end.
      if (m_nextDeadline != Clock::time_point::max())
        timeout = static_cast<int>(std::clamp<std::int64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(m_nextDeadline - now).count() + 1, 0, 1000));
      const int n = ::epoll_wait(m_epoll, events.data(), static_cast<int>(events.size()), timeout);
      for (int i = 0; i < n; ++i) {
        // Looked up by id because an earlier event of the same batch may have closed the
        // connection; a descriptor number could by then belong to another client.
        const std::uint64_t id = events[static_cast<std::size_t>(i)].data.u64;
        if (id == kListenId) {
          Accept();
        } else if (id == kWakeId) {
          std::uint64_t count = 0;
          [[maybe_unused]] const ssize_t r = ::read(m_wake, &count, sizeof count);
          TakeFinished();
        } else if (auto it = m_connections.find(id); it != m_connections.end()) {
          OnReadable(*it->second);
        }
      }
      // The listening socket is closed once and idle connections at once. Busy ones keep the loop
      // running until their workers report, and TakeFinished then closes them.
      if (m_stopping) {
        if (listening) {
          ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, m_listen, nullptr);
          ::close(m_listen);
          listening = false;
          m_acceptPaused = true;
        }
        // Ids are collected first, because Close erases from the map being walked.
        std::vector<std::uint64_t> idle;
        for (auto& [id, c] : m_connections)
          if (c->state != State::Busy) idle.push_back(id);
        for (auto id : idle) Close(*m_connections.at(id));
        if (m_connections.empty()) break;
      }
      Expire();
    }
  }

  // A waiting client would keep the level-triggered listening socket ready and the loop spinning,
  // so it is taken out of epoll rather than ignored.
  void PauseAccepting() {
    if (m_acceptPaused) return;
    m_acceptPaused = true;
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, m_listen, nullptr);
  }
  void ResumeAccepting() {
    // Once stopping, the listening socket may be closed already and must not be watched again.
    if (!m_acceptPaused || m_stopping) return;
    m_acceptPaused = false;
    Watch(m_listen, kListenId, EPOLLIN, EPOLL_CTL_ADD);
  }

  void Accept() {
    while (m_connections.size() < m_settings.maxConnections) {
      sockaddr_in addr{};
      socklen_t len = sizeof addr;
      const int fd = ::accept4(m_listen, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
          // Out of descriptors or memory: the backlog holds the rest until a connection closes.
          LogRefusal(std::string("Backend HTTP: cannot take a new connection: ") + std::strerror(errno));
          PauseAccepting();
          // Expire resumes accepting when this time comes, so a retry follows even if no
          // connection closes meanwhile.
          m_nextDeadline = std::min(m_nextDeadline, Clock::now() + std::chrono::milliseconds(100));
        }
        return;
      }
      const int on = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      auto c = std::make_unique<Connection>();
      // Ids only count up and are not reused, so a late event or a worker's report cannot reach a
      // newer connection.
      c->id = m_nextId++;
      c->fd = fd;
      char text[INET_ADDRSTRLEN] = "";
      ::inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text);
      c->peer = text;
      c->peerPort = ntohs(addr.sin_port);
      c->framer = RequestFramer(m_limits);
      SetDeadline(*c, m_settings.keepAliveTimeout);
      Watch(fd, c->id, EPOLLIN, EPOLL_CTL_ADD);
      m_connections.emplace(c->id, std::move(c));
      ++m_open;
    }
    PauseAccepting();  // at the limit: new clients wait in the backlog
  }

  // m_nextDeadline is only ever lowered here and may belong to a connection that has since moved
  // on or closed. That costs one early pass of Expire, which works it out again.
  void SetDeadline(Connection& c, std::chrono::milliseconds after) {
    c.deadline = Clock::now() + after;
    m_nextDeadline = std::min(m_nextDeadline, c.deadline);
  }

  void OnReadable(Connection& c) {
    // epoll reports errors and hang-ups even for an empty event mask, so a busy connection can get
    // here; its socket is left to the worker.
    if (c.state == State::Busy) return;
    if (c.state == State::Closing) return Drain(c);
    std::size_t taken = 0;
    char buffer[kReadChunk];
    const std::size_t cap = m_settings.maxHeaderBytes + m_settings.maxBodyBytes + kReadChunk;
    while (taken < kReadPerTurn && c.state != State::Busy) {
      const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
      if (n > 0) {
        // Both limits are tested before the bytes are added, so neither this buffer nor the total
        // of all buffers exceeds its cap.
        if (c.in.size() + static_cast<std::size_t>(n) > cap)
          return Refuse(c, 413, "a request longer than its limits allow");
        if (m_buffered + static_cast<std::size_t>(n) > m_settings.maxBufferedBytes)
          return Refuse(c, 503, "the server holds as many requests being read as it may");
        // The first byte starts the headers' clock and later bytes do not extend it, so sending
        // slowly gains no time.
        if (c.state == State::Waiting) {
          c.state = State::Reading;
          SetDeadline(c, m_settings.headerTimeout);
        }
        c.in.append(buffer, static_cast<std::size_t>(n));
        m_buffered += static_cast<std::size_t>(n);
        taken += static_cast<std::size_t>(n);
        // Framed as it arrives, so a request past its limits is refused for what it is, and as
        // soon as it is.
        if (!Advance(c)) return;
        continue;
      }
      if (n == 0) {
        // Reached only while no whole request is buffered, since the loop stops at Busy; a
        // half-sent request is dropped without an answer.
        c.peerClosed = true;
        break;
      }
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      return Close(c);
    }
    if (c.peerClosed && c.state != State::Busy) Close(c);
  }

  // Frames what the connection has buffered and hands on a whole request; false when the
  // connection was refused (and is gone).
  bool Advance(Connection& c) {
    if (c.in.empty()) return true;
    // Remembered so that the body's deadline is set once, in the scan that completes the headers,
    // and not with each further piece.
    const bool hadHeaders = c.framer.headersDone();
    const RequestFramer::Result r = c.framer.Scan(c.in);
    if (r.status == RequestFramer::Status::Refused) {
      Refuse(c, r.httpStatus, r.why);
      return false;
    }
    if (!hadHeaders && c.framer.headersDone()) {
      SetDeadline(c, m_settings.bodyTimeout);
      // Only when the body is still to come; a request that is already whole needs no interim
      // answer. continueSent then makes ReplayStream swallow the router's own.
      if (r.status == RequestFramer::Status::NeedMore && c.framer.expectsContinue()) {
        static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
        [[maybe_unused]] const ssize_t n = ::send(c.fd, kContinue.data(), kContinue.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        c.continueSent = true;
      }
    }
    if (r.status != RequestFramer::Status::Complete) return true;
    // With 500 bytes buffered and a request of 300, the first 300 go to the worker, 200 stay for
    // the next request and m_buffered falls by 300.
    std::string request = c.in.substr(0, r.end);
    c.in.erase(0, r.end);
    m_buffered -= r.end;
    Dispatch(c, std::move(request));
    return true;
  }

  void Dispatch(Connection& c, std::string request) {
    c.state = State::Busy;
    ++c.served;
    Watch(c.fd, c.id, 0, EPOLL_CTL_MOD);  // nothing more is read until the answer is out
    // Settled before the worker starts, so the router knows to close after this answer. With a
    // limit of 100 requests, the hundredth is the last.
    const bool last = c.served >= m_settings.maxRequestsPerConnection || m_stopping || c.peerClosed;
    // Everything the worker needs is copied or moved into the job, as the Connection may be
    // touched by the loop's thread only.
    m_pool.enqueue([this, id = c.id, fd = c.fd, peer = c.peer, port = c.peerPort, last,
                    continueSent = c.continueSent, request = std::move(request)]() mutable {
      ReplayStream stream(std::move(request), fd, std::move(peer), port, m_settings.writeTimeout, continueSent);
      bool closed = false;
      const bool served = m_router.process_request(stream, last, closed, nullptr);
      // After an error answer the connection is not trusted to be in step.
      const bool keep = served && !closed && !last && !stream.failed() && stream.status() >= 200 && stream.status() < 300;
      {
        std::lock_guard lock(m_finishedMutex);
        // Queued before the wake; the other way round the loop could look, find nothing and go
        // back to sleep.
        m_finished.push_back({id, keep});
      }
      Wake();
    });
    c.continueSent = false;
    c.framer.Reset();
  }

  void TakeFinished() {
    std::vector<Finished> finished;
    {
      std::lock_guard lock(m_finishedMutex);
      // Swapping keeps the lock short: workers can queue more while these connections are handled.
      finished.swap(m_finished);
    }
    for (const Finished& f : finished) {
      auto it = m_connections.find(f.id);
      if (it == m_connections.end()) continue;
      Connection& c = *it->second;
      if (!f.keep || m_stopping || c.peerClosed) {
        Finish(c);
        continue;
      }
      // Bytes left over from behind the last request already belong to the next one, so it gets
      // the headers' time rather than the idle time.
      c.state = c.in.empty() ? State::Waiting : State::Reading;
      SetDeadline(c, c.in.empty() ? m_settings.keepAliveTimeout : m_settings.headerTimeout);
      // Must come before Advance, which may dispatch the next request and turn reading off;
      // reversed, a busy connection would be watched for input.
      Watch(c.fd, c.id, EPOLLIN, EPOLL_CTL_MOD);
      Advance(c);  // a request sent behind the last one is served now
    }
  }

  void Drain(Connection& c) {
    char buffer[kReadChunk];
    while (true) {
      const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
      if (n > 0) {
        c.dropped += static_cast<std::size_t>(n);
        // The count runs over all calls for this connection, and the deadline set in Finish is not
        // extended, so lingering is bounded in bytes and in time.
        if (c.dropped > kMaxDropped) return Close(c);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      return Close(c);  // the client has closed too
    }
  }

  // Written by the loop itself, without the router or a worker. The connection may be gone on
  // return, so callers must not touch it afterwards.
  void Refuse(Connection& c, int status, const std::string& why) {
    const std::string code = status == 503 ? std::string(backend::protocol::kSlowDown) : std::string(backend::protocol::kMalformed);
    const std::string body = ErrorBody(code, why);
    const std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + StatusText(status) +
                               "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                               "\r\nConnection: close\r\n\r\n" + body;
    // Best effort: a client that is not reading does not get it, and nothing waits for it.
    [[maybe_unused]] const ssize_t n = ::send(c.fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    // Logged before Finish, which may destroy the connection and its peer text.
    LogRefusal("Backend HTTP: refused a request from " + c.peer + " (" + std::to_string(status) + "): " + why);
    Finish(c);
  }

  // Closes once the answer is out: what the client still sends is read and dropped until it
  // closes too (or a moment passes), since closing on unread bytes would reset the connection
  // and could lose the answer on its way.
  void Finish(Connection& c) {
    if (c.peerClosed || m_stopping) return Close(c);
    ::shutdown(c.fd, SHUT_WR);
    // Given back here and the buffer emptied, so that Close later subtracts 0 and not the same
    // bytes twice.
    m_buffered -= c.in.size();
    c.in.clear();
    c.in.shrink_to_fit();
    c.state = State::Closing;
    // The shorter of the two: a keep-alive of 5000 ms lingers 2000, one of 500 ms lingers 500.
    SetDeadline(c, std::min<std::chrono::milliseconds>(m_settings.keepAliveTimeout, kLinger));
    Watch(c.fd, c.id, EPOLLIN, EPOLL_CTL_MOD);
  }

  void Close(Connection& c) {
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, c.fd, nullptr);
    ::close(c.fd);
    m_buffered -= c.in.size();
    // Copied out because erase destroys the connection that holds the id.
    const std::uint64_t id = c.id;
    m_connections.erase(id);  // `c` is gone from here
    --m_open;
    if (m_connections.size() < m_settings.maxConnections) ResumeAccepting();
  }

  // Closes what has waited too long: a silent connection quietly, a request that did not arrive
  // in time with 408.
  void Expire() {
    const auto now = Clock::now();
    if (now < m_nextDeadline) return;
    // Worked out afresh from the connections that are not late; the early return above keeps this
    // walk rare.
    m_nextDeadline = Clock::time_point::max();
    if (m_connections.size() < m_settings.maxConnections) ResumeAccepting();
    std::vector<std::uint64_t> late;
    for (auto& [id, c] : m_connections) {
      if (c->state == State::Busy) continue;
      if (c->deadline <= now) late.push_back(id);
      else m_nextDeadline = std::min(m_nextDeadline, c->deadline);
    }
    // Done after the walk, since closing erases from the map. A refused connection sets a new
    // lingering deadline, which lowers the m_nextDeadline just computed.
    for (auto id : late) {
      Connection& c = *m_connections.at(id);
      if (c.state == State::Waiting || c.state == State::Closing) Close(c);
      else Refuse(c, 408, c.framer.headersDone() ? "the request's body did not arrive in time"
                                                 : "the request's headers did not arrive in time");
    }
  }

  std::shared_ptr<backend::Endpoint> m_endpoint;
  HttpServerSettings m_settings;
  FramingLimits m_limits;
  Router m_router;
  httplib::ThreadPool m_pool;
  int m_listen = -1;
  int m_epoll = -1;
  int m_wake = -1;
  std::thread m_thread;
  std::atomic<bool> m_stopping{false};
  std::atomic<std::size_t> m_open{0};

  // The loop's own, touched by its thread only.
  std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> m_connections;
  std::uint64_t m_nextId = 2;
  // The sum of all connections' `in` sizes, held against maxBufferedBytes.
  std::size_t m_buffered = 0;
  bool m_acceptPaused = false;
  Clock::time_point m_nextDeadline = Clock::time_point::max();
  LogThrottle m_refusalLog;

  // Guards m_finished, which workers fill and the loop empties.
  std::mutex m_finishedMutex;
  std::vector<Finished> m_finished;
};

std::unique_ptr<BackendHttpServer> BackendHttpServer::Start(std::shared_ptr<backend::Endpoint> endpoint, int port,
                                                            std::string* error, HttpServerSettings settings) {
  // The error pointer may be null. The message reads settings, so they are moved away only after
  // the last possible failure.
  auto fail = [&](const std::string& why) -> std::unique_ptr<BackendHttpServer> {
    if (error) *error = "cannot listen on " + settings.host + ":" + std::to_string(port) + " (" + why + ")";
    return nullptr;
  };
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::inet_pton(AF_INET, settings.host.c_str(), &addr.sin_addr) != 1) return fail("not an IPv4 address");
  // Non-blocking because Accept takes clients until none is waiting, and a blocking accept would
  // then stall the whole loop.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(std::strerror(errno));
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, settings.listenBacklog) != 0) {
    // Taken before close, which may overwrite errno.
    const std::string why = std::strerror(errno);
    ::close(fd);
    return fail(why);
  }
  // Read back from the socket: for port 0 the system picks a free port, and m_port then holds the
  // real one.
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  std::unique_ptr<BackendHttpServer> s(new BackendHttpServer());
  s->m_port = ntohs(addr.sin_port);
  // The loop takes over the descriptor and starts its thread at once, so requests may be served
  // before Start returns.
  s->m_loop = std::make_unique<Loop>(std::move(endpoint), std::move(settings), fd);
  return s;
}

BackendHttpServer::~BackendHttpServer() { Stop(); }

void BackendHttpServer::Stop() {
  if (m_loop) m_loop->Stop();
}

std::size_t BackendHttpServer::openConnections() const { return m_loop ? m_loop->open() : 0; }

}  // namespace server
