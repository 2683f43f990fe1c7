#pragma once
// A client socket of the test's own on loopback, for sending a server exactly the bytes a test
// chooses and reading exactly what comes back.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <utility>

namespace servertest {

// A raw client socket to the server.
class RawClient {
 public:
  explicit RawClient(int port) {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    timeval tv{10, 0};  // a bound on every read, in case the server never answers
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~RawClient() { ::close(m_fd); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool connected() const { return m_connected; }
  // False once the server has closed the connection.
  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  // Everything until the server closes the connection (or the read bound passes).
  std::string ReadToClose() {
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = ::recv(m_fd, buffer, sizeof buffer, 0)) > 0) out.append(buffer, static_cast<std::size_t>(n));
    m_closedByServer = n == 0;
    return out;
  }
  // One answer with a Content-Length, leaving the connection open; what came behind it is kept
  // for the next.
  std::string ReadAnswer() {
    char buffer[4096];
    while (true) {
      const std::size_t head = m_pending.find("\r\n\r\n");
      if (head != std::string::npos) {
        const std::size_t at = m_pending.substr(0, head).find("Content-Length: ");
        const std::size_t length = at == std::string::npos ? 0 : std::stoul(m_pending.substr(at + 16));
        if (m_pending.size() >= head + 4 + length) {
          std::string answer = m_pending.substr(0, head + 4 + length);
          m_pending.erase(0, head + 4 + length);
          return answer;
        }
      }
      const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
      if (n <= 0) return std::exchange(m_pending, {});
      m_pending.append(buffer, static_cast<std::size_t>(n));
    }
  }
  bool closedByServer() const { return m_closedByServer; }
  // Tells the server nothing more is coming.
  void FinishSending() { ::shutdown(m_fd, SHUT_WR); }

 private:
  int m_fd = -1;
  std::string m_pending;
  bool m_connected = false;
  bool m_closedByServer = false;
};

}  // namespace servertest
