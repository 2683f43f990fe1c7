#pragma once
// The backend's wire format, shared by the client and the service. Every request is one JSON
// object with a "kind"; every answer is one JSON object with "ok" and, when refused, an "error"
// record. Both transports carry exactly these texts, so the embedded service and `zunt-server`
// see the same bytes.
//
//   request: {"kind": "event", "session": "...", "requestId": "...", "key": "GIVE_CURRENCY",
//             "attributes": {"gold": 50}}
//   answer:  {"ok": true, "scriptData": {...}, "messages": [...]}
//            {"ok": false, "error": {"code": "refused", "message": "..."}}

#include <string_view>

namespace backend::protocol {

// Request kinds.
inline constexpr std::string_view kPing = "ping";
inline constexpr std::string_view kPoll = "poll";
inline constexpr std::string_view kDeviceAuth = "deviceAuth";
inline constexpr std::string_view kEvent = "event";
inline constexpr std::string_view kProperty = "property";
inline constexpr std::string_view kPropertySet = "propertySet";
inline constexpr std::string_view kAchievements = "achievements";
inline constexpr std::string_view kVirtualGoods = "virtualGoods";
inline constexpr std::string_view kDisplayName = "displayName";
inline constexpr std::string_view kPurchase = "purchase";
// Ends the session it carries.
inline constexpr std::string_view kLogout = "logout";
// Issues the account a new recovery code (answered under "recoveryCode"); the one issued before
// stops working.
inline constexpr std::string_view kRecoveryCode = "recoveryCode";
// The ad network stand-in's notice that the player finished a rewarded view ("network",
// "placement", "viewId"), sent by the game's stand-in and served only where the service is told
// to stand in for the ad network (local play). A real network signs its notice instead and posts
// it to kAdNoticePath.
inline constexpr std::string_view kFinishedView = "finishedView";
// The store stand-in's order ("productId"), completed and signed by a service told to stand in
// for the store (local play); answered with the order's "receipt" ("json", "signature").
inline constexpr std::string_view kStandInPurchase = "standInPurchase";
// A fresh ticket for the real-time relay (answered under "relayTicket", as the login's answer
// carries one too): the player's proof to the relay that it is the account it says.
inline constexpr std::string_view kRelayTicket = "relayTicket";

// Error codes of refused answers.
inline constexpr std::string_view kMalformed = "malformed";
inline constexpr std::string_view kRefused = "refused";
inline constexpr std::string_view kUnauthenticated = "unauthenticated";
inline constexpr std::string_view kNotAvailable = "notAvailable";  // a known key without a handler yet
inline constexpr std::string_view kUnknown = "unknown";
inline constexpr std::string_view kInternal = "internal";
// Too many requests of a kind (logins, new accounts, recovery guesses, refused requests) from one
// address or account: nothing was done; the error record's "retryAfter" says in how many seconds
// to try again. A durable request answered so is sent again later, like one whose answer was lost.
inline constexpr std::string_view kSlowDown = "slowDown";
// Refused for now: what would pay the request is not recorded yet (a battle's credit that reached
// the service before the battle's report). Nothing was done or kept; a durable request answered so
// is sent again after "retryAfter" seconds, for a while (ClientSettings::notYetPatience), and then
// delivered as the refusal it is.
inline constexpr std::string_view kNotYet = "notYet";

// Login secrets the service issues carry this prefix, which tells them from a device's own
// identifier: a device id asks for a new account, a secret must match one.
inline constexpr std::string_view kLoginSecretPrefix = "zs1.";

// The pushed message that an achievement was earned.
inline constexpr std::string_view kAchievementEarned = "achievementEarned";

// HTTP path of the remote transport.
inline constexpr const char* kHttpPath = "/backend";
// Where the rewarded-video networks post their server-side notices.
inline constexpr const char* kAdNoticePath = "/ad-notice";

}  // namespace backend::protocol
