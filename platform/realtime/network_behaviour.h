#pragma once
// The base of components that hear the real-time service. The client calls these on every
// active and enabled NetworkBehaviour of the loaded scenes, oldest first, between frames; except
// OnNetworkInstantiate, which only the components of the new object get, inside the
// instantiation.
//
// Orders the client keeps:
//  - connect: OnConnectedToMaster, then (with auto-join) OnJoinedLobby;
//  - room: OnCreatedRoom (creator only), OnJoinedRoom, then the room's buffered instantiations
//    and calls in the order they were sent;
//  - a player leaves: OnMasterClientSwitched (when the leaver was the master), then
//    OnPlayerDisconnected; with the room's clean-up on, the leaver's objects are destroyed after;
//  - own leave: OnLeftRoom, then (with auto-join) OnJoinedLobby;
//  - connection lost: OnConnectionFail, then OnDisconnectedFromRealtime; failed to connect:
//    OnFailedToConnectToRealtime, then OnDisconnectedFromRealtime; own disconnect: OnLeftRoom
//    (when in a room), then OnDisconnectedFromRealtime.

#include <string>

#include "platform/engine/object.h"
#include "platform/realtime/room.h"
#include "platform/realtime/types.h"

namespace realtime {

class NetworkView;

class NetworkBehaviour : public engine::Component {
 public:
  // The network view on this object, or null.
  NetworkView* networkView() const;

  virtual void OnConnectedToMaster() {}
  virtual void OnJoinedLobby() {}
  virtual void OnLeftLobby() {}
  virtual void OnCreatedRoom() {}
  virtual void OnJoinedRoom() {}
  virtual void OnLeftRoom() {}
  virtual void OnCreateRoomFailed(int /*code*/, const std::string& /*message*/) {}
  virtual void OnJoinRoomFailed(int /*code*/, const std::string& /*message*/) {}
  virtual void OnRandomJoinFailed(int /*code*/, const std::string& /*message*/) {}
  virtual void OnPlayerConnected(const Player& /*player*/) {}
  virtual void OnPlayerDisconnected(const Player& /*player*/) {}
  virtual void OnMasterClientSwitched(const Player& /*newMaster*/) {}
  virtual void OnConnectionFail(DisconnectCause /*cause*/) {}
  virtual void OnFailedToConnectToRealtime(DisconnectCause /*cause*/) {}
  virtual void OnDisconnectedFromRealtime() {}
  virtual void OnNetworkInstantiate(const MessageInfo& /*info*/) {}
};

}  // namespace realtime
