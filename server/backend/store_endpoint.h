#pragma once
// The store's stand-in on the server. A real store completes an order and signs its receipt
// itself, with a key it shares only with the backend; the game's store stand-in cannot hold that
// key when it plays against a remote server, since any player could then sign receipts. So,
// where the server is told to stand in for the store (local play, as for the ad network), the
// game's stand-in asks it to complete the order: the server makes a fresh order id and signs the
// order with the receipt key, and the receipt then goes through the ordinary receipt purchase.
//
//   request: {"kind": "standInPurchase", "session": ..., "productId": "com.zuntgame.gems1"}
//   answer:  {"ok": true, "receipt": {"json": "{\"orderId\": ...}", "signature": "..."}}
//
// Nothing is credited here: an order only exists, signed, until its receipt is bought with.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/backend/document.h"

namespace server {

struct Content;

// The signed order for a product the content sells ("googlePlayProductId" of a virtual good);
// nothing, with `why` filled, for any other product.
std::optional<backend::Json> CompleteStandInOrder(std::string_view receiptKey, const Content& content,
                                                  std::string_view productId, std::int64_t now,
                                                  std::string* why);

}  // namespace server
