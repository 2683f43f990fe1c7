#include "platform/realtime/relay_core.h"

#include <algorithm>
#include <set>

#include "platform/engine/log.h"
#include "platform/realtime/filter.h"

namespace realtime {

struct RelayCore::Buffered {
  std::int32_t sender = 0;
  std::vector<std::int32_t> views;  // the object's views, or the one view a call goes to
  bool instantiation = false;
  wire::Bytes frame;
};

struct RelayCore::Room {
  std::string version;
  wire::RoomSnapshot snapshot;
  std::uint64_t sequence = 0;
  struct Member {
    PeerId peer;
    std::int32_t actor;
    std::string nickName;
  };
  std::vector<Member> members;  // in join order
  std::int32_t master = 0;
  std::int32_t nextActor = 1;
  std::vector<Buffered> buffer;
  std::size_t bufferBytes = 0;
  std::map<std::int32_t, std::int32_t> viewOwner;                 // every instantiated view -> owner
  std::map<std::int32_t, std::vector<std::int32_t>> objectViews;  // first view id -> all of the object's

  bool Has(std::int32_t actor) const {
    return std::any_of(members.begin(), members.end(), [&](const Member& m) { return m.actor == actor; });
  }
  bool Full() const { return snapshot.maxPlayers != 0 && members.size() >= snapshot.maxPlayers; }
};

struct RelayCore::Peer {
  PeerId id = 0;
  bool greeted = false;
  std::string version;
  std::string nickName;
  bool inLobby = false;
  TypedLobby lobby;
  std::string room;  // empty: in no room
  std::int32_t actor = 0;
};

RelayCore::RelayCore(Options options, SendFn send, DropFn drop)
    : m_options(options), m_send(std::move(send)), m_drop(std::move(drop)), m_random(options.seed) {}

RelayCore::~RelayCore() = default;

void RelayCore::Connected(PeerId peer) {
  auto p = std::make_unique<Peer>();
  p->id = peer;
  m_peers[peer] = std::move(p);
}

void RelayCore::Disconnected(PeerId peer) {
  auto it = m_peers.find(peer);
  if (it == m_peers.end()) return;
  Leave(*it->second, false);
  m_peers.erase(it);
}

void RelayCore::Received(PeerId id, std::span<const std::uint8_t> frame) {
  auto it = m_peers.find(id);
  if (it == m_peers.end()) return;
  Peer& peer = *it->second;
  wire::Decoded d = wire::Decode(frame);
  if (!d.message) {
    ++m_dropped;
    engine::Log::Warning("relay: dropped a bad frame from peer " + std::to_string(id) + ": " + d.error);
    return;
  }
  if (!wire::IsClientMessage(*d.message)) {
    ++m_dropped;
    engine::Log::Warning("relay: dropped a " + std::string(wire::KindName(*d.message)) + " frame from peer " +
                         std::to_string(id) + ": only the relay sends those");
    return;
  }
  Handle(peer, *d.message);
}

RelayCore::Room* RelayCore::RoomOf(const Peer& peer) {
  if (peer.room.empty()) return nullptr;
  auto it = m_rooms.find({peer.version, peer.room});
  return it == m_rooms.end() ? nullptr : it->second.get();
}

void RelayCore::Drop(PeerId peer, const std::string& why) {
  ++m_dropped;
  engine::Log::Warning("relay: dropped a request from peer " + std::to_string(peer) + ": " + why);
}

void RelayCore::Send(PeerId peer, const wire::Message& message) {
  wire::Bytes bytes;
  std::string error;
  if (!wire::Encode(message, bytes, &error)) {
    engine::Log::Error("relay: could not encode a " + std::string(wire::KindName(message)) + " frame: " + error);
    return;
  }
  SendBytes(peer, bytes);
}

void RelayCore::SendBytes(PeerId peer, const wire::Bytes& bytes) {
  if (m_send) m_send(peer, bytes);
}

void RelayCore::Fail(Peer& peer, wire::Operation op, ErrorCode code, std::string message) {
  Send(peer.id, wire::OperationFailed{op, code, std::move(message)});
}

void RelayCore::Handle(Peer& peer, wire::Message& message) {
  if (auto* hello = std::get_if<wire::Hello>(&message)) {
    if (peer.greeted) return Drop(peer.id, "a second hello");
    if (hello->protocol != wire::kProtocolVersion) {
      Send(peer.id, wire::Refused{"protocol " + std::to_string(hello->protocol) + " is not spoken here"});
      if (m_drop) m_drop(peer.id, DisconnectCause::ProtocolMismatch);
      return;
    }
    peer.greeted = true;
    peer.version = hello->gameVersion;
    peer.nickName = hello->nickName;
    Send(peer.id, wire::Welcome{});
    return;
  }
  if (!peer.greeted) return Drop(peer.id, std::string(wire::KindName(message)) + " before the hello");

  Room* room = RoomOf(peer);
  std::visit(
      [&](auto& m) {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<M, wire::JoinLobby>) {
          if (room) return Drop(peer.id, "a lobby cannot be joined from inside a room");
          peer.inLobby = true;
          peer.lobby = m.lobby;
          Send(peer.id, wire::JoinedLobby{m.lobby});
        } else if constexpr (std::is_same_v<M, wire::LeaveLobby>) {
          if (!peer.inLobby) return Drop(peer.id, "leaving a lobby while in none");
          peer.inLobby = false;
          Send(peer.id, wire::LeftLobby{});
        } else if constexpr (std::is_same_v<M, wire::CreateRoom>) {
          OnCreateRoom(peer, m);
        } else if constexpr (std::is_same_v<M, wire::JoinRoom>) {
          OnJoinRoom(peer, m);
        } else if constexpr (std::is_same_v<M, wire::JoinRandom>) {
          OnJoinRandom(peer, m);
        } else if constexpr (std::is_same_v<M, wire::LeaveRoom>) {
          if (!room) return Drop(peer.id, "leaving a room while in none");
          Leave(peer, true);
        } else if constexpr (std::is_same_v<M, wire::SetRoomFlags>) {
          if (!room) return Drop(peer.id, "room flags from a client that is not in a room");
          room->snapshot.isOpen = m.isOpen;
          room->snapshot.isVisible = m.isVisible;
          for (auto& member : room->members) Send(member.peer, wire::RoomFlags{m.isOpen, m.isVisible});
        } else if constexpr (std::is_same_v<M, wire::SetMaster>) {
          if (!room) return Drop(peer.id, "a master change from a client that is not in a room");
          if (room->master != peer.actor) return Drop(peer.id, "a master change from a client that is not the master");
          if (!room->Has(m.actor)) return Drop(peer.id, "a master change to a player who is not in the room");
          room->master = m.actor;
          for (auto& member : room->members) Send(member.peer, wire::MasterChanged{m.actor});
        } else if constexpr (std::is_same_v<M, wire::Instantiate>) {
          if (!room) return Drop(peer.id, "an instantiation from a client that is not in a room");
          OnInstantiate(peer, *room, m);
        } else if constexpr (std::is_same_v<M, wire::Destroy>) {
          if (!room) return Drop(peer.id, "a destruction from a client that is not in a room");
          OnDestroy(peer, *room, m);
        } else if constexpr (std::is_same_v<M, wire::Call>) {
          if (!room) return Drop(peer.id, "a call to " + m.method + " from a client that is not in a room");
          OnCall(peer, *room, m);
        } else {
          Drop(peer.id, std::string("an unexpected ") + wire::KindName(message));
        }
      },
      message);
}

void RelayCore::OnCreateRoom(Peer& peer, wire::CreateRoom& m) {
  if (!peer.room.empty()) return Fail(peer, wire::Operation::CreateRoom, ErrorCode::InvalidRequest, "already in a room");
  if (m_rooms.size() >= m_options.maxRooms)
    return Fail(peer, wire::Operation::CreateRoom, ErrorCode::InvalidRequest, "the relay holds too many rooms");
  std::string name = m.name;
  if (name.empty()) {
    do name = "room-" + std::to_string(++m_roomSequence);
    while (m_rooms.count({peer.version, name}));
  } else if (m_rooms.count({peer.version, name})) {
    return Fail(peer, wire::Operation::CreateRoom, ErrorCode::RoomNameTaken, "a room named " + name + " exists");
  }
  auto room = std::make_unique<Room>();
  room->version = peer.version;
  room->sequence = ++m_roomSequence;
  wire::RoomSnapshot& s = room->snapshot;
  s.name = name;
  s.maxPlayers = static_cast<std::uint8_t>(m.options.maxPlayers);
  s.isOpen = m.options.isOpen;
  s.isVisible = m.options.isVisible;
  s.cleanupCacheOnLeave = m.options.cleanupCacheOnLeave;
  s.properties = std::move(m.options.customRoomProperties);
  for (auto& n : m.options.customRoomPropertiesForLobby)
    if (std::find(s.listed.begin(), s.listed.end(), n) == s.listed.end()) s.listed.push_back(n);
  s.lobby = m.lobby;
  Room& ref = *room;
  m_rooms[{peer.version, name}] = std::move(room);
  Join(peer, ref, true);
}

void RelayCore::OnJoinRoom(Peer& peer, const wire::JoinRoom& m) {
  if (!peer.room.empty()) return Fail(peer, wire::Operation::JoinRoom, ErrorCode::InvalidRequest, "already in a room");
  auto it = m_rooms.find({peer.version, m.name});
  if (it == m_rooms.end()) return Fail(peer, wire::Operation::JoinRoom, ErrorCode::RoomNotFound, "no room named " + m.name);
  Room& room = *it->second;
  if (!room.snapshot.isOpen) return Fail(peer, wire::Operation::JoinRoom, ErrorCode::RoomClosed, "the room is closed");
  if (room.Full() || room.nextActor > kMaxActorNumber)
    return Fail(peer, wire::Operation::JoinRoom, ErrorCode::RoomFull, "the room is full");
  Join(peer, room, false);
}

void RelayCore::OnJoinRandom(Peer& peer, const wire::JoinRandom& m) {
  if (!peer.room.empty()) return Fail(peer, wire::Operation::JoinRandom, ErrorCode::InvalidRequest, "already in a room");
  std::optional<Filter> filter;
  if (!m.filter.empty()) {
    if (m.lobby.type != LobbyType::SqlLobby)
      return Fail(peer, wire::Operation::JoinRandom, ErrorCode::InvalidFilter,
                  "a filter needs a lobby of the filtered-query kind");
    std::string why;
    filter = Filter::Parse(m.filter, &why);
    if (!filter) return Fail(peer, wire::Operation::JoinRandom, ErrorCode::InvalidFilter, "bad filter: " + why);
  }
  std::vector<Room*> matches;
  for (auto& [key, room] : m_rooms) {
    if (key.first != peer.version) continue;
    const wire::RoomSnapshot& s = room->snapshot;
    if (!(s.lobby == m.lobby) || !s.isOpen || !s.isVisible || room->Full() || room->nextActor > kMaxActorNumber) continue;
    if (m.maxPlayers != 0 && s.maxPlayers != m.maxPlayers) continue;
    // A lobby sees only the properties a room lists.
    Properties listed;
    for (auto& n : s.listed)
      if (auto p = s.properties.find(n); p != s.properties.end()) listed[n] = p->second;
    bool ok = true;
    for (auto& [k, v] : m.expected)
      if (auto p = listed.find(k); p == listed.end() || !(p->second == v)) ok = false;
    if (ok && filter && !filter->Matches(listed)) ok = false;
    if (ok) matches.push_back(room.get());
  }
  if (matches.empty()) return Fail(peer, wire::Operation::JoinRandom, ErrorCode::NoMatchFound, "no match found");
  std::sort(matches.begin(), matches.end(), [](const Room* a, const Room* b) { return a->sequence < b->sequence; });
  Room* chosen = matches.front();
  if (m.mode == MatchmakingMode::RandomMatching) {
    chosen = matches[std::uniform_int_distribution<std::size_t>(0, matches.size() - 1)(m_random)];
  } else if (m.mode == MatchmakingMode::SerialMatching) {
    auto& cursor = m_serialCursor[peer.version + "\n" + m.lobby.name];
    chosen = matches[cursor++ % matches.size()];
  }
  Join(peer, *chosen, false);
}

void RelayCore::Join(Peer& peer, Room& room, bool created) {
  peer.inLobby = false;
  peer.room = room.snapshot.name;
  peer.actor = room.nextActor++;
  if (room.members.empty()) room.master = peer.actor;
  room.members.push_back({peer.id, peer.actor, peer.nickName});

  wire::JoinedRoom joined;
  joined.created = created;
  joined.room = room.snapshot;
  joined.localActor = peer.actor;
  joined.master = room.master;
  for (auto& m : room.members) joined.players.push_back({m.actor, m.nickName});
  Send(peer.id, joined);
  // The joiner learns of the room first, then gets what was buffered, in the order it was sent.
  for (auto& b : room.buffer) SendBytes(peer.id, b.frame);
  for (auto& m : room.members)
    if (m.peer != peer.id) Send(m.peer, wire::PlayerJoined{{peer.actor, peer.nickName}});
  if (room.members.size() == 2 && m_options.onTwoPlayers)
    m_options.onTwoPlayers(room.members[0].nickName, room.members[1].nickName);
}

void RelayCore::Leave(Peer& peer, bool tellLeaver) {
  Room* room = RoomOf(peer);
  peer.inLobby = false;
  if (!room) {
    peer.room.clear();
    return;
  }
  const std::int32_t actor = peer.actor;
  std::erase_if(room->members, [&](const Room::Member& m) { return m.peer == peer.id; });
  peer.room.clear();
  peer.actor = 0;
  if (tellLeaver) Send(peer.id, wire::LeftRoom{});
  if (room->members.empty()) {
    m_rooms.erase({room->version, room->snapshot.name});
    return;
  }
  if (room->master == actor) {
    // The longest-standing player takes over: the lowest actor number.
    std::int32_t next = room->members.front().actor;
    for (auto& m : room->members) next = std::min(next, m.actor);
    room->master = next;
  }
  if (room->snapshot.cleanupCacheOnLeave) {
    std::vector<std::int32_t> owned;
    for (auto& [root, views] : room->objectViews)
      if (room->viewOwner[root] == actor) owned.push_back(root);
    for (auto root : owned) RemoveObject(*room, root);
    std::erase_if(room->buffer, [&](const Buffered& b) {
      if (b.sender != actor) return false;
      room->bufferBytes -= b.frame.size();
      return true;
    });
  }
  for (auto& m : room->members) Send(m.peer, wire::PlayerLeft{actor, room->master});
}

void RelayCore::RemoveObject(Room& room, std::int32_t rootId) {
  auto it = room.objectViews.find(rootId);
  if (it == room.objectViews.end()) return;
  const std::set<std::int32_t> views(it->second.begin(), it->second.end());
  for (auto v : views) room.viewOwner.erase(v);
  room.objectViews.erase(it);
  std::erase_if(room.buffer, [&](const Buffered& b) {
    for (auto v : b.views)
      if (views.count(v)) {
        room.bufferBytes -= b.frame.size();
        return true;
      }
    return false;
  });
}

bool RelayCore::InRange(const Room&, std::int32_t actor, std::int32_t viewId) const {
  const std::int64_t first = static_cast<std::int64_t>(actor) * kViewIdsPerActor + 1;
  return viewId >= first && viewId < first + kViewIdsPerActor - 1;
}

void RelayCore::OnInstantiate(Peer& peer, Room& room, wire::Instantiate& m) {
  if (m.viewIds.empty()) return Drop(peer.id, "an instantiation of " + m.prefab + " without network views");
  std::set<std::int32_t> seen;
  for (auto id : m.viewIds) {
    if (!InRange(room, peer.actor, id) || room.viewOwner.count(id) || !seen.insert(id).second)
      return Drop(peer.id, "an instantiation of " + m.prefab + " with the view id " + std::to_string(id) +
                               " that is not the sender's to use");
  }
  for (auto id : m.viewIds) room.viewOwner[id] = peer.actor;
  room.objectViews[m.viewIds.front()] = m.viewIds;
  wire::Bytes frame;
  std::string error;
  if (!wire::Encode(wire::Instantiated{peer.actor, m}, frame, &error))
    return Drop(peer.id, "an instantiation that cannot be relayed: " + error);
  // Instantiations are always kept for later joiners; without them a late joiner could not
  // resolve the calls sent to the object.
  room.buffer.push_back({peer.actor, m.viewIds, true, frame});
  room.bufferBytes += frame.size();
  for (auto& member : room.members)
    if (member.peer != peer.id) SendBytes(member.peer, frame);
}

void RelayCore::OnDestroy(Peer& peer, Room& room, const wire::Destroy& m) {
  auto it = room.objectViews.find(m.viewId);
  if (it == room.objectViews.end()) return Drop(peer.id, "a destruction of an unknown object " + std::to_string(m.viewId));
  const std::int32_t owner = room.viewOwner[m.viewId];
  const bool allowed = owner == peer.actor || (!room.Has(owner) && room.master == peer.actor);
  if (!allowed) return Drop(peer.id, "a destruction of an object that is not the sender's");
  RemoveObject(room, m.viewId);
  wire::Bytes frame;
  if (!wire::Encode(wire::Destroyed{peer.actor, m.viewId}, frame)) return;
  for (auto& member : room.members)
    if (member.peer != peer.id) SendBytes(member.peer, frame);
}

void RelayCore::OnCall(Peer& peer, Room& room, wire::Call& m) {
  const bool sceneView = m.viewId >= 1 && m.viewId < kViewIdsPerActor;
  if (!sceneView && !room.viewOwner.count(m.viewId))
    return Drop(peer.id, "a call to " + m.method + " for the view " + std::to_string(m.viewId) + " that is not in the room");
  const RpcTarget target = m.target;
  const std::int32_t view = m.viewId;
  wire::Bytes frame;
  std::string error;
  if (!wire::Encode(wire::CallFrom{peer.actor, std::move(m)}, frame, &error))
    return Drop(peer.id, "a call that cannot be relayed: " + error);
  if (IsBuffered(target)) {
    if (room.bufferBytes + frame.size() > m_options.maxBufferedBytesPerRoom) {
      engine::Log::Warning("relay: the buffer of room " + room.snapshot.name + " is full; a call goes out unbuffered");
    } else {
      room.buffer.push_back({peer.actor, {view}, false, frame});
      room.bufferBytes += frame.size();
    }
  }
  const bool echo = IsViaServer(target);
  for (auto& member : room.members)
    if (echo || member.peer != peer.id) SendBytes(member.peer, frame);
}

}  // namespace realtime
