/*
 * Turns static calls into log lines and, for gender and events, calls on the engine's analytics
 * service. Callers need no instance: the one piece of state is a log switch held in the world's
 * static storage. Most public calls build their text and pass it to Debug, which checks that
 * switch; the initialisers write straight to the log. Forwarding to the engine's service does not
 * depend on the switch, so turning logging off leaves the reported events unchanged.
 */
#include "foundation/kit/analytics.h"

#include "foundation/singleton/dictionary_extensions.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/services/engine_analytics.h"

namespace com::qor::standards {

namespace {
struct AnalyticsFlags {
  bool debugMessages = true;
};
// Returns a reference to the stored flags, not a copy, so what SetDebugLogEnabled writes is what
// the next Debug call reads.
AnalyticsFlags& Flags() { return engine::WorldStatic<AnalyticsFlags>::Get(); }

std::string Flag(bool value) { return DictionaryExtensions::Text(value); }
}  // namespace

bool Analytics::debugMessages() { return Flags().debugMessages; }
void Analytics::SetDebugLogEnabled(bool shouldEnable) { Flags().debugMessages = shouldEnable; }

// The switch is checked only here, after the caller has built the text: with logging off, a
// parameter map is still formatted and then dropped.
void Analytics::Debug(const std::string& line) {
  if (debugMessages()) engine::Log::Info(line);
}

// The key selects the account and is not for the log.
void Analytics::InitEventService(const std::string& /*apiKey*/) {
  engine::Log::Info("Analytics: initializing the event analytics service");
}
void Analytics::InitAttributionService(const std::string& /*appId*/) {}
void Analytics::InitEngineService() { engine::Log::Info("Analytics: the engine's analytics service runs"); }

void Analytics::Init(const std::string& apiKey) { InitEventService(apiKey); }

void Analytics::SetUserID(const std::string& userID) { Debug("Analytics.SetUserID: " + userID); }

void Analytics::SetGender(bool isMale) {
  Debug("Analytics.SetGender: isMale ? " + Flag(isMale));
  services::EngineAnalytics::SetUserGender(isMale ? services::Gender::Male : services::Gender::Female);
}

void Analytics::SetAge(int age) { Debug("Analytics.SetAge: " + std::to_string(age)); }
void Analytics::SetBirthYear(int birthYear) { Debug("Analytics.SetBirthYear: " + std::to_string(birthYear)); }

void Analytics::LogEvent(const std::string& eventName) {
  Debug("Analytics.LogEvent: " + eventName);
  services::EngineAnalytics::CustomEvent(eventName, {{"null", "null"}});
}

// The timing flag shows only in the log line; the service gets the same event as from the overload
// without it.
void Analytics::LogEvent(const std::string& eventName, bool isTimed) {
  Debug("Analytics.LogEvent: " + eventName + " isTimed: " + Flag(isTimed));
  services::EngineAnalytics::CustomEvent(eventName, {{"null", "null"}});
}

void Analytics::LogEvent(const std::string& eventName, const Parameters& parameters) {
  Debug("Analytics.LogEvent: " + eventName + " parameters: " + DictionaryExtensions::ToDebugString(parameters));
  services::EngineAnalytics::CustomEvent(eventName, parameters);
}

void Analytics::LogEvent(const std::string& eventName, const Parameters& parameters, bool isTimed) {
  Debug("Analytics.LogEvent: " + eventName + " parameters: " + DictionaryExtensions::ToDebugString(parameters) +
        " isTimed: " + Flag(isTimed));
  services::EngineAnalytics::CustomEvent(eventName, parameters);
}

// The log line is the whole effect: nothing goes to the engine's service, and with logging off the
// call leaves no trace.
void Analytics::LogTransaction(const std::string& productID, double price, const std::string& currency,
                               const std::string& /*receipt*/, const std::string& /*signature*/) {
  Debug("Analytics.LogTransaction: ProductID: " + productID + " Price " + DictionaryExtensions::Text(price) +
        " Currency " + currency);
}

void Analytics::EndTimedEvent(const std::string& eventName) { Debug("Analytics.EndTimedEvent: " + eventName); }

void Analytics::EndTimedEvent(const std::string& eventName, const Parameters& parameters) {
  Debug("Analytics.EndTimedEvent: " + eventName + " parameters: " + DictionaryExtensions::ToDebugString(parameters));
}

}  // namespace com::qor::standards
