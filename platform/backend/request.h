#pragma once
// Backend events: a key in upper snake case with typed attributes in a fixed order, answered by a
// reply carrying the updated sections of the player's document.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/backend/document.h"
// Every sender names its key and attributes by the shared constants, so they come with it.
#include "platform/backend/event_keys.h"

namespace backend {

using AttributeValue = std::variant<std::int32_t, std::string, std::vector<std::int32_t>>;

struct Attribute {
  std::string name;
  AttributeValue value;
};

struct Reply {
  bool hasErrors = false;
  std::string text;     // the whole answer as JSON text, for logs
  Document scriptData;  // what the server-side handler wrote
  Document baseData;    // the answer's top level, less what has its own field here (script data, property)
  // Authentication replies.
  std::string userId;
  std::string displayName;
  bool newPlayer = false;
  // The login secret the service issued with a new account's first authentication (empty
  // otherwise). The game keeps it where it keeps the device id and sends it as the id of later
  // logins. Never log it: it is not part of `text`.
  std::string loginSecret;
  // The recovery code the service issued on request (empty otherwise). Shown to the player and
  // never logged: it is not part of `text` either.
  std::string recoveryCode;
  // The ticket for the real-time relay, with a login and on request: the player's proof to the
  // relay that it is this account. Not part of `text` either.
  std::string relayTicket;
  // Property and property-set replies: the property's document.
  Document property;
  // Purchase replies: the short codes of the bought items, and the currencies they added.
  std::vector<std::string> boughtItems;
  Document currenciesAdded;
  // On error, the service's error code ("refused", "malformed", "unauthenticated", "slowDown",
  // ...) or "unavailable" when the backend could not be reached.
  std::string errorCode;
  // "slowDown": the seconds the service asked to wait before trying again.
  double retryAfter = 0;
};

using ReplyCallback = std::function<void(const Reply&)>;

class EventRequest {
 public:
  explicit EventRequest(std::string_view key) : m_key(key) {}

  // Durable requests are kept on disk while offline and sent when the connection returns.
  EventRequest& SetDurable(bool durable = true) {
    m_durable = durable;
    return *this;
  }
  EventRequest& Set(std::string_view name, std::int32_t value) { return Add(name, value); }
  EventRequest& Set(std::string_view name, std::string value) { return Add(name, std::move(value)); }
  EventRequest& Set(std::string_view name, const char* value) { return Add(name, std::string(value)); }
  EventRequest& Set(std::string_view name, std::string_view value) { return Add(name, std::string(value)); }
  EventRequest& Set(std::string_view name, std::vector<std::int32_t> value) {
    return Add(name, std::move(value));
  }
  // Booleans travel as the lower-case texts "true" and "false".
  EventRequest& SetBool(std::string_view name, bool value) {
    return Add(name, std::string(value ? "true" : "false"));
  }
  // Reals travel as their shortest decimal text ("2.5", "3").
  EventRequest& SetReal(std::string_view name, double value);

  const std::string& key() const { return m_key; }
  const std::vector<Attribute>& attributes() const { return m_attributes; }
  bool durable() const { return m_durable; }

  // Sends through the current world's backend client. Returns at once; the callback runs once,
  // on the main thread, on a later frame.
  void Send(ReplyCallback callback) const;

 private:
  EventRequest& Add(std::string_view name, AttributeValue value) {
    m_attributes.push_back({std::string(name), std::move(value)});
    return *this;
  }
  std::string m_key;
  std::vector<Attribute> m_attributes;
  bool m_durable = false;
};

}  // namespace backend
