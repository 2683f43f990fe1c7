// A bounded, seeded fuzz of the backend: requests straight into the service, and raw bytes into
// its HTTP server. Whatever comes in, the answer is a well-formed answer, nothing fails inside,
// no balance goes below zero, and ordinary players are served afterwards. The long runs (10^5
// inputs of each kind) are bench/backend's fuzz_backend.

#include <gtest/gtest.h>

#include <future>
#include <set>

#include "platform/backend/http_transport.h"
#include "server/backend/database.h"
#include "server/backend/http_server.h"
#include "tests/server/raw_client.h"
#include "tests/server/request_fuzzer.h"
#include "tests/server/service_fixture.h"

namespace servertest {
namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t kSeed = 0x5eed2024;
constexpr int kRequests = 3000;
constexpr int kHttpInputs = 300;

// Every balance of every player, checked from the file.
void ExpectNoBalanceBelowZero(const std::string& databasePath) {
  server::Database db(databasePath);
  auto st = db.Prepare("SELECT account_id, body FROM sections WHERE name = 'balance'");
  int checked = 0;
  while (st.Step()) {
    const Json balance = Json::parse(st.Text(1));
    for (const char* k : {"gold", "diamond", "heroExp", "playerExp"})
      EXPECT_GE(balance.value(k, 0), 0) << "account " << st.Int(0) << " " << k;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

class Fuzz : public ServiceTest {
 protected:
  void SetUp() override {
    configure_ = [](server::ServiceOptions& o) {
      o.limits = server::ServiceLimits::Unlimited();
      o.adStandIn = true;
      o.log = [](LogLevel, std::string_view) {};
    };
    Open();
    for (int i = 0; i < 3; ++i) {
      players_.push_back(NewAccount());
      for (int g = 0; g < 20; ++g)
        service_->OweGrant(players_.back().userId, g % 2 ? "gold" : "diamond", 10 * (g % 5 + 1),
                           server::grant_source::kBattleVictory, "fuzz-" + std::to_string(g));
    }
  }
  // Logins again, since the fuzz logs sessions out.
  std::vector<std::string> Sessions() {
    std::vector<std::string> out;
    for (auto& p : players_) {
      Json login = LogIn(p.secret);
      if (login["ok"].get<bool>()) p.session = login["session"];
      out.push_back(p.session);
    }
    return out;
  }
  std::vector<Login> players_;
};

TEST_F(Fuzz, SeededRequestsAreAnsweredWellFormedAndLeaveTheBooksSound) {
  RequestFuzzer fuzz(kSeed);
  // "notYet": a first-play reward asked for again by a player the fuzz reset and made anew.
  const std::set<std::string> codes = {"malformed", "refused", "unauthenticated", "notAvailable", "slowDown", "notYet"};
  std::vector<std::string> sessions = Sessions();
  int accepted = 0;
  for (int i = 0; i < kRequests; ++i) {
    if (i % 250 == 0) sessions = Sessions();
    const std::string request = fuzz.Request(sessions);
    const std::string text = service_->Handle(request, backend::Origin{i % 2 ? "203.0.113.9" : ""});
    const auto answer = backend::ParseJson(text);
    ASSERT_TRUE(answer && answer->is_object() && answer->contains("ok") && (*answer)["ok"].is_boolean())
        << "input " << i << ": " << text.substr(0, 200);
    if ((*answer)["ok"].get<bool>()) {
      ++accepted;
      continue;
    }
    const std::string code = (*answer)["error"].value("code", "");
    EXPECT_TRUE(codes.count(code)) << "input " << i << " answered " << code << ": " << text.substr(0, 200)
                                   << "\nfor " << request.substr(0, 300);
  }
  EXPECT_GT(accepted, kRequests / 20) << "the fuzz reaches past the checks at the door";
  ExpectNoBalanceBelowZero(DatabasePath());
  sessions = Sessions();
  // A player the fuzz reset has no document until its device makes the new player, as it does at
  // its next login; one that was never reset is answered its document unchanged.
  for (const Login& p : players_) EXPECT_TRUE(Event(p, "NEW_PLAYER_CREATE", {{"deviceId", "device-1"}})["ok"].get<bool>());
  for (const Login& p : players_) EXPECT_TRUE(Event(p, "REQUEST_PLAYER_DATA", {{"adress", "all"}})["ok"].get<bool>());
}

TEST_F(Fuzz, SeededRawBytesNeverStopTheHttpServer) {
  server::HttpServerSettings settings;
  settings.workerThreads = 4;
  settings.maxHeaderBytes = 8192;
  settings.maxBodyBytes = 64 * 1024;
  settings.headerTimeout = settings.bodyTimeout = settings.keepAliveTimeout = 100ms;
  settings.log = [](LogLevel, std::string_view) {};
  auto http = server::BackendHttpServer::Start(service_, 0, nullptr, settings);
  ASSERT_TRUE(http);
  RequestFuzzer fuzz(kSeed + 1);
  const std::vector<std::string> sessions = Sessions();
  for (int i = 0; i < kHttpInputs; ++i) {
    RawClient client(http->port());
    ASSERT_TRUE(client.connected()) << "input " << i;
    client.Send(fuzz.Http(sessions));
    client.FinishSending();
    const std::string answer = client.ReadToClose();
    EXPECT_TRUE(client.closedByServer()) << "input " << i;
    EXPECT_TRUE(answer.empty() || answer.starts_with("HTTP/1.")) << "input " << i << ": " << answer.substr(0, 100);
  }
  backend::HttpTransport ordinary({"127.0.0.1", http->port()});
  std::promise<backend::TransportResult> pong;
  ordinary.Send(R"({"kind":"ping"})", [&](backend::TransportResult r) { pong.set_value(std::move(r)); });
  auto result = pong.get_future().get();
  EXPECT_TRUE(result.delivered) << result.error;
  ordinary.Close();
  http->Stop();
  EXPECT_EQ(http->openConnections(), 0u);
  ExpectNoBalanceBelowZero(DatabasePath());
}

}  // namespace
}  // namespace servertest
