#include "server/backend/handlers.h"

#include <algorithm>
#include <ctime>

#include "platform/backend/event_keys.h"

namespace server {

std::vector<std::string> HandlerRegistry::RegisteredKeys() const {
  std::vector<std::string> keys;
  for (auto& [key, handler] : m_handlers) keys.push_back(key);
  return keys;
}

std::span<const std::string_view> HandlerRegistry::KnownKeys() { return backend::events::kAllKeys; }

bool HandlerRegistry::IsKnown(std::string_view key) {
  return std::find(backend::events::kAllKeys.begin(), backend::events::kAllKeys.end(), key) !=
         backend::events::kAllKeys.end();
}

std::optional<CurrencyAmount> ReadCurrencyAmount(const backend::Document& attributes,
                                                 std::initializer_list<std::string_view> names, std::string* why) {
  std::optional<CurrencyAmount> found;
  for (auto& key : attributes.Keys()) {
    bool known = false;
    for (std::string_view n : names) known = known || key == n;
    if (!known) {
      *why = "unexpected attribute \"" + key + "\"";
      return std::nullopt;
    }
    if (found) {
      *why = "more than one currency in one request";
      return std::nullopt;
    }
    if (!attributes.IsInteger(key)) {
      *why = "the amount of \"" + key + "\" is not a whole number";
      return std::nullopt;
    }
    found = CurrencyAmount{key, *attributes.GetInt(key)};
  }
  if (!found) *why = "no amount";
  return found;
}

backend::Json BalanceReply(const backend::Json& balance) {
  backend::Json out = backend::Json::object();
  namespace events = backend::events;
  for (std::string_view k : {events::attribute::kGold, events::attribute::kDiamond, events::attribute::kHeroExp,
                             events::reply::kPlayerExp})
    out[k] = balance.value(k, 0);
  return out;
}

int PlayerBonus(const Content& content, const backend::Json& balance) {
  const auto exp = balance.is_object() ? balance.find(backend::events::reply::kPlayerExp) : balance.end();
  return exp != balance.end() && exp->is_number_integer() ? content.BonusPercent(exp->get<std::int64_t>()) : 0;
}

std::string IsoTime(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

}  // namespace server
