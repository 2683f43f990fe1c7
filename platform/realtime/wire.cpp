/*
 * Turns protocol messages into byte frames and back, and gives names to messages and enum values.
 * `Encode` writes a kind byte, lets a `Writer` append the fields through the `Put` for the
 * message's type, then checks the total size. `Decode` reads the kind byte, has `DecodeKind` pick
 * the type and run its `Get` on a `Reader`, then insists that the frame is used up. A `Put` and
 * its `Get` must agree on field order and widths, since nothing in a frame marks where a field
 * starts. Writer and reader both hold on to their first error, which is looked at once the fields
 * are done.
 */
#include "platform/realtime/wire.h"

#include <bit>
#include <cstring>
#include <limits>

namespace realtime {

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new cause here. A number outside the enum, which a cast can produce, falls through to "Unknown".
const char* ToString(DisconnectCause cause) {
  switch (cause) {
    case DisconnectCause::None: return "None";
    case DisconnectCause::ConnectFailed: return "ConnectFailed";
    case DisconnectCause::Timeout: return "Timeout";
    case DisconnectCause::DisconnectByServer: return "DisconnectByServer";
    case DisconnectCause::ProtocolMismatch: return "ProtocolMismatch";
    case DisconnectCause::DisconnectByClient: return "DisconnectByClient";
  }
  return "Unknown";
}

const char* ToString(ClientState state) {
  switch (state) {
    case ClientState::Disconnected: return "Disconnected";
    case ClientState::Connecting: return "Connecting";
    case ClientState::ConnectedToMaster: return "ConnectedToMaster";
    case ClientState::JoiningLobby: return "JoiningLobby";
    case ClientState::JoinedLobby: return "JoinedLobby";
    case ClientState::Joining: return "Joining";
    case ClientState::Joined: return "Joined";
    case ClientState::Leaving: return "Leaving";
  }
  return "Unknown";
}

}  // namespace realtime

namespace realtime::wire {

namespace {

// The kind byte is the message's position in the variant, plus one; new kinds go at the end.
constexpr std::size_t kClientKinds = 12;  // Hello .. Call
// Client kinds added later, after the relay's own.
constexpr std::size_t kFirstLaterClientKind = KindOf<Identify>() - 1;

// These numbers go over the wire, so changing one breaks peers built with the old value. Zero is
// left out on purpose of decoding: it is what a failed read returns, and it must not pass for a
// type.
enum ValueTag : std::uint8_t { kBool = 1, kInt = 2, kFloat = 3, kText = 4 };

// Appends to a buffer owned by the caller, which must outlive the writer. A failure does not stop
// later writes, so after an error the buffer holds a frame that must be thrown away; `Encode` does
// that.
class Writer {
 public:
  explicit Writer(Bytes& out) : m_out(out) {}
  void U8(std::uint8_t v) { m_out.push_back(v); }
  void Bool(bool v) { U8(v ? 1 : 0); }
  // Low byte first whatever the machine's own byte order: 0x1234 goes out as 34 12.
  void U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v));
    U8(static_cast<std::uint8_t>(v >> 8));
  }
  void I16(std::int16_t v) { U16(static_cast<std::uint16_t>(v)); }
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  // Sends the float's exact bit pattern, so infinities and negative zero survive the trip.
  void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
  // Writes a 16-bit byte count, then the bytes with no terminator. The cast of the size is
  // lossless only while each limit passed in stays below 65536; the largest used here is 4096.
  void Text(const std::string& s, std::size_t limit) {
    if (s.size() > limit) return Fail("a text of " + std::to_string(s.size()) + " bytes is over the limit");
    U16(static_cast<std::uint16_t>(s.size()));
    m_out.insert(m_out.end(), s.begin(), s.end());
  }
  void Vec(const engine::Vector3& v) { F32(v.x), F32(v.y), F32(v.z); }
  void Val(const engine::Value& v) {
    if (v.IsBool()) {
      U8(kBool), Bool(v.AsBool());
    } else if (v.IsInt()) {
      // Script ints are held in 64 bits but travel in 32. Failing here keeps a large one from
      // arriving as another number: 4294967297 would otherwise be cut to 1.
      const std::int64_t i = v.AsInt();
      if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
        return Fail("the int " + std::to_string(i) + " does not fit in 32 bits");
      U8(kInt), I32(static_cast<std::int32_t>(i));
    } else if (v.IsReal()) {
      // Narrows to single precision, so a real such as 0.1 reaches the peer as the nearest float.
      U8(kFloat), F32(static_cast<float>(v.AsReal()));
    } else if (v.IsText()) {
      U8(kText), Text(v.AsText(), kMaxTextSize);
    } else {
      Fail("a value without a type cannot be sent");
    }
  }
  // The count takes one byte, which the limit of 32 fits with room to spare. Entries follow in the
  // map's key order.
  void Props(const Properties& p) {
    if (p.size() > kMaxProperties) return Fail("too many properties");
    U8(static_cast<std::uint8_t>(p.size()));
    for (auto& [k, v] : p) Text(k, kMaxNameSize), Val(v);
  }
  void Names(const std::vector<std::string>& names) {
    if (names.size() > kMaxProperties) return Fail("too many property names");
    U8(static_cast<std::uint8_t>(names.size()));
    for (auto& n : names) Text(n, kMaxNameSize);
  }
  void Lobby(const TypedLobby& l) { Text(l.name, kMaxNameSize), U8(static_cast<std::uint8_t>(l.type)); }
  // Keeps the first reason, as later ones may only be consequences of it.
  void Fail(std::string why) {
    if (m_error.empty()) m_error = std::move(why);
  }
  const std::string& error() const { return m_error; }

 private:
  Bytes& m_out;
  std::string m_error;
};

// Reads a borrowed span, which must stay alive while the reader is in use. After the first error
// `U8` gives zeros without moving on, and the wider reads are built from it, so a `Get` can run to
// its end on a broken frame; what it filled in must then be discarded.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> in) : m_in(in) {}
  bool ok() const { return m_error.empty(); }
  bool AtEnd() const { return m_pos == m_in.size(); }
  const std::string& error() const { return m_error; }
  void Fail(std::string why) {
    if (m_error.empty()) m_error = std::move(why);
  }

  std::uint8_t U8() {
    if (!ok()) return 0;
    if (m_pos >= m_in.size()) {
      Fail("truncated frame");
      return 0;
    }
    return m_in[m_pos++];
  }
  // Accepts just 0 and 1, so a bool has a single encoding and a frame that has slipped out of step
  // is more likely to be noticed.
  bool Bool() {
    const std::uint8_t b = U8();
    if (b > 1) Fail("a bool byte of " + std::to_string(b));
    return b == 1;
  }
  std::uint16_t U16() {
    // The low byte is read in a statement of its own because the operands of `|` may be evaluated
    // in either order, which could swap the two bytes.
    const std::uint16_t lo = U8();
    return static_cast<std::uint16_t>(lo | (static_cast<std::uint16_t>(U8()) << 8));
  }
  std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
  std::uint32_t U32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(U8()) << (8 * i);
    return v;
  }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  float F32() { return std::bit_cast<float>(U32()); }
  std::string Text(std::size_t limit) {
    const std::size_t n = U16();
    // Leaves before the length is used if the two count bytes were not there.
    if (!ok()) return {};
    if (n > limit) {
      Fail("a text of " + std::to_string(n) + " bytes is over the limit");
      return {};
    }
    // Compares with what is left instead of adding `n` to the position. The position never passes
    // the end, so the subtraction cannot wrap.
    if (m_in.size() - m_pos < n) {
      Fail("truncated frame");
      return {};
    }
    std::string s(reinterpret_cast<const char*>(m_in.data() + m_pos), n);
    m_pos += n;
    return s;
  }
  engine::Vector3 Vec() {
    engine::Vector3 v;
    // The comma operator guarantees left to right, so x, y and z are read in the order they were
    // written. Passing three reads as arguments of one call would lose that guarantee.
    v.x = F32(), v.y = F32(), v.z = F32();
    return v;
  }
  engine::Value Val() {
    // At the end of a truncated frame the tag reads as 0 and lands in the default case, where
    // `Fail` changes nothing because "truncated frame" is already recorded.
    switch (U8()) {
      case kBool: return engine::Value(Bool());
      case kInt: return engine::Value(static_cast<int>(I32()));
      case kFloat: return engine::Value(F32());
      case kText: return engine::Value(Text(kMaxTextSize));
      default:
        Fail("a value of an unknown type");
        return {};
    }
  }
  Properties Props() {
    Properties p;
    const std::size_t n = U8();
    if (n > kMaxProperties) Fail("too many properties");
    // Testing `ok()` on each round ends the loop at the first bad entry, and before the first one
    // when the count is over the limit.
    for (std::size_t i = 0; i < n && ok(); ++i) {
      std::string k = Text(kMaxNameSize);
      engine::Value v = Val();
      // A name that appears twice keeps its last value, so the map can end up smaller than the
      // count.
      p[std::move(k)] = std::move(v);
    }
    return p;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    const std::size_t n = U8();
    if (n > kMaxProperties) Fail("too many property names");
    for (std::size_t i = 0; i < n && ok(); ++i) names.push_back(Text(kMaxNameSize));
    return names;
  }
  TypedLobby Lobby() {
    TypedLobby l;
    l.name = Text(kMaxNameSize);
    const std::uint8_t t = U8();
    if (t > static_cast<std::uint8_t>(LobbyType::SqlLobby)) Fail("an unknown lobby type");
    // The cast happens even for a bad byte; the error recorded above makes `Decode` drop the
    // message, so that value does not get out.
    l.type = static_cast<LobbyType>(t);
    return l;
  }
  // The check relies on the deliveries being numbered from 0 without gaps, with `kRpcTargetCount`
  // one past the last.
  RpcTarget Target() {
    const std::uint8_t t = U8();
    if (t >= kRpcTargetCount) Fail("an unknown delivery");
    return static_cast<RpcTarget>(t);
  }

 private:
  std::span<const std::uint8_t> m_in;
  std::size_t m_pos = 0;
  std::string m_error;
};

// ---- fields of each message, once for both directions

void Put(Writer& w, const PlayerInfo& p) { w.I32(p.actor), w.Text(p.nickName, kMaxNameSize); }
void Get(Reader& r, PlayerInfo& p) { p.actor = r.I32(), p.nickName = r.Text(kMaxNameSize); }

void Put(Writer& w, const RoomOptions& o) {
  // The limit travels in one byte, and without this check 256 would be cut to 0, which means no
  // limit.
  if (o.maxPlayers < 0 || o.maxPlayers > 255) w.Fail("a player limit outside 0 to 255");
  w.U8(static_cast<std::uint8_t>(o.maxPlayers)), w.Bool(o.isOpen), w.Bool(o.isVisible);
  w.Bool(o.cleanupCacheOnLeave), w.Props(o.customRoomProperties), w.Names(o.customRoomPropertiesForLobby);
}
void Get(Reader& r, RoomOptions& o) {
  o.maxPlayers = r.U8(), o.isOpen = r.Bool(), o.isVisible = r.Bool();
  o.cleanupCacheOnLeave = r.Bool(), o.customRoomProperties = r.Props(), o.customRoomPropertiesForLobby = r.Names();
}

void Put(Writer& w, const Hello& m) { w.U16(m.protocol), w.Text(m.gameVersion, kMaxNameSize), w.Text(m.nickName, kMaxNameSize); }
void Get(Reader& r, Hello& m) { m.protocol = r.U16(), m.gameVersion = r.Text(kMaxNameSize), m.nickName = r.Text(kMaxNameSize); }
void Put(Writer& w, const JoinLobby& m) { w.Lobby(m.lobby); }
void Get(Reader& r, JoinLobby& m) { m.lobby = r.Lobby(); }
// Messages without fields are a kind byte alone, so their frames are one byte long.
void Put(Writer&, const LeaveLobby&) {}
void Get(Reader&, LeaveLobby&) {}
void Put(Writer& w, const CreateRoom& m) { w.Text(m.name, kMaxNameSize), Put(w, m.options), w.Lobby(m.lobby); }
void Get(Reader& r, CreateRoom& m) { m.name = r.Text(kMaxNameSize), Get(r, m.options), m.lobby = r.Lobby(); }
void Put(Writer& w, const JoinRoom& m) { w.Text(m.name, kMaxNameSize); }
void Get(Reader& r, JoinRoom& m) { m.name = r.Text(kMaxNameSize); }
void Put(Writer& w, const JoinRandom& m) {
  // The mode is a plain byte on the wire; the reading side checks that it names a known mode.
  w.Lobby(m.lobby), w.U8(m.maxPlayers), w.U8(static_cast<std::uint8_t>(m.mode));
  w.Text(m.filter, kMaxFilterSize), w.Props(m.expected);
}
void Get(Reader& r, JoinRandom& m) {
  m.lobby = r.Lobby(), m.maxPlayers = r.U8();
  const std::uint8_t mode = r.U8();
  if (mode > static_cast<std::uint8_t>(MatchmakingMode::RandomMatching)) r.Fail("an unknown matchmaking mode");
  m.mode = static_cast<MatchmakingMode>(mode);
  m.filter = r.Text(kMaxFilterSize), m.expected = r.Props();
}
void Put(Writer&, const LeaveRoom&) {}
void Get(Reader&, LeaveRoom&) {}
void Put(Writer& w, const SetRoomFlags& m) { w.Bool(m.isOpen), w.Bool(m.isVisible); }
void Get(Reader& r, SetRoomFlags& m) { m.isOpen = r.Bool(), m.isVisible = r.Bool(); }
void Put(Writer& w, const SetMaster& m) { w.I32(m.actor); }
void Get(Reader& r, SetMaster& m) { m.actor = r.I32(); }
void Put(Writer& w, const Instantiate& m) {
  w.Text(m.prefab, kMaxNameSize), w.Vec(m.position), w.Vec(m.rotation), w.U8(m.group);
  // The error does not skip the lines below: a wrong count and all the ids are still written, then
  // `Encode` clears the buffer.
  if (m.viewIds.size() > kMaxViewsPerObject) w.Fail("too many network views on one object");
  w.U8(static_cast<std::uint8_t>(m.viewIds.size()));
  for (auto id : m.viewIds) w.I32(id);
}
void Get(Reader& r, Instantiate& m) {
  m.prefab = r.Text(kMaxNameSize), m.position = r.Vec(), m.rotation = r.Vec(), m.group = r.U8();
  const std::size_t n = r.U8();
  // Recording the error before the loop means that no id is read or stored for an oversize count.
  if (n > kMaxViewsPerObject) r.Fail("too many network views on one object");
  for (std::size_t i = 0; i < n && r.ok(); ++i) m.viewIds.push_back(r.I32());
}
void Put(Writer& w, const Destroy& m) { w.I32(m.viewId); }
void Get(Reader& r, Destroy& m) { m.viewId = r.I32(); }
void Put(Writer& w, const Call& m) {
  w.I32(m.viewId), w.U8(static_cast<std::uint8_t>(m.target));
  // An empty name is refused on both sides, so a sender learns of it from `Encode` before anything
  // goes out.
  if (m.method.empty()) w.Fail("a call without a name");
  w.Text(m.method, kMaxNameSize);
  if (m.args.size() > kMaxArgs) w.Fail("too many arguments");
  w.U8(static_cast<std::uint8_t>(m.args.size()));
  for (auto& a : m.args) w.Val(a);
}
void Get(Reader& r, Call& m) {
  m.viewId = r.I32(), m.target = r.Target(), m.method = r.Text(kMaxNameSize);
  if (r.ok() && m.method.empty()) r.Fail("a call without a name");
  const std::size_t n = r.U8();
  if (n > kMaxArgs) r.Fail("too many arguments");
  for (std::size_t i = 0; i < n && r.ok(); ++i) m.args.push_back(r.Val());
}
void Put(Writer&, const Welcome&) {}
void Get(Reader&, Welcome&) {}
void Put(Writer& w, const Refused& m) { w.Text(m.reason, kMaxTextSize); }
void Get(Reader& r, Refused& m) { m.reason = r.Text(kMaxTextSize); }
void Put(Writer& w, const JoinedLobby& m) { w.Lobby(m.lobby); }
void Get(Reader& r, JoinedLobby& m) { m.lobby = r.Lobby(); }
void Put(Writer&, const LeftLobby&) {}
void Get(Reader&, LeftLobby&) {}
void Put(Writer& w, const OperationFailed& m) {
  w.U8(static_cast<std::uint8_t>(m.operation)), w.I16(static_cast<std::int16_t>(m.code)), w.Text(m.message, kMaxTextSize);
}
void Get(Reader& r, OperationFailed& m) {
  const std::uint8_t op = r.U8();
  // The operations are numbered 1 to 3, so zero is rejected as well. An operation added to the
  // enum needs this bound raised.
  if (op < 1 || op > 3) r.Fail("an unknown operation");
  m.operation = static_cast<Operation>(op);
  m.code = static_cast<ErrorCode>(r.I16()), m.message = r.Text(kMaxTextSize);
}
void Put(Writer& w, const JoinedRoom& m) {
  w.Bool(m.created);
  const RoomSnapshot& s = m.room;
  w.Text(s.name, kMaxNameSize), w.U8(s.maxPlayers), w.Bool(s.isOpen), w.Bool(s.isVisible);
  w.Bool(s.cleanupCacheOnLeave), w.Props(s.properties), w.Names(s.listed), w.Lobby(s.lobby);
  w.I32(m.localActor), w.I32(m.master);
  // This is the most a one-byte count can hold, so the reading side needs no limit of its own.
  if (m.players.size() > 255) w.Fail("too many players");
  w.U8(static_cast<std::uint8_t>(m.players.size()));
  for (auto& p : m.players) Put(w, p);
}
void Get(Reader& r, JoinedRoom& m) {
  m.created = r.Bool();
  RoomSnapshot& s = m.room;
  s.name = r.Text(kMaxNameSize), s.maxPlayers = r.U8(), s.isOpen = r.Bool(), s.isVisible = r.Bool();
  s.cleanupCacheOnLeave = r.Bool(), s.properties = r.Props(), s.listed = r.Names(), s.lobby = r.Lobby();
  m.localActor = r.I32(), m.master = r.I32();
  const std::size_t n = r.U8();
  // `emplace_back` returns the new element, which is filled in place. A failed read can leave a
  // half-filled player at the end, dropped with the rest of the message.
  for (std::size_t i = 0; i < n && r.ok(); ++i) Get(r, m.players.emplace_back());
}
void Put(Writer&, const LeftRoom&) {}
void Get(Reader&, LeftRoom&) {}
void Put(Writer& w, const PlayerJoined& m) { Put(w, m.player); }
void Get(Reader& r, PlayerJoined& m) { Get(r, m.player); }
void Put(Writer& w, const PlayerLeft& m) { w.I32(m.actor), w.I32(m.newMaster); }
void Get(Reader& r, PlayerLeft& m) { m.actor = r.I32(), m.newMaster = r.I32(); }
void Put(Writer& w, const MasterChanged& m) { w.I32(m.actor); }
void Get(Reader& r, MasterChanged& m) { m.actor = r.I32(); }
void Put(Writer& w, const RoomFlags& m) { w.Bool(m.isOpen), w.Bool(m.isVisible); }
void Get(Reader& r, RoomFlags& m) { m.isOpen = r.Bool(), m.isVisible = r.Bool(); }
// The object is laid out just as in the client's own `Instantiate`, after the sender and without a
// second kind byte. A change to that message's fields therefore changes this frame too; `CallFrom`
// depends on `Call` in the same way.
void Put(Writer& w, const Instantiated& m) { w.I32(m.sender), Put(w, m.object); }
void Get(Reader& r, Instantiated& m) { m.sender = r.I32(), Get(r, m.object); }
void Put(Writer& w, const Destroyed& m) { w.I32(m.sender), w.I32(m.viewId); }
void Get(Reader& r, Destroyed& m) { m.sender = r.I32(), m.viewId = r.I32(); }
void Put(Writer& w, const CallFrom& m) { w.I32(m.sender), Put(w, m.call); }
void Get(Reader& r, CallFrom& m) { m.sender = r.I32(), Get(r, m.call); }
void Put(Writer& w, const Warning& m) { w.Text(m.text, kMaxTextSize); }
void Get(Reader& r, Warning& m) { m.text = r.Text(kMaxTextSize); }
void Put(Writer& w, const Identify& m) { w.Text(m.userId, kMaxNameSize), w.Text(m.ticket, kMaxNameSize); }
void Get(Reader& r, Identify& m) { m.userId = r.Text(kMaxNameSize), m.ticket = r.Text(kMaxNameSize); }

// Matches a runtime index to a type by trying each alternative of the variant in turn. True means
// only that the kind exists: the fields may still have failed, which the reader's own state tells.
// Kind byte 12 comes in as index 11 and is decoded as a `Call`.
template <std::size_t I = 0>
bool DecodeKind(std::size_t index, Reader& r, std::optional<Message>& out) {
  if constexpr (I < std::variant_size_v<Message>) {
    if (index == I) {
      std::variant_alternative_t<I, Message> m;
      Get(r, m);
      out.emplace(std::in_place_index<I>, std::move(m));
      return true;
    }
    return DecodeKind<I + 1>(index, r, out);
  } else {
    return false;
  }
}

// Indexed by position in `Message`, so the order must follow the variant. The assertion below
// compares only the counts and would not notice two names swapped.
constexpr const char* kNames[] = {
    "Hello",        "JoinLobby",    "LeaveLobby", "CreateRoom",    "JoinRoom",    "JoinRandom", "LeaveRoom",
    "SetRoomFlags", "SetMaster",    "Instantiate", "Destroy",      "Call",        "Welcome",    "Refused",
    "JoinedLobby",  "LeftLobby",    "OperationFailed", "JoinedRoom", "LeftRoom", "PlayerJoined", "PlayerLeft",
    "MasterChanged", "RoomFlags",   "Instantiated", "Destroyed",   "CallFrom",    "Warning",    "Identify"};
static_assert(std::size(kNames) == std::variant_size_v<Message>);

}  // namespace

// Client kinds form two runs, indexes 0 to 11 and then 27 (`Identify`) onward, with the relay's
// kinds 12 to 26 between them. A relay kind appended at the end would need this test changed.
bool IsClientMessage(const Message& message) {
  return message.index() < kClientKinds || message.index() >= kFirstLaterClientKind;
}
const char* KindName(const Message& message) { return kNames[message.index()]; }

bool Encode(const Message& message, Bytes& out, std::string* error) {
  // Clearing first lets a caller reuse one buffer for many frames, and keeps the size check below
  // to this frame alone.
  out.clear();
  Writer w(out);
  w.U8(static_cast<std::uint8_t>(message.index() + 1));
  std::visit([&](const auto& m) { Put(w, m); }, message);
  std::string why = w.error();
  // Fields that each pass can still add up to too much: four texts of 4096 bytes fill 16384 by
  // themselves, and their length prefixes push the frame over. A field error takes precedence over
  // this one.
  if (why.empty() && out.size() > kMaxFrameSize)
    why = "a frame of " + std::to_string(out.size()) + " bytes is over the limit";
  if (!why.empty()) {
    out.clear();
    if (error) *error = std::move(why);
    return false;
  }
  return true;
}

Decoded Decode(std::span<const std::uint8_t> frame) {
  Decoded d;
  if (frame.empty()) {
    d.error = "empty frame";
    return d;
  }
  if (frame.size() > kMaxFrameSize) {
    d.error = "a frame of " + std::to_string(frame.size()) + " bytes is over the limit";
    return d;
  }
  Reader r(frame);
  const std::size_t kind = r.U8();
  std::optional<Message> m;
  // Zero is tested first because `kind - 1` would wrap around to a huge index.
  if (kind == 0 || !DecodeKind(kind - 1, r, m)) {
    d.error = "unknown frame kind " + std::to_string(kind);
    return d;
  }
  // Leftover bytes suggest that the two sides disagree about the fields, so the message is refused
  // even though each field was readable.
  if (r.ok() && !r.AtEnd()) r.Fail("trailing bytes");
  if (!r.ok()) {
    // The index is in range here, as `DecodeKind` has already found a type for it.
    d.error = std::string(kNames[kind - 1]) + ": " + r.error();
    return d;
  }
  d.message = std::move(m);
  return d;
}

}  // namespace realtime::wire
