#include "match/connection/realtime_connection.h"

#include "data/constants/zunt_url.h"
#include "data/local_game_data.h"
#include "foundation/local_save/local_save_data.h"
#include "platform/engine/log.h"
#include "platform/realtime/network.h"

using Game::Backend::LocalGameData;

void RealtimeConnection::Start() { realtime::Network::SetAutoJoinLobby(true); }

void RealtimeConnection::Update() {
  if (!ConnectInUpdate || !AutoConnect || realtime::Network::connected()) return;
  // The relay names its players by the backend account, so the service can tell which two
  // accounts met in a room and mirror a result to the opponent.
  if (const std::string& userId = LocalGameData::GeneralData().UserID(); !userId.empty())
    realtime::Network::SetNickName(userId);
  const std::string version = ZuntURL::RealtimeVersionString();
  engine::Log::Info("Connecting to the real-time service as " + version);
  ConnectInUpdate = false;
  realtime::Network::ConnectUsingSettings(version);
}

void RealtimeConnection::OnDisconnectedFromRealtime() { ConnectInUpdate = true; }

void RealtimeConnection::OnJoinedLobby() {
  if (!LocalGameData::GeneralData().FirstPlay()) return;
  if (LocalSaveData::TutorialData().TutorialPart() > 4) return;
  if (AutoConnect) CreateTutorialRoom();
  engine::Log::Warning("Tutorial Room Created");
}

void RealtimeConnection::CreateTutorialRoom() {
  if (hasCreatedTutorial || !realtime::Network::insideLobby()) return;
  engine::Log::Warning("CREATE TUTORIAL ROOM");
  hasCreatedTutorial = true;
  m_tutorialRoomPending = true;
  CreateClosedRoom();
}

void RealtimeConnection::CreateSinglePlayerRoom() {
  if (!realtime::Network::insideLobby()) return;
  engine::Log::Warning("CREATE SINGLE PLAYER ROOM");
  CreateClosedRoom();
}

void RealtimeConnection::CreateClosedRoom() {
  realtime::RoomOptions options;
  options.maxPlayers = 1;
  options.isOpen = false;
  realtime::Network::CreateRoom("", options);
}

void RealtimeConnection::OnJoinedRoom() { m_tutorialRoomPending = false; }

void RealtimeConnection::OnCreateRoomFailed(int, const std::string&) {
  // A failed tutorial room would otherwise leave the Loading scene waiting for ever: let its
  // once-a-second request ask again.
  if (!m_tutorialRoomPending) return;
  m_tutorialRoomPending = false;
  hasCreatedTutorial = false;
}
