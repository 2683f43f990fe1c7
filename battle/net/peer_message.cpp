/*
 * Checks values from a peer's call and tells the handler whether to go on. A failing check builds
 * its reason and ends in Drop, which logs it and answers false; a passing one returns before any
 * text is made. The two free functions read the network state to tell who this client is and who
 * sent the call in progress.
 */
#include "battle/net/peer_message.h"

#include <cstdio>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/realtime/room.h"

namespace battle {

namespace {

std::string Number(float value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(value));
  return buf;
}

}  // namespace

// Both ends are inside: for a slot of 0 to 5, 5 passes and 6 logs "slot 6 is outside 0 to 5".
bool PeerMessage::InRange(int value, int lo, int hi, std::string_view what) const {
  if (value >= lo && value <= hi) return true;
  return Drop(std::string(what) + " " + std::to_string(value) + " is outside " + std::to_string(lo) + " to " +
              std::to_string(hi));
}

bool PeerMessage::InRange(float value, float lo, float hi, std::string_view what) const {
  // Written so that a NaN fails too.
  if (value >= lo && value <= hi) return true;
  return Drop(std::string(what) + " " + Number(value) + " is outside " + Number(lo) + " to " + Number(hi));
}

// For floats without a fixed range: only NaN and the two infinities fail.
bool PeerMessage::Finite(float value, std::string_view what) const {
  if (std::isfinite(value)) return true;
  return Drop(std::string(what) + " " + Number(value) + " is not a finite number");
}

bool PeerMessage::Registered(const std::string& path, std::string_view what) const {
  if (engine::Resources::Exists(path)) return true;
  return Drop(std::string(what) + " \"" + path + "\" is not a registered template");
}

// Both views kept by the guard must still point at live text here, as string literals do.
bool PeerMessage::Drop(std::string_view why) const {
  engine::Log::Error(std::string(m_receiver) + " dropped " + std::string(m_message) + ": " + std::string(why));
  return false;
}

int LocalActor() {
  if (!realtime::Network::inRoom()) return 0;
  const realtime::Player* me = realtime::Network::player();
  return me ? me->actorNumber() : 0;
}

int MessageSender() {
  if (const realtime::MessageInfo* info = realtime::Network::currentMessageInfo()) return info->sender;
  return LocalActor();
}

}  // namespace battle
