#pragma once
// The wire protocol between the real-time client and the relay: one frame per message, a kind
// byte then the fields in little-endian order. Every transport carries these frames, the
// in-process relay included, so all of them check input the same way. Decoding never trusts a
// length: a truncated, oversize or malformed frame, a value of an unknown type or trailing bytes
// give an error and no message. Nothing in a frame nests (a value is a bool, an int, a float or a
// text; lists are flat and counted), so decoding has a fixed depth whatever a peer sends; the one
// nested text a peer sends, a matchmaking filter, is parsed with a depth limit (filter.h).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/engine/math.h"
#include "platform/realtime/types.h"

namespace realtime::wire {

constexpr std::uint16_t kProtocolVersion = 1;

using Bytes = std::vector<std::uint8_t>;

struct PlayerInfo {
  std::int32_t actor = 0;
  std::string nickName;
};

struct RoomSnapshot {
  std::string name;
  std::uint8_t maxPlayers = 0;
  bool isOpen = true;
  bool isVisible = true;
  bool cleanupCacheOnLeave = true;
  Properties properties;
  std::vector<std::string> listed;
  TypedLobby lobby;
};

// ---- client to relay
struct Hello {
  std::uint16_t protocol = kProtocolVersion;
  std::string gameVersion;
  std::string nickName;
};
struct JoinLobby {
  TypedLobby lobby;
};
struct LeaveLobby {};
struct CreateRoom {
  std::string name;  // empty: the relay names it
  RoomOptions options;
  TypedLobby lobby;
};
struct JoinRoom {
  std::string name;
};
struct JoinRandom {
  TypedLobby lobby;
  std::uint8_t maxPlayers = 0;  // 0: any
  MatchmakingMode mode = MatchmakingMode::FillRoom;
  std::string filter;
  Properties expected;
};
struct LeaveRoom {};
struct SetRoomFlags {
  bool isOpen = true;
  bool isVisible = true;
};
struct SetMaster {
  std::int32_t actor = 0;
};
struct Instantiate {
  std::string prefab;
  engine::Vector3 position;
  engine::Vector3 rotation;
  std::uint8_t group = 0;
  std::vector<std::int32_t> viewIds;
};
struct Destroy {
  std::int32_t viewId = 0;
};
struct Call {
  std::int32_t viewId = 0;
  RpcTarget target = RpcTarget::All;
  std::string method;
  std::vector<engine::Value> args;
};

// ---- relay to client
struct Welcome {};
struct Refused {
  std::string reason;
};
struct JoinedLobby {
  TypedLobby lobby;
};
struct LeftLobby {};
enum class Operation : std::uint8_t { CreateRoom = 1, JoinRoom = 2, JoinRandom = 3 };
struct OperationFailed {
  Operation operation = Operation::CreateRoom;
  ErrorCode code = ErrorCode::InvalidRequest;
  std::string message;
};
struct JoinedRoom {
  bool created = false;
  RoomSnapshot room;
  std::int32_t localActor = 0;
  std::int32_t master = 0;
  std::vector<PlayerInfo> players;
};
struct LeftRoom {};
struct PlayerJoined {
  PlayerInfo player;
};
struct PlayerLeft {
  std::int32_t actor = 0;
  std::int32_t newMaster = 0;  // the master once the player has gone
};
struct MasterChanged {
  std::int32_t actor = 0;
};
struct RoomFlags {
  bool isOpen = true;
  bool isVisible = true;
};
// The relay's copies of a client's requests carry the sender it saw, never one the client named.
struct Instantiated {
  std::int32_t sender = 0;
  Instantiate object;
};
struct Destroyed {
  std::int32_t sender = 0;
  std::int32_t viewId = 0;
};
struct CallFrom {
  std::int32_t sender = 0;
  Call call;
};
// Tells a client that the relay kept back something it sent (a cap was reached): the client logs
// it, since nothing else would show the sender why a later joiner misses its object or call.
struct Warning {
  std::string text;
};

// ---- client to relay, added after the first protocol's kinds
// Who the client's player is: the account's user id and the short-lived ticket the backend service
// issued for it on the player's session. The hello's nickname stays a display name anyone may
// choose; only an identity the relay's verifier accepts is ever reported to the service. Allowed
// in a room and out of one.
struct Identify {
  std::string userId;
  std::string ticket;
};

using Message = std::variant<Hello, JoinLobby, LeaveLobby, CreateRoom, JoinRoom, JoinRandom, LeaveRoom,
                             SetRoomFlags, SetMaster, Instantiate, Destroy, Call, Welcome, Refused,
                             JoinedLobby, LeftLobby, OperationFailed, JoinedRoom, LeftRoom, PlayerJoined,
                             PlayerLeft, MasterChanged, RoomFlags, Instantiated, Destroyed, CallFrom, Warning,
                             Identify>;

// The kind byte a message of type M starts with (its place in Message, plus one).
template <class M, std::size_t I = 0>
constexpr std::uint8_t KindOf() {
  if constexpr (std::is_same_v<M, std::variant_alternative_t<I, Message>>)
    return static_cast<std::uint8_t>(I + 1);
  else
    return KindOf<M, I + 1>();
}

// Whether a message goes from a client to the relay (the others go the other way).
bool IsClientMessage(const Message& message);
const char* KindName(const Message& message);

// Encodes a message. Returns false (and leaves `out` empty) when a field breaks the limits: a
// text too long, a value that is no bool, int, float or text, an int outside 32 bits, too many
// arguments, or a frame above kMaxFrameSize; `error` says which.
bool Encode(const Message& message, Bytes& out, std::string* error = nullptr);

struct Decoded {
  std::optional<Message> message;
  std::string error;  // set when there is no message
};
Decoded Decode(std::span<const std::uint8_t> frame);

}  // namespace realtime::wire
