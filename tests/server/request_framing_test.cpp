// Where a request ends in the bytes read so far, and which are refused before they are held.

#include "server/backend/request_framing.h"

#include <gtest/gtest.h>

#include "tests/support/param_names.h"

namespace servertest {
namespace {

using server::RequestFramer;

// Feeds raw request bytes to RequestFramer and checks its verdict: complete with an end offset,
// more bytes needed, or refused with an HTTP status. Each case runs twice, once in one piece and
// once growing a byte at a time, and both passes must agree with the same expected result. That
// holds the framer to an answer that does not depend on how the network splits the bytes.
struct FramingCase {
  std::string name;
  std::string bytes;
  RequestFramer::Status status;
  std::size_t end = 0;  // Complete: where the first request ends
  int httpStatus = 0;   // Refused
};
// GoogleTest finds this by argument lookup and prints the name; otherwise a failure would dump the
// struct's raw bytes.
void PrintTo(const FramingCase& c, std::ostream* os) { *os << c.name; }

class Framing : public ::testing::TestWithParam<FramingCase> {};

TEST_P(Framing, FindsTheRequestsEndOrRefusesIt) {
  // Fed all at once, and a byte at a time: the framer goes on from where it stopped.
  for (bool byteByByte : {false, true}) {
    // A framer remembers how far it has scanned, so each pass needs a new one. The limits are
    // small so that short inputs can cross them.
    RequestFramer framer({/*maxHeaderBytes=*/256, /*maxBodyBytes=*/64});
    RequestFramer::Result r;
    const std::string& bytes = GetParam().bytes;
    // In one piece, n starts at the full size and the loop runs once. Byte by byte, each Scan gets
    // the whole prefix so far, not just the new byte, and the loop stops at the first verdict.
    for (std::size_t n = byteByByte ? 1 : bytes.size(); n <= bytes.size(); ++n) {
      r = framer.Scan(std::string_view(bytes).substr(0, n));
      if (r.status != RequestFramer::Status::NeedMore) break;
    }
    EXPECT_EQ(r.status, GetParam().status) << (byteByByte ? "byte by byte: " : "") << r.why;
    if (GetParam().status == RequestFramer::Status::Complete) {
      EXPECT_EQ(r.end, GetParam().end) << byteByByte;
    }
    if (GetParam().status == RequestFramer::Status::Refused) {
      EXPECT_EQ(r.httpStatus, GetParam().httpStatus) << byteByByte << ": " << r.why;
    }
  }
}

// Ends after the Host line without the blank line that closes the headers, so each case can add
// headers or close them itself.
const std::string kHead = "POST /backend HTTP/1.1\r\nHost: x\r\n";
using S = RequestFramer::Status;

INSTANTIATE_TEST_SUITE_P(
    Requests, Framing,
    ::testing::Values(
        FramingCase{"a length and its body, another request behind", kHead + "Content-Length: 2\r\n\r\n{}POST", S::Complete,
                    kHead.size() + 23},
        FramingCase{"no length: no body", kHead + "\r\nPOST", S::Complete, kHead.size() + 2},
        FramingCase{"chunks with an extension and trailers",
                    kHead + "Transfer-Encoding: chunked\r\n\r\n2;x=y\r\n{}\r\n0\r\nT: v\r\n\r\nPOST", S::Complete,
                    kHead.size() + 28 + 2 + 9 + 3 + 10},
        FramingCase{"names and chunked in any case", kHead + "transfer-encoding: CHUNKED\r\n\r\n0\r\n\r\n", S::Complete,
                    kHead.size() + 30 + 5},
        FramingCase{"a body not all there", kHead + "Content-Length: 10\r\n\r\n{}", S::NeedMore},
        FramingCase{"headers not all there", kHead + "Content-Le", S::NeedMore},
        FramingCase{"a length past the limit", kHead + "Content-Length: 65\r\n\r\n", S::Refused, 0, 413},
        FramingCase{"chunks past the limit", kHead + "Transfer-Encoding: chunked\r\n\r\n30\r\n" + std::string(48, 'a') +
                                                 "\r\n30\r\n",
                    S::Refused, 0, 413},
        FramingCase{"headers past the limit", kHead + "X: " + std::string(300, 'x') + "\r\n\r\n", S::Refused, 0, 431},
        FramingCase{"a length that is not a number", kHead + "Content-Length: 1e3\r\n\r\n", S::Refused, 0, 400},
        FramingCase{"a length and chunked", kHead + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n", S::Refused,
                    0, 400},
        FramingCase{"chunked twice", kHead + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n",
                    S::Refused, 0, 501},
        FramingCase{"a folded header", kHead + "X: a\r\n b\r\n\r\n", S::Refused, 0, 400},
        FramingCase{"a chunk without its line end", kHead + "Transfer-Encoding: chunked\r\n\r\n2\r\n{}XX0\r\n\r\n",
                    S::Refused, 0, 400},
        FramingCase{"a chunk size that is not hexadecimal", kHead + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", S::Refused,
                    0, 400},
        FramingCase{"an HTTP version it does not speak", "POST /backend HTTP/2.0\r\n\r\n", S::Refused, 0, 400},
        FramingCase{"an expectation it cannot meet", kHead + "Expect: magic\r\n\r\n", S::Refused, 0, 417}),
    testsupport::PrintedName());

}  // namespace
}  // namespace servertest
