/*
 * Tests values from a peer's message and hands each result to the message's Require together with
 * a ready reason. The reason is put together before the call, so its text is built for fit values
 * too.
 */
#include "battle/net/peer_checks.h"

#include <cstdio>

#include "platform/engine/world.h"

namespace battle {

namespace {

// Six significant digits without trailing zeros: 0.5 prints as "0.5", where std::to_string would
// give "0.500000".
std::string Number(float value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(value));
  return buf;
}

}  // namespace

// Both bounds count as inside: for 0 to 5, 5 passes and 6 does not.
bool RequireInRange(const PeerMessage& message, int value, int lo, int hi, std::string_view what) {
  return message.Require(value >= lo && value <= hi, std::string(what) + " " + std::to_string(value) + " is outside " +
                                                         std::to_string(lo) + " to " + std::to_string(hi));
}

bool RequireInRange(const PeerMessage& message, float value, float lo, float hi, std::string_view what) {
  return message.Require(value >= lo && value <= hi,
                         std::string(what) + " " + Number(value) + " is outside " + Number(lo) + " to " + Number(hi));
}

bool RequireTemplate(const PeerMessage& message, const std::string& path, std::string_view what) {
  return message.Require(engine::Resources::Exists(path),
                         std::string(what) + " \"" + path + "\" is not a registered template");
}

}  // namespace battle
