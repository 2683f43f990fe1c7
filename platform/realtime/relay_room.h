#pragma once
// One room of the relay: its players and master, the network objects, the buffer a later joiner is
// replayed, and the caps on what the room and each of its players may keep there. A room is
// served by one thread at a time, so its frames keep one order; the relay core decides who may
// join and hands the room its joins, leaves and frames in the order it took them.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/log.h"
#include "platform/realtime/wire.h"

namespace realtime {

using RelayPeerId = std::uint64_t;
// One encoded frame, shared by every client it goes to and by the buffer.
using SharedFrame = std::shared_ptr<const wire::Bytes>;
using RelayLogFn = std::function<void(engine::LogLevel, std::string_view)>;

// What a room keeps for later joiners, at most. Past a cap a buffered call still goes out live
// (only later joiners miss it) and an instantiation is refused (a later joiner could not resolve
// the object, and its views would hold memory without bound); each is logged and told to the
// sender once per player and cap.
struct RelayRoomCaps {
  std::size_t bufferedBytes = 4u << 20;
  std::size_t bufferedCalls = 10000;
  std::size_t bufferedCallsPerPlayer = 8000;
  std::size_t objects = 512;
  std::size_t objectsPerPlayer = 256;
};

class RelayRoom {
 public:
  // Where the room's frames go. `membership` is the receiver's join the frame belongs to, so that
  // a frame that is late for a client who has moved on to another room can be held back.
  class Output {
   public:
    virtual ~Output() = default;
    virtual void Send(RelayPeerId peer, std::uint32_t membership, const SharedFrame& frame) = 0;
  };
  // Shared by every room of one relay; the counters are read from any thread.
  struct Context {
    RelayRoomCaps caps;
    RelayLogFn log;
    std::atomic<std::uint64_t> droppedFrames{0};
    std::atomic<std::uint64_t> capRefusals{0};
  };

  RelayRoom(wire::RoomSnapshot snapshot, Context& context, Output& output);
  ~RelayRoom();
  RelayRoom(const RelayRoom&) = delete;
  RelayRoom& operator=(const RelayRoom&) = delete;

  // The joiner hears of the room first, then of what was buffered, in the order it was sent; the
  // others then hear of the joiner.
  void Join(RelayPeerId peer, std::int32_t actor, std::string nickName, std::uint32_t membership, bool created);
  void Leave(RelayPeerId peer, bool tellLeaver);
  void SetFlags(bool isOpen, bool isVisible);
  // A SetMaster, Instantiate, Destroy or Call frame from a member; anything else is dropped.
  void Received(RelayPeerId peer, std::span<const std::uint8_t> frame);
  // Logs how much the caps held back, when they did.
  void Close();

  // What the room holds, read from any thread while it is served on another.
  struct Usage {
    std::size_t members = 0;
    std::size_t bufferedCalls = 0;
    std::size_t objects = 0;
    std::size_t bufferedBytes = 0;
    std::size_t memoryBytes = 0;  // an estimate of everything the room holds
  };
  Usage usage() const;

 private:
  struct Member {
    RelayPeerId peer;
    std::int32_t actor;
    std::string nickName;
    std::uint32_t membership;
  };
  struct Buffered {
    std::int32_t sender = 0;
    bool instantiation = false;
    std::int32_t view = 0;  // an instantiation's first view id, or the view a call goes to
    SharedFrame frame;
  };
  struct PlayerUsage {
    std::size_t bufferedCalls = 0;
    std::size_t objects = 0;
    std::set<int> capsLogged;  // the caps already logged and told for this player
  };
  enum Cap { kRoomBytes, kRoomCalls, kPlayerCalls, kRoomObjects, kPlayerObjects };

  void OnSetMaster(const Member& sender, const wire::SetMaster& m);
  void OnInstantiate(const Member& sender, wire::Instantiate& m);
  void OnDestroy(const Member& sender, const wire::Destroy& m);
  void OnCall(const Member& sender, wire::Call& m);
  // The cap that keeps this frame out of the buffer, or -1.
  int CapOnCall(std::int32_t actor, std::size_t frameBytes) const;
  int CapOnObject(std::int32_t actor, std::size_t frameBytes) const;
  void Refused(const Member& sender, int cap, const std::string& what);
  std::string CapText(int cap, std::int32_t actor) const;
  void RemoveObject(std::int32_t rootId);
  void EraseBuffered(const std::function<bool(const Buffered&)>& which);
  void Drop(RelayPeerId peer, const std::string& why);
  void Send(const Member& to, const SharedFrame& frame);
  void SendToAll(const SharedFrame& frame, RelayPeerId except = 0);
  SharedFrame Encode(const wire::Message& message);
  const Member* MemberOf(RelayPeerId peer) const;
  bool Has(std::int32_t actor) const;
  void Publish();

  wire::RoomSnapshot m_snapshot;
  Context& m_context;
  Output& m_output;
  std::vector<Member> m_members;  // in join order
  std::int32_t m_master = 0;
  std::vector<Buffered> m_buffer;
  std::size_t m_bufferBytes = 0;
  std::size_t m_bufferedCalls = 0;
  std::map<std::int32_t, std::int32_t> m_viewOwner;                 // every instantiated view -> owner
  std::map<std::int32_t, std::vector<std::int32_t>> m_objectViews;  // first view id -> all of the object's
  std::map<std::int32_t, PlayerUsage> m_players;                    // by actor, while they are in the room
  std::uint64_t m_heldBack = 0;                                     // calls and objects the caps kept out
  std::size_t m_viewCount = 0;   // views of every object, for the memory estimate
  std::size_t m_fixedBytes = 0;  // what the room holds whatever happens in it

  // Written by the serving thread after every change, read by the stats of any thread.
  std::atomic<std::size_t> m_usageMembers{0}, m_usageCalls{0}, m_usageObjects{0}, m_usageBytes{0}, m_usageMemory{0};
};

}  // namespace realtime
