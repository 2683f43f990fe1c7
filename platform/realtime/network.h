#pragma once
// The real-time service as game code reads it: static calls on the current world's client.
//
//   realtime::Network::SetAutoJoinLobby(true);
//   realtime::Network::ConnectUsingSettings("34.ZUNT");
//   ...
//   realtime::Network::JoinRandomRoom({}, 2, realtime::MatchmakingMode::FillRoom, sqlLobby,
//                                     "C0 BETWEEN 18 AND 22");
//   ...
//   view->RPC("RPCChangeHp", realtime::RpcTarget::AllBufferedViaServer, -5, EffectType::Hit);
//
// Requests answer through the NetworkBehaviour callbacks on a later frame, never inside the call.
// Transports: the networked relay (UseServer; the default is 127.0.0.1:5056), the in-process relay
// (UseInProcessRelay) and offline one-player rooms (SetOfflineMode); the choice applies at the
// next connect.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/realtime/client.h"
#include "platform/realtime/enet_transport.h"
#include "platform/realtime/in_process_relay.h"

namespace realtime {

class Network {
 public:
  // ---- transports and settings
  static void UseServer(std::string host, std::uint16_t port, std::uint32_t timeoutMs = 10000);
  static void UseInProcessRelay(InProcessRelay& relay);
  static void UseTransport(TransportFactory factory);
  static void SetOfflineMode(bool offline);
  static bool offlineMode();
  // Join the current lobby after connecting and after leaving a room. Off until switched on.
  static void SetAutoJoinLobby(bool join);
  static bool autoJoinLobby();
  // Whether rooms this client creates remove a leaver's objects (on by default).
  static void SetAutoCleanUpPlayerObjects(bool cleanUp);
  static bool autoCleanUpPlayerObjects();
  static void SetNickName(std::string name);
  static const std::string& nickName();
  // Tells the relay which account the player is, with the ticket the backend service issued for
  // it (see Client::SetIdentity). The nickname stays the name shown to others.
  static void SetIdentity(std::string userId, std::string ticket);

  // ---- connection
  static bool ConnectUsingSettings(std::string_view gameVersion);
  static void Disconnect();
  static bool connected();
  static bool connecting();
  static ClientState connectionState();
  static const std::string& gameVersion();
  static void SendOutgoingCommands();

  // ---- lobbies
  static bool JoinLobby();  // the current lobby
  static bool JoinLobby(const TypedLobby& lobby);
  static bool LeaveLobby();
  static bool insideLobby();
  // The current lobby (the default one until another is joined or set).
  static const TypedLobby& lobby();
  static void SetLobby(TypedLobby lobby);

  // ---- rooms
  // An empty name lets the relay choose one. Without a lobby the room is listed in the current one.
  static bool CreateRoom(std::string_view name, const RoomOptions& options,
                         std::optional<TypedLobby> lobby = std::nullopt);
  static bool JoinRoom(std::string_view name);
  // Joins an open, visible room that is not full: with `maxPlayers` above 0 only rooms of that
  // limit; its listed properties must equal `expected` and, in a filtered-query lobby, satisfy
  // `sqlFilter`. Without a lobby, the current one. No room: OnRandomJoinFailed.
  static bool JoinRandomRoom(const Properties& expected = {}, int maxPlayers = 0,
                             MatchmakingMode mode = MatchmakingMode::FillRoom,
                             std::optional<TypedLobby> lobby = std::nullopt, std::string_view sqlFilter = {});
  static bool LeaveRoom();
  static bool inRoom();
  static Room* room();
  static Player* player();
  static Player* masterClient();
  static bool isMasterClient();
  // Only the master may hand its role on; the change arrives as OnMasterClientSwitched.
  static bool SetMasterClient(const Player& player);
  static std::vector<Player*> playerList();
  static std::vector<Player*> otherPlayers();

  // ---- objects
  // Instantiates the template at that resource path on every client of the room (and on later
  // joiners), owned by this client. Null, with a logged error, outside a room or for an unknown
  // template or one without a network view.
  static engine::GameObject* Instantiate(std::string_view prefab, engine::Vector3 position = {},
                                         engine::Vector3 rotation = {}, int group = 0);
  // Destroys a network-instantiated object on every client; its owner, or the master for an
  // object whose owner has left, may do it.
  static bool Destroy(engine::GameObject* object);
  static NetworkView* GetView(int viewId);
  // The call or instantiation being handled now, or null.
  static const MessageInfo* currentMessageInfo();
};

}  // namespace realtime
