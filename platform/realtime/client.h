#pragma once
// One world's real-time client. Game code reaches it through the Network facade (network.h);
// the client lives in the world, so several clients can run in one process.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/realtime/network_behaviour.h"
#include "platform/realtime/network_view.h"
#include "platform/realtime/room.h"
#include "platform/realtime/transport.h"

namespace realtime {

class Client : public std::enable_shared_from_this<Client> {
 public:
  explicit Client(engine::World& world);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // The client of the current world (or of that world); made on first use.
  static Client& Current();
  static Client& For(engine::World& world);
  // The world's client when it has one.
  static Client* Find(engine::World& world);

  // ---- settings
  void UseTransport(TransportFactory factory) { m_factory = std::move(factory); }
  void SetOfflineMode(bool offline) { m_offline = offline; }
  bool offlineMode() const { return m_offline; }
  bool autoJoinLobby = false;
  bool autoCleanUpPlayerObjects = true;
  std::string nickName;
  // Who the player is to the relay: the account's user id and the ticket the backend service
  // issued for it. Sent at once when connected, else with the next connection's hello; once sent
  // it is not sent again, since a later connection needs a fresh ticket (the game asks for one).
  void SetIdentity(std::string userId, std::string ticket);

  // ---- connection
  bool Connect(std::string_view gameVersion);
  void Disconnect();
  ClientState state() const { return m_state; }
  int localActor() const { return m_localActor; }
  bool connected() const { return m_state != ClientState::Disconnected && m_state != ClientState::Connecting; }
  bool connecting() const { return m_state == ClientState::Connecting; }
  const std::string& gameVersion() const { return m_version; }
  // Pushes queued frames out now.
  void SendOutgoingCommands();

  // ---- lobbies
  bool JoinLobby(const TypedLobby& lobby);
  bool LeaveLobby();
  bool insideLobby() const { return m_insideLobby; }
  const TypedLobby& lobby() const { return m_lobby; }
  void SetLobby(TypedLobby lobby) { m_lobby = std::move(lobby); }

  // ---- rooms
  bool CreateRoom(std::string_view name, const RoomOptions& options, std::optional<TypedLobby> lobby);
  bool JoinRoom(std::string_view name);
  bool JoinRandomRoom(const Properties& expected, int maxPlayers, MatchmakingMode mode,
                      std::optional<TypedLobby> lobby, std::string_view sqlFilter);
  bool LeaveRoom();
  bool inRoom() const { return m_state == ClientState::Joined && m_room != nullptr; }
  Room* room() const { return inRoom() ? m_room.get() : nullptr; }
  Player* localPlayer() const;
  Player* masterClient() const;
  bool isMasterClient() const;
  bool SetMasterClient(const Player& player);
  void SetRoomFlags(bool open, bool visible);

  // ---- objects and calls
  engine::GameObject* Instantiate(std::string_view prefab, engine::Vector3 position, engine::Vector3 rotation,
                                  int group);
  bool Destroy(engine::GameObject* object);
  NetworkView* GetView(int viewId) const;
  bool SendCall(NetworkView& view, std::string_view method, RpcTarget target, std::span<const engine::Value> args);
  const MessageInfo* currentMessageInfo() const { return m_infoStack.empty() ? nullptr : &m_infoStack.back(); }

  // ---- used by the views
  void RegisterView(NetworkView& view);
  void UnregisterView(NetworkView& view);

  // Runs once a frame, at the start of the world's frame.
  void Pump();

 private:
  struct Instantiated {
    engine::Handle<engine::GameObject> root;
    int owner = 0;
    std::vector<int> viewIds;
  };

  void SchedulePump();
  void Send(const wire::Message& message);
  void HandleEvent(TransportEvent& event);
  void Handle(wire::Message& message);
  void OnJoinedRoom(wire::JoinedRoom& m);
  void OnPlayerLeft(const wire::PlayerLeft& m);
  void OnInstantiated(wire::Instantiated& m);
  void OnCall(wire::CallFrom& m);
  void LostConnection(DisconnectCause cause);
  void LeaveRoomLocally();
  void DestroyObjectsOf(int actor);
  void DestroyInstantiated(int rootId);
  engine::GameObject* CreateNetworkObject(const std::string& prefab, const std::vector<int>& ids, int owner,
                                          engine::Vector3 position, engine::Vector3 rotation, int sender);
  void RunCall(NetworkView& view, const std::string& method, std::span<const engine::Value> args, MessageInfo info);
  void SetMaster(int actor);
  bool RequireConnected(const char* operation) const;
  bool RequireIdle(const char* operation) const;
  std::unique_ptr<Transport> MakeTransport();
  void Dispatch(const std::function<void(NetworkBehaviour&)>& callback);

  engine::World& m_world;
  TransportFactory m_factory;
  bool m_offline = false;
  std::unique_ptr<Transport> m_transport;
  ClientState m_state = ClientState::Disconnected;
  std::string m_version;
  bool m_helloSent = false;  // on the current transport
  std::optional<wire::Identify> m_pendingIdentity;
  bool m_insideLobby = false;
  TypedLobby m_lobby;
  std::unique_ptr<Room> m_room;
  int m_localActor = 0;
  int m_nextViewId = 1;
  std::map<int, engine::Handle<NetworkView>> m_views;
  std::map<int, Instantiated> m_instantiated;  // by the object's first view id
  std::vector<MessageInfo> m_infoStack;
  std::deque<std::function<void()>> m_localEvents;  // callbacks owed for the client's own acts
  bool m_pumpScheduled = false;
  // Scene views are numbered in the order the scene being built wakes them.
  const engine::Scene* m_numberingScene = nullptr;
  std::string m_numberingSceneName;
  int m_numberingFrame = -1;
  int m_nextSceneViewId = 1;
};

}  // namespace realtime
