#pragma once
// The one spelling a handler of a network message uses to check what it was sent. A peer is
// untrusted: every value that picks a slot, a team, an enumeration member or a template is
// checked here before it is used, and a message that fails a check is dropped whole with one
// logged error that names the message, the sender and the reason.
//
//   battle::PeerMessage msg("RPCShowVisualEffect");
//   if (!msg.Require(slotID >= 0 && slotID < 6, "slot " + std::to_string(slotID) + " is not 0 to 5")) return;

#include <string>
#include <string_view>

namespace battle {

class PeerMessage {
 public:
  // `name` is the message's name on the wire; it only labels the errors. The sender is read from
  // the relay's stamp of the call being handled now.
  explicit PeerMessage(std::string_view name);

  // False, with the error "<name> from actor <n> dropped: <why>", unless `ok`.
  bool Require(bool ok, std::string_view why) const;
  // Only the room's master may send this message (a direct call, outside any message, passes).
  bool RequireMaster() const;

  // Not a message at all: the handler was called directly on this client.
  bool direct() const { return m_direct; }
  // The client's own message (a direct call counts as one).
  bool fromLocal() const { return m_local; }
  // The room's master sent it; a direct call counts as the master's.
  bool fromMaster() const;
  // The actor number the relay stamped; 0 for a direct call.
  int sender() const { return m_sender; }

 private:
  std::string m_name;
  int m_sender = 0;
  bool m_direct = true;
  bool m_local = true;
};

}  // namespace battle
