#include "platform/backend/request.h"

#include <charconv>
#include <cmath>

#include "platform/backend/client.h"

namespace backend {

EventRequest& EventRequest::SetReal(std::string_view name, double value) {
  if (!std::isfinite(value)) return Add(name, std::string(std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity"));
  // The shortest text that reads back as the same number: 2.5 gives "2.5", 3.0 gives "3".
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return Add(name, std::string(buffer, result.ptr));
}

void EventRequest::Send(ReplyCallback callback) const { Client::Current().Send(*this, std::move(callback)); }

}  // namespace backend
