#pragma once
// One spelling for what every networked battle component does with a call: send it to the room,
// or run it here when there is no room to send it in; and, when a peer's call arrives, check each
// value before it is used. A peer is not trusted: a value out of its range is logged, naming the
// receiver and the message, and the whole message is dropped.

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "battle/definitions/enums.h"
#include "platform/realtime/network.h"
#include "platform/realtime/network_behaviour.h"
#include "platform/realtime/network_view.h"

namespace battle {

// The guard of one message as one handler receives it: `PeerMessage guard("HeroModel",
// "RpcSetSlotID"); if (!guard.InRange(change, 0, 5, "slot")) return;`. Every check answers true
// for a fit value, and otherwise logs "<receiver> dropped <message>: <why>" and answers false.
class PeerMessage {
 public:
  PeerMessage(std::string_view receiver, std::string_view message) : m_receiver(receiver), m_message(message) {}

  bool InRange(int value, int lo, int hi, std::string_view what) const;
  bool InRange(float value, float lo, float hi, std::string_view what) const;
  bool Finite(float value, std::string_view what) const;
  template <class E>
  bool Member(E value, std::string_view what) const {
    const auto raw = static_cast<long long>(value);
    if (raw >= 0 && raw < static_cast<long long>(EnumNames<E>::names.size())) return true;
    return Drop(std::string(what) + " " + std::to_string(raw) + " names no member");
  }
  // A template path built from a peer's text: only registered templates are loaded.
  bool Registered(const std::string& path, std::string_view what) const;
  // Logs the drop; always false, so a handler can `return guard.Drop(...)`-style bail out.
  bool Drop(std::string_view why) const;

 private:
  std::string_view m_receiver;
  std::string_view m_message;
};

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
