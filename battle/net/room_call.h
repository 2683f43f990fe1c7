#pragma once
// How a networked battle component sends one of its calls: to the copies of its object in the
// room, or, when there is no room to send it in, to its own handler here.

#include <string_view>
#include <utility>

#include "platform/realtime/network.h"
#include "platform/realtime/network_behaviour.h"
#include "platform/realtime/network_view.h"

namespace battle {

// Sends `method` to the copies of `self`'s object in the room. Answers false, sending nothing,
// when there is no room to send it in (outside a room, or a local copy that has no network id):
// a view's call runs nothing there, so the caller then runs its own handler.
template <class... A>
bool SendInRoom(realtime::NetworkBehaviour& self, std::string_view method, realtime::RpcTarget target,
                A&&... args) {
  realtime::NetworkView* view = self.networkView();
  if (!view || view->viewID() == 0 || !realtime::Network::inRoom()) return false;
  view->RPC(method, target, std::forward<A>(args)...);
  return true;
}

// This client's actor number in its room; 0 outside one.
int LocalActor();
// Who sent the call being handled: the relay's stamp, or this client for a call it runs itself
// (its own sends, and every call outside a room).
int MessageSender();

}  // namespace battle
