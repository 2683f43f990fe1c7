#pragma once
// The backend service on its own: request texts in, answer texts out, with a real SQLite file in
// a temporary folder, the real content of this checkout and a clock the test sets.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "server/backend/service.h"
#include "tests/support/world_fixture.h"

namespace servertest {

using backend::Json;
using engine::LogLevel;

struct LogLine {
  LogLevel level;
  std::string text;
};

// What the service logs; its writer logs from its own thread.
class LogRecord {
 public:
  void Add(LogLevel level, std::string_view text) {
    std::lock_guard lock(m_mutex);
    m_lines.push_back({level, std::string(text)});
  }
  std::vector<LogLine> Lines() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
  }
  void Clear() {
    std::lock_guard lock(m_mutex);
    m_lines.clear();
  }
  bool Has(LogLevel level, std::string_view part) const {
    std::lock_guard lock(m_mutex);
    for (auto& l : m_lines)
      if (l.level == level && l.text.find(part) != std::string::npos) return true;
    return false;
  }
  int Count(std::string_view part) const {
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (auto& l : m_lines) n += l.text.find(part) != std::string::npos ? 1 : 0;
    return n;
  }

 private:
  mutable std::mutex m_mutex;
  std::vector<LogLine> m_lines;
};

class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(); }

  // The options every service of the test is opened with; a test changes them before Open.
  server::ServiceOptions Options(std::string contentFolder = server::DefaultContentFolder()) {
    server::ServiceOptions o;
    o.databasePath = DatabasePath();
    o.contentFolder = std::move(contentFolder);
    o.storeReceiptKey = "test-store-key";
    o.clock = [this] { return now_.load(); };
    o.log = [this](LogLevel level, std::string_view text) { log_.Add(level, text); };
    if (configure_) configure_(o);
    return o;
  }
  void Open(std::string contentFolder = server::DefaultContentFolder()) {
    service_.reset();
    service_ = server::BackendService::Open(Options(std::move(contentFolder)), &openError_);
  }
  std::string DatabasePath() const { return (std::filesystem::path(dir_.path()) / "backend.sqlite").string(); }

  Json Call(const Json& request, const std::string& address = "") {
    return Json::parse(service_->Handle(request.dump(), backend::Origin{address}));
  }
  Json CallText(std::string_view text, const std::string& address = "") {
    return Json::parse(service_->Handle(text, backend::Origin{address}));
  }

  struct Login {
    std::string userId, session, secret;
  };
  Login NewAccount(bool withDocument = true) {
    Json a = Call({{"kind", "deviceAuth"}, {"deviceId", "device-1"}});
    EXPECT_TRUE(a["ok"].get<bool>()) << a.dump();
    if (!a["ok"].get<bool>()) return {};
    Login l{a["userId"], a["session"], a["loginSecret"]};
    if (withDocument) {
      EXPECT_TRUE(Event(l, "NEW_PLAYER_CREATE", {{"deviceId", "device-1"}})["ok"].get<bool>());
    }
    return l;
  }
  Json LogIn(const std::string& secret, const std::string& address = "") {
    return Call({{"kind", "deviceAuth"}, {"deviceId", secret}}, address);
  }
  Json Event(const Login& l, std::string key, Json attributes = Json::object(), std::string requestId = "",
             const std::string& address = "") {
    Json r = {{"kind", "event"}, {"session", l.session}, {"key", key}, {"attributes", attributes}};
    if (!requestId.empty()) r["requestId"] = requestId;
    return Call(r, address);
  }
  Json Balance(const Login& l) { return Event(l, "REQUEST_PLAYER_DATA", {{"adress", "balance"}})["scriptData"]["data"]; }
  bool Logged(LogLevel level, std::string_view part) const { return log_.Has(level, part); }

  testsupport::TempDir dir_;
  std::atomic<std::int64_t> now_{1'700'000'000};  // 2023-11-14T22:13:20Z
  LogRecord log_;
  std::string openError_;
  std::function<void(server::ServiceOptions&)> configure_;
  std::shared_ptr<server::BackendService> service_;
};

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A service with one new player, whose stored sections a test reads and changes.
class PlayerServiceTest : public ServiceTest {
 public:
  Json Document() { return Event(l_, "REQUEST_PLAYER_DATA", {{"adress", "all"}})["scriptData"]; }
  Json Stored(const std::string& name) {
    Json doc = Document();
    return name == "balance" ? doc["balance"] : doc["data"][name];
  }
  // Changes a stored section behind the service, as an older version or another event left it.
  // The service is closed meanwhile, so its cache cannot keep the section as it was.
  void Edit(const std::string& name, const std::function<void(Json&)>& change) {
    service_.reset();
    {
      server::Database db(DatabasePath());
      auto st = db.Prepare("SELECT id FROM accounts WHERE user_id = ?");
      st.Bind(1, l_.userId);
      ASSERT_TRUE(st.Step());
      server::PlayerStore store(db, st.Int(0));
      auto section = store.Section(name);
      ASSERT_TRUE(section) << name;
      change(*section);
      store.SetSection(name, *section);
    }
    Open(contentFolder_);
    ASSERT_TRUE(service_) << openError_;
  }

  Login l_;
  std::string contentFolder_ = server::DefaultContentFolder();
};

// A content file of a copy of the shipped content changed, and what the service's content check
// then reports: the problems, one a line.
inline std::string ProblemsWithEditedContent(const std::filesystem::path& folder, const char* file,
                                             const std::function<void(Json&)>& edit) {
  const auto copy = folder / "content";
  std::filesystem::copy(server::DefaultContentFolder(), copy, std::filesystem::copy_options::recursive);
  Json j = Json::parse(ReadAll(copy / file));
  edit(j);
  std::ofstream(copy / file) << j.dump();
  std::string error;
  std::vector<std::string> problems;
  auto content = server::Content::Load(copy.string(), &error, &problems);
  EXPECT_TRUE(content) << error;
  std::string all;
  for (auto& problem : problems) all += problem + "\n";
  return all;
}

// A table of content edits, each with the problem the content check must report for it.
struct ContentEditCase {
  std::string name;
  const char* file;
  std::function<void(Json&)> edit;
  std::string problem;
};

class ContentEditTest : public ServiceTest, public ::testing::WithParamInterface<ContentEditCase> {
 protected:
  void ExpectTheProblemReported() {
    const std::string all = ProblemsWithEditedContent(dir_.path(), GetParam().file, GetParam().edit);
    EXPECT_NE(all.find(GetParam().problem), std::string::npos) << all;
  }
};

}  // namespace servertest
