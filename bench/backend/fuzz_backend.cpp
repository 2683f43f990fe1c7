// The long fuzz run of the backend: 10^5 seeded requests straight into the service and 10^5
// seeded raw inputs into its HTTP server (the bounded CI test runs a few thousand of the same).
// It counts what came back; a crash ends the run, so finishing at all is the first result.
//
//   fuzz_backend [requests] [http-inputs] [seed]

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "platform/backend/document.h"
#include "server/backend/database.h"
#include "server/backend/http_server.h"
#include "server/backend/service.h"
#include "tests/server/raw_client.h"
#include "tests/server/request_fuzzer.h"

namespace {

using backend::Json;
using namespace std::chrono_literals;

// Trades a login secret, sent in the deviceId field, for a new session. An answer that does not
// parse or is refused gives an empty string, which the callers store in the pool like a session,
// so the fuzz goes on with it.
std::string Login(server::BackendService& service, const std::string& secret) {
  const auto a = backend::ParseJson(service.Handle(Json{{"kind", "deviceAuth"}, {"deviceId", secret}}.dump()));
  return a && a->value("ok", false) ? a->value("session", "") : "";
}

}  // namespace

int main(int argc, char** argv) {
  const long requests = argc > 1 ? std::atol(argv[1]) : 100000;
  const long httpInputs = argc > 2 ? std::atol(argv[2]) : 100000;
  // Base 0 lets the seed be given in decimal or as 0x hex, the form the report prints, so a
  // reported seed can be passed back to repeat the inputs.
  const std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 0) : 0x5eed2024;
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0) {
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
  }
  std::random_device rd;
  // The suffix does not come from the seed: repeating a seed still starts on a new database.
  const auto folder = std::filesystem::temp_directory_path() / ("zunt-fuzz-" + std::to_string(rd()));
  std::filesystem::create_directories(folder);
  server::ServiceOptions o;
  o.databasePath = (folder / "backend.sqlite").string();
  o.limits = server::ServiceLimits::Unlimited();
  o.adStandIn = true;
  o.log = [](engine::LogLevel, std::string_view) {};
  auto service = server::BackendService::Open(o);
  // Exit status 2 means the run never began; 1 is kept for a run that finished with findings.
  if (!service) return 2;

  std::vector<std::string> secrets, sessions;
  // The login secret is kept beside the session because the loops below log in again with it.
  for (int i = 0; i < 4; ++i) {
    const auto a = backend::ParseJson(service->Handle(R"({"kind":"deviceAuth","deviceId":"fuzz"})"));
    secrets.push_back(a->value("loginSecret", ""));
    sessions.push_back(a->value("session", ""));
    service->Handle(Json{{"kind", "event"}, {"session", sessions.back()}, {"key", "NEW_PLAYER_CREATE"}}.dump());
    // The amounts cycle through 10, 20, 30, 40, 50, so one pass owes 40 * 150 = 6000 gold, each
    // grant under a key of its own.
    for (int g = 0; g < 200; ++g)
      service->OweGrant(a->value("userId", ""), "gold", 10 * (g % 5 + 1), server::grant_source::kBattleVictory,
                        "fuzz-" + std::to_string(g));
  }

  std::map<std::string, long> answers;
  long malformedAnswers = 0;
  servertest::RequestFuzzer fuzz(seed);
  const auto t0 = std::chrono::steady_clock::now();
  for (long i = 0; i < requests; ++i) {
    // Sessions are renewed at 0, 500, 1000 and so on, so one that a fuzzed request ended is
    // replaced within 500 requests. These logins are not tallied, but their time is in the
    // measured seconds.
    if (i % 500 == 0)
      for (std::size_t p = 0; p < secrets.size(); ++p) sessions[p] = Login(*service, secrets[p]);
    const auto answer = backend::ParseJson(service->Handle(fuzz.Request(sessions), backend::Origin{i % 2 ? "198.51.100.7" : ""}));
    // A refusal is a proper answer; only a reply that is no JSON object or lacks "ok" is
    // malformed.
    if (!answer || !answer->is_object() || !answer->contains("ok")) {
      ++malformedAnswers;
      continue;
    }
    answers[(*answer)["ok"].get<bool>() ? "ok" : (*answer)["error"].value("code", "?")]++;
  }
  const double serviceSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  server::HttpServerSettings settings;
  // Inputs go one at a time, so an incomplete one that the server waits on holds up the whole run;
  // short timeouts bound that wait.
  settings.headerTimeout = settings.bodyTimeout = settings.keepAliveTimeout = 200ms;
  settings.log = [](engine::LogLevel, std::string_view) {};
  // Port 0 lets the system pick a free port, read back through port() for each client.
  auto http = server::BackendHttpServer::Start(service, 0, nullptr, settings);
  std::map<std::string, long> statuses;
  long notHttp = 0;
  // A different stream from the service run's, still fixed by the one seed.
  servertest::RequestFuzzer raw(seed + 1);
  const auto t1 = std::chrono::steady_clock::now();
  for (long i = 0; i < httpInputs; ++i) {
    if (i % 500 == 0)
      for (std::size_t p = 0; p < secrets.size(); ++p) sessions[p] = Login(*service, secrets[p]);
    servertest::RawClient client(http->port());
    client.Send(raw.Http(sessions));
    client.FinishSending();
    const std::string answer = client.ReadToClose();
    // Closing without a byte is an accepted outcome. In "HTTP/1.1 404 Not Found" the status starts
    // at index 9, so substr(9, 3) gives "404".
    if (answer.empty()) statuses["closed"]++;
    else if (answer.starts_with("HTTP/1.")) statuses[answer.substr(9, 3)]++;
    else ++notHttp;
  }
  const double httpSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
  http->Stop();

  long negative = 0;
  {
    server::Database db(o.databasePath);
    auto st = db.Prepare("SELECT body FROM sections WHERE name = 'balance'");
    while (st.Step()) {
      const Json b = Json::parse(st.Text(0));
      // An absent balance reads as 0, and a row with two negative balances counts twice.
      for (const char* k : {"gold", "diamond", "heroExp", "playerExp"}) negative += b.value(k, 0) < 0;
    }
  }
  service.reset();
  std::error_code ec;
  // With the error code given, a failed cleanup neither throws nor alters the result.
  std::filesystem::remove_all(folder, ec);

  std::printf("fuzz_backend: seed %#llx\n", static_cast<unsigned long long>(seed));
  std::printf("  %ld requests into the service in %.1f s; answers:", requests, serviceSeconds);
  for (auto& [k, n] : answers) std::printf(" %s %ld", k.c_str(), n);
  std::printf("; not an answer: %ld\n", malformedAnswers);
  std::printf("  %ld raw inputs into the HTTP server in %.1f s; statuses:", httpInputs, httpSeconds);
  for (auto& [k, n] : statuses) std::printf(" %s %ld", k.c_str(), n);
  std::printf("; not HTTP: %ld\n", notHttp);
  std::printf("  balances below zero: %ld; crashes: 0 (the run finished)\n", negative);
  // Looking up "internal" adds a zero entry when there was none, harmless here as the tally is
  // already printed.
  return malformedAnswers == 0 && notHttp == 0 && negative == 0 && answers["internal"] == 0 ? 0 : 1;
}
