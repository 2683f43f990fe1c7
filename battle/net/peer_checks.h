#pragma once
// The checks the heroes make of the values a peer sent, in PeerMessage's one spelling: each
// answers true for a fit value, and otherwise drops the message with the logged reason.

#include <string>
#include <string_view>

#include "battle/definitions/enums.h"
#include "battle/messages/peer_message.h"

namespace battle {

bool RequireInRange(const PeerMessage& message, int value, int lo, int hi, std::string_view what);
// Written so that a NaN fails too.
bool RequireInRange(const PeerMessage& message, float value, float lo, float hi, std::string_view what);
// A template path built from a peer's text: only registered templates are loaded.
bool RequireTemplate(const PeerMessage& message, const std::string& path, std::string_view what);

template <class E>
bool RequireMember(const PeerMessage& message, E value, std::string_view what) {
  const auto raw = static_cast<long long>(value);
  const bool ok = raw >= 0 && raw < static_cast<long long>(EnumNames<E>::names.size());
  return message.Require(ok, std::string(what) + " " + std::to_string(raw) + " names no member");
}

}  // namespace battle
