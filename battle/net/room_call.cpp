/*
 * Answers who this client is in its room and who sent the current call, reading the network state
 * on each call.
 */
#include "battle/net/room_call.h"

#include "platform/realtime/room.h"

namespace battle {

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
