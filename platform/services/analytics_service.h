#pragma once
// Stand-in for the analytics service and its companion push-messaging service.
//
// The dependency check and fix are asynchronous, as the real service's are: each runs on a worker
// thread and calls its continuation ON THAT WORKER THREAD. A caller that touches the game from the
// continuation must hand the result to its world first (engine::World::Post). Everything else is
// main-thread only.
//
// Once collection is on, each logged event is written to the log and appended as one JSON line
// to a file in the data folder ({"name": ..., "parameters": {...}, "userId": ...}).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/event.h"
#include "platform/services/settings.h"

namespace services {

struct AnalyticsEvent {
  std::string name;
  std::map<std::string, std::string> parameters;
  std::string userId;
};

class AnalyticsService {
 public:
  static constexpr const char* kName = "Analytics";
  static constexpr const char* kUserPropertySignUpMethod = "sign_up_method";

  // The answer comes from Settings().analytics, read at the call.
  static void CheckDependenciesAsync(std::function<void(DependencyStatus)> done);
  static void FixDependenciesAsync(std::function<void()> done);
  // Waits for the worker threads started so far. Tests use it to step deterministically; the
  // game never needs it.
  static void WaitForPendingTasks();

  static void SetAnalyticsCollectionEnabled(bool enabled);
  static bool collectionEnabled();
  static void SetUserProperty(const std::string& name, const std::string& value);
  static void SetUserId(const std::string& userId);
  static void SetMinimumSessionDuration(double seconds);
  static void SetSessionTimeoutDuration(double seconds);
  static void LogEvent(const std::string& name);
  static void LogEvent(const std::string& name, const std::string& parameterName,
                       const std::string& parameterValue);

  // What the service received, for tests and tools.
  static const std::vector<AnalyticsEvent>& events();
  static const std::map<std::string, std::string>& userProperties();
  static const std::string& userId();
  static double minimumSessionDuration();
  static double sessionTimeoutDuration();
  static std::string eventsFilePath();
};

class PushMessaging {
 public:
  static engine::Event<const std::string&>& TokenReceived();                       // the token
  static engine::Event<const std::string&, const std::string&>& MessageReceived();  // from, body
};

}  // namespace services
