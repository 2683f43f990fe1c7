// The backend service over HTTP with several clients at once, as zunt-server serves them: each
// connection is served on a thread of the server's pool, and the clients' transports answer on
// their own workers.

#include "server/backend/http_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "platform/backend/http_transport.h"
#include "server/backend/service.h"
#include "tests/support/world_fixture.h"

namespace servertest {
namespace {

using backend::Json;

// Answers gathered from the transports' workers.
class Answers {
 public:
  backend::Transport::Done Collect(std::string id) {
    return [this, id = std::move(id)](backend::TransportResult r) {
      std::lock_guard lock(m_mutex);
      m_answers.emplace(id, std::move(r));
      m_arrived.notify_all();
    };
  }
  // Waits for `count` answers in all (bounded, in case one never comes).
  bool WaitFor(std::size_t count) {
    std::unique_lock lock(m_mutex);
    return m_arrived.wait_for(lock, std::chrono::seconds(30), [&] { return m_answers.size() >= count; });
  }
  std::multimap<std::string, backend::TransportResult> Take() {
    std::lock_guard lock(m_mutex);
    return std::move(m_answers);
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_arrived;
  std::multimap<std::string, backend::TransportResult> m_answers;
};

TEST(BackendHttpServer, DebitsSentAtOnceOverSeveralConnectionsAreEachAppliedOnce) {
  testsupport::TempDir dir;
  server::ServiceOptions options;
  options.databasePath = (std::filesystem::path(dir.path()) / "backend.sqlite").string();
  options.log = [](engine::LogLevel, std::string_view) {};
  auto service = server::BackendService::Open(std::move(options));
  ASSERT_TRUE(service);
  auto http = server::BackendHttpServer::Start(service, 0);
  ASSERT_TRUE(http);

  // One player, 500 gold, logged in on four connections.
  const Json account = Json::parse(service->Handle(R"({"kind":"deviceAuth","deviceId":"device-1"})"));
  const std::string secret = account["loginSecret"];
  const Json created = Json::parse(service->Handle(
      Json{{"kind", "event"}, {"session", account["session"]}, {"key", "NEW_PLAYER_CREATE"}, {"attributes", {{"deviceId", "d"}}}}
          .dump()));
  ASSERT_TRUE(created["ok"].get<bool>()) << created.dump();
  constexpr int kConnections = 4, kDebits = 20;
  std::vector<std::unique_ptr<backend::HttpTransport>> connections;
  std::vector<std::string> sessions;
  Answers logins;
  for (int c = 0; c < kConnections; ++c) {
    connections.push_back(std::make_unique<backend::HttpTransport>(backend::HttpTransportOptions{"127.0.0.1", http->port()}));
    connections.back()->Send(Json{{"kind", "deviceAuth"}, {"deviceId", secret}}.dump(), logins.Collect(std::to_string(c)));
  }
  ASSERT_TRUE(logins.WaitFor(kConnections));
  for (auto& [c, r] : logins.Take()) {
    ASSERT_TRUE(r.delivered) << r.error;
    sessions.push_back(Json::parse(r.body)["session"]);
  }

  // Every connection sends the same twenty debits of 20 gold, with the same request ids: each is
  // applied once, and every connection is answered as it would be alone.
  Answers debits;
  for (int c = 0; c < kConnections; ++c)
    for (int n = 0; n < kDebits; ++n) {
      const std::string id = "d0" + std::to_string(10 + n);  // request ids are hexadecimal
      connections[c]->Send(Json{{"kind", "event"},
                                {"session", sessions[c]},
                                {"key", "DEBIT_CURRENCY"},
                                {"requestId", id},
                                {"attributes", {{"gold", 20}}}}
                               .dump(),
                           debits.Collect(id));
    }
  ASSERT_TRUE(debits.WaitFor(kConnections * kDebits));
  for (auto& [id, r] : debits.Take()) {
    ASSERT_TRUE(r.delivered) << r.error;
    EXPECT_TRUE(Json::parse(r.body)["ok"].get<bool>()) << id << ": " << r.body;
  }
  const Json balance = Json::parse(service->Handle(Json{{"kind", "event"},
                                                        {"session", sessions[0]},
                                                        {"key", "REQUEST_PLAYER_DATA"},
                                                        {"attributes", {{"adress", "balance"}}}}
                                                       .dump()));
  EXPECT_EQ(balance["scriptData"]["data"]["gold"], 500 - 20 * kDebits);

  connections.clear();  // their workers are joined before the server goes
  http->Stop();
}

// The service closes a connection left idle; the client's next request goes out on a new
// connection and is answered, round after round.
TEST(BackendHttpServer, ARequestAfterTheServiceClosedAnIdleConnectionIsAnswered) {
  testsupport::TempDir dir;
  server::ServiceOptions options;
  options.databasePath = (std::filesystem::path(dir.path()) / "backend.sqlite").string();
  options.log = [](engine::LogLevel, std::string_view) {};
  auto service = server::BackendService::Open(std::move(options));
  ASSERT_TRUE(service);
  server::HttpServerSettings settings;
  settings.keepAliveTimeout = std::chrono::milliseconds(30);
  auto http = server::BackendHttpServer::Start(service, 0, nullptr, settings);
  ASSERT_TRUE(http);
  backend::HttpTransportOptions client{"127.0.0.1", http->port()};
  client.idleReconnectSeconds = 0.01;  // below the service's keep-alive, as the defaults are
  backend::HttpTransport transport(client);

  for (int round = 0; round < 3; ++round) {
    Answers answers;
    transport.Send(Json{{"kind", "deviceAuth"}, {"deviceId", "device-" + std::to_string(round)}}.dump(),
                   answers.Collect("login"));
    ASSERT_TRUE(answers.WaitFor(1));
    for (auto& [id, r] : answers.Take()) ASSERT_TRUE(r.delivered) << "round " << round << ": " << r.error;
    // The service closes the connection once it has been idle for its keep-alive.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (http->openConnections() > 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    ASSERT_EQ(http->openConnections(), 0u) << "the service kept the idle connection";
  }
  http->Stop();
}

}  // namespace
}  // namespace servertest
