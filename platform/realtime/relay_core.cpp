/*
 * Keeps the books of peers, lobbies and rooms, and passes each room's own traffic to the RelayRoom
 * that serves it. A frame enters through Received: a member's room traffic goes on undecoded
 * through ToRoom, the rest is decoded and answered in Handle. Room work travels as tasks through
 * Post, which runs them at once without a pool and otherwise stores them until Pump. Peer and
 * Entry belong to the calling thread, apart from the atomic byte counter, so tasks capture plain
 * values and shared pointers instead. The books are changed before the matching task is posted.
 */
#include "platform/realtime/relay_core.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/realtime/filter.h"
#include "platform/realtime/relay_pool.h"

namespace realtime {

namespace {
// What one player adds to the room-joined frame: the actor number and the nickname's length and text.
std::size_t PlayerBytes(const std::string& nickName) { return 4 + 2 + nickName.size(); }
// A frame can list this many players at most.
constexpr std::size_t kMaxListedPlayers = 255;
}  // namespace

// One connected client. `room` points to an Entry that m_rooms owns; Leave clears it before an
// emptied room is erased.
struct RelayCore::Peer {
  PeerId id = 0;
  bool greeted = false;
  bool dropped = false;  // asked to be dropped: what it still sends is ignored
  std::string version;
  // Set once by the hello. The byte count in Entry::joinedBytes relies on that: Leave subtracts
  // the size that Join added.
  std::string nickName;
  std::string identity;  // the user id the verifier accepted; empty while none was
  bool inLobby = false;
  // Keeps its last value after the peer leaves the lobby or enters a room; inLobby tells whether
  // it still holds.
  TypedLobby lobby;
  Entry* room = nullptr;
  std::int32_t actor = 0;
  std::uint32_t membership = 0;  // counts the peer's joins; a room's frame for an earlier one is late
  // Bytes of its frames that wait for its room's thread.
  std::shared_ptr<std::atomic<std::size_t>> queued = std::make_shared<std::atomic<std::size_t>>(0);
};

// A room as the core sees it to match and admit players; the room's own books are in RelayRoom.
struct RelayCore::Entry {
  // Together with the name this is the room's key in m_rooms, and Leave erases the entry by it.
  std::string version;
  std::string name;
  // Creation order. The counter also numbers unnamed rooms, so the first of those can be named
  // room-1 and have sequence 2.
  std::uint64_t sequence = 0;
  TypedLobby lobby;
  // 0 means the room sets no limit of its own; Refuses still applies the others.
  std::uint8_t maxPlayers = 0;
  bool isOpen = true;
  bool isVisible = true;
  Properties listed;  // the properties a lobby sees
  // Counts players as soon as they are admitted, which can be before the room's thread has run
  // their join.
  std::size_t members = 0;
  // The accounts of the two players last reported, until fewer than two are left.
  std::pair<std::string, std::string> reportedPair;
  // Goes up only, so a number is not reused within a room: if 1 and 2 join and 2 leaves, the next
  // player is 3.
  std::int32_t nextActor = 1;
  std::size_t joinedBytes = 0;  // the room-joined frame with the players in the room now
  // Fixed at creation: all tasks of a room go into one worker's list, which keeps them in order.
  std::size_t worker = 0;
  // Shared with the posted tasks, so the room outlives this entry until the last of them is gone.
  std::shared_ptr<RelayRoom> room;
};

// Output of rooms served without workers: a frame goes out inside the call that caused it. The
// membership number is ignored, as no queue lies between the room and the send.
class RelayCore::InlineOutput final : public RelayRoom::Output {
 public:
  explicit InlineOutput(RelayCore& core) : m_core(core) {}
  void Send(RelayPeerId peer, std::uint32_t, const SharedFrame& frame) override {
    if (m_core.m_send) m_core.m_send(peer, *frame);
  }

 private:
  RelayCore& m_core;
};

// Sets exactly one of m_pool and m_inline; the other methods test m_pool to tell the two modes
// apart.
RelayCore::RelayCore(Options options, SendFn send, DropFn drop)
    : m_options(std::move(options)),
      m_send(std::move(send)),
      m_drop(std::move(drop)),
      m_context(std::make_unique<RelayRoom::Context>()),
      m_random(m_options.seed) {
  // The default goes in before the context copies the function, so that rooms get one they can
  // call.
  if (!m_options.log) m_options.log = [](engine::LogLevel level, std::string_view text) { engine::Log::Write(level, text); };
  m_context->caps = m_options.caps;
  m_context->log = m_options.log;
  if (m_options.workers > 0) {
    m_pool = std::make_unique<RelayPool>(m_options.workers, m_options.onOutput);
    m_posted.resize(m_pool->size());
  } else {
    m_inline = std::make_unique<InlineOutput>(*this);
  }
}

// Members are destroyed in reverse order of declaration, so without the explicit reset m_rooms
// would go before the pool.
RelayCore::~RelayCore() {
  // The workers stop before the rooms they serve are let go.
  m_pool.reset();
}

void RelayCore::Log(engine::LogLevel level, const std::string& text) const { m_options.log(level, text); }

void RelayCore::Connected(PeerId peer) {
  auto p = std::make_unique<Peer>();
  p->id = peer;
  m_peers[peer] = std::move(p);
}

// Also the point where a peer marked dropped gives up its seat, as dropping only sets a flag.
// Leave must come before the erase because it works on the Peer.
void RelayCore::Disconnected(PeerId peer) {
  auto it = m_peers.find(peer);
  if (it == m_peers.end()) return;
  Leave(*it->second, false);
  m_peers.erase(it);
}

bool RelayCore::greeted(PeerId peer) const {
  auto it = m_peers.find(peer);
  return it != m_peers.end() && it->second->greeted;
}

bool RelayCore::serving() const { return m_pool && m_pool->serving(); }

bool RelayCore::Help() { return m_pool && m_pool->Help(); }

std::uint64_t RelayCore::droppedFrames() const { return m_context->droppedFrames.load(); }

void RelayCore::Received(PeerId id, std::span<const std::uint8_t> frame) {
  auto it = m_peers.find(id);
  if (it == m_peers.end() || it->second->dropped) return;
  Peer& peer = *it->second;
  // A room's own traffic goes to the room undecoded: its thread decodes it.
  if (peer.greeted && peer.room && !frame.empty()) {
    // The first byte names the kind, which is enough to route the frame. LeaveRoom and
    // SetRoomFlags are not in this list because they change the core's own books; they are decoded
    // below.
    const std::uint8_t kind = frame[0];
    if (kind == wire::KindOf<wire::SetMaster>() || kind == wire::KindOf<wire::Instantiate>() ||
        kind == wire::KindOf<wire::Destroy>() || kind == wire::KindOf<wire::Call>())
      return ToRoom(peer, frame);
  }
  wire::Decoded d = wire::Decode(frame);
  if (!d.message) {
    ++m_context->droppedFrames;
    Log(engine::LogLevel::Warning, "relay: dropped a bad frame from peer " + std::to_string(id) + ": " + d.error);
    return;
  }
  if (!wire::IsClientMessage(*d.message)) {
    ++m_context->droppedFrames;
    Log(engine::LogLevel::Warning, "relay: dropped a " + std::string(wire::KindName(*d.message)) + " frame from peer " +
                                       std::to_string(id) + ": only the relay sends those");
    return;
  }
  Handle(peer, *d.message);
}

// Without a pool the room handles the frame before this returns. With one, the frame is copied,
// counted against the sender and left for Pump.
void RelayCore::ToRoom(Peer& peer, std::span<const std::uint8_t> frame) {
  std::shared_ptr<RelayRoom> room = peer.room->room;
  const PeerId id = peer.id;
  if (!m_pool) return room->Received(id, frame);
  const std::size_t size = frame.size();
  // The new frame counts too, and a total equal to the limit passes. With the default of 4194304,
  // 4194000 waiting bytes and a frame of 500 make 4194500, so the peer is dropped.
  if (peer.queued->load() + size > m_options.maxQueuedBytesPerPeer) {
    ++m_overloaded;
    // From here Received ignores the peer and Pump sends it nothing, while it stays a member until
    // Disconnected.
    peer.dropped = true;
    Log(engine::LogLevel::Warning, "relay: dropped peer " + std::to_string(id) + ": " +
                                       std::to_string(peer.queued->load()) + " bytes of its frames wait for its room, over the limit of " +
                                       std::to_string(m_options.maxQueuedBytesPerPeer) +
                                       "; it sends faster than the relay serves it");
    if (m_drop) m_drop(id, DisconnectCause::DisconnectByServer);
    return;
  }
  *peer.queued += size;
  // The task owns a copy of the bytes, since the span is the caller's, and shares the counter,
  // since the Peer may be gone when it runs.
  Post(*peer.room, [room, id, bytes = wire::Bytes(frame.begin(), frame.end()), queued = peer.queued] {
    room->Received(id, bytes);
    *queued -= bytes.size();
  });
}

// Without a pool the task, and the sends it causes, finish before this returns, so callers must
// have their books in order first.
void RelayCore::Post(Entry& room, std::function<void()> task) {
  if (!m_pool) return task();
  m_posted[room.worker].push_back(std::move(task));
}

void RelayCore::Pump() {
  if (!m_pool) return;
  std::size_t tasks = 0;
  for (auto& posted : m_posted) tasks += posted.size();
  // The limit is for the sum over all workers: at the default, 32 tasks are served here and 33 go
  // to the threads.
  const bool here = tasks > 0 && tasks <= m_options.serveHereUpTo;
  for (std::size_t w = 0; w < m_posted.size(); ++w) {
    if (here)
      m_pool->RunHere(w, m_posted[w]);
    else
      m_pool->Post(w, m_posted[w]);
  }
  std::vector<RelayPool::Outgoing> out;
  // Taken even when nothing was posted, because a worker may have finished earlier work since the
  // last Pump.
  m_pool->TakeOutput(out);
  for (auto& o : out) {
    auto it = m_peers.find(o.peer);
    // Gone, being dropped, or in another room since: a client never hears of a room it left
    // after it joined the next.
    if (it == m_peers.end() || it->second->dropped || o.membership != it->second->membership) continue;
    if (m_send) m_send(o.peer, *o.frame);
  }
}

// The first Pump hands the work over; the second sends what the workers produced while this
// waited.
void RelayCore::Settle() {
  if (!m_pool) return;
  Pump();
  m_pool->WaitIdle();
  Pump();
}

RelayCore::Stats RelayCore::stats() const {
  Stats s;
  s.peers = m_peers.size();
  s.rooms = m_rooms.size();
  for (auto& [key, entry] : m_rooms) {
    const RelayRoom::Usage u = entry->room->usage();
    // The room's own figure, which can lag behind Entry::members while a join waits for its
    // thread.
    s.members += u.members;
    s.bufferedCalls += u.bufferedCalls;
    s.objects += u.objects;
    s.bufferedBytes += u.bufferedBytes;
    s.roomMemory += u.memoryBytes;
    s.largestRoomMemory = std::max(s.largestRoomMemory, u.memoryBytes);
  }
  for (auto& [id, peer] : m_peers) {
    // Read once, so that the sum and the maximum use the same value while a worker lowers the
    // counter.
    const std::size_t q = peer->queued->load();
    s.queuedBytes += q;
    s.largestQueuedBytes = std::max(s.largestQueuedBytes, q);
  }
  s.droppedFrames = m_context->droppedFrames.load();
  s.capRefusals = m_context->capRefusals.load();
  s.overloadedPeers = m_overloaded;
  return s;
}

// Discards one request, not the peer: it is counted and logged, and the sender gets no answer.
// Fail is the counterpart that answers.
void RelayCore::Drop(PeerId peer, const std::string& why) {
  ++m_context->droppedFrames;
  Log(engine::LogLevel::Warning, "relay: dropped a request from peer " + std::to_string(peer) + ": " + why);
}

// Goes straight to the transport, so with workers it can overtake room frames that still wait for
// Pump. A message that cannot be encoded is logged and not sent.
void RelayCore::Send(PeerId peer, const wire::Message& message) {
  wire::Bytes bytes;
  std::string error;
  if (!wire::Encode(message, bytes, &error)) {
    Log(engine::LogLevel::Error, "relay: could not encode a " + std::string(wire::KindName(message)) + " frame: " + error);
    return;
  }
  if (m_send) m_send(peer, bytes);
}

// Names the operation, so the client can tell which request was refused. It does not count as a
// dropped frame.
void RelayCore::Fail(Peer& peer, wire::Operation op, ErrorCode code, std::string message) {
  Send(peer.id, wire::OperationFailed{op, code, std::move(message)});
}

// Deals with the hello first, then turns away other messages from peers that have not greeted. The
// message is mutable so that OnCreateRoom can move the properties out of it.
void RelayCore::Handle(Peer& peer, wire::Message& message) {
  if (auto* hello = std::get_if<wire::Hello>(&message)) {
    if (peer.greeted) return Drop(peer.id, "a second hello");
    if (hello->protocol != wire::kProtocolVersion) {
      // Sent before the drop, so that the reason goes out first. The peer stays ungreeted.
      Send(peer.id, wire::Refused{"protocol " + std::to_string(hello->protocol) + " is not spoken here"});
      peer.dropped = true;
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

  Entry* room = peer.room;
  // The branch is picked by type at compile time; a message kind without a branch of its own ends
  // in the last one and is logged as unexpected.
  std::visit(
      [&](auto& m) {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<M, wire::JoinLobby>) {
          if (room) return Drop(peer.id, "a lobby cannot be joined from inside a room");
          // Joining while already in a lobby replaces it, without a LeftLobby in between.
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
          // Matchmaking sees the new flags at once; the room gets its copy through the task, which
          // holds values because `m` is gone by the time a worker runs it.
          room->isOpen = m.isOpen;
          room->isVisible = m.isVisible;
          Post(*room, [r = room->room, open = m.isOpen, visible = m.isVisible] { r->SetFlags(open, visible); });
        } else if constexpr (std::is_same_v<M, wire::Identify>) {
          OnIdentify(peer, m);
        } else if constexpr (std::is_same_v<M, wire::SetMaster>) {
          // In a room these go to the room (Received); here the sender is in none.
          Drop(peer.id, "a master change from a client that is not in a room");
        } else if constexpr (std::is_same_v<M, wire::Instantiate>) {
          Drop(peer.id, "an instantiation from a client that is not in a room");
        } else if constexpr (std::is_same_v<M, wire::Destroy>) {
          Drop(peer.id, "a destruction from a client that is not in a room");
        } else if constexpr (std::is_same_v<M, wire::Call>) {
          Drop(peer.id, "a call to " + m.method + " from a client that is not in a room");
        } else {
          Drop(peer.id, std::string("an unexpected ") + wire::KindName(message));
        }
      },
      message);
}

// All refusals come before an Entry exists, so a failed request leaves at most a raised
// m_roomSequence. The creator enters through Join like the others, as actor 1.
void RelayCore::OnCreateRoom(Peer& peer, wire::CreateRoom& m) {
  if (peer.room) return Fail(peer, wire::Operation::CreateRoom, ErrorCode::InvalidRequest, "already in a room");
  if (m_rooms.size() >= m_options.maxRooms)
    return Fail(peer, wire::Operation::CreateRoom, ErrorCode::InvalidRequest, "the relay holds too many rooms");
  std::string name = m.name;
  // Counts on past names already taken in this game version: if a client named its room room-1,
  // the first unnamed one becomes room-2.
  if (name.empty()) {
    do name = "room-" + std::to_string(++m_roomSequence);
    while (m_rooms.count({peer.version, name}));
  } else if (m_rooms.count({peer.version, name})) {
    return Fail(peer, wire::Operation::CreateRoom, ErrorCode::RoomNameTaken, "a room named " + name + " exists");
  }
  wire::RoomSnapshot s;
  s.name = name;
  s.maxPlayers = static_cast<std::uint8_t>(m.options.maxPlayers);
  s.isOpen = m.options.isOpen;
  s.isVisible = m.options.isVisible;
  s.cleanupCacheOnLeave = m.options.cleanupCacheOnLeave;
  s.properties = std::move(m.options.customRoomProperties);
  // Keeps the first of repeated names: C0, C0, map becomes C0, map.
  for (auto& n : m.options.customRoomPropertiesForLobby)
    if (std::find(s.listed.begin(), s.listed.end(), n) == s.listed.end()) s.listed.push_back(n);
  s.lobby = m.lobby;

  // Every joiner is told of the room in one frame: the room must leave space in it for players.
  wire::Bytes joined;
  // Encoded with an empty player list to measure the room's fixed part; each player's bytes are
  // added on top.
  wire::Encode(wire::JoinedRoom{true, s, 0, 0, {}}, joined);
  if (joined.empty() || joined.size() + PlayerBytes(peer.nickName) > kMaxFrameSize)
    return Fail(peer, wire::Operation::CreateRoom, ErrorCode::InvalidRequest,
                "the room's properties leave no space in a frame for its players");

  auto entry = std::make_unique<Entry>();
  entry->version = peer.version;
  entry->name = name;
  entry->sequence = ++m_roomSequence;
  entry->lobby = s.lobby;
  entry->maxPlayers = s.maxPlayers;
  entry->isOpen = s.isOpen;
  entry->isVisible = s.isVisible;
  // Listed names without a property are skipped. This has to run before `s` is moved into the
  // room.
  for (auto& n : s.listed)
    if (auto p = s.properties.find(n); p != s.properties.end()) entry->listed[n] = p->second;
  entry->joinedBytes = joined.size();
  // Spreads rooms over the threads in turn: with 4 workers, sequence 5 goes to worker 1 and 6 to
  // worker 2.
  entry->worker = m_pool ? entry->sequence % m_pool->size() : 0;
  RelayRoom::Output& output = m_pool ? m_pool->output(entry->worker) : static_cast<RelayRoom::Output&>(*m_inline);
  entry->room = std::make_shared<RelayRoom>(std::move(s), *m_context, output);
  // Taken before the move, which leaves `entry` null; the Entry itself stays where it is.
  Entry& ref = *entry;
  m_rooms[{peer.version, name}] = std::move(entry);
  Join(peer, ref, true);
}

// True when the room cannot take this joiner: its own limit, the longest player list, the actor
// numbers or the size of the joined frame is used up. The last depends on the nickname: "Ada"
// needs 4 + 2 + 3 = 9 bytes, so a longer name may be refused where a short one fits.
bool RelayCore::Refuses(const Entry& room, const Peer& joiner) const {
  return (room.maxPlayers != 0 && room.members >= room.maxPlayers) || room.members >= kMaxListedPlayers ||
         room.nextActor > kMaxActorNumber || room.joinedBytes + PlayerBytes(joiner.nickName) > kMaxFrameSize;
}

// Looks only among rooms of the peer's game version; a room of another version counts as not
// found. Visibility is not checked, so a hidden room can be joined by name.
void RelayCore::OnJoinRoom(Peer& peer, const wire::JoinRoom& m) {
  if (peer.room) return Fail(peer, wire::Operation::JoinRoom, ErrorCode::InvalidRequest, "already in a room");
  auto it = m_rooms.find({peer.version, m.name});
  if (it == m_rooms.end()) return Fail(peer, wire::Operation::JoinRoom, ErrorCode::RoomNotFound, "no room named " + m.name);
  Entry& room = *it->second;
  if (!room.isOpen) return Fail(peer, wire::Operation::JoinRoom, ErrorCode::RoomClosed, "the room is closed");
  if (Refuses(room, peer)) return Fail(peer, wire::Operation::JoinRoom, ErrorCode::RoomFull, "the room is full");
  Join(peer, room, false);
}

// Collects every room that fits and then picks one by mode. Rooms that would refuse the joiner are
// left out here, so the choice can be joined without another check.
void RelayCore::OnJoinRandom(Peer& peer, const wire::JoinRandom& m) {
  if (peer.room) return Fail(peer, wire::Operation::JoinRandom, ErrorCode::InvalidRequest, "already in a room");
  std::optional<Filter> filter;
  if (!m.filter.empty()) {
    if (m.lobby.type != LobbyType::SqlLobby)
      return Fail(peer, wire::Operation::JoinRandom, ErrorCode::InvalidFilter,
                  "a filter needs a lobby of the filtered-query kind");
    std::string why;
    filter = Filter::Parse(m.filter, &why);
    if (!filter) return Fail(peer, wire::Operation::JoinRandom, ErrorCode::InvalidFilter, "bad filter: " + why);
  }
  std::vector<Entry*> matches;
  for (auto& [key, room] : m_rooms) {
    if (key.first != peer.version) continue;
    if (!(room->lobby == m.lobby) || !room->isOpen || !room->isVisible || Refuses(*room, peer)) continue;
    if (m.maxPlayers != 0 && room->maxPlayers != m.maxPlayers) continue;
    // A lobby sees only the properties a room lists.
    bool ok = true;
    // A property the room does not list fails just like one with another value.
    for (auto& [k, v] : m.expected)
      if (auto p = room->listed.find(k); p == room->listed.end() || !(p->second == v)) ok = false;
    if (ok && filter && !filter->Matches(room->listed)) ok = false;
    if (ok) matches.push_back(room.get());
  }
  if (matches.empty()) return Fail(peer, wire::Operation::JoinRandom, ErrorCode::NoMatchFound, "no match found");
  // The map is in name order; sorting by sequence puts the oldest first, and that one is taken
  // unless the mode says otherwise.
  std::sort(matches.begin(), matches.end(), [](const Entry* a, const Entry* b) { return a->sequence < b->sequence; });
  Entry* chosen = matches.front();
  if (m.mode == MatchmakingMode::RandomMatching) {
    // Both bounds are included, hence the minus one; the list is known not to be empty here.
    chosen = matches[std::uniform_int_distribution<std::size_t>(0, matches.size() - 1)(m_random)];
  } else if (m.mode == MatchmakingMode::SerialMatching) {
    // One turn counter per game version and lobby name. With three matches it gives 0, 1, 2, 0;
    // when the list changes, the turn goes on over the new one.
    auto& cursor = m_serialCursor[peer.version + "\n" + m.lobby.name];
    chosen = matches[cursor++ % matches.size()];
  }
  Join(peer, *chosen, false);
}

// Callers have checked that the peer is in no room and fits in this one.
void RelayCore::Join(Peer& peer, Entry& room, bool created) {
  peer.inLobby = false;
  peer.room = &room;
  peer.actor = room.nextActor++;
  // Raised here and not in Leave: after leaving, a peer still gets the old room's last frames,
  // until its next join makes them late.
  ++peer.membership;
  ++room.members;
  room.joinedBytes += PlayerBytes(peer.nickName);
  Post(room, [r = room.room, id = peer.id, actor = peer.actor, nick = peer.nickName, membership = peer.membership,
              created] { r->Join(id, actor, nick, membership, created); });
  ReportPair(room);
}

// A peer may prove itself before or after it enters a room, and may repeat the same account inside
// one.
void RelayCore::OnIdentify(Peer& peer, const wire::Identify& m) {
  // Without a verifier nothing can be proved; the claim is simply not taken.
  if (!m_options.verifyIdentity) return;
  if (m.userId.empty()) return Drop(peer.id, "an identity without a user id");
  // A room's pair is reported for the accounts it met as; one of them cannot become another.
  if (peer.room && !peer.identity.empty() && peer.identity != m.userId)
    return Drop(peer.id, "a change of identity inside a room");
  if (!m_options.verifyIdentity(m.userId, m.ticket)) {
    // What it proved before stays; the ticket itself is never written out.
    ++m_context->droppedFrames;
    Log(engine::LogLevel::Warning, "relay: refused peer " + std::to_string(peer.id) + "'s claim to be user " +
                                       m.userId + ": its ticket is forged or expired");
    Send(peer.id, wire::Warning{"the relay refused the identity: its ticket is forged or expired"});
    return;
  }
  peer.identity = m.userId;
  // Covers proofs that arrive once both players are seated, which the call in Join comes too early
  // for.
  if (peer.room) ReportPair(*peer.room);
}

void RelayCore::ReportPair(Entry& room) {
  if (room.members != 2 || !m_options.onTwoPlayers) return;
  const Peer* pair[2] = {nullptr, nullptr};
  std::size_t found = 0;
  // The Entry holds only a count, so the two members are looked up among all peers.
  for (auto& [id, p] : m_peers)
    if (p->room == &room && found < 2) pair[found++] = p.get();
  // One account on both seats is no meeting of two.
  if (found != 2 || pair[0]->identity.empty() || pair[1]->identity.empty() || pair[0]->identity == pair[1]->identity)
    return;
  // The scan goes by peer id, not by arrival: if peer 7 is actor 1 and peer 3 is actor 2, peer 3
  // is found first and they are swapped.
  if (pair[0]->actor > pair[1]->actor) std::swap(pair[0], pair[1]);
  std::pair<std::string, std::string> accounts{pair[0]->identity, pair[1]->identity};
  // Stops a repeat when a player identifies again, or when a third one joins and leaves and the
  // same two remain.
  if (accounts == room.reportedPair) return;
  room.reportedPair = std::move(accounts);
  m_options.onTwoPlayers(room.reportedPair.first, room.reportedPair.second);
}

// Clears the lobby flag even when the peer is in no room. `tellLeaver` is true for a leave the
// client asked for and false when its connection is gone.
void RelayCore::Leave(Peer& peer, bool tellLeaver) {
  peer.inLobby = false;
  Entry* room = peer.room;
  if (!room) return;
  peer.room = nullptr;
  peer.actor = 0;
  --room->members;
  // The next player to make it two meets someone else: that pair is another match.
  if (room->members < 2) room->reportedPair = {};
  room->joinedBytes -= PlayerBytes(peer.nickName);
  Post(*room, [r = room->room, id = peer.id, tellLeaver] { r->Leave(id, tellLeaver); });
  if (room->members == 0) {
    // Posted after the leave to the same worker's list, so the room handles its last leaver before
    // it closes.
    Post(*room, [r = room->room] { r->Close(); });
    // Destroys the Entry, so `room` must not be used after this; the posted tasks still hold the
    // RelayRoom.
    m_rooms.erase({room->version, room->name});
  }
}

}  // namespace realtime
