#pragma once
// Keeps the real-time connection up and creates the closed one-player rooms in which the
// tutorial's battles and the special event's battle run, so those battles use the same network
// calls as an online match. Placed in the scenes that need the connection; the connection itself
// belongs to the service and outlives them.

#include "platform/realtime/network_behaviour.h"

class RealtimeConnection : public realtime::NetworkBehaviour {
 public:
  bool AutoConnect = true;
  bool ConnectInUpdate = true;
  bool hasCreatedTutorial = false;

  // Asks once per component for the tutorial's one-player room (again only after that request
  // failed); nothing while the client is in no lobby.
  void CreateTutorialRoom();
  // Asks for a one-player room each time; nothing while the client is in no lobby.
  void CreateSinglePlayerRoom();

  void Start() override;
  void Update() override;
  void OnConnectedToMaster() override;
  void OnDisconnectedFromRealtime() override;
  void OnJoinedLobby() override;
  void OnJoinedRoom() override;
  void OnCreateRoomFailed(int code, const std::string& message) override;

  static void DeclareMethods(engine::MethodTable& m) {
    m.Add("CreateTutorialRoom", &RealtimeConnection::CreateTutorialRoom);
    m.Add("CreateSinglePlayerRoom", &RealtimeConnection::CreateSinglePlayerRoom);
  }

 private:
  void CreateClosedRoom();
  bool m_tutorialRoomPending = false;
};
