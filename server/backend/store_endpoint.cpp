/*
 * Issues signed receipts for orders that the service completes itself, in place of a real store.
 * The request handler checks the switch, the product id, the signing key and the account's rate
 * limit, in that order, then has the order built and signed. Nothing is credited or recorded here:
 * the caller only gets a receipt back.
 */
#include "server/backend/store_endpoint.h"

#include "platform/backend/crypto.h"
#include "platform/backend/protocol.h"
#include "server/backend/content.h"
#include "server/backend/service.h"

namespace server {

namespace {

using backend::Json;
namespace protocol = backend::protocol;

constexpr std::size_t kMaxProductId = 128;

Json Refusal(std::string_view code, std::string_view why) {
  return Json{{"ok", false}, {"error", {{"code", code}, {"message", why}}}};
}

}  // namespace

// Returns nothing, with the reason in `why`, when no virtual good carries the product id; `why`
// may be null.
std::optional<Json> CompleteStandInOrder(std::string_view receiptKey, const Content& content,
                                         std::string_view productId, std::int64_t now, std::string* why) {
  std::string dummy;
  if (!why) why = &dummy;
  bool sold = false;
  for (const Json& g : content.virtualGoods)
    if (g.is_object() && g.value("googlePlayProductId", "") == productId) sold = true;
  if (!sold) {
    *why = "no virtual good is sold as " + std::string(productId);
    return std::nullopt;
  }
  // The order's form follows the platform store's: an id no player can predict, the product, the
  // time in milliseconds.
  const std::string token = backend::RandomToken(8);
  // Takes 16 characters of the token in four groups: "0123456789abcdef" would give
  // "GPA.0123-4567-89ab-cdef".
  const std::string orderId = "GPA." + token.substr(0, 4) + "-" + token.substr(4, 4) + "-" + token.substr(8, 4) +
                              "-" + token.substr(12, 4);
  const Json order = {{"orderId", orderId},
                      {"packageName", "com.zuntgame"},
                      {"productId", productId},
                      {"purchaseTime", now * 1000},
                      {"purchaseState", 0}};
  const std::string text = order.dump();
  // The signature covers the exact bytes of `text`, so the order travels as that string and not as
  // nested JSON, which could be written out differently and no longer match.
  return Json{{"json", text}, {"signature", backend::HmacSha256Hex(receiptKey, text)}};
}

Json BackendService::HandleStandInPurchase(const Caller& caller, const Json& request) {
  if (!m_options.storeStandIn)
    return Refusal(protocol::kNotAvailable, "this service does not stand in for the store");
  auto it = request.find("productId");
  // The empty id must be refused here: a good without a store product id reads as "" in the lookup
  // and would match it.
  if (it == request.end() || !it->is_string() || it->get_ref<const std::string&>().empty() ||
      it->get_ref<const std::string&>().size() > kMaxProductId)
    return Malformed("a stand-in purchase needs \"productId\", a text of 1 to 128 characters");
  if (m_options.storeReceiptKey.empty()) {
    Log(engine::LogLevel::Error, "Backend service: no store receipt key is configured; stand-in orders are refused");
    return Refusal(protocol::kRefused, "store receipts cannot be signed");
  }
  // Needs a caller with a live session, since the session is dereferenced unchecked.
  const std::string key = "account " + std::to_string(caller.session->accountId);
  const double t = static_cast<double>(Now());
  // The limit is charged before the product is looked up, so asking for an unknown product uses up
  // the allowance too.
  if (!m_standInOrdersByAccount.Take(key, t))
    return SlowDown("stand-in store orders", m_standInOrdersByAccount.Wait(key, t));
  std::string why;
  auto receipt = CompleteStandInOrder(m_options.storeReceiptKey, m_content, it->get_ref<const std::string&>(), Now(), &why);
  if (!receipt) return Refusal(protocol::kRefused, why);
  Json answer = Json{{"ok", true}};
  answer["receipt"] = std::move(*receipt);
  return answer;
}

}  // namespace server
