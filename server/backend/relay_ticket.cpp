#include "server/backend/relay_ticket.h"

#include <charconv>

#include "platform/backend/crypto.h"

namespace server {

namespace {

// Keeps a relay ticket from ever passing for another signature the service makes with a key.
constexpr std::string_view kPurpose = "zunt relay ticket";

std::string Signature(std::string_view key, std::string_view userId, std::string_view expiry) {
  std::string message(kPurpose);
  message += '\n';
  message += userId;
  message += '\n';
  message += expiry;
  return backend::HmacSha256Hex(key, message);
}

}  // namespace

std::string IssueRelayTicket(std::string_view key, std::string_view userId, std::int64_t expiry) {
  const std::string when = std::to_string(expiry);
  return when + "." + Signature(key, userId, when);
}

bool RelayTicketHolds(std::string_view key, std::string_view userId, std::string_view ticket, std::int64_t now) {
  if (key.empty() || userId.empty()) return false;
  const std::size_t dot = ticket.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot > 19) return false;
  const std::string_view when = ticket.substr(0, dot);
  std::int64_t expiry = 0;
  const auto [end, error] = std::from_chars(when.data(), when.data() + when.size(), expiry);
  if (error != std::errc() || end != when.data() + when.size() || expiry < 0) return false;
  // The signature is checked before the time, and in constant time, so a guess learns nothing
  // from how soon it is refused.
  const bool signedHere = backend::ConstantTimeEquals(Signature(key, userId, when), ticket.substr(dot + 1));
  return signedHere && now <= expiry;
}

}  // namespace server
