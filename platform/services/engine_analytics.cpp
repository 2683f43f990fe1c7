/*
 * Appends each call as a line to the analytics file and also keeps it in a per-world object for
 * reading back. The file comes first, but a failed append is only logged, so the in-memory copy is
 * updated either way.
 */
#include "platform/services/engine_analytics.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/services/analytics_service.h"

namespace services {

namespace {
struct EngineAnalyticsState {
  std::vector<CustomEventRecord> events;
  Gender gender = Gender::Unknown;
};
EngineAnalyticsState& State() { return engine::WorldStatic<EngineAnalyticsState>::Get(); }

void Append(nlohmann::json line) {
  line["service"] = "engine";
  const std::string path = AnalyticsService::eventsFilePath();
  // Opened in append mode on each call, so earlier lines stay. The compact dump escapes line
  // breaks inside texts, which keeps one record on one line.
  std::ofstream out(path, std::ios::app | std::ios::binary);
  // Texts that are not valid UTF-8 are replaced rather than thrown at the frame.
  if (out) out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  if (!out) engine::Log::Error("Analytics: could not append to " + path);
}
}  // namespace

const char* ToString(Gender gender) {
  switch (gender) {
    case Gender::Male: return "Male";
    case Gender::Female: return "Female";
    case Gender::Unknown: return "Unknown";
  }
  return "Unknown";
}

void EngineAnalytics::CustomEvent(const std::string& name, const std::map<std::string, std::string>& parameters) {
  nlohmann::json line;
  line["name"] = name;
  // Set even when there are no parameters, so the line then holds {} instead of lacking the key.
  line["parameters"] = nlohmann::json::object();
  for (const auto& [k, v] : parameters) line["parameters"][k] = v;
  Append(std::move(line));
  State().events.push_back({name, parameters});
}

void EngineAnalytics::SetUserGender(Gender gender) {
  State().gender = gender;
  nlohmann::json line;
  line["userGender"] = ToString(gender);
  Append(std::move(line));
}

// This is the live list, not a snapshot: a later CustomEvent may move its elements.
const std::vector<CustomEventRecord>& EngineAnalytics::customEvents() { return State().events; }
Gender EngineAnalytics::userGender() { return State().gender; }

}  // namespace services
