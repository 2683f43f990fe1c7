#pragma once
// The relay's rules, apart from any transport: peers say hello with their game version, join
// lobbies, create and join rooms (by name or at random with a filter), and exchange
// instantiations and calls that the relay stamps with the sender it knows and keeps in the room's
// buffer for later joiners. The in-process relay and the networked relay both drive one of these.
// Nothing a peer sends is trusted: bad frames, requests out of turn, view ids outside the
// sender's range and calls from peers outside a room are dropped with a log line.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/realtime/wire.h"

namespace realtime {

class RelayCore {
 public:
  using PeerId = std::uint32_t;
  struct Options {
    std::uint64_t seed = 1;                            // for random matching
    std::size_t maxBufferedBytesPerRoom = 4u << 20;    // past this, buffered calls go out live only
    std::size_t maxRooms = 100000;
    // Told each time a room comes to hold two players, with the names they said hello with (the
    // game's clients say their account's user id), on the thread that drives the core. The
    // service that lives beside the relay records it: a battle's report changes the opponent's
    // document only for two accounts the relay saw meet.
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

  std::size_t roomCount() const { return m_rooms.size(); }
  std::size_t peerCount() const { return m_peers.size(); }
  std::uint64_t droppedFrames() const { return m_dropped; }

 private:
  struct Room;
  struct Peer;
  struct Buffered;

  void Handle(Peer& peer, wire::Message& message);
  void OnCreateRoom(Peer& peer, wire::CreateRoom& m);
  void OnJoinRoom(Peer& peer, const wire::JoinRoom& m);
  void OnJoinRandom(Peer& peer, const wire::JoinRandom& m);
  void OnInstantiate(Peer& peer, Room& room, wire::Instantiate& m);
  void OnDestroy(Peer& peer, Room& room, const wire::Destroy& m);
  void OnCall(Peer& peer, Room& room, wire::Call& m);
  void Join(Peer& peer, Room& room, bool created);
  void Leave(Peer& peer, bool tellLeaver);
  void RemoveObject(Room& room, std::int32_t rootId);
  void Fail(Peer& peer, wire::Operation op, ErrorCode code, std::string message);
  void Send(PeerId peer, const wire::Message& message);
  void SendBytes(PeerId peer, const wire::Bytes& bytes);
  void Drop(PeerId peer, const std::string& why);
  Room* RoomOf(const Peer& peer);
  bool InRange(const Room& room, std::int32_t actor, std::int32_t viewId) const;

  Options m_options;
  SendFn m_send;
  DropFn m_drop;
  std::map<PeerId, std::unique_ptr<Peer>> m_peers;
  // Rooms by game version and name: clients of different versions never meet.
  std::map<std::pair<std::string, std::string>, std::unique_ptr<Room>> m_rooms;
  std::map<std::string, std::uint64_t> m_serialCursor;
  std::uint64_t m_roomSequence = 0;
  std::uint64_t m_dropped = 0;
  std::mt19937_64 m_random;
};

}  // namespace realtime
