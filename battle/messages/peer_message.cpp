/*
 * Reads the sender once, at construction, so it has to be built inside the handler; with no
 * message under way the direct-call defaults stay. Require only logs and returns false: the
 * handler itself must return.
 */
#include "battle/messages/peer_message.h"

#include "platform/engine/log.h"
#include "platform/realtime/network.h"

namespace battle {

PeerMessage::PeerMessage(std::string_view name) : m_name(name) {
  if (const auto* info = realtime::Network::currentMessageInfo()) {
    m_direct = false;
    m_sender = info->sender;
    m_local = info->fromLocal();
  }
}

bool PeerMessage::Require(bool ok, std::string_view why) const {
  if (ok) return true;
  std::string line = m_name;
  if (!m_direct) line += " from actor " + std::to_string(m_sender);
  line += " dropped: ";
  line += why;
  engine::Log::Error(line);
  return false;
}

bool PeerMessage::fromMaster() const {
  if (m_direct) return true;
  const auto* room = realtime::Network::room();
  // The master is looked up at each call, and without a room no message counts as the master's.
  return room && room->masterClientId() == m_sender;
}

bool PeerMessage::RequireMaster() const {
  return Require(fromMaster(), "only the room's master changes the match");
}

}  // namespace battle
