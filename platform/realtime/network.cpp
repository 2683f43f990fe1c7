/*
 * Gives game code one set of static calls over the networking client. Each call is forwarded to
 * the client that is current at that moment, and no state is kept here, so settings, connection
 * and room all live in that client. Only the choice of a server transport and the two player lists
 * do work of their own.
 */
#include "platform/realtime/network.h"

namespace realtime {

namespace {
// Looked up anew on every call and never cached, so a change of the current client takes effect
// with the next call.
Client& C() { return Client::Current(); }
}  // namespace

void Network::UseServer(std::string host, std::uint16_t port, std::uint32_t timeoutMs) {
  // The factory holds its own copy of the address, so it can be called again later and does not
  // depend on the caller's strings.
  C().UseTransport([address = ServerAddress{std::move(host), port, timeoutMs}] { return MakeENetTransport(address); });
}
// The relay's factory shares the relay's state, so the transports it makes do not need the relay
// object itself to stay alive.
void Network::UseInProcessRelay(InProcessRelay& relay) { C().UseTransport(relay.Factory()); }
void Network::UseTransport(TransportFactory factory) { C().UseTransport(std::move(factory)); }
void Network::SetOfflineMode(bool offline) { C().SetOfflineMode(offline); }
bool Network::offlineMode() { return C().offlineMode(); }
// Like the other plain options, this only writes a field of the client; nothing is sent from here.
void Network::SetAutoJoinLobby(bool join) { C().autoJoinLobby = join; }
bool Network::autoJoinLobby() { return C().autoJoinLobby; }
void Network::SetAutoCleanUpPlayerObjects(bool cleanUp) { C().autoCleanUpPlayerObjects = cleanUp; }
bool Network::autoCleanUpPlayerObjects() { return C().autoCleanUpPlayerObjects; }
void Network::SetNickName(std::string name) { C().nickName = std::move(name); }
const std::string& Network::nickName() { return C().nickName; }
void Network::SetIdentity(std::string userId, std::string ticket) { C().SetIdentity(std::move(userId), std::move(ticket)); }

bool Network::ConnectUsingSettings(std::string_view gameVersion) { return C().Connect(gameVersion); }
void Network::Disconnect() { C().Disconnect(); }
bool Network::connected() { return C().connected(); }
bool Network::connecting() { return C().connecting(); }
ClientState Network::connectionState() { return C().state(); }
const std::string& Network::gameVersion() { return C().gameVersion(); }
void Network::SendOutgoingCommands() { C().SendOutgoingCommands(); }

// Without an argument the client's own current lobby is used, the same one that lobby() returns.
bool Network::JoinLobby() { return C().JoinLobby(C().lobby()); }
bool Network::JoinLobby(const TypedLobby& lobby) { return C().JoinLobby(lobby); }
bool Network::LeaveLobby() { return C().LeaveLobby(); }
bool Network::insideLobby() { return C().insideLobby(); }
const TypedLobby& Network::lobby() { return C().lobby(); }
void Network::SetLobby(TypedLobby lobby) { C().SetLobby(std::move(lobby)); }

// A missing lobby is passed on as missing; no default is filled in here.
bool Network::CreateRoom(std::string_view name, const RoomOptions& options, std::optional<TypedLobby> lobby) {
  return C().CreateRoom(name, options, std::move(lobby));
}
bool Network::JoinRoom(std::string_view name) { return C().JoinRoom(name); }
bool Network::JoinRandomRoom(const Properties& expected, int maxPlayers, MatchmakingMode mode,
                             std::optional<TypedLobby> lobby, std::string_view sqlFilter) {
  return C().JoinRandomRoom(expected, maxPlayers, mode, std::move(lobby), sqlFilter);
}
bool Network::LeaveRoom() { return C().LeaveRoom(); }
bool Network::inRoom() { return C().inRoom(); }
Room* Network::room() { return C().room(); }
Player* Network::player() { return C().localPlayer(); }
Player* Network::masterClient() { return C().masterClient(); }
bool Network::isMasterClient() { return C().isMasterClient(); }
bool Network::SetMasterClient(const Player& player) { return C().SetMasterClient(player); }

// Empty when there is no room. The list is a snapshot built on each call, and its pointers are
// borrowed from the room's own player entries, so fetch it again instead of storing it.
std::vector<Player*> Network::playerList() {
  std::vector<Player*> out;
  if (auto* r = C().room())
    for (auto& p : r->players()) out.push_back(p.get());
  return out;
}

// The same snapshot without the local player, so it is also empty when that player is alone in the
// room.
std::vector<Player*> Network::otherPlayers() {
  std::vector<Player*> out;
  if (auto* r = C().room())
    for (auto& p : r->players())
      if (!p->isLocal()) out.push_back(p.get());
  return out;
}

engine::GameObject* Network::Instantiate(std::string_view prefab, engine::Vector3 position, engine::Vector3 rotation,
                                         int group) {
  return C().Instantiate(prefab, position, rotation, group);
}
bool Network::Destroy(engine::GameObject* object) { return C().Destroy(object); }
NetworkView* Network::GetView(int viewId) { return C().GetView(viewId); }
const MessageInfo* Network::currentMessageInfo() { return C().currentMessageInfo(); }

}  // namespace realtime
