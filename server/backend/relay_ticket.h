#pragma once
// The relay ticket: the service's word, for the relay beside it, that a client is the account it
// claims to be. Issued on the player's signed-in session and checked by the relay when the client
// identifies itself, so a client cannot have another player's battles mirrored onto it by saying
// that player's user id. The ticket is "EXPIRY.SIGNATURE": the second (since the epoch) after which
// it is refused, and the hex HMAC-SHA256, with a key only the service holds, over a purpose label,
// the user id and the expiry joined by line feeds. It is short-lived: a later connection asks for a
// new one.

#include <cstdint>
#include <string>
#include <string_view>

namespace server {

std::string IssueRelayTicket(std::string_view key, std::string_view userId, std::int64_t expiry);
// Whether the ticket was issued with the key for that user id and holds at `now`. A malformed
// ticket, another account's, a forged signature or an expiry past are all refused alike.
bool RelayTicketHolds(std::string_view key, std::string_view userId, std::string_view ticket, std::int64_t now);

}  // namespace server
