/*
 * Keeps the state of one relay room and turns what its members send into frames for the others. A
 * member's frame is decoded, checked against the books of views, objects and members, then
 * re-encoded once with the sender's actor number and shared by its receivers and, where it must be
 * replayed, by the buffer. The buffer, view owners, object lists and per-player counts describe
 * the same things, so a change to one has to be matched in the others. Nothing here takes a lock:
 * calls that change the room must not overlap, and only the atomic usage figures may be read
 * meanwhile.
 */
#include "platform/realtime/relay_room.h"

#include <algorithm>

namespace realtime {

namespace {

// An actor may use the ids strictly between two multiples of kViewIdsPerActor. If that constant
// were 1000, actor 2 would have 2001 to 2999, and 2000 and 3000 would belong to nobody. The
// product is taken in 64 bits so that a large actor number can't overflow.
bool InRange(std::int32_t actor, std::int32_t viewId) {
  const std::int64_t first = static_cast<std::int64_t>(actor) * kViewIdsPerActor + 1;
  return viewId >= first && viewId < first + kViewIdsPerActor - 1;
}

// Rough sizes of the books' entries, for the memory estimate: a map node or vector slot with
// its allocation overhead.
constexpr std::size_t kMapNode = 64;
constexpr std::size_t kFrameOverhead = 48;  // the shared frame's control block and vector header

}  // namespace

RelayRoom::RelayRoom(wire::RoomSnapshot snapshot, Context& context, Output& output)
    : m_snapshot(std::move(snapshot)), m_context(context), m_output(output) {
  // The snapshot's strings are measured once here, so Publish need not walk them again after each
  // frame.
  m_fixedBytes = sizeof(*this) + m_snapshot.name.size();
  for (auto& [k, v] : m_snapshot.properties) m_fixedBytes += kMapNode + k.size() + (v.IsText() ? v.AsText().size() : 0);
  for (auto& n : m_snapshot.listed) m_fixedBytes += sizeof(std::string) + n.size();
  Publish();
}

RelayRoom::~RelayRoom() = default;

const RelayRoom::Member* RelayRoom::MemberOf(RelayPeerId peer) const {
  for (auto& m : m_members)
    if (m.peer == peer) return &m;
  return nullptr;
}

bool RelayRoom::Has(std::int32_t actor) const {
  return std::any_of(m_members.begin(), m_members.end(), [&](const Member& m) { return m.actor == actor; });
}

// Returns null after logging when the message can't be encoded. Send skips a null frame, so
// callers that only send may pass the result straight on; those that buffer it must test it first,
// because they read its size.
SharedFrame RelayRoom::Encode(const wire::Message& message) {
  auto bytes = std::make_shared<wire::Bytes>();
  std::string error;
  if (!wire::Encode(message, *bytes, &error)) {
    m_context.log(engine::LogLevel::Error,
                  "relay: could not encode a " + std::string(wire::KindName(message)) + " frame: " + error);
    return nullptr;
  }
  return bytes;
}

void RelayRoom::Send(const Member& to, const SharedFrame& frame) {
  if (frame) m_output.Send(to.peer, to.membership, frame);
}

void RelayRoom::SendToAll(const SharedFrame& frame, RelayPeerId except) {
  for (auto& m : m_members)
    if (m.peer != except) Send(m, frame);
}

void RelayRoom::Drop(RelayPeerId peer, const std::string& why) {
  ++m_context.droppedFrames;
  m_context.log(engine::LogLevel::Warning, "relay: dropped a request from peer " + std::to_string(peer) + ": " + why);
}

void RelayRoom::Join(RelayPeerId peer, std::int32_t actor, std::string nickName, std::uint32_t membership,
                     bool created) {
  // The first to enter an empty room becomes master, and this is set before the JoinedRoom frame
  // below reports it.
  if (m_members.empty()) m_master = actor;
  // Added before the reply is built, so the player list the joiner receives includes the joiner
  // too.
  m_members.push_back({peer, actor, std::move(nickName), membership});
  m_players[actor];
  const Member& joiner = m_members.back();

  wire::JoinedRoom joined;
  joined.created = created;
  joined.room = m_snapshot;
  joined.localActor = actor;
  joined.master = m_master;
  for (auto& m : m_members) joined.players.push_back({m.actor, m.nickName});
  Send(joiner, Encode(joined));
  for (auto& b : m_buffer) Send(joiner, b.frame);
  SendToAll(Encode(wire::PlayerJoined{{joiner.actor, joiner.nickName}}), peer);
  Publish();
}

void RelayRoom::Leave(RelayPeerId peer, bool tellLeaver) {
  const Member* leaver = MemberOf(peer);
  if (!leaver) return;
  const std::int32_t actor = leaver->actor;
  // Sent before the erase below, which invalidates `leaver`; the actor number was copied for the
  // same reason.
  if (tellLeaver) Send(*leaver, Encode(wire::LeftRoom{}));
  std::erase_if(m_members, [&](const Member& m) { return m.peer == peer; });
  if (m_members.empty()) {
    // The core forgets an empty room; what it held goes with it.
    Publish();
    return;
  }
  if (m_master == actor) {
    // The longest-standing player takes over: the lowest actor number.
    std::int32_t next = m_members.front().actor;
    for (auto& m : m_members) next = std::min(next, m.actor);
    m_master = next;
  }
  if (m_snapshot.cleanupCacheOnLeave) {
    // The roots are collected first because RemoveObject erases from m_objectViews, which would
    // break the loop over it.
    std::vector<std::int32_t> owned;
    for (auto& [root, views] : m_objectViews)
      if (m_viewOwner[root] == actor) owned.push_back(root);
    for (auto root : owned) RemoveObject(root);
    // RemoveObject has already taken the calls made to the leaver's own objects. This takes the
    // rest of the leaver's calls, such as those to scene views or to other players' objects.
    EraseBuffered([&](const Buffered& b) { return b.sender == actor; });
  }
  // What the room keeps of a leaver counts against the room's caps only; the actor number is
  // never given out again.
  m_players.erase(actor);
  // One frame carries both the departure and the resulting master. No Destroyed frames are sent
  // for the objects removed above.
  SendToAll(Encode(wire::PlayerLeft{actor, m_master}));
  Publish();
}

// The snapshot is updated as well as the members told, since Join copies it for later joiners. No
// Publish is needed, as the flags don't enter the usage figures.
void RelayRoom::SetFlags(bool isOpen, bool isVisible) {
  m_snapshot.isOpen = isOpen;
  m_snapshot.isVisible = isVisible;
  SendToAll(Encode(wire::RoomFlags{isOpen, isVisible}));
}

// A frame from a peer who isn't a member is ignored without being counted or logged, unlike one
// that can't be decoded.
void RelayRoom::Received(RelayPeerId peer, std::span<const std::uint8_t> frame) {
  const Member* sender = MemberOf(peer);
  if (!sender) return;
  wire::Decoded d = wire::Decode(frame);
  if (!d.message) {
    ++m_context.droppedFrames;
    m_context.log(engine::LogLevel::Warning,
                  "relay: dropped a bad frame from peer " + std::to_string(peer) + ": " + d.error);
    return;
  }
  // Copied: the handlers may change the member list.
  const Member from = *sender;
  if (auto* m = std::get_if<wire::SetMaster>(&*d.message))
    OnSetMaster(from, *m);
  else if (auto* i = std::get_if<wire::Instantiate>(&*d.message))
    OnInstantiate(from, *i);
  else if (auto* x = std::get_if<wire::Destroy>(&*d.message))
    OnDestroy(from, *x);
  else if (auto* c = std::get_if<wire::Call>(&*d.message))
    OnCall(from, *c);
  else
    Drop(peer, std::string("an unexpected ") + wire::KindName(*d.message));
  Publish();
}

void RelayRoom::OnSetMaster(const Member& sender, const wire::SetMaster& m) {
  if (m_master != sender.actor) return Drop(sender.peer, "a master change from a client that is not the master");
  if (!Has(m.actor)) return Drop(sender.peer, "a master change to a player who is not in the room");
  m_master = m.actor;
  SendToAll(Encode(wire::MasterChanged{m.actor}));
}

// Tests the room's caps before the player's, so the room's is the one reported when both are
// reached. Bytes may fill the cap exactly: with the default 4194304 and 4194000 held, a frame of
// 304 bytes fits and one of 305 does not. Counts are compared before adding, so the call that
// finds 9999 kept is still accepted.
int RelayRoom::CapOnCall(std::int32_t actor, std::size_t frameBytes) const {
  const auto& caps = m_context.caps;
  if (m_bufferBytes + frameBytes > caps.bufferedBytes) return kRoomBytes;
  if (m_bufferedCalls >= caps.bufferedCalls) return kRoomCalls;
  auto p = m_players.find(actor);
  if (p != m_players.end() && p->second.bufferedCalls >= caps.bufferedCallsPerPlayer) return kPlayerCalls;
  return -1;
}

int RelayRoom::CapOnObject(std::int32_t actor, std::size_t frameBytes) const {
  const auto& caps = m_context.caps;
  if (m_bufferBytes + frameBytes > caps.bufferedBytes) return kRoomBytes;
  if (m_objectViews.size() >= caps.objects) return kRoomObjects;
  auto p = m_players.find(actor);
  if (p != m_players.end() && p->second.objects >= caps.objectsPerPlayer) return kPlayerObjects;
  return -1;
}

std::string RelayRoom::CapText(int cap, std::int32_t actor) const {
  const auto& caps = m_context.caps;
  switch (cap) {
    case kRoomBytes:
      return "the room's buffer holds " + std::to_string(m_bufferBytes) + " bytes and may hold " +
             std::to_string(caps.bufferedBytes);
    case kRoomCalls: return "the room keeps " + std::to_string(caps.bufferedCalls) + " buffered calls, its limit";
    case kPlayerCalls:
      return "player " + std::to_string(actor) + " has " + std::to_string(caps.bufferedCallsPerPlayer) +
             " buffered calls kept, the limit per player";
    case kRoomObjects: return "the room keeps " + std::to_string(caps.objects) + " network objects, its limit";
    default:
      return "player " + std::to_string(actor) + " has " + std::to_string(caps.objectsPerPlayer) +
             " network objects kept, the limit per player";
  }
}

// Counts each refusal for the room and the relay, but logs it and warns the sender only the first
// time. That record sits in the player's m_players entry, which Leave erases.
void RelayRoom::Refused(const Member& sender, int cap, const std::string& what) {
  ++m_heldBack;
  ++m_context.capRefusals;
  // Once per player and cap: a client past a cap usually stays past it, and a line per frame
  // would bury everything else in the log.
  auto& logged = m_players[sender.actor].capsLogged;
  if (!logged.insert(cap).second) return;
  const std::string text = what + ": " + CapText(cap, sender.actor) +
                           " (later ones are counted, not logged)";
  m_context.log(engine::LogLevel::Warning, "relay: room " + m_snapshot.name + ": " + text);
  Send(sender, Encode(wire::Warning{"in room " + m_snapshot.name + ", " + text}));
}

void RelayRoom::OnInstantiate(const Member& sender, wire::Instantiate& m) {
  if (m.viewIds.empty()) return Drop(sender.peer, "an instantiation of " + m.prefab + " without network views");
  // Catches an id repeated within this frame, which m_viewOwner can't show because it is filled
  // only once every check has passed.
  std::set<std::int32_t> seen;
  for (auto id : m.viewIds) {
    if (!InRange(sender.actor, id) || m_viewOwner.count(id) || !seen.insert(id).second)
      return Drop(sender.peer, "an instantiation of " + m.prefab + " with the view id " + std::to_string(id) +
                                   " that is not the sender's to use");
  }
  // Encoded before the books change, so a failed encoding or a refusal leaves no trace of the
  // object. The size also has to be known for the byte cap.
  SharedFrame frame = Encode(wire::Instantiated{sender.actor, m});
  if (!frame) return Drop(sender.peer, "an instantiation that cannot be relayed");
  if (const int cap = CapOnObject(sender.actor, frame->size()); cap >= 0)
    return Refused(sender, cap, "the instantiation of " + m.prefab + " by player " + std::to_string(sender.actor) +
                                    " was refused");
  for (auto id : m.viewIds) m_viewOwner[id] = sender.actor;
  m_objectViews[m.viewIds.front()] = m.viewIds;
  m_viewCount += m.viewIds.size();
  // Instantiations are always kept for later joiners; without them a late joiner could not
  // resolve the calls sent to the object.
  m_buffer.push_back({sender.actor, true, m.viewIds.front(), frame});
  m_bufferBytes += frame->size();
  ++m_players[sender.actor].objects;
  SendToAll(frame, sender.peer);
}

// Objects are found by their first view id alone, so naming another of their views counts as
// unknown. The owner may destroy an object; the master may only once the owner has left, which
// happens when the room keeps leavers' objects.
void RelayRoom::OnDestroy(const Member& sender, const wire::Destroy& m) {
  auto it = m_objectViews.find(m.viewId);
  if (it == m_objectViews.end()) return Drop(sender.peer, "a destruction of an unknown object " + std::to_string(m.viewId));
  const std::int32_t owner = m_viewOwner[m.viewId];
  const bool allowed = owner == sender.actor || (!Has(owner) && m_master == sender.actor);
  if (!allowed) return Drop(sender.peer, "a destruction of an object that is not the sender's");
  RemoveObject(m.viewId);
  SendToAll(Encode(wire::Destroyed{sender.actor, m.viewId}), sender.peer);
}

void RelayRoom::OnCall(const Member& sender, wire::Call& m) {
  // Ids from 1 to kViewIdsPerActor - 1 are actor 0's range. They are accepted without a lookup, as
  // no instantiation registers them.
  const bool sceneView = m.viewId >= 1 && m.viewId < kViewIdsPerActor;
  if (!sceneView && !m_viewOwner.count(m.viewId))
    return Drop(sender.peer,
                "a call to " + m.method + " for the view " + std::to_string(m.viewId) + " that is not in the room");
  // Copied out because the message is moved into the frame below, while these are still needed for
  // buffering and for the refusal text.
  const RpcTarget target = m.target;
  const std::int32_t view = m.viewId;
  const std::string method = m.method;
  SharedFrame frame = Encode(wire::CallFrom{sender.actor, std::move(m)});
  if (!frame) return Drop(sender.peer, "a call that cannot be relayed");
  if (IsBuffered(target)) {
    if (const int cap = CapOnCall(sender.actor, frame->size()); cap >= 0) {
      Refused(sender, cap, "a buffered call to " + method + " by player " + std::to_string(sender.actor) +
                               " went out live only");
    } else {
      m_buffer.push_back({sender.actor, false, view, frame});
      m_bufferBytes += frame->size();
      ++m_bufferedCalls;
      ++m_players[sender.actor].bufferedCalls;
    }
  }
  // Reached even when a cap kept the call out of the buffer. Passing 0 excludes nobody, so a
  // via-server call comes back to its sender in the same order as the others get it.
  SendToAll(frame, IsViaServer(target) ? 0 : sender.peer);
}

// Tells nobody; OnDestroy and Leave send their own frames. The views and owner are read before the
// maps are erased, since the buffer pass still needs them. It drops the object's instantiation and
// the calls to any of its views, whoever sent them, so a later joiner isn't replayed calls to a
// missing object.
void RelayRoom::RemoveObject(std::int32_t rootId) {
  auto it = m_objectViews.find(rootId);
  if (it == m_objectViews.end()) return;
  const std::set<std::int32_t> views(it->second.begin(), it->second.end());
  const std::int32_t owner = m_viewOwner[rootId];
  for (auto v : views) m_viewOwner.erase(v);
  m_viewCount -= it->second.size();
  m_objectViews.erase(it);
  if (auto p = m_players.find(owner); p != m_players.end() && p->second.objects > 0) --p->second.objects;
  EraseBuffered([&](const Buffered& b) { return b.instantiation ? b.view == rootId : views.count(b.view) > 0; });
}

// The totals are adjusted inside the predicate, which erase_if applies once to each entry, and the
// remaining entries keep their order for replay. The sender is looked up with find, as indexing
// would create an entry again for a player who has left.
void RelayRoom::EraseBuffered(const std::function<bool(const Buffered&)>& which) {
  std::erase_if(m_buffer, [&](const Buffered& b) {
    if (!which(b)) return false;
    m_bufferBytes -= b.frame->size();
    if (!b.instantiation) {
      --m_bufferedCalls;
      if (auto p = m_players.find(b.sender); p != m_players.end() && p->second.bufferedCalls > 0)
        --p->second.bufferedCalls;
    }
    return true;
  });
}

void RelayRoom::Close() {
  if (m_heldBack > 0)
    m_context.log(engine::LogLevel::Info, "relay: room " + m_snapshot.name + " closed; its caps held back " +
                                              std::to_string(m_heldBack) + " buffered calls and instantiations");
}

// Capacity rather than size is counted for the buffer's slots, because a vector keeps its storage
// after entries are erased.
void RelayRoom::Publish() {
  std::size_t memory = m_fixedBytes;
  for (auto& m : m_members) memory += sizeof(Member) + m.nickName.size();
  memory += m_bufferBytes + m_buffer.capacity() * sizeof(Buffered) + m_buffer.size() * kFrameOverhead;
  memory += m_viewCount * (kMapNode + sizeof(std::int32_t)) + m_objectViews.size() * kMapNode;
  memory += m_players.size() * kMapNode;
  m_usageMembers.store(m_members.size(), std::memory_order_relaxed);
  m_usageCalls.store(m_bufferedCalls, std::memory_order_relaxed);
  m_usageObjects.store(m_objectViews.size(), std::memory_order_relaxed);
  m_usageBytes.store(m_bufferBytes, std::memory_order_relaxed);
  m_usageMemory.store(memory, std::memory_order_relaxed);
}

// The figures are loaded one by one, so a reader may see some from before a change and others from
// after it. That suits statistics, not decisions that need them to agree.
RelayRoom::Usage RelayRoom::usage() const {
  return {m_usageMembers.load(std::memory_order_relaxed), m_usageCalls.load(std::memory_order_relaxed),
          m_usageObjects.load(std::memory_order_relaxed), m_usageBytes.load(std::memory_order_relaxed),
          m_usageMemory.load(std::memory_order_relaxed)};
}

}  // namespace realtime
