/*
 * Keeps the analytics settings and events of the current world and runs the dependency callbacks
 * on worker threads. Both LogEvent forms end in Record, which drops the event while collection is
 * off and otherwise logs it, appends it to the file and stores it in memory. The dependency calls
 * read or change the settings on the calling thread, then start a worker that only runs the
 * callback. Only the thread list is guarded by a mutex; the rest of the state has no lock.
 */
#include "platform/services/analytics_service.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace services {

namespace {
// The workers only run the caller's continuation; they touch nothing else of this state.
struct Workers {
  std::mutex mutex;
  std::vector<std::thread> threads;
  // Destroying a std::thread that is still joinable ends the program, so they are all joined
  // first.
  ~Workers() { JoinAll(); }
  void Start(std::function<void()> fn) {
    std::lock_guard lock(mutex);
    threads.emplace_back(std::move(fn));
  }
  void JoinAll() {
    // A continuation may start another task, so join until none is left.
    for (;;) {
      // The threads are taken out under the lock but joined without it. A continuation that calls
      // Start needs the same mutex, and joining while holding it would deadlock.
      std::vector<std::thread> batch;
      {
        std::lock_guard lock(mutex);
        batch.swap(threads);
      }
      if (batch.empty()) return;
      for (auto& t : batch) t.join();
    }
  }
};

struct AnalyticsState {
  bool collectionEnabled = false;
  std::map<std::string, std::string> userProperties;
  std::string userId;
  double minimumSessionDuration = 0;
  double sessionTimeoutDuration = 0;
  std::vector<AnalyticsEvent> events;
  engine::Event<const std::string&> tokenReceived;
  engine::Event<const std::string&, const std::string&> messageReceived;
  // Last, so the workers are joined before the rest goes.
  Workers workers;
};
AnalyticsState& State() { return engine::WorldStatic<AnalyticsState>::Get(); }

void Record(AnalyticsEvent event) {
  auto& state = State();
  if (!state.collectionEnabled) return;
  // Stamps the user id of this moment; a later SetUserId does not change events already recorded.
  event.userId = state.userId;

  std::string line = "Analytics event: " + event.name;
  for (const auto& [k, v] : event.parameters) line += " " + k + "=" + v;
  engine::Log::Info(line);

  nlohmann::json j;
  j["name"] = event.name;
  j["parameters"] = nlohmann::json::object();
  for (const auto& [k, v] : event.parameters) j["parameters"][k] = v;
  j["userId"] = event.userId;
  const std::string path = AnalyticsService::eventsFilePath();
  // Opened anew for each event in append mode, so earlier lines stay and the file is closed again
  // on return.
  std::ofstream out(path, std::ios::app | std::ios::binary);
  // Texts that are not valid UTF-8 are replaced rather than thrown at the frame.
  if (out) out << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  // A file that cannot be opened is only logged, and the event is still kept in memory.
  if (!out) engine::Log::Error("Analytics: could not append to " + path);
  // Comes last because it moves the event away.
  state.events.push_back(std::move(event));
}
}  // namespace

void AnalyticsService::CheckDependenciesAsync(std::function<void(DependencyStatus)> done) {
  // Read here rather than in the worker, so the answer is fixed at the call and the settings stay
  // on this thread.
  const DependencyStatus status = Settings().analytics.dependencyCheck;
  State().workers.Start([status, done = std::move(done)] {
    if (done) done(status);
  });
}

// The fix changes what the next check answers.
void AnalyticsService::FixDependenciesAsync(std::function<void()> done) {
  auto& analytics = Settings().analytics;
  // Takes effect at once, before the worker runs, so a check made right after this call already
  // sees the new status without waiting for done.
  analytics.dependencyCheck = analytics.dependencyAfterFix;
  State().workers.Start([done = std::move(done)] {
    if (done) done();
  });
}

// Must not be called from a continuation: that worker would be waiting to join itself.
void AnalyticsService::WaitForPendingTasks() { State().workers.JoinAll(); }

void AnalyticsService::SetAnalyticsCollectionEnabled(bool enabled) { State().collectionEnabled = enabled; }
bool AnalyticsService::collectionEnabled() { return State().collectionEnabled; }
void AnalyticsService::SetUserProperty(const std::string& name, const std::string& value) {
  State().userProperties[name] = value;
}
void AnalyticsService::SetUserId(const std::string& userId) { State().userId = userId; }
void AnalyticsService::SetMinimumSessionDuration(double seconds) { State().minimumSessionDuration = seconds; }
void AnalyticsService::SetSessionTimeoutDuration(double seconds) { State().sessionTimeoutDuration = seconds; }

// The user id is left empty because Record fills it in.
void AnalyticsService::LogEvent(const std::string& name) { Record({name, {}, {}}); }
void AnalyticsService::LogEvent(const std::string& name, const std::string& parameterName,
                                const std::string& parameterValue) {
  Record({name, {{parameterName, parameterValue}}, {}});
}

const std::vector<AnalyticsEvent>& AnalyticsService::events() { return State().events; }
const std::map<std::string, std::string>& AnalyticsService::userProperties() { return State().userProperties; }
const std::string& AnalyticsService::userId() { return State().userId; }
double AnalyticsService::minimumSessionDuration() { return State().minimumSessionDuration; }
double AnalyticsService::sessionTimeoutDuration() { return State().sessionTimeoutDuration; }
std::string AnalyticsService::eventsFilePath() {
  return (std::filesystem::path(engine::Application::persistentDataPath()) / Settings().analytics.eventsFileName)
      .string();
}

engine::Event<const std::string&>& PushMessaging::TokenReceived() { return State().tokenReceived; }
engine::Event<const std::string&, const std::string&>& PushMessaging::MessageReceived() {
  return State().messageReceived;
}

}  // namespace services
