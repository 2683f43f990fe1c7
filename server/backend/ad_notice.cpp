/*
 * Builds, signs and reads the JSON notice of a finished video view, and takes a recorded view from
 * the ledger when its reward is paid. SignedAdNotice and a receiver's check both rest on
 * AdNoticeSignature, so the two sides agree on what is signed.
 */
#include "server/backend/ad_notice.h"

#include "platform/backend/crypto.h"
#include "platform/backend/document.h"
#include "server/backend/ledger.h"

namespace server {

std::string AdNoticeSignature(std::string_view key, const AdNotice& n) {
  // The order of the fields and the line feeds are part of the format. The notice's own signature
  // is left out, so an old value in it does not change the result.
  return backend::HmacSha256Hex(key, n.userId + "\n" + n.network + "\n" + n.placement + "\n" + n.viewId);
}

std::string SignedAdNotice(std::string_view key, AdNotice notice) {
  notice.signature = AdNoticeSignature(key, notice);
  backend::Json j = {{"userId", notice.userId},
                     {"network", notice.network},
                     {"placement", notice.placement},
                     {"viewId", notice.viewId},
                     {"signature", notice.signature}};
  return j.dump();
}

std::optional<AdNotice> ParseAdNotice(std::string_view text) {
  auto doc = backend::Document::Parse(text);
  if (!doc) return std::nullopt;
  AdNotice n;
  const std::pair<const char*, std::string*> fields[] = {{"userId", &n.userId},
                                                         {"network", &n.network},
                                                         {"placement", &n.placement},
                                                         {"viewId", &n.viewId},
                                                         {"signature", &n.signature}};
  for (auto& [name, out] : fields) {
    // A parsed notice has its five texts, each of 1 to 512 bytes, but its signature has not been
    // compared with anything yet.
    if (!doc->IsText(name)) return std::nullopt;
    *out = *doc->GetText(name);
    if (out->empty() || out->size() > 512) return std::nullopt;
  }
  return n;
}

bool ConsumeFinishedView(Ledger& ledger, std::int64_t accountId, std::string_view requestId, std::int64_t now) {
  return ledger.Consume(accountId, kVideoViewGrant, 1, requestId, now).has_value();
}

}  // namespace server
