#pragma once
// The rewarded-video networks' server-side notice: "this player finished a view". It is what
// lets the service tell a watched video from a claimed one. Over the network the notice is a
// JSON object signed with a key the service shares with the networks:
//   {"userId": ..., "network": ..., "placement": ..., "viewId": ..., "signature": hex HMAC-SHA256}
// over the four texts joined by line feeds.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

class Ledger;

// What a finished view is owed as: one row of this kind per view, consumed by the handler that
// pays a video reward.
inline constexpr std::string_view kVideoViewGrant = "view";

struct AdNotice {
  std::string userId;
  std::string network;
  std::string placement;
  std::string viewId;
  std::string signature;
};

std::string AdNoticeSignature(std::string_view key, const AdNotice& notice);
// The notice's JSON text, signed with the key.
std::string SignedAdNotice(std::string_view key, AdNotice notice);
// Nothing for text that is not such an object or misses a field.
std::optional<AdNotice> ParseAdNotice(std::string_view text);

// For the handlers that pay a video reward: takes one finished view owed to the account; false
// when none is owed, and the reward must then be refused.
bool ConsumeFinishedView(Ledger& ledger, std::int64_t accountId, std::string_view requestId, std::int64_t now);

}  // namespace server
