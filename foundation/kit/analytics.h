#pragma once
// The kit's facade over the engine's analytics service: every call writes its log line (while
// debugMessages is on), then the ones that the engine's service knows (the gender and the events)
// are passed on to it. An event without parameters reaches the service with the single text
// parameter "null" = "null", as the service wants at least one.
//
// LogTransaction writes the product, the price and the currency only: a receipt and its signature
// are proofs of purchase and never go to the log.

#include <map>
#include <string>

#include "foundation/singleton/singleton.h"

namespace com::qor::standards {

class Analytics : public Singleton<Analytics> {
 public:
  using Parameters = std::map<std::string, std::string>;

  // Whether each call writes its log line; on from the start of the run. The initialisers'
  // lines are written regardless.
  static bool debugMessages();
  static void SetDebugLogEnabled(bool shouldEnable);

  static void Init(const std::string& apiKey);
  static void SetUserID(const std::string& userID);
  static void SetGender(bool isMale);
  static void SetAge(int age);
  static void SetBirthYear(int birthYear);
  static void LogEvent(const std::string& eventName);
  static void LogEvent(const std::string& eventName, bool isTimed);
  static void LogEvent(const std::string& eventName, const Parameters& parameters);
  static void LogEvent(const std::string& eventName, const Parameters& parameters, bool isTimed);
  static void LogTransaction(const std::string& productID, double price, const std::string& currency,
                             const std::string& receipt, const std::string& signature);
  static void EndTimedEvent(const std::string& eventName);
  static void EndTimedEvent(const std::string& eventName, const Parameters& parameters);

 private:
  // One per analytics service the kit was written for; only the first is reached from Init.
  static void InitEventService(const std::string& apiKey);
  static void InitAttributionService(const std::string& appId);
  static void InitEngineService();
  static void Debug(const std::string& line);
};

}  // namespace com::qor::standards
