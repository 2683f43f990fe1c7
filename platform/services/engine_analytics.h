#pragma once
// Stand-in for the analytics service that comes with the engine: custom events (a name and a map
// of texts) and the player's gender. Unlike the event service beside it, it has no collection
// switch to turn on: the engine's service records from the start. Each call is appended as one
// JSON line to the same file in the data folder ({"service": "engine", "name": ..., "parameters":
// {...}} for an event, {"service": "engine", "userGender": ...} for the gender). Main thread only.

#include <map>
#include <string>
#include <vector>

namespace services {

enum class Gender { Male, Female, Unknown };

const char* ToString(Gender gender);

struct CustomEventRecord {
  std::string name;
  std::map<std::string, std::string> parameters;
};

class EngineAnalytics {
 public:
  static void CustomEvent(const std::string& name, const std::map<std::string, std::string>& parameters);
  static void SetUserGender(Gender gender);

  // What the service received, for tests and tools.
  static const std::vector<CustomEventRecord>& customEvents();
  static Gender userGender();
};

}  // namespace services
