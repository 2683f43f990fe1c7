/*
 * Finds where one request ends by stepping through phases over a growing buffer. Scan waits for
 * the blank line after the headers, ReadHead checks them and picks a counted or a chunked body,
 * and the loop then goes on until it can answer Complete or needs more bytes. m_phase, m_pos and
 * m_length carry the progress between calls, so the caller must pass the same bytes again with the
 * new ones added, and call Reset before a next request that starts at the buffer's first byte. A
 * refusal carries the HTTP status to answer with.
 */
#include "server/backend/request_framing.h"

#include <algorithm>
#include <cctype>

namespace server {

namespace {

constexpr std::size_t kMaxChunkLine = 1024;  // a size, and whatever extensions follow it

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool IsToken(std::string_view s) {
  if (s.empty()) return false;
  for (unsigned char c : s)
    if (c <= ' ' || c >= 0x7f || std::string_view("()<>@,;:\\\"/[]?={}").find(static_cast<char>(c)) != std::string_view::npos)
      return false;
  return true;
}

}  // namespace

RequestFramer::Result RequestFramer::Refuse(int status, std::string why) {
  Result r;
  r.status = Status::Refused;
  r.httpStatus = status;
  r.why = std::move(why);
  return r;
}

RequestFramer::Result RequestFramer::ReadHead(std::string_view head) {
  // The request line: a method, a target and the version, one space apart.
  const std::size_t lineEnd = head.find("\r\n");
  const std::string_view line = head.substr(0, lineEnd);
  const std::size_t sp1 = line.find(' ');
  const std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
  // Two spaces after the method give an empty target, seen as sp2 == sp1 + 1. A third space
  // further on ends up in the version text and fails its comparison.
  if (sp2 == std::string_view::npos || !IsToken(line.substr(0, sp1)) || sp2 == sp1 + 1 ||
      (line.substr(sp2 + 1) != "HTTP/1.1" && line.substr(sp2 + 1) != "HTTP/1.0"))
    return Refuse(400, "a malformed request line");

  bool haveLength = false, chunked = false;
  std::uint64_t length = 0;
  std::size_t pos = lineEnd + 2;
  // Scan passes the head with its closing blank line, so each search for a line end succeeds and
  // the empty field ends the loop.
  while (pos < head.size()) {
    const std::size_t end = head.find("\r\n", pos);
    const std::string_view field = head.substr(pos, end - pos);
    pos = end + 2;
    if (field.empty()) break;
    // Folded lines and bare line feeds let two readers split headers two ways.
    if (field.front() == ' ' || field.front() == '\t' || field.find('\n') != std::string_view::npos ||
        field.find('\r') != std::string_view::npos)
      return Refuse(400, "a malformed header line");
    const std::size_t colon = field.find(':');
    if (colon == std::string_view::npos || !IsToken(field.substr(0, colon))) return Refuse(400, "a malformed header line");
    const std::string_view name = field.substr(0, colon);
    const std::string_view value = Trim(field.substr(colon + 1));
    if (EqualsNoCase(name, "Content-Length")) {
      // At most 18 digits keep the value below 10^18, so the loop below cannot overflow 64 bits.
      if (value.empty() || value.size() > 18 || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return Refuse(400, "a malformed Content-Length");
      std::uint64_t v = 0;
      for (char c : value) v = v * 10 + static_cast<std::uint64_t>(c - '0');
      // The same length given twice is accepted; 5 and then 6 is not.
      if (haveLength && v != length) return Refuse(400, "two different Content-Length headers");
      haveLength = true;
      length = v;
    } else if (EqualsNoCase(name, "Transfer-Encoding")) {
      if (chunked || !EqualsNoCase(value, "chunked"))
        return Refuse(501, "a transfer encoding other than chunked");
      chunked = true;
    } else if (EqualsNoCase(name, "Expect")) {
      if (!EqualsNoCase(value, "100-continue")) return Refuse(417, "an expectation other than 100-continue");
      m_expectContinue = true;
    }
  }
  // With both present, one reader could end the body by count and another by chunks.
  if (chunked && haveLength) return Refuse(400, "both Content-Length and chunked");
  if (haveLength && length > m_limits.maxBodyBytes)
    return Refuse(413, "a body of " + std::to_string(length) + " bytes; at most " + std::to_string(m_limits.maxBodyBytes) +
                           " are read");
  m_length = length;
  m_phase = chunked ? Phase::ChunkSize : Phase::Length;
  if (!chunked && !haveLength) m_expectContinue = false;  // nothing to wait for
  return {};
}

RequestFramer::Result RequestFramer::Scan(std::string_view buffer) {
  if (m_phase == Phase::Head) {
    // The blank line may be split between two reads, so the search steps back 3 bytes. If 100
    // bytes were scanned and ended in "\r\n\r", it restarts at 97 and finds the mark once the last
    // "\n" arrives.
    const std::size_t from = m_scanned >= 3 ? m_scanned - 3 : 0;
    const std::size_t found = buffer.find("\r\n\r\n", from);
    if (found == std::string_view::npos) {
      m_scanned = buffer.size();
      if (buffer.size() > m_limits.maxHeaderBytes)
        return Refuse(431, "request headers longer than " + std::to_string(m_limits.maxHeaderBytes) + " bytes");
      return {};
    }
    m_pos = found + 4;
    if (m_pos > m_limits.maxHeaderBytes)
      return Refuse(431, "request headers longer than " + std::to_string(m_limits.maxHeaderBytes) + " bytes");
    if (Result r = ReadHead(buffer.substr(0, m_pos)); r.status == Status::Refused) return r;
  }
  while (true) {
    switch (m_phase) {
      case Phase::Head: return {};  // not reached
      case Phase::Length: {
        // m_pos stays within the buffer, so the subtraction cannot wrap. Without a Content-Length
        // m_length is 0 and the request ends with its headers.
        if (buffer.size() - m_pos < m_length) return {};
        Result r;
        r.status = Status::Complete;
        r.end = m_pos + static_cast<std::size_t>(m_length);
        return r;
      }
      case Phase::ChunkSize: {
        const std::size_t end = buffer.find("\r\n", m_pos);
        if (end == std::string_view::npos) {
          if (buffer.size() - m_pos > kMaxChunkLine) return Refuse(400, "a chunk size line too long");
          return {};
        }
        if (end - m_pos > kMaxChunkLine) return Refuse(400, "a chunk size line too long");
        std::string_view size = buffer.substr(m_pos, end - m_pos);
        size = Trim(size.substr(0, size.find(';')));
        // 15 hex digits are 60 bits, so std::stoull cannot fail on range and the sums with
        // m_length below cannot wrap.
        if (size.empty() || size.size() > 15 || !std::all_of(size.begin(), size.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
          return Refuse(400, "a malformed chunk size");
        m_length = std::stoull(std::string(size), nullptr, 16);
        m_pos = end + 2;
        if (m_length == 0) {
          m_phase = Phase::Trailers;
          break;
        }
        // The announced size counts before its data arrives, so an oversized chunk is refused
        // without being buffered.
        m_body += m_length;
        if (m_body > m_limits.maxBodyBytes)
          return Refuse(413, "a chunked body past " + std::to_string(m_limits.maxBodyBytes) + " bytes");
        m_phase = Phase::ChunkData;
        break;
      }
      case Phase::ChunkData: {
        // The data's own line end is awaited too: for "5\r\nhello\r\n" the phase needs 5 + 2 bytes
        // and moves m_pos by 7, to the next size line.
        if (buffer.size() - m_pos < m_length + 2) return {};
        if (buffer.substr(m_pos + m_length, 2) != "\r\n") return Refuse(400, "a chunk not ended by its line end");
        m_pos += static_cast<std::size_t>(m_length) + 2;
        m_phase = Phase::ChunkSize;
        break;
      }
      case Phase::Trailers: {
        // No trailer fields: one empty line. With fields: up to the first empty line.
        if (buffer.size() - m_pos < 2) return {};
        std::size_t end;
        if (buffer.substr(m_pos, 2) == "\r\n") {
          end = m_pos + 2;
        } else {
          const std::size_t found = buffer.find("\r\n\r\n", m_pos);
          if (found == std::string_view::npos) {
            if (buffer.size() - m_pos > m_limits.maxHeaderBytes) return Refuse(431, "trailer fields too long");
            return {};
          }
          end = found + 4;
        }
        Result r;
        r.status = Status::Complete;
        r.end = end;
        return r;
      }
    }
  }
}

}  // namespace server
