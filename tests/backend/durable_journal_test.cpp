// The durable request journal through crashes: a child process keeps queueing durable requests
// (some answered, so the journal also records acknowledgements and is rewritten as it grows)
// and is killed at one of its file calls; a fresh client then loads what the kill left, and what
// a power cut at that moment could have left.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "platform/backend/client.h"
#include "platform/backend/protocol.h"
#include "tests/support/crash_points.h"
#include "tests/support/world_fixture.h"

namespace backendtest {
namespace {

using backend::Client;
using backend::EventRequest;
using backend::Json;
using backend::TransportResult;

constexpr int kRequests = 100;
// Every tenth request is never answered: it stays queued through the journal's rewrites.
bool Unanswered(int n) { return n % 10 == 0; }

// One line on the report pipe: what happened to request n ("kept", "answered", "acked").
void Report(int fd, const char* what, int n) {
  const std::string line = std::string(what) + " " + std::to_string(n) + "\n";
  if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(5);
}

// A service that logs in one player and answers events at once, but for those it keeps back;
// `onEvent` sees each event's "gold" attribute (the request's number).
class Service final : public backend::Transport {
 public:
  explicit Service(std::function<bool(int n)> onEvent) : m_onEvent(std::move(onEvent)) {}
  void Send(std::string body, Done done) override {
    const Json request = Json::parse(body);
    const std::string kind = request.value("kind", "");
    if (kind == backend::protocol::kDeviceAuth) {
      done({true, R"({"ok":true,"userId":"player-1","session":"s","scriptData":{}})", {}});
    } else if (kind == backend::protocol::kEvent) {
      if (m_onEvent(request["attributes"].value("gold", -1))) done({true, R"({"ok":true,"scriptData":{}})", {}});
    } else {
      done({true, R"({"ok":true})", {}});
    }
  }

 private:
  std::function<bool(int n)> m_onEvent;
};

void Login(engine::World& world) {
  bool done = false;
  backend::DeviceAuthenticationRequest().Send([&](const backend::Reply&) { done = true; });
  for (int i = 0; i < 10 && !done; ++i) world.Step();
  if (!done) ::_exit(6);
}

// The child: queues the requests one a frame and reports each step once the call that made it
// has returned.
void QueueUntilKilled(const std::string& folder, int report) {
  engine::World world(testsupport::TestSettings(folder, "queue"));
  engine::World::Scope scope(world);
  Client::Current().SetTransport(std::make_shared<Service>([report](int n) {
    if (Unanswered(n)) return false;
    Report(report, "answered", n);
    return true;
  }));
  world.Step();
  Login(world);
  for (int n = 1; n <= kRequests; ++n) {
    EventRequest("GIVE_CURRENCY").SetDurable().Set("gold", n).Send([report, n](const backend::Reply&) {
      Report(report, "acked", n);
    });
    Report(report, "kept", n);
    world.Step();
  }
}

struct Reported {
  std::set<int> kept, answered, acked;
};

Reported Parse(const std::string& lines) {
  Reported r;
  std::istringstream in(lines);
  std::string what;
  int n = 0;
  while (in >> what >> n) (what == "kept" ? r.kept : what == "answered" ? r.answered : r.acked).insert(n);
  return r;
}

// The requests a fresh client on `folder` sends once its player logs in.
std::set<int> SentAfterRestart(const std::string& folder) {
  engine::World world(testsupport::TestSettings(folder, "restart"));
  engine::World::Scope scope(world);
  engine::LogCapture log;
  std::set<int> sent;
  Client::Current().SetTransport(std::make_shared<Service>([&](int n) {
    EXPECT_TRUE(sent.insert(n).second) << "request " << n << " sent twice";
    return false;
  }));
  world.Step();
  bool done = false;
  backend::DeviceAuthenticationRequest().Send([&](const backend::Reply&) { done = true; });
  for (int i = 0; i < 10 && !done; ++i) world.Step();
  EXPECT_TRUE(done);
  world.StepFrames(2, 1.0 / 60.0);
  EXPECT_EQ(sent.size(), Client::Current().pendingDurableCount()) << "every kept request is the player's";
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << "the journal reads without an error";
  EXPECT_FALSE(std::filesystem::exists(folder + "/backend-durable.json.bad"));
  return sent;
}

void ExpectEveryKeptRequestIsStillThere(const Reported& r, const std::set<int>& sent) {
  for (int n : r.kept) {
    if (!r.answered.count(n)) {
      EXPECT_TRUE(sent.count(n)) << "request " << n << " was kept, never answered, and is lost";
    }
  }
  for (int n : r.acked) EXPECT_FALSE(sent.count(n)) << "request " << n << " was acknowledged, and came back";
  // Only the request being queued at the kill may be there without having been reported.
  const int next = r.kept.empty() ? 1 : *r.kept.rbegin() + 1;
  for (int n : sent) EXPECT_TRUE(r.kept.count(n) || n == next) << "request " << n << " was never queued";
}

TEST(DurableJournal, AKillOrAPowerCutAtAnyWriteKeepsEveryRequestTheGameWasToldIsKept) {
  const testsupport::CrashRun census = [] {
    testing_support::TempFolder folder;
    return testsupport::RunUntilCrash(folder.path(), 0, [&](int report) { QueueUntilKilled(folder.path(), report); });
  }();
  ASSERT_TRUE(census.failure.empty()) << census.failure;
  ASSERT_EQ(census.exitCode, 0);
  ASSERT_EQ(Parse(census.reported).kept.size(), static_cast<std::size_t>(kRequests));
  ASSERT_GE(std::count(census.calls.begin(), census.calls.end(), "rename"), 2) << "the journal is rewritten";

  for (std::size_t at : testsupport::CrashPoints(census.calls, "rename", 24)) {
    SCOPED_TRACE("killed at call " + std::to_string(at) + " (" + census.calls[at - 1] + ")");
    testing_support::TempFolder folder;
    const testsupport::CrashRun run =
        testsupport::RunUntilCrash(folder.path(), at, [&](int report) { QueueUntilKilled(folder.path(), report); });
    ASSERT_TRUE(run.killed);
    const Reported reported = Parse(run.reported);

    testing_support::TempFolder powerCut;
    testsupport::WriteFolder(run.afterPowerCut, powerCut.path());
    {
      SCOPED_TRACE("after the kill");
      ExpectEveryKeptRequestIsStillThere(reported, SentAfterRestart(folder.path()));
    }
    {
      SCOPED_TRACE("after a power cut");
      ExpectEveryKeptRequestIsStillThere(reported, SentAfterRestart(powerCut.path()));
    }
  }
}

// Holds this process's files at their current size or below, as a full disk would.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : m_signal(::signal(SIGXFSZ, SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &m_before);
    const rlimit limit{bytes, m_before.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_before);
    ::signal(SIGXFSZ, m_signal);
  }

 private:
  sighandler_t m_signal;
  rlimit m_before{};
};

using DurableJournalWrites = testsupport::WorldTest;

TEST_F(DurableJournalWrites, ARecordThatCannotBeAppendedIsKeptByRewritingTheWholeJournal) {
  Client::Current().SetTransport(std::make_shared<Service>([](int n) { return !Unanswered(n); }));
  Step();
  Login(world());
  for (int n = 1; n <= 30; ++n) {
    EventRequest("GIVE_CURRENCY").SetDurable().Set("gold", n).Send(nullptr);
    Step();
  }
  const std::string journal = dir_.File("backend-durable.json");
  const auto grown = std::filesystem::file_size(journal);
  {
    // The journal cannot grow, but the queue alone (four requests) fits in far less.
    FileSizeLimit full(grown);
    engine::LogCapture log;
    EventRequest("GIVE_CURRENCY").SetDurable().Set("gold", 1000).Send(nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Backend: cannot keep the durable requests in " + journal));
  }
  EXPECT_LT(std::filesystem::file_size(journal), grown);
  scope_.reset();
  world_.reset();
  EXPECT_EQ(SentAfterRestart(dir_.path()), (std::set<int>{10, 20, 30, 1000}));
}

}  // namespace
}  // namespace backendtest
