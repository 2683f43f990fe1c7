#include "match/matchmaking/simple_match_maker.h"

SimpleMatchMaker* SimpleMatchMaker::Find() { return nullptr; }
int SimpleMatchMaker::BadgeForRank(int) { return 0; }
void SimpleMatchMaker::JoinRoom() {}
void SimpleMatchMaker::Disconnect() {}
void SimpleMatchMaker::ReturnToMatchmaking() {}
void SimpleMatchMaker::StartTutorialIA(int) {}
void SimpleMatchMaker::StartSinglePlayerMatch(const std::string&) {}
void SimpleMatchMaker::StartIA() {}
void SimpleMatchMaker::CloseMatchMakingScreen() {}
void SimpleMatchMaker::ShowOpponentInfos() {}
void SimpleMatchMaker::Start() {}
void SimpleMatchMaker::OnDestroy() {}
void SimpleMatchMaker::OnApplicationFocus(bool) {}
void SimpleMatchMaker::OnJoinedLobby() {}
void SimpleMatchMaker::OnJoinedRoom() {}
void SimpleMatchMaker::OnPlayerConnected(const realtime::Player&) {}
void SimpleMatchMaker::OnLeftRoom() {}
void SimpleMatchMaker::OnConnectionFail(realtime::DisconnectCause) {}
void SimpleMatchMaker::OnFailedToConnectToRealtime(realtime::DisconnectCause) {}
void SimpleMatchMaker::DeclareMethods(engine::MethodTable&) {}
void SimpleMatchMaker::CreateLocalParticipant() {}
void SimpleMatchMaker::ShowConnectionWarning() {}
void SimpleMatchMaker::HandleLeftRoom() {}
engine::Routine SimpleMatchMaker::ConnectionWait() { co_return; }
engine::Routine SimpleMatchMaker::TextRotation() { co_return; }
engine::Routine SimpleMatchMaker::OpponentCountdown() { co_return; }
engine::Routine SimpleMatchMaker::ConnectionCheck() { co_return; }
engine::Routine SimpleMatchMaker::ClosePanel() { co_return; }
engine::Routine SimpleMatchMaker::ShowPanel() { co_return; }
