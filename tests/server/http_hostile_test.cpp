// The backend's HTTP server against what an outsider can send it, over raw sockets on loopback:
// each hostile input is answered with its clear error (or its connection closed) while an
// ordinary client keeps being served. The server's times are tens of milliseconds here, so the
// tests that wait for them wait that long in real time.

#include <gtest/gtest.h>
#include <zlib.h>


#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>

#include "platform/backend/http_transport.h"
#include "tests/server/raw_client.h"
#include "server/backend/http_server.h"
#include "server/backend/service.h"
#include "tests/support/param_names.h"
#include "tests/support/world_fixture.h"

namespace servertest {
namespace {

using backend::Json;
using namespace std::chrono_literals;

// Reads the three digits that follow "HTTP/1.1 ", which is nine characters long, so the status
// sits at positions 9 to 11 and the answer needs at least 12 characters. Anything shorter or with
// another start, an empty answer included, gives 0, the value a HostileCase uses for a connection
// closed without an answer.
int StatusOf(const std::string& answer) {
  return answer.starts_with("HTTP/1.1 ") && answer.size() >= 12 ? std::stoi(answer.substr(9, 3)) : 0;
}

// Frames the body with a Content-Length taken from its real size, so a case built on it fails for
// what the body holds and not for its framing. Each line in extraHeaders must bring its own CRLF,
// since the next header is joined straight to it.
std::string Post(const std::string& body, const std::string& extraHeaders = "") {
  return "POST /backend HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n" + extraHeaders +
         "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string Gzip(const std::string& bytes) {
  z_stream z{};
  // Adding 16 to the window bits makes zlib write a gzip wrapper instead of a zlib one; 15 is the
  // largest window, 32 KB.
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  // deflateBound gives the worst-case output size, so the single deflate call with Z_FINISH can
  // write everything without a loop. total_out then cuts the string to the bytes really written.
  std::string out(deflateBound(&z, bytes.size()) + 64, '\0');
  // zlib's input pointer is not const by default, though deflate only reads from it, hence the
  // const_cast.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

class HostileHttp : public ::testing::Test {
 protected:
  HostileHttp() {
    server::ServiceOptions o;
    // The database lives in the fixture's own temporary directory, so each test starts from an
    // empty service and shares no accounts with the others.
    o.databasePath = (std::filesystem::path(dir_.path()) / "backend.sqlite").string();
    o.log = [](engine::LogLevel, std::string_view) {};
    service_ = server::BackendService::Open(std::move(o));
    settings_.workerThreads = 4;
    settings_.maxHeaderBytes = 4096;
    settings_.maxBodyBytes = 64 * 1024;
    settings_.maxBufferedBytes = 4 * 1024 * 1024;
    // The header and body times are what end the cases that stop halfway. Raising them lengthens
    // those tests by as much, because the client just waits to be closed.
    settings_.headerTimeout = 80ms;
    settings_.bodyTimeout = 80ms;
    settings_.keepAliveTimeout = 150ms;
    settings_.writeTimeout = 500ms;
    settings_.log = [](engine::LogLevel, std::string_view) {};
  }
  // Port 0 lets the system pick a free port, so tests must read http_->port() after each start and
  // not keep an earlier value. It is apart from SetUp so that a test can stop the server, change
  // settings_ and start again.
  void StartServer() {
    http_ = server::BackendHttpServer::Start(service_, 0, nullptr, settings_);
    ASSERT_TRUE(http_);
  }
  void SetUp() override { StartServer(); }
  // The client goes first, so that no transport is still connected when the server stops. http_ is
  // null if the start failed, as TearDown runs even then.
  void TearDown() override {
    ordinary_.reset();
    if (http_) http_->Stop();
  }

  // An ordinary client of the game's own transport: its ping is answered. A new connection each
  // time: one kept from before the attack has been idle as long as the attacker's and is closed
  // with it, as it should be.
  ::testing::AssertionResult OrdinaryClientIsServed() {
    backend::HttpTransportOptions o{"127.0.0.1", http_->port()};
    o.readTimeoutSeconds = 10;
    // Assigning here also destroys the transport of the previous call, which is how each check
    // comes to use a new connection.
    ordinary_ = std::make_unique<backend::HttpTransport>(o);
    std::mutex m;
    std::condition_variable cv;
    std::optional<backend::TransportResult> result;
    ordinary_->Send(R"({"kind":"ping"})", [&](backend::TransportResult r) {
      // The callback may run on another thread, so the result is written under the mutex.
      // Notifying while the lock is held keeps the waiting function from returning, and destroying
      // cv, before notify_all is done.
      std::lock_guard lock(m);
      result = std::move(r);
      cv.notify_all();
    });
    std::unique_lock lock(m);
    // Twenty seconds is twice the transport's read timeout, so a read that times out has time to
    // be reported as "not delivered" with its error before this wait gives up with "no answer".
    // The predicate covers an answer that comes before the wait begins.
    cv.wait_for(lock, 20s, [&] { return result.has_value(); });
    if (!result) return ::testing::AssertionFailure() << "no answer";
    if (!result->delivered) return ::testing::AssertionFailure() << "not delivered: " << result->error;
    if (Json::parse(result->body)["ok"] != true) return ::testing::AssertionFailure() << result->body;
    return ::testing::AssertionSuccess();
  }

  // Members are destroyed in reverse order, so dir_ must stay first: the directory is then removed
  // after the server and the fixture's hold on the service are gone.
  testsupport::TempDir dir_;
  std::shared_ptr<server::BackendService> service_;
  server::HttpServerSettings settings_;
  std::unique_ptr<server::BackendHttpServer> http_;
  std::unique_ptr<backend::HttpTransport> ordinary_;
};

struct HostileCase {
  std::string name;
  std::function<void(RawClient&)> send;  // what the client sends (it may stop halfway)
  int status;                            // the answer's status; 0: closed without one
  std::string says;                      // part of the answer's body
};
// GoogleTest finds this by the type's namespace and prints the case's name in its messages, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileInput : public HostileHttp, public ::testing::WithParamInterface<HostileCase> {};

// The first ping proves the server worked before the attack, so a failure of the last one can be
// laid to the input. The attacker's socket is opened just before it sends, since its time at the
// server starts running once it connects.
TEST_P(HostileInput, IsAnsweredWithItsErrorWhileAnOrdinaryClientIsServed) {
  ASSERT_TRUE(OrdinaryClientIsServed());
  RawClient attacker(http_->port());
  ASSERT_TRUE(attacker.connected());
  GetParam().send(attacker);
  const std::string answer = attacker.ReadToClose();
  EXPECT_TRUE(attacker.closedByServer()) << "the server closes the connection";
  EXPECT_EQ(StatusOf(answer), GetParam().status) << answer.substr(0, 300);
  EXPECT_NE(answer.find(GetParam().says), std::string::npos) << answer.substr(0, 300);
  EXPECT_TRUE(OrdinaryClientIsServed());
}

// 30,000 opening and 30,000 closing brackets with the text around them make 60,039 bytes, below
// the 65,536-byte body limit. The document therefore gets past the HTTP server and is refused for
// its depth; many more brackets would turn the answer into a 413.
const std::string kDeep = [] {
  std::string s = R"({"kind":"event","attributes":{"gold":)";
  s += std::string(30000, '[') + std::string(30000, ']') + "}}";
  return s;
}();

// Sixteen megabytes that travel as sixteen kilobytes. Made before any client connects: the
// server's times are shorter than the compression takes.
const std::string kBomb = Gzip(std::string(16 << 20, '['));

// Most cases break the framing or a limit and get an HTTP error status. The nested document is
// well framed, so it gets a 200 with the error in the body, and it asks for "Connection: close"
// because an answered request otherwise leaves the connection open for the next one.
INSTANTIATE_TEST_SUITE_P(
    Inputs, HostileInput,
    ::testing::Values(
        HostileCase{"a length past the body limit",
                    [](RawClient& c) { c.Send("POST /backend HTTP/1.1\r\nHost: x\r\nContent-Length: 1073741824\r\n\r\n"); },
                    413, "at most 65536 are read"},
        HostileCase{"a chunked body past the limit",
                    [](RawClient& c) {
                      c.Send("POST /backend HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n");
                      // Each chunk carries 0x4000, or 16,384, bytes, so four fill the 65,536-byte
                      // limit exactly and the fifth goes past it.
                      const std::string chunk = "4000\r\n" + std::string(0x4000, ' ') + "\r\n";
                      // Up to 64 chunks, one megabyte, are offered, but the loop ends as soon as a
                      // send fails, since the server may close while the client is still sending.
                      for (int i = 0; i < 64 && c.Send(chunk); ++i) {
                      }
                    },
                    413, "chunked body past 65536 bytes"},
        HostileCase{"a chunk size that never ends",
                    [](RawClient& c) {
                      // 'f' is a valid hex digit and no line end follows, so the size line can
                      // only be refused for its length, not for a bad character.
                      c.Send("POST /backend HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" +
                             std::string(4000, 'f'));
                    },
                    400, "chunk size line too long"},
        HostileCase{"headers past the limit",
                    [](RawClient& c) {
                      // This header block is complete and ends properly, so its size alone is at
                      // fault; the next case sends a line with no end at all.
                      c.Send("POST /backend HTTP/1.1\r\nHost: x\r\nX-Junk: " + std::string(8000, 'j') + "\r\n\r\n");
                    },
                    431, "longer than 4096 bytes"},
        HostileCase{"a header line that never ends",
                    [](RawClient& c) { c.Send("POST /backend HTTP/1.1\r\nX-Junk: " + std::string(20000, 'j')); }, 431,
                    "longer than 4096 bytes"},
        HostileCase{"headers that stop halfway",
                    [](RawClient& c) { c.Send("POST /backend HTTP/1.1\r\nHost: x\r\nContent-Le"); }, 408,
                    "headers did not arrive in time"},
        HostileCase{"a body that stops halfway",
                    [](RawClient& c) { c.Send("POST /backend HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{\"kind\""); },
                    408, "body did not arrive in time"},
        HostileCase{"a silent connection", [](RawClient&) {}, 0, ""},
        HostileCase{"both a length and chunked",
                    [](RawClient& c) {
                      // The body "0\r\n\r\n" is five bytes long and also a complete empty chunked
                      // body, so either header alone would describe it correctly. Only their being
                      // together is refused.
                      c.Send("POST /backend HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n");
                    },
                    400, "both Content-Length and chunked"},
        HostileCase{"a transfer encoding other than chunked",
                    [](RawClient& c) { c.Send("POST /backend HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\n\r\n"); },
                    501, "other than chunked"},
        HostileCase{"two different lengths",
                    [](RawClient& c) {
                      // The body fits the first length, while the second would leave the server
                      // waiting for 18 more bytes. A 400 instead of a 408 shows that the conflict
                      // is settled from the headers without waiting for a body.
                      c.Send("POST /backend HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nContent-Length: 20\r\n\r\n{}");
                    },
                    400, "two different Content-Length"},
        HostileCase{"a request line that is not one", [](RawClient& c) { c.Send("HELLO THERE\r\n\r\n"); }, 400,
                    "malformed request line"},
        HostileCase{"a compressed body that grows past the limit",
                    [](RawClient& c) { c.Send(Post(kBomb, "Content-Encoding: gzip\r\n")); },
                    413, "larger than 65536 bytes"},
        HostileCase{"a document nested a hundred thousand levels deep",
                    [](RawClient& c) { c.Send(Post(kDeep, "Connection: close\r\n")); }, 200,
                    "nested more deeply than 64 levels"}),
    testsupport::PrintedName());

TEST_F(HostileHttp, RequestsSentOneBehindAnotherAreAnsweredInOrder) {
  RawClient c(http_->port());
  // All three requests leave in one send. The middle one has a different answer from its
  // neighbours, so answers in the wrong order would show, and its error must not close the
  // connection before the third is answered.
  ASSERT_TRUE(c.Send(Post(R"({"kind":"ping"})") + Post(R"({"kind":"nothing"})") + Post(R"({"kind":"ping"})")));
  EXPECT_NE(c.ReadAnswer().find(R"({"ok":true,)"), std::string::npos);
  EXPECT_NE(c.ReadAnswer().find("unknown request kind"), std::string::npos);
  EXPECT_NE(c.ReadAnswer().find(R"({"ok":true,)"), std::string::npos);
}

TEST_F(HostileHttp, AClientThatWaitsForLeaveToSendItsBodyIsToldToGoOn) {
  RawClient c(http_->port());
  const std::string body = R"({"kind":"ping"})";
  ASSERT_TRUE(c.Send("POST /backend HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: " +
                     std::to_string(body.size()) + "\r\n\r\n"));
  // The body is held back until this interim answer has been read. The comparison is exact, so a
  // header added to the interim answer, or a final answer sent along with it, would fail here.
  EXPECT_EQ(c.ReadAnswer(), "HTTP/1.1 100 Continue\r\n\r\n");
  ASSERT_TRUE(c.Send(body));
  const std::string answer = c.ReadAnswer();
  EXPECT_EQ(StatusOf(answer), 200) << answer;
  EXPECT_EQ(answer.find("100 Continue"), std::string::npos) << "told once";
}

// More slow and silent clients than workers: none of them holds a worker, so the ordinary
// client is served at once, and each of them is closed when its time is up.
TEST_F(HostileHttp, SlowAndSilentClientsBeyondThePoolsSizeHoldNoWorker) {
  std::vector<std::unique_ptr<RawClient>> slow;
  // Forty connections against four workers: the twenty even ones send nothing, and the twenty odd
  // ones send full headers and then one byte of a 50-byte body. The vector keeps them all open
  // while the ordinary client is served.
  for (int i = 0; i < 40; ++i) {
    slow.push_back(std::make_unique<RawClient>(http_->port()));
    if (i % 2) slow.back()->Send("POST /backend HTTP/1.1\r\nHost: x\r\nContent-Length: 50\r\n\r\n{");
  }
  EXPECT_TRUE(OrdinaryClientIsServed());
  for (auto& c : slow) {
    c->ReadToClose();
    EXPECT_TRUE(c->closedByServer());
  }
}

TEST_F(HostileHttp, ClientsPastTheConnectionLimitWaitInTheBacklogAndAreServed) {
  // The settings are handed over at the start, so a new connection limit needs a stop and a new
  // start. Eight silent holders then fill the limit, and the shorter keep-alive time keeps the
  // wait for a free place brief.
  http_->Stop();
  settings_.maxConnections = 8;
  settings_.keepAliveTimeout = 60ms;
  StartServer();
  std::vector<std::unique_ptr<RawClient>> holders;
  for (int i = 0; i < 8; ++i) holders.push_back(std::make_unique<RawClient>(http_->port()));
  // The ninth waits in the backlog until the silent ones are closed, then is served.
  EXPECT_TRUE(OrdinaryClientIsServed());
  for (auto& c : holders) {
    c->ReadToClose();
    EXPECT_TRUE(c->closedByServer());
  }
}

TEST_F(HostileHttp, StoppingWithConnectionsOpenClosesThem) {
  RawClient idle(http_->port()), partial(http_->port());
  partial.Send("POST /backend HTTP/1.1\r\n");
  // The ping is made after the two raw connections, so its answer shows that the server is up and
  // accepting before it is told to stop.
  ASSERT_TRUE(OrdinaryClientIsServed());
  ordinary_.reset();
  // TearDown calls Stop on this same server again, so Stop has to bear being called twice.
  http_->Stop();
  idle.ReadToClose();
  partial.ReadToClose();
  EXPECT_TRUE(idle.closedByServer());
  EXPECT_TRUE(partial.closedByServer());
  EXPECT_EQ(http_->openConnections(), 0u);
}

// ---- hostile requests, well framed ------------------------------------------------------------------

// Requests an attacker sends through the HTTP server as any client would: each is answered with
// its clear error while an ordinary player, logged in from the same address, keeps being served.
class HostileRequests : public ::testing::Test {
 public:
  // The constructor leaves a logged-in player with a document, which PlayerIsServed relies on. The
  // members are public because the cases are free lambdas that reach them through a reference to
  // the fixture.
  HostileRequests() {
    server::ServiceOptions o;
    o.databasePath = (std::filesystem::path(dir_.path()) / "backend.sqlite").string();
    o.log = [](engine::LogLevel, std::string_view) {};
    // The service takes its time from now_, so it stands still until a test moves it, and the
    // floods are counted within one unchanging second however slowly they run.
    o.clock = [this] { return now_.load(); };
    o.sessions.idleSeconds = 600;
    const server::RateLimit three{3, 0.01};
    // The player and the attacker share the loopback address, so the player's login counts against
    // these eight too. The rest leaves room for the cases that log in once or twice, while the
    // flood of ten goes past it.
    o.limits.loginsPerAddress = server::RateLimit{8, 0.01};
    o.limits.loginsPerAccount = o.limits.recoveryGuessesPerAddress = o.limits.recoveryGuessesPerAccount = three;
    o.limits.refusalsPerAddress = o.limits.refusalsPerAccount = three;
    service_ = server::BackendService::Open(std::move(o));
    server::HttpServerSettings settings;
    settings.log = [](engine::LogLevel, std::string_view) {};
    http_ = server::BackendHttpServer::Start(service_, 0, nullptr, settings);
    attacker_ = std::make_unique<backend::HttpTransport>(backend::HttpTransportOptions{"127.0.0.1", http_->port()});
    player_ = std::make_unique<backend::HttpTransport>(backend::HttpTransportOptions{"127.0.0.1", http_->port()});
    playerSession_ = LogIn(*player_, "player-device")["session"];
    Send(*player_, {{"kind", "event"}, {"session", playerSession_}, {"key", "NEW_PLAYER_CREATE"}});
  }
  // Both transports are dropped before the server stops, and the service and directory go
  // afterwards as members.
  ~HostileRequests() override {
    attacker_.reset();
    player_.reset();
    http_->Stop();
  }

  // Turns the callback into a plain call: get() blocks until the callback has set the promise,
  // which also keeps the local promise alive long enough. A request that was not delivered becomes
  // an ordinary failed answer with the code "notDelivered", so callers can read "ok" and "error"
  // without checking first.
  Json Send(backend::HttpTransport& via, const Json& request) {
    std::promise<backend::TransportResult> answer;
    via.Send(request.dump(), [&](backend::TransportResult r) { answer.set_value(std::move(r)); });
    auto r = answer.get_future().get();
    return r.delivered ? Json::parse(r.body) : Json{{"ok", false}, {"error", {{"code", "notDelivered"}}}};
  }
  Json LogIn(backend::HttpTransport& via, const std::string& deviceId) {
    return Send(via, {{"kind", "deviceAuth"}, {"deviceId", deviceId}});
  }
  Json Attack(const Json& request) { return Send(*attacker_, request); }
  bool PlayerIsServed() {
    Json r = Send(*player_, {{"kind", "event"}, {"session", playerSession_}, {"key", "REQUEST_PLAYER_DATA"},
                             {"attributes", {{"adress", "all"}}}});
    return r["ok"] == true;
  }
  // The answer is const, so "ok" must be present, as looking up a missing key in a const Json is
  // not allowed; Send's own failure answer carries it for that reason.
  static std::string Code(const Json& answer) { return answer["ok"] == true ? "ok" : answer["error"].value("code", ""); }

  testsupport::TempDir dir_;
  // Atomic because the test's thread moves the time while the server's threads may be reading it.
  std::atomic<std::int64_t> now_{1'700'000'000};
  std::shared_ptr<server::BackendService> service_;
  std::unique_ptr<server::BackendHttpServer> http_;
  std::unique_ptr<backend::HttpTransport> attacker_, player_;
  std::string playerSession_;
};

// One hostile exchange and the code its final answer must carry; the answers before the last are
// not checked by the test.
struct RequestCase {
  std::string name;
  // Sends the hostile requests through the fixture and answers the last one's answer.
  std::function<Json(HostileRequests&)> attack;
  std::string code;
};
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class HostileRequest : public HostileRequests, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(HostileRequest, IsAnsweredWithItsErrorWhileAnOrdinaryPlayerIsServed) {
  ASSERT_TRUE(PlayerIsServed());
  const Json last = GetParam().attack(*this);
  EXPECT_EQ(Code(last), GetParam().code) << last.dump();
  EXPECT_TRUE(PlayerIsServed());
}

// Each element is a pair led by a string, which makes Json build an object from the braces and not
// an array. Callers' attributes follow the same form, and an empty set is passed as
// Json::object().
Json Event(const std::string& session, const std::string& key, Json attributes) {
  return {{"kind", "event"}, {"session", session}, {"key", key}, {"attributes", std::move(attributes)}};
}

INSTANTIATE_TEST_SUITE_P(
    Requests, HostileRequest,
    ::testing::Values(
        RequestCase{"a forged session",
                    [](HostileRequests& t) { return t.Attack(Event("forged-" + std::string(60, 'a'), "DEBIT_CURRENCY", {{"gold", 1}})); },
                    "unauthenticated"},
        RequestCase{"an expired session",
                    [](HostileRequests& t) {
                      const std::string session = t.LogIn(*t.attacker_, "attacker")["session"];
                      // The player plays on meanwhile (a write, so its use is on record before the
                      // answer); the attacker's session lies unused past the idle limit.
                      t.now_ += 300;
                      t.Send(*t.player_, Event(t.playerSession_, "NEW_PLAYER_CREATE", Json::object()));
                      // The attacker's session is now 300 + 301 = 601 seconds unused, one past the
                      // limit of 600, while the player's was used 301 seconds ago and must still
                      // be served after the attack.
                      t.now_ += 301;
                      return t.Attack(Event(session, "REQUEST_PLAYER_DATA", {{"adress", "all"}}));
                    },
                    "unauthenticated"},
        RequestCase{"a recovery code used again",
                    [](HostileRequests& t) {
                      // The session in each request says who is acting, so one transport can carry
                      // both the victim and the thief.
                      const std::string victim = t.LogIn(*t.attacker_, "victim")["session"];
                      const std::string code = t.Attack({{"kind", "recoveryCode"}, {"session", victim}})["recoveryCode"];
                      const std::string thief = t.LogIn(*t.attacker_, "thief")["session"];
                      // The first use spends the code and its answer is dropped; the same request
                      // sent again is the one that must be refused.
                      t.Attack(Event(thief, "SEARCH_PLAYER", {{"userId", code}}));
                      return t.Attack(Event(thief, "SEARCH_PLAYER", {{"userId", code}}));
                    },
                    "refused"},
        RequestCase{"a flood of logins",
                    [](HostileRequests& t) {
                      Json last;
                      // The player's login has taken one of the eight allowed for the address, so
                      // these ten go past the limit. Each has its own device id, so the count does
                      // not gather on one account, and the player is served afterwards because it
                      // already holds a session.
                      for (int i = 0; i < 10; ++i) last = t.LogIn(*t.attacker_, "zs1.guess-" + std::to_string(i));
                      return last;
                    },
                    "slowDown"},
        RequestCase{"a flood of refused requests",
                    [](HostileRequests& t) {
                      const std::string session = t.LogIn(*t.attacker_, "attacker")["session"];
                      Json last;
                      // 1 << 30 is 1,073,741,824 gold, a debit that has to be refused. Three
                      // refusals are allowed, so the fifth try gets "slowDown" instead of
                      // "refused".
                      for (int i = 0; i < 5; ++i) last = t.Attack(Event(session, "DEBIT_CURRENCY", {{"gold", 1 << 30}}));
                      return last;
                    },
                    "slowDown"},
        RequestCase{"a flood of malformed requests",
                    [](HostileRequests& t) {
                      Json last;
                      // No session is sent, so there is no account to count against and the limit
                      // for the address must stop the flood.
                      for (int i = 0; i < 5; ++i) last = t.Attack({{"kind", "teleport"}});
                      return last;
                    },
                    "slowDown"},
        RequestCase{"a flood of recovery guesses",
                    [](HostileRequests& t) {
                      const std::string session = t.LogIn(*t.attacker_, "attacker")["session"];
                      Json last;
                      // Every guess is different, so the limit must count guesses and not repeats
                      // of one code. The guess limits and the refusal limits are both three, so
                      // "slowDown" shows that a limit was reached but not which one.
                      for (int i = 0; i < 5; ++i)
                        last = t.Attack(Event(session, "SEARCH_PLAYER", {{"userId", "ZR-GUESS-" + std::to_string(i)}}));
                      return last;
                    },
                    "slowDown"}),
    testsupport::PrintedName());

}  // namespace
}  // namespace servertest
