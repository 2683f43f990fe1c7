/*
 * Connects a world's network components to a relay: it turns game requests into wire messages and
 * the relay's frames into state changes and callbacks. One client belongs to each world and is
 * driven by a pump posted for each next frame, which runs queued local events, polls the transport
 * and flushes what was sent. A connection goes from Connecting through the relay's welcome to
 * lobby or room operations, and most replies count only in the state that asked for them.
 * Instantiated objects and their views are kept in two maps, by root id and by view id, which have
 * to change together. Handlers may disconnect, leave or destroy objects at nearly every callback,
 * so state is set before a callback and checked again after it.
 */
#include "platform/realtime/client.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/realtime/enet_transport.h"
#include "platform/realtime/in_process_relay.h"

namespace realtime {

namespace {
// Holds the client by shared_ptr because the pump refers to it through weak_from_this(), which
// needs a shared owner.
struct ClientSlot {
  std::shared_ptr<Client> client;
};

// The text is placed before " failed: " in the log, as in "joining a room failed: ...". The return
// after the switch covers a value outside the named operations.
const char* OperationName(wire::Operation op) {
  switch (op) {
    case wire::Operation::CreateRoom: return "creating a room";
    case wire::Operation::JoinRoom: return "joining a room";
    case wire::Operation::JoinRandom: return "joining a random room";
  }
  return "an operation";
}
}  // namespace

// ---- the client of a world --------------------------------------------------------------------

Client::Client(engine::World& world) : m_world(world) {}

// Closes the connection without telling any behaviour; callbacks for an orderly end come from
// Disconnect().
Client::~Client() {
  if (m_transport) m_transport->Close();
}

Client& Client::Current() { return For(engine::World::Current()); }

// Creates the client on first use. The pump is started here and not in the constructor, because
// weak_from_this() is empty until make_shared has finished; a pump posted earlier would find no
// client and never run again.
Client& Client::For(engine::World& world) {
  auto& slot = world.Static<ClientSlot>();
  if (!slot.client) {
    slot.client = std::make_shared<Client>(world);
    slot.client->SchedulePump();
  }
  return *slot.client;
}

// Unlike For(), creates nothing and returns null when the world has no client yet. Lookups and
// teardown use it so that merely asking does not start a client and its pump.
Client* Client::Find(engine::World& world) { return world.Static<ClientSlot>().client.get(); }

// Keeps at most one pump posted: the flag is set here and cleared just before the pump runs. The
// posted function holds only a weak reference, so it does not keep the client alive, and the chain
// ends once the client is gone.
void Client::SchedulePump() {
  if (m_pumpScheduled) return;
  m_pumpScheduled = true;
  // Posted work runs at the start of the world's next frame, so what arrived is handled between
  // frames; the pump posts itself again for the frame after.
  m_world.Post([weak = weak_from_this()] {
    if (auto self = weak.lock()) {
      self->m_pumpScheduled = false;
      self->Pump();
      self->SchedulePump();
    }
  });
}

void Client::Pump() {
  engine::World::Scope scope(m_world);
  // Local events come first and need no transport, since Disconnect() queues its callbacks after
  // dropping it. Each one is taken off the queue before it runs, so a handler may queue more;
  // those run in this same loop.
  while (!m_localEvents.empty()) {
    auto fn = std::move(m_localEvents.front());
    m_localEvents.pop_front();
    fn();
  }
  if (!m_transport) return;
  // Remembers which connection the events came from, so the loop can tell when a handler has
  // replaced or dropped it.
  Transport* polled = m_transport.get();
  std::vector<TransportEvent> events;
  polled->Poll(events);
  for (auto& e : events) {
    // A callback may disconnect, or connect anew: what is left belongs to the old connection.
    if (m_transport.get() != polled) break;
    HandleEvent(e);
  }
  // Asked again because an event may have ended the connection. The flush sends on what the
  // handlers have just queued instead of leaving it for the next frame.
  if (m_transport) m_transport->Flush();
}

// Calls back every active, enabled NetworkBehaviour of the world. The targets are collected as
// handles first, because a callback may create, destroy or disable components: one destroyed or
// disabled meanwhile is skipped, and one created meanwhile does not hear this event.
void Client::Dispatch(const std::function<void(NetworkBehaviour&)>& callback) {
  engine::World::Scope scope(m_world);
  std::vector<engine::Handle<engine::Component>> targets;
  for (auto* c : engine::Object::FindComponents([](const engine::Component& c) {
         return c.isActiveAndEnabled() && dynamic_cast<const NetworkBehaviour*>(&c) != nullptr;
       }))
    targets.emplace_back(c);
  for (auto& h : targets)
    if (auto* c = h.Get(); c && c->isActiveAndEnabled()) callback(static_cast<NetworkBehaviour&>(*c));
}

// Offline mode wins over a factory that was set, and ENet is the choice when neither is given. The
// setting is read at each Connect(), so changing it does not touch a connection already open.
std::unique_ptr<Transport> Client::MakeTransport() {
  engine::World::Scope scope(m_world);
  if (m_offline) return MakeOfflineTransport();
  if (m_factory) return m_factory();
  return MakeENetTransport({});
}

// Failure is only logged, or ignored when there is no transport, and the caller is not told. A
// request that changes the state therefore has to be checked or encoded before that change, as
// CreateRoom() and JoinRoom() do; otherwise the client would wait for a reply to a message that
// never left.
void Client::Send(const wire::Message& message) {
  if (!m_transport) return;
  wire::Bytes bytes;
  std::string error;
  if (!wire::Encode(message, bytes, &error)) {
    engine::Log::Error(std::string("realtime: a ") + wire::KindName(message) + " request could not be sent: " + error);
    return;
  }
  m_transport->Send(std::move(bytes));
}

void Client::SendOutgoingCommands() {
  if (m_transport) m_transport->Flush();
}

// ---- connection -------------------------------------------------------------------------------

void Client::SetIdentity(std::string userId, std::string ticket) {
  wire::Identify identity{std::move(userId), std::move(ticket)};
  // The relay must hear Hello first. Before that the identity is held, a later one replacing it,
  // and HandleEvent() sends it right after Hello. Once sent it is not kept, so a new connection
  // carries none unless SetIdentity() is called again.
  if (m_transport && m_helloSent) {
    m_pendingIdentity.reset();
    Send(identity);
  } else {
    m_pendingIdentity = std::move(identity);
  }
}

// True means only that the attempt has begun. The outcome comes through the pump:
// OnConnectedToMaster after the relay's welcome, or OnFailedToConnectToRealtime when the transport
// gives up first.
bool Client::Connect(std::string_view gameVersion) {
  if (m_state != ClientState::Disconnected) {
    engine::Log::Warning("realtime: connect asked while " + std::string(ToString(m_state)));
    return false;
  }
  // Checked now because the version travels in Hello, which is sent frames later; a failure there
  // could no longer be returned to the caller.
  if (gameVersion.size() > kMaxNameSize) {
    engine::Log::Error("realtime: the game version text is too long");
    return false;
  }
  m_version = std::string(gameVersion);
  m_helloSent = false;
  m_transport = MakeTransport();
  m_state = ClientState::Connecting;
  m_transport->Open();
  return true;
}

// Ends the connection at once but queues the callbacks for the next pump, so the caller does not
// get them in the middle of its own call. Does nothing when already disconnected.
void Client::Disconnect() {
  if (m_state == ClientState::Disconnected) return;
  // Read before the state is reset. Leaving counts too: the relay's LeftRoom, which would have
  // brought OnLeftRoom, can no longer arrive over the closed transport, so that callback is owed
  // here.
  const bool wasInRoom = inRoom() || m_state == ClientState::Leaving;
  if (m_transport) m_transport->Close();
  m_transport.reset();
  m_helloSent = false;
  LeaveRoomLocally();
  m_insideLobby = false;
  m_state = ClientState::Disconnected;
  if (wasInRoom) m_localEvents.push_back([this] { Dispatch([](NetworkBehaviour& b) { b.OnLeftRoom(); }); });
  m_localEvents.push_back([this] { Dispatch([](NetworkBehaviour& b) { b.OnDisconnectedFromRealtime(); }); });
}

// Runs inside the pump, so unlike Disconnect() it calls the behaviours directly. All state is
// reset before the first callback, which lets a handler call Connect() again; Pump() then notices
// the changed transport and drops the old events left over.
void Client::LostConnection(DisconnectCause cause) {
  // Decides which callback is due: an attempt that never got its welcome reports a failed connect,
  // anything later a lost connection. OnDisconnectedFromRealtime follows in both cases.
  const bool wasConnecting = m_state == ClientState::Connecting;
  if (m_transport) m_transport->Close();
  m_transport.reset();
  m_helloSent = false;
  LeaveRoomLocally();
  m_insideLobby = false;
  m_state = ClientState::Disconnected;
  if (wasConnecting) {
    engine::Log::Warning(std::string("realtime: could not connect: ") + ToString(cause));
    Dispatch([&](NetworkBehaviour& b) { b.OnFailedToConnectToRealtime(cause); });
  } else {
    engine::Log::Warning(std::string("realtime: the connection was lost: ") + ToString(cause));
    Dispatch([&](NetworkBehaviour& b) { b.OnConnectionFail(cause); });
  }
  Dispatch([](NetworkBehaviour& b) { b.OnDisconnectedFromRealtime(); });
}

void Client::HandleEvent(TransportEvent& event) {
  switch (event.kind) {
    case TransportEvent::Kind::Connected:
      // The transport being up does not make the client connected: the state stays Connecting
      // until the relay answers this with Welcome.
      Send(wire::Hello{wire::kProtocolVersion, m_version, nickName});
      m_helloSent = true;
      if (m_pendingIdentity) {
        Send(*m_pendingIdentity);
        m_pendingIdentity.reset();
      }
      return;
    case TransportEvent::Kind::Disconnected:
      LostConnection(event.cause);
      return;
    case TransportEvent::Kind::Frame: break;
  }
  // A frame that cannot be decoded, or that only clients may send, is logged and dropped; the
  // connection stays open and the next frame is handled as usual.
  wire::Decoded d = wire::Decode(event.frame);
  if (!d.message) {
    engine::Log::Warning("realtime: dropped a bad frame from the relay: " + d.error);
    return;
  }
  if (wire::IsClientMessage(*d.message)) {
    engine::Log::Warning(std::string("realtime: dropped a ") + wire::KindName(*d.message) +
                         " frame from the relay: only clients send those");
    return;
  }
  Handle(*d.message);
}

bool Client::RequireConnected(const char* operation) const {
  if (connected()) return true;
  engine::Log::Error(std::string("realtime: cannot ") + operation + ": the client is not connected");
  return false;
}

// Says whether a lobby or room request may start now. JoiningLobby is accepted, so a game need not
// wait for the lobby's answer before asking for a room; Handle() copes with the lobby reply
// arriving while the room join is under way.
bool Client::RequireIdle(const char* operation) const {
  if (!RequireConnected(operation)) return false;
  if (m_state == ClientState::ConnectedToMaster || m_state == ClientState::JoinedLobby ||
      m_state == ClientState::JoiningLobby)
    return true;
  engine::Log::Error(std::string("realtime: cannot ") + operation + " while " + ToString(m_state));
  return false;
}

// ---- lobbies ----------------------------------------------------------------------------------

bool Client::JoinLobby(const TypedLobby& lobby) {
  if (!RequireIdle("join a lobby")) return false;
  // Becomes the default lobby for CreateRoom() and JoinRandomRoom() at once, before the relay has
  // answered. The reply overwrites it with the lobby the relay names.
  m_lobby = lobby;
  m_state = ClientState::JoiningLobby;
  Send(wire::JoinLobby{lobby});
  return true;
}

bool Client::LeaveLobby() {
  if (!m_insideLobby) {
    engine::Log::Warning("realtime: leaving a lobby while in none");
    return false;
  }
  // Nothing changes here: the client counts as inside the lobby until LeftLobby arrives.
  Send(wire::LeaveLobby{});
  return true;
}

// ---- rooms ------------------------------------------------------------------------------------

bool Client::CreateRoom(std::string_view name, const RoomOptions& options, std::optional<TypedLobby> lobby) {
  if (!RequireIdle("create a room")) return false;
  if (options.maxPlayers < 0 || options.maxPlayers > 255) {
    engine::Log::Error("realtime: a room's player limit must be 0 to 255");
    return false;
  }
  wire::CreateRoom m{std::string(name), options, lobby.value_or(m_lobby)};
  // Cleanup needs both the room's option and the client's own setting. With either off, a leaving
  // player's objects stay in the room.
  m.options.cleanupCacheOnLeave = options.cleanupCacheOnLeave && autoCleanUpPlayerObjects;
  // Encoded here instead of through Send(), so that options the wire cannot carry return false and
  // leave the state untouched.
  wire::Bytes bytes;
  std::string error;
  if (!wire::Encode(m, bytes, &error)) {
    engine::Log::Error("realtime: the room cannot be created: " + error);
    return false;
  }
  m_state = ClientState::Joining;
  m_transport->Send(std::move(bytes));
  return true;
}

bool Client::JoinRoom(std::string_view name) {
  if (!RequireIdle("join a room")) return false;
  // Checked before the state becomes Joining, because Send() does not report a name it could not
  // encode.
  if (name.empty() || name.size() > kMaxNameSize) {
    engine::Log::Error("realtime: a room to join needs a name of 1 to 128 bytes");
    return false;
  }
  m_state = ClientState::Joining;
  Send(wire::JoinRoom{std::string(name)});
  return true;
}

bool Client::JoinRandomRoom(const Properties& expected, int maxPlayers, MatchmakingMode mode,
                            std::optional<TypedLobby> lobby, std::string_view sqlFilter) {
  if (!RequireIdle("join a random room")) return false;
  if (maxPlayers < 0 || maxPlayers > 255) {
    engine::Log::Error("realtime: a player limit must be 0 to 255");
    return false;
  }
  // The limit goes out as one byte, which is why it was checked against 0 to 255 first: 256 would
  // otherwise be cut to 0.
  wire::JoinRandom m{lobby.value_or(m_lobby), static_cast<std::uint8_t>(maxPlayers), mode, std::string(sqlFilter),
                     expected};
  wire::Bytes bytes;
  std::string error;
  if (!wire::Encode(m, bytes, &error)) {
    engine::Log::Error("realtime: the random join cannot be sent: " + error);
    return false;
  }
  m_state = ClientState::Joining;
  m_transport->Send(std::move(bytes));
  return true;
}

// The room and its instantiated objects go at once, while OnLeftRoom waits for the relay's answer.
// Until then the state is Leaving, in which no lobby or room request is accepted.
bool Client::LeaveRoom() {
  if (!inRoom()) {
    engine::Log::Warning("realtime: leaving a room while in none");
    return false;
  }
  Send(wire::LeaveRoom{});
  m_state = ClientState::Leaving;
  LeaveRoomLocally();
  return true;
}

void Client::LeaveRoomLocally() {
  // The ids of a room mean nothing outside it: its network objects go with it.
  std::vector<int> roots;
  // The ids are copied first because DestroyInstantiated() erases from the map being walked. Only
  // instantiated objects go: the views of the scene keep their ids and stay registered for the
  // next room.
  for (auto& [id, entry] : m_instantiated) roots.push_back(id);
  for (int id : roots) DestroyInstantiated(id);
  m_room.reset();
  m_localActor = 0;
}

Player* Client::localPlayer() const { return m_room && inRoom() ? m_room->GetPlayer(m_localActor) : nullptr; }

Player* Client::masterClient() const { return m_room && inRoom() ? m_room->GetPlayer(m_room->m_master) : nullptr; }

bool Client::isMasterClient() const { return inRoom() && m_room->m_master == m_localActor; }

// Sets the room's master number and each player's own flag together, so the two never disagree.
// Needs m_room to be in place with its players filled in.
void Client::SetMaster(int actor) {
  m_room->m_master = actor;
  for (auto& p : m_room->m_players) p->m_isMasterClient = p->m_actorNumber == actor;
}

// True means the request was sent, or that the player already is the master. The role itself moves
// only when the relay answers with MasterChanged.
bool Client::SetMasterClient(const Player& player) {
  if (!inRoom()) {
    engine::Log::Error("realtime: cannot set the master client outside a room");
    return false;
  }
  if (!m_room->GetPlayer(player.actorNumber())) {
    engine::Log::Error("realtime: the new master client is not in the room");
    return false;
  }
  if (player.actorNumber() == m_room->m_master) return true;
  if (!isMasterClient()) {
    engine::Log::Warning("realtime: only the master client can hand its role on");
    return false;
  }
  Send(wire::SetMaster{player.actorNumber()});
  return true;
}

void Client::SetRoomFlags(bool open, bool visible) {
  if (inRoom()) Send(wire::SetRoomFlags{open, visible});
}

// Changes the local copy at once and then tells the relay. Both flags travel in one message, so
// setting one repeats the current local value of the other. A RoomFlags message from the relay
// later overwrites them, and it is also what updates m_isOpenAtRelay.
void Room::SetOpen(bool open) {
  m_isOpen = open;
  if (m_client) m_client->SetRoomFlags(m_isOpen, m_isVisible);
}

void Room::SetVisible(bool visible) {
  m_isVisible = visible;
  if (m_client) m_client->SetRoomFlags(m_isOpen, m_isVisible);
}

// Returns null for a number not in the room, which callers use to ask whether a player is still
// there. The room owns the player, so the pointer lasts only until that player or the room goes.
Player* Room::GetPlayer(int actorNumber) const {
  for (auto& p : m_players)
    if (p->actorNumber() == actorNumber) return p.get();
  return nullptr;
}

// Looked up at the time of asking, so it is null once the sender has left, even though the
// sender's number is still known.
const Player* MessageInfo::senderPlayer() const {
  auto* client = Client::Find(engine::World::Current());
  return client && client->room() ? client->room()->GetPlayer(sender) : nullptr;
}

bool MessageInfo::fromLocal() const {
  auto* client = Client::Find(engine::World::Current());
  return client && client->inRoom() && sender == client->localActor();
}

// ---- messages from the relay ------------------------------------------------------------------

void Client::Handle(wire::Message& message) {
  // The branch is picked at compile time for each message type. Replies that do not fit the
  // current state or room are mostly dropped without a word, since they can cross with a request
  // made here in the meantime.
  std::visit(
      [&](auto& m) {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<M, wire::Welcome>) {
          if (m_state != ClientState::Connecting) return;
          m_state = ClientState::ConnectedToMaster;
          Dispatch([](NetworkBehaviour& b) { b.OnConnectedToMaster(); });
          // The state is asked again because a handler of OnConnectedToMaster may already have
          // joined a lobby or room, or disconnected.
          if (autoJoinLobby && m_state == ClientState::ConnectedToMaster) JoinLobby(m_lobby);
        } else if constexpr (std::is_same_v<M, wire::Refused>) {
          // Only the reason is logged. The state changes when the transport reports the connection
          // closed, which goes through LostConnection().
          engine::Log::Error("realtime: the relay refused the connection: " + m.reason);
        } else if constexpr (std::is_same_v<M, wire::JoinedLobby>) {
          m_insideLobby = true;
          m_lobby = m.lobby;
          // A room join may have started since the lobby was asked for. Then the state stays
          // Joining and only m_insideLobby records the lobby, so a failed join knows where to fall
          // back to.
          if (m_state == ClientState::JoiningLobby || m_state == ClientState::ConnectedToMaster)
            m_state = ClientState::JoinedLobby;
          Dispatch([](NetworkBehaviour& b) { b.OnJoinedLobby(); });
        } else if constexpr (std::is_same_v<M, wire::LeftLobby>) {
          m_insideLobby = false;
          if (m_state == ClientState::JoinedLobby) m_state = ClientState::ConnectedToMaster;
          Dispatch([](NetworkBehaviour& b) { b.OnLeftLobby(); });
        } else if constexpr (std::is_same_v<M, wire::OperationFailed>) {
          // For example, JoinLobby() then JoinRoom() in one frame: the lobby reply sets
          // m_insideLobby while the state stays Joining, and a failed room join then returns to
          // JoinedLobby, not ConnectedToMaster.
          if (m_state == ClientState::Joining)
            m_state = m_insideLobby ? ClientState::JoinedLobby : ClientState::ConnectedToMaster;
          engine::Log::Warning(std::string("realtime: ") + OperationName(m.operation) + " failed: " + m.message);
          const int code = static_cast<int>(m.code);
          const std::string text = m.message;
          switch (m.operation) {
            case wire::Operation::CreateRoom:
              Dispatch([&](NetworkBehaviour& b) { b.OnCreateRoomFailed(code, text); });
              break;
            case wire::Operation::JoinRoom:
              Dispatch([&](NetworkBehaviour& b) { b.OnJoinRoomFailed(code, text); });
              break;
            case wire::Operation::JoinRandom:
              Dispatch([&](NetworkBehaviour& b) { b.OnRandomJoinFailed(code, text); });
              break;
          }
        } else if constexpr (std::is_same_v<M, wire::JoinedRoom>) {
          OnJoinedRoom(m);
        } else if constexpr (std::is_same_v<M, wire::LeftRoom>) {
          // Entering the room ended the stay in the lobby, so the client comes back outside any
          // lobby and joins m_lobby again if asked to do so automatically.
          if (m_state != ClientState::Leaving) return;
          m_state = ClientState::ConnectedToMaster;
          Dispatch([](NetworkBehaviour& b) { b.OnLeftRoom(); });
          if (autoJoinLobby && m_state == ClientState::ConnectedToMaster) JoinLobby(m_lobby);
        } else if constexpr (std::is_same_v<M, wire::PlayerJoined>) {
          if (!inRoom() || m_room->GetPlayer(m.player.actor)) return;
          m_room->m_players.push_back(std::make_unique<Player>(m.player.actor, m.player.nickName, false));
          Player& p = *m_room->m_players.back();
          Dispatch([&](NetworkBehaviour& b) { b.OnPlayerConnected(p); });
        } else if constexpr (std::is_same_v<M, wire::PlayerLeft>) {
          OnPlayerLeft(m);
        } else if constexpr (std::is_same_v<M, wire::MasterChanged>) {
          // A master already in place is ignored, so a MasterChanged that repeats what PlayerLeft
          // brought does not call OnMasterClientSwitched twice.
          if (!inRoom() || !m_room->GetPlayer(m.actor) || m_room->m_master == m.actor) return;
          SetMaster(m.actor);
          Player& p = *m_room->GetPlayer(m.actor);
          Dispatch([&](NetworkBehaviour& b) { b.OnMasterClientSwitched(p); });
        } else if constexpr (std::is_same_v<M, wire::RoomFlags>) {
          if (!inRoom()) return;
          m_room->m_isOpen = m.isOpen;
          m_room->m_isOpenAtRelay = m.isOpen;
          m_room->m_isVisible = m.isVisible;
        } else if constexpr (std::is_same_v<M, wire::Instantiated>) {
          OnInstantiated(m);
        } else if constexpr (std::is_same_v<M, wire::Destroyed>) {
          if (!inRoom()) return;
          // The map is keyed by the root's first view id, so the id of another view inside the
          // object matches nothing. Neither does an object already destroyed here.
          if (m_instantiated.count(m.viewId)) DestroyInstantiated(m.viewId);
        } else if constexpr (std::is_same_v<M, wire::CallFrom>) {
          OnCall(m);
        } else if constexpr (std::is_same_v<M, wire::Warning>) {
          engine::Log::Error("realtime: the relay says: " + m.text);
        }
      },
      message);
}

void Client::OnJoinedRoom(wire::JoinedRoom& m) {
  // Only a join under way is answered. One that arrives after Disconnect() or in any other state
  // must not put the client into a room.
  if (m_state != ClientState::Joining) {
    engine::Log::Warning("realtime: dropped a room join that was not asked for");
    return;
  }
  // This client's view ids are made from its actor number; the relay gives numbers in this
  // range only, so that every id fits 32 bits.
  if (m.localActor < 1 || m.localActor > kMaxActorNumber) {
    engine::Log::Warning("realtime: dropped a room join with the actor number " + std::to_string(m.localActor) +
                         ", outside 1 to " + std::to_string(kMaxActorNumber));
    return;
  }
  auto room = std::make_unique<Room>();
  room->m_client = this;
  room->m_name = m.room.name;
  room->m_maxPlayers = m.room.maxPlayers;
  room->m_isOpen = m.room.isOpen;
  room->m_isOpenAtRelay = m.room.isOpen;
  room->m_isVisible = m.room.isVisible;
  room->m_cleanupCacheOnLeave = m.room.cleanupCacheOnLeave;
  room->m_properties = std::move(m.room.properties);
  room->m_listed = std::move(m.room.listed);
  room->m_lobby = m.room.lobby;
  for (auto& p : m.players)
    room->m_players.push_back(std::make_unique<Player>(p.actor, p.nickName, p.actor == m.localActor));
  // The room is filled in completely before it replaces m_room, and SetMaster() comes after, since
  // it works on m_room and its players.
  m_room = std::move(room);
  m_localActor = m.localActor;
  SetMaster(m.master);
  m_insideLobby = false;
  // Numbering starts afresh in each room. The objects of the previous room were removed on
  // leaving, so their ids are free again.
  m_nextViewId = 1;
  // Set before the callbacks, so their handlers can already instantiate objects and send calls.
  // The creator hears OnCreatedRoom first, then OnJoinedRoom.
  m_state = ClientState::Joined;
  if (m.created) Dispatch([](NetworkBehaviour& b) { b.OnCreatedRoom(); });
  Dispatch([](NetworkBehaviour& b) { b.OnJoinedRoom(); });
}

void Client::OnPlayerLeft(const wire::PlayerLeft& m) {
  if (!inRoom()) return;
  auto& players = m_room->m_players;
  auto it = std::find_if(players.begin(), players.end(), [&](auto& p) { return p->actorNumber() == m.actor; });
  // An unknown player is ignored, and so is the local one: this client leaves a room only through
  // LeaveRoom() or the end of its connection.
  if (it == players.end() || m.actor == m_localActor) return;
  // Taken out of the list but kept alive to the end of the method, so handlers of
  // OnPlayerDisconnected can still read the player while the room no longer lists it.
  std::unique_ptr<Player> leaver = std::move(*it);
  players.erase(it);
  const int oldMaster = m_room->m_master;
  // A number that belongs to nobody in the room leaves the master as it was.
  if (m_room->GetPlayer(m.newMaster)) SetMaster(m.newMaster);
  // The new master is in place before anyone hears of the leave, so a handler of the leave
  // already sees who decides now.
  if (m_room->m_master != oldMaster) {
    Player& p = *m_room->GetPlayer(m_room->m_master);
    Dispatch([&](NetworkBehaviour& b) { b.OnMasterClientSwitched(p); });
  }
  Dispatch([&](NetworkBehaviour& b) { b.OnPlayerDisconnected(*leaver); });
  // Asked again since a handler may have left the room. The objects go after the callbacks, so the
  // handlers still find them. Without cleanup they stay, and isMine() then gives them to the
  // master client.
  if (inRoom() && m_room->m_cleanupCacheOnLeave) DestroyObjectsOf(leaver->actorNumber());
}

void Client::DestroyObjectsOf(int actor) {
  std::vector<int> roots;
  for (auto& [id, entry] : m_instantiated)
    if (entry.owner == actor) roots.push_back(id);
  for (int id : roots) DestroyInstantiated(id);
}

// Removes an object and its views from the books, then destroys it. The root's entry is moved out
// and erased first, so a second call for the same id finds nothing.
void Client::DestroyInstantiated(int rootId) {
  auto it = m_instantiated.find(rootId);
  if (it == m_instantiated.end()) return;
  Instantiated entry = std::move(it->second);
  m_instantiated.erase(it);
  for (int id : entry.viewIds) {
    auto v = m_views.find(id);
    if (v == m_views.end()) continue;
    // Marked unregistered before the object is destroyed, so that the view's own OnDestroy()
    // leaves the map alone and the id is free at once, whenever the hook runs.
    if (auto* view = v->second.Get()) view->m_registered = false;
    m_views.erase(v);
  }
  if (auto* go = entry.root.Get()) {
    engine::World::Scope scope(m_world);
    engine::Object::Destroy(go);
  }
}

// ---- objects ----------------------------------------------------------------------------------

void NetworkView::Awake() { Client::For(world()).RegisterView(*this); }

void NetworkView::OnDestroy() {
  if (auto* client = Client::Find(world())) client->UnregisterView(*this);
}

// Gives a scene view a fixed id in place of the automatic number. It has to come before the view's
// Awake(), which registers it. The range lies below every player's ids, which start above
// kViewIdsPerActor, so the two cannot collide.
void NetworkView::SetSceneViewID(int id) {
  if (m_registered || m_instantiated) {
    engine::Log::Error("realtime: a view's id is fixed before its object first becomes active");
    return;
  }
  if (id < 1 || id >= kViewIdsPerActor) {
    engine::Log::Error("realtime: a scene view's id must be 1 to 99999, not " + std::to_string(id));
    return;
  }
  m_viewID = id;
}

const Player* NetworkView::owner() const {
  auto* client = Client::Find(world());
  return client && client->room() ? client->room()->GetPlayer(m_ownerId) : nullptr;
}

// True for the owner's client, and for the master client when the owner is not in the room. The
// second rule covers scene views, whose owner is 0, and objects left behind: if player 3 leaves
// and the master is player 1, player 3's objects become client 1's.
bool NetworkView::isMine() const {
  auto* client = Client::Find(world());
  if (!client || !client->inRoom()) return false;
  if (m_ownerId != 0 && m_ownerId == client->localActor()) return true;
  return !client->room()->GetPlayer(m_ownerId) && client->isMasterClient();
}

bool NetworkView::RPC(std::string_view method, RpcTarget target, std::span<const engine::Value> args) {
  return Client::For(world()).SendCall(*this, method, target, args);
}

NetworkView* NetworkBehaviour::networkView() const { return GetComponent<NetworkView>(); }

// Gives the view its place in m_views, numbering it first if it is a scene view without an id. It
// may be called twice for one view, from Awake() and from CreateNetworkObject(); the second call
// returns at once.
void Client::RegisterView(NetworkView& view) {
  if (view.m_registered) return;
  if (view.m_viewID == 0) {
    if (view.m_instantiated) return;
    const engine::Scene* scene = view.gameObject().scene();
    // Only a scene being built numbers its views: every client builds it the same way, so the
    // numbers agree. A view made later outside an instantiation stays local.
    if (!scene || scene->isLoaded()) return;
    engine::World::Scope scope(m_world);
    const int frame = engine::Time::frameCount();
    // A new scene can lie at the address of one already freed, so the pointer alone does not prove
    // it is the same build; the name and frame are compared as well. Within one build the views
    // get 1, 2, 3 and so on in the order they wake, which therefore has to be the same on all
    // clients.
    if (scene != m_numberingScene || scene->name() != m_numberingSceneName || frame != m_numberingFrame) {
      m_numberingScene = scene;
      m_numberingSceneName = scene->name();
      m_numberingFrame = frame;
      m_nextSceneViewId = 1;
    }
    if (m_nextSceneViewId >= kViewIdsPerActor) {
      engine::Log::Error("realtime: the scene " + scene->name() + " has too many network views");
      return;
    }
    view.m_viewID = m_nextSceneViewId++;
  }
  auto it = m_views.find(view.m_viewID);
  // An entry whose view is gone is simply taken over. When a live view holds the id, the newcomer
  // loses its id and ownership, and SendCall() refuses it from then on.
  if (it != m_views.end() && it->second.Get() && it->second.Get() != &view) {
    engine::Log::Error("realtime: the view id " + std::to_string(view.m_viewID) + " is taken by " +
                       it->second->gameObject().name() + "; the view on " + view.gameObject().name() + " stays local");
    view.m_viewID = 0;
    view.m_ownerId = 0;
    view.m_instantiated = false;
    return;
  }
  m_views[view.m_viewID] = engine::Handle<NetworkView>(&view);
  view.m_registered = true;
}

void Client::UnregisterView(NetworkView& view) {
  if (!view.m_registered) return;
  view.m_registered = false;
  auto it = m_views.find(view.m_viewID);
  // The entry goes only if it still names this view or a dead one, so another view registered
  // under the same id is not removed.
  if (it != m_views.end() && (it->second.Get() == &view || !it->second.Get())) m_views.erase(it);
}

// Null both for an id never registered and for a view that has since been destroyed.
NetworkView* Client::GetView(int viewId) const {
  auto it = m_views.find(viewId);
  return it == m_views.end() ? nullptr : it->second.Get();
}

// Makes the local copy of a network object, for this client's own instantiations and for those the
// relay announces. Every refusal comes before the template is touched and returns null.
engine::GameObject* Client::CreateNetworkObject(const std::string& prefab, const std::vector<int>& ids, int owner,
                                                engine::Vector3 position, engine::Vector3 rotation, int sender) {
  engine::World::Scope scope(m_world);
  engine::GameObject* tpl = engine::Resources::Load(prefab);
  if (!tpl) {
    engine::Log::Error("realtime: cannot instantiate the unknown template " + prefab);
    return nullptr;
  }
  auto views = tpl->GetComponentsInChildren<NetworkView>(true);
  // Ids are handed out by position, the first id to the first view found, so the counts have to
  // match. A mismatch means that the sender's template differs from the one here.
  if (views.size() != ids.size()) {
    engine::Log::Error("realtime: the template " + prefab + " has " + std::to_string(views.size()) +
                       " network views where the instantiation names " + std::to_string(ids.size()));
    return nullptr;
  }
  for (int id : ids)
    if (GetView(id)) {
      engine::Log::Error("realtime: cannot instantiate " + prefab + ": the view id " + std::to_string(id) + " is in use");
      return nullptr;
    }
  // The copies take their ids, owner, place and turn from the template, so they have them
  // before their own creation hooks run; the template gets its values back right after.
  struct Saved {
    int id, owner;
    bool instantiated;
    std::string prefab;
  };
  std::vector<Saved> saved;
  for (std::size_t i = 0; i < views.size(); ++i) {
    NetworkView& v = *views[i];
    saved.push_back({v.m_viewID, v.m_ownerId, v.m_instantiated, v.m_prefab});
    v.m_viewID = ids[i], v.m_ownerId = owner, v.m_instantiated = true, v.m_prefab = prefab;
  }
  const engine::Vector3 savedPosition = tpl->transform().localPosition;
  const engine::Vector3 savedRotation = tpl->transform().localEulerAngles;
  tpl->transform().localPosition = position;
  tpl->transform().localEulerAngles = rotation;
  // The copy's creation hooks run game code that may destroy the template, so it is reached
  // through a handle afterwards, and its views are looked up anew instead of through the old
  // pointers.
  engine::Handle<engine::GameObject> kept(tpl);
  engine::GameObject& copy = engine::Object::Instantiate(*tpl);
  engine::Handle<engine::GameObject> root(copy);
  if (engine::GameObject* t = kept.Get()) {
    t->transform().localPosition = savedPosition;
    t->transform().localEulerAngles = savedRotation;
    auto again = t->GetComponentsInChildren<NetworkView>(true);
    for (std::size_t i = 0; i < again.size() && i < saved.size(); ++i) {
      again[i]->m_viewID = saved[i].id, again[i]->m_ownerId = saved[i].owner;
      again[i]->m_instantiated = saved[i].instantiated, again[i]->m_prefab = saved[i].prefab;
    }
  }
  // The creation hooks may have destroyed the copy itself.
  if (!root) return nullptr;
  // Views under inactive objects have not woken: they are known all the same.
  for (auto* v : root->GetComponentsInChildren<NetworkView>(true)) RegisterView(*v);
  // The first id names the whole object from here on: Destroy messages carry it, and
  // DestroyInstantiated() takes it. The full list is kept so that every view can be unregistered
  // even if some are already gone.
  m_instantiated[ids.front()] = {root, owner, ids};

  const MessageInfo info{sender, ids.front()};
  std::vector<engine::Handle<engine::Component>> listeners;
  for (auto* b : root->GetComponentsInChildren<NetworkBehaviour>()) listeners.emplace_back(b);
  // A stack, because a handler may instantiate another object or send a call that runs here at
  // once. The inner message is then on top, and the outer one is current again when it returns.
  m_infoStack.push_back(info);
  for (auto& h : listeners)
    if (auto* c = h.Get()) static_cast<NetworkBehaviour*>(c)->OnNetworkInstantiate(info);
  m_infoStack.pop_back();
  return root.Get();
}

// Creates the object here at once and asks the relay to announce it to the others. Returns null,
// with the reason logged, outside a room or when the template, group or ids do not fit.
engine::GameObject* Client::Instantiate(std::string_view prefab, engine::Vector3 position, engine::Vector3 rotation,
                                        int group) {
  const std::string name(prefab);
  if (!inRoom()) {
    engine::Log::Error("realtime: cannot instantiate " + name + " outside a room");
    return nullptr;
  }
  engine::World::Scope scope(m_world);
  engine::GameObject* tpl = engine::Resources::Load(name);
  if (!tpl) {
    engine::Log::Error("realtime: cannot instantiate the unknown template " + name);
    return nullptr;
  }
  const std::size_t count = tpl->GetComponentsInChildren<NetworkView>(true).size();
  if (count == 0 || count > kMaxViewsPerObject) {
    engine::Log::Error("realtime: the template " + name + " needs 1 to 64 network views to be instantiated");
    return nullptr;
  }
  if (group < 0 || group > 255) {
    engine::Log::Error("realtime: an instantiation group must be 0 to 255");
    return nullptr;
  }
  std::vector<int> ids;
  while (ids.size() < count && m_nextViewId < kViewIdsPerActor - 1) {
    // With 100000 ids per actor, player 2 gets 200001, 200002 and so on, so no two players pick
    // the same id. The counter only moves forward within a room, and ids already in use are passed
    // over.
    const int id = m_localActor * kViewIdsPerActor + m_nextViewId++;
    if (!GetView(id)) ids.push_back(id);
  }
  if (ids.size() < count) {
    engine::Log::Error("realtime: this client has used up its network view ids in this room");
    return nullptr;
  }
  // The relay hears of the object before any call its creation hooks may send to it.
  Send(wire::Instantiate{name, position, rotation, static_cast<std::uint8_t>(group),
                         std::vector<std::int32_t>(ids.begin(), ids.end())});
  return CreateNetworkObject(name, ids, m_localActor, position, rotation, m_localActor);
}

bool Client::Destroy(engine::GameObject* object) {
  if (!object) return false;
  if (!inRoom()) {
    engine::Log::Error("realtime: cannot destroy " + object->name() + " over the network outside a room");
    return false;
  }
  for (auto& [id, entry] : m_instantiated) {
    if (entry.root.Get() != object) continue;
    // The same rule as NetworkView::isMine(): the owner decides, and the master client only once
    // the owner is no longer in the room.
    const bool allowed = entry.owner == m_localActor || (!m_room->GetPlayer(entry.owner) && isMasterClient());
    if (!allowed) {
      engine::Log::Error("realtime: " + object->name() + " belongs to another player");
      return false;
    }
    // Copied because DestroyInstantiated() erases the entry that `id` refers to. For the same
    // reason the loop must not go on after it.
    const int rootId = id;
    Send(wire::Destroy{rootId});
    DestroyInstantiated(rootId);
    return true;
  }
  engine::Log::Error("realtime: " + object->name() + " was not instantiated over the network");
  return false;
}

void Client::OnInstantiated(wire::Instantiated& m) {
  if (!inRoom()) return;
  // This client made its own object in Instantiate() already; the relay's echo would only run into
  // ids in use.
  if (m.sender == m_localActor) return;
  for (auto id : m.object.viewIds) {
    // Computed in 64 bits, so a very large sender number cannot overflow. For sender 2 the ids
    // accepted are 200001 to 299999, the same block Instantiate() draws from.
    const std::int64_t first = static_cast<std::int64_t>(m.sender) * kViewIdsPerActor + 1;
    if (id < first || id >= first + kViewIdsPerActor - 1) {
      engine::Log::Warning("realtime: dropped an instantiation of " + m.object.prefab + " whose view ids are not its sender's");
      return;
    }
  }
  std::vector<int> ids(m.object.viewIds.begin(), m.object.viewIds.end());
  CreateNetworkObject(m.object.prefab, ids, m.sender, m.object.position, m.object.rotation, m.sender);
}

// ---- calls ------------------------------------------------------------------------------------

bool Client::SendCall(NetworkView& view, std::string_view method, RpcTarget target,
                      std::span<const engine::Value> args) {
  const std::string name(method);
  if (!inRoom()) {
    engine::Log::Error("realtime: the call " + name + " was not sent: the client is not in a room");
    return false;
  }
  if (!view.m_registered || view.viewID() == 0) {
    engine::Log::Error("realtime: the call " + name + " was not sent: the view on " + view.gameObject().name() +
                       " has no network id");
    return false;
  }
  bool handled = false;
  // Looks for the handler on the sender's own copy, so a misspelled method name is refused here
  // instead of being dropped on every receiving client.
  for (auto& c : view.gameObject().components()) handled = handled || c->GetType().methods.Has(name);
  if (!handled) {
    engine::Log::Error("realtime: the call " + name + " was not sent: " + view.gameObject().name() +
                       " has no handler of that name");
    return false;
  }
  wire::Bytes bytes;
  std::string error;
  if (!wire::Encode(wire::Call{view.viewID(), target, name, std::vector<engine::Value>(args.begin(), args.end())}, bytes,
                    &error)) {
    engine::Log::Error("realtime: the call " + name + " was not sent: " + error);
    return false;
  }
  // Sent before it runs here: calls its handler makes in turn then follow it on every client.
  m_transport->Send(std::move(bytes));
  // For the targets that include the sender without a trip through the relay. OnCall() ignores the
  // relay's copy of such a call, so it runs once here. The true returned means handed to the
  // transport, not received by anyone.
  if (RunsAtOnceOnSender(target)) RunCall(view, name, args, {m_localActor, view.viewID()});
  return true;
}

void Client::OnCall(wire::CallFrom& m) {
  if (!inRoom()) return;
  // A call of this client's own counts on its return only when its target goes by way of the
  // server; any other has already run in SendCall() if it was meant to run here.
  if (m.sender == m_localActor && !IsViaServer(m.call.target)) return;
  NetworkView* view = GetView(m.call.viewId);
  // The view may have been destroyed here while the call was on its way, so this is a warning and
  // the call is dropped.
  if (!view) {
    engine::Log::Warning("realtime: dropped the call " + m.call.method + " for the view " +
                         std::to_string(m.call.viewId) + " that does not exist here");
    return;
  }
  RunCall(*view, m.call.method, m.call.args, {m.sender, m.call.viewId});
}

// Runs the method on every component of the view's own object that has it; children are not
// searched. Used for calls from the relay and for those run at once on the sender.
void Client::RunCall(NetworkView& view, const std::string& method, std::span<const engine::Value> args,
                     MessageInfo info) {
  engine::World::Scope scope(m_world);
  // Handles, because one receiver's handler may destroy another, which is then skipped.
  std::vector<engine::Handle<engine::Component>> receivers;
  for (auto& c : view.gameObject().components())
    if (!c->IsDestroyed() && c->GetType().methods.Has(method)) receivers.emplace_back(c.get());
  if (receivers.empty()) {
    engine::Log::Error("realtime: dropped the call " + method + ": " + view.gameObject().name() +
                       " has no handler of that name");
    return;
  }
  // Makes the sender and view id current while the handlers run. A handler whose own call runs
  // here at once puts its info on top, and this one is current again afterwards.
  m_infoStack.push_back(info);
  for (auto& h : receivers)
    if (auto* c = h.Get()) c->CallMethod(method, args);
  m_infoStack.pop_back();
}

}  // namespace realtime
