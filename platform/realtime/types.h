#pragma once
// Plain types shared by the real-time client, its transports and the relay.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/value.h"

namespace realtime {

// How a call by name is delivered. Every delivery keeps the order in which one client sent its
// calls; the "via server" ones also run on the sender, when the relay echoes them, so that every
// client runs them in the one order the relay chose.
enum class RpcTarget : std::uint8_t {
  All = 0,                   // every client; on the sender at once, inside the send
  Others = 1,                // every other client; not on the sender
  AllBuffered = 2,           // as All, and replayed to clients that join later
  AllViaServer = 3,          // every client, the sender included, in relay order
  AllBufferedViaServer = 4,  // as AllViaServer, and replayed to clients that join later
};
constexpr int kRpcTargetCount = 5;
inline bool IsBuffered(RpcTarget t) { return t == RpcTarget::AllBuffered || t == RpcTarget::AllBufferedViaServer; }
inline bool IsViaServer(RpcTarget t) { return t == RpcTarget::AllViaServer || t == RpcTarget::AllBufferedViaServer; }
inline bool RunsAtOnceOnSender(RpcTarget t) { return t == RpcTarget::All || t == RpcTarget::AllBuffered; }

enum class LobbyType : std::uint8_t {
  Default = 0,
  SqlLobby = 1,  // rooms list properties that a join can filter with "C0 BETWEEN 1 AND 5"
};

struct TypedLobby {
  std::string name;
  LobbyType type = LobbyType::Default;

  TypedLobby() = default;
  TypedLobby(std::string n, LobbyType t) : name(std::move(n)), type(t) {}
  static TypedLobby Default() { return {}; }
  bool IsDefault() const { return name.empty() && type == LobbyType::Default; }
  friend bool operator==(const TypedLobby&, const TypedLobby&) = default;
};

// Room and lobby properties: bool, int, float or text values by name.
using Properties = std::map<std::string, engine::Value, std::less<>>;

struct RoomOptions {
  int maxPlayers = 0;  // 0: no limit; at most 255
  bool isOpen = true;
  bool isVisible = true;
  // Whether the room removes a leaver's network objects (and the calls buffered for them) from
  // every client. Off when either this or the creator's `Network::autoCleanUpPlayerObjects` is off.
  bool cleanupCacheOnLeave = true;
  Properties customRoomProperties;
  std::vector<std::string> customRoomPropertiesForLobby;  // the properties a lobby lists and filters on
};

enum class MatchmakingMode : std::uint8_t {
  FillRoom = 0,        // the oldest matching room first
  SerialMatching = 1,  // the matching rooms in turn
  RandomMatching = 2,  // any matching room
};

// Codes of failed room operations, as the failure callbacks receive them.
enum class ErrorCode : std::int16_t {
  Ok = 0,
  RoomNameTaken = 1,
  RoomNotFound = 2,
  RoomFull = 3,
  RoomClosed = 4,
  NoMatchFound = 5,
  InvalidFilter = 6,
  InvalidRequest = 7,
};

enum class DisconnectCause : std::uint8_t {
  None = 0,
  ConnectFailed = 1,        // the server could not be reached
  Timeout = 2,              // the connection went silent
  DisconnectByServer = 3,   // the server dropped this client
  ProtocolMismatch = 4,     // the server speaks another protocol
  DisconnectByClient = 5,   // this client asked for it
};

const char* ToString(DisconnectCause cause);

enum class ClientState : std::uint8_t {
  Disconnected,
  Connecting,
  ConnectedToMaster,  // connected, in no lobby and no room
  JoiningLobby,
  JoinedLobby,
  Joining,  // a room operation is under way
  Joined,
  Leaving,
};

const char* ToString(ClientState state);

// Limits every frame is checked against, on both sides.
constexpr std::size_t kMaxFrameSize = 16 * 1024;
constexpr std::size_t kMaxTextSize = 4096;
constexpr std::size_t kMaxNameSize = 128;
constexpr std::size_t kMaxFilterSize = 1024;
constexpr std::size_t kMaxArgs = 32;
constexpr std::size_t kMaxProperties = 32;
constexpr std::size_t kMaxViewsPerObject = 64;
// Network view ids: scene views take 1 to 99999; the objects a player instantiates take the
// range of its actor number, actor * kViewIdsPerActor + 1 and up.
constexpr int kViewIdsPerActor = 100000;
constexpr int kMaxActorNumber = 21000;  // keeps every view id inside a 32-bit integer

}  // namespace realtime
