#pragma once
// Where one HTTP/1.1 request ends in the bytes read from a connection so far, found before any
// of it is handed on: the server reads whole requests itself, so a slow client holds no worker,
// and refuses one past its limits before it is held whole (a header block too long, a body too
// large whatever its transfer encoding, framing that two readers could take two ways).
//
// Scan is called again each time more bytes arrive, on the same growing buffer; it goes on from
// where it stopped. Only what framing needs is read here (the request line's shape, the
// headers Content-Length, Transfer-Encoding and Expect, the chunk sizes); cpp-httplib parses the
// request itself afterwards, from exactly the bytes found here.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace server {

struct FramingLimits {
  std::size_t maxHeaderBytes = 16 * 1024;  // the request line and headers, with their line ends
  std::size_t maxBodyBytes = 256 * 1024;   // the body's content, chunked or not
};

class RequestFramer {
 public:
  enum class Status { NeedMore, Complete, Refused };
  struct Result {
    Status status = Status::NeedMore;
    std::size_t end = 0;      // Complete: the request is the buffer's first `end` bytes
    int httpStatus = 0;       // Refused: 400, 413, 417, 431 or 501
    std::string why;          // Refused: for the answer and the log
  };

  explicit RequestFramer(FramingLimits limits = {}) : m_limits(limits) {}

  Result Scan(std::string_view buffer);
  // Whether the headers have all arrived (the body's time limit runs from then).
  bool headersDone() const { return m_phase != Phase::Head; }
  // Whether the client waits for "100 Continue" before it sends its body.
  bool expectsContinue() const { return m_expectContinue; }
  // For the next request on the connection.
  void Reset() { *this = RequestFramer(m_limits); }

 private:
  enum class Phase { Head, Length, ChunkSize, ChunkData, Trailers };
  Result Refuse(int status, std::string why);
  Result ReadHead(std::string_view head);

  FramingLimits m_limits;
  Phase m_phase = Phase::Head;
  std::size_t m_scanned = 0;   // how far the search for the end of the headers got
  std::size_t m_pos = 0;       // where the body's parse goes on
  std::uint64_t m_length = 0;  // Content-Length, or the current chunk's size
  std::uint64_t m_body = 0;    // content bytes so far
  bool m_expectContinue = false;
};

}  // namespace server
