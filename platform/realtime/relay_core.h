#pragma once
// The relay's rules, apart from any transport: peers say hello with their game version, join
// lobbies, create and join rooms (by name or at random with a filter), and exchange
// instantiations and calls that the relay stamps with the sender it knows and keeps in the room's
// buffer for later joiners. The in-process relay and the networked relay both drive one of these.
// Nothing a peer sends is trusted: bad frames, requests out of turn, view ids outside the
// sender's range and calls from peers outside a room are dropped with a log line, and what a room
// keeps is capped (relay_room.h).
//
// The core itself (hellos, lobbies, who is in which room, matchmaking) runs on the thread that
// calls it. Rooms are independent, so with `workers` above 0 they are served on a fixed pool of
// threads, each room on one of them; the caller then calls Pump after each batch of frames to
// hand the rooms their work and to send what they answered. With no workers the rooms are served
// inside the call, deterministically, as the in-process relay needs.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/realtime/relay_room.h"
#include "platform/realtime/wire.h"

namespace realtime {

class RelayPool;

class RelayCore {
 public:
  using PeerId = RelayPeerId;
  struct Options {
    std::uint64_t seed = 1;  // for random matching
    std::size_t maxRooms = 100000;
    RelayRoomCaps caps;
    std::size_t workers = 0;  // threads that serve the rooms; 0: on the caller's thread
    // With workers: a Pump that hands the rooms at most this many frames and requests serves them
    // on the caller's thread. Waking a room's thread costs more than a few frames' work, and on a
    // busy machine the woken thread may wait for a processor while its answers wait for it.
    std::size_t serveHereUpTo = 32;
    // A client whose frames wait this long for its room's thread sends faster than the relay
    // serves it, and is dropped.
    std::size_t maxQueuedBytesPerPeer = 4u << 20;
    // Where the relay's lines go (by default the engine's log); called from the workers too.
    RelayLogFn log;
    // Called from a worker when there is output for Pump to send.
    std::function<void()> onOutput;
    // Checks a client's claim to be an account: its user id and the ticket the backend service
    // issued for it (wire::Identify). Called on the thread that runs the core. Unset: no claim is
    // taken, so no room is ever reported.
    std::function<bool(const std::string& userId, const std::string& ticket)> verifyIdentity;
    // Told once when a room comes to hold two players who both proved who they are, with their
    // user ids (the earlier player's first), on the thread that runs the core. The hello's
    // nickname never counts: anyone may say any name. The service that lives beside the relay
    // records it: a battle's report changes the opponent's document only for two accounts the
    // relay saw meet.
    std::function<void(const std::string& first, const std::string& second)> onTwoPlayers;
  };
  using SendFn = std::function<void(PeerId, const wire::Bytes&)>;
  // Asks the transport to drop a peer; the transport reports it back through Disconnected.
  using DropFn = std::function<void(PeerId, DisconnectCause)>;

  RelayCore(Options options, SendFn send, DropFn drop);
  ~RelayCore();
  RelayCore(const RelayCore&) = delete;
  RelayCore& operator=(const RelayCore&) = delete;

  void Connected(PeerId peer);
  void Received(PeerId peer, std::span<const std::uint8_t> frame);
  void Disconnected(PeerId peer);
  // With workers: hands the rooms what Received gave them and sends what they answered. Call it
  // after each batch of frames and when onOutput says there is output.
  void Pump();
  // With workers: returns once the rooms have served everything given them, and sends it.
  void Settle();

  // With workers: whether the rooms have work they have not answered for yet (any thread).
  bool serving() const;
  // With workers: serves here what a room's thread has not started yet; true when it did any.
  bool Help();
  // Whether the peer has said a hello the relay accepted.
  bool greeted(PeerId peer) const;
  std::size_t roomCount() const { return m_rooms.size(); }
  std::size_t peerCount() const { return m_peers.size(); }
  std::uint64_t droppedFrames() const;

  // What the relay holds, to report and to check the bounds against.
  struct Stats {
    std::size_t peers = 0;
    std::size_t rooms = 0;
    std::size_t members = 0;
    std::size_t bufferedCalls = 0;
    std::size_t objects = 0;
    std::size_t bufferedBytes = 0;
    std::size_t roomMemory = 0;         // estimated, every room
    std::size_t largestRoomMemory = 0;  // estimated, the largest room
    std::size_t queuedBytes = 0;        // frames waiting for a room's thread
    std::size_t largestQueuedBytes = 0; // of one peer
    std::uint64_t droppedFrames = 0;
    std::uint64_t capRefusals = 0;      // buffered calls sent live only and instantiations refused
    std::uint64_t overloadedPeers = 0;  // dropped for sending faster than they were served
  };
  Stats stats() const;

 private:
  struct Peer;
  struct Entry;

  void Handle(Peer& peer, wire::Message& message);
  void OnCreateRoom(Peer& peer, wire::CreateRoom& m);
  void OnJoinRoom(Peer& peer, const wire::JoinRoom& m);
  void OnJoinRandom(Peer& peer, const wire::JoinRandom& m);
  void OnIdentify(Peer& peer, const wire::Identify& m);
  void ReportPair(Entry& room);
  bool Refuses(const Entry& room, const Peer& joiner) const;
  void Join(Peer& peer, Entry& room, bool created);
  void Leave(Peer& peer, bool tellLeaver);
  void ToRoom(Peer& peer, std::span<const std::uint8_t> frame);
  void Post(Entry& room, std::function<void()> task);
  void Fail(Peer& peer, wire::Operation op, ErrorCode code, std::string message);
  void Send(PeerId peer, const wire::Message& message);
  void Drop(PeerId peer, const std::string& why);
  void Log(engine::LogLevel level, const std::string& text) const;

  class InlineOutput;
  Options m_options;
  SendFn m_send;
  DropFn m_drop;
  std::unique_ptr<RelayRoom::Context> m_context;
  std::unique_ptr<InlineOutput> m_inline;
  std::unique_ptr<RelayPool> m_pool;
  std::vector<std::vector<std::function<void()>>> m_posted;  // per worker, until Pump
  std::map<PeerId, std::unique_ptr<Peer>> m_peers;
  // Rooms by game version and name: clients of different versions never meet.
  std::map<std::pair<std::string, std::string>, std::unique_ptr<Entry>> m_rooms;
  std::map<std::string, std::uint64_t> m_serialCursor;
  std::uint64_t m_roomSequence = 0;
  std::uint64_t m_overloaded = 0;
  std::mt19937_64 m_random;
};

}  // namespace realtime
