// "SEARCH_PLAYER": the account recovery's search. The player types the recovery id the settings
// showed on the device the account was made on; the answer is a login secret for that account,
// which the new device logs in with from then on.
//
// The recovery id is a secret of its own, issued to the account and different from the user id
// that opponents and rooms see: a public id must never buy a login. Only its hash is stored, and
// neither it nor the secret answered is ever logged. It works once: a recovery deletes it, so an
// id seen over a shoulder or left in a note is no use after the owner has moved the account.

#include <cctype>

#include "platform/backend/crypto.h"
#include "platform/backend/event_keys.h"
#include "server/backend/handlers.h"
#include "server/backend/sessions.h"

namespace server {

namespace {

namespace events = backend::events;

constexpr std::string_view kRecoveryPrefix = "ZR";
constexpr std::size_t kMaxRecoveryIdLength = 64;

// Spaces and dashes are only there for reading; case does not matter.
std::string Normalise(std::string_view typed) {
  std::string out;
  for (char c : typed) {
    if (c == '-' || c == ' ') continue;
    out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return out;
}

EventResult SearchPlayer(EventContext& ctx) {
  if (!ctx.attributes.IsText(events::attribute::kUserId)) return Refuse("\"userId\" must be a recovery id");
  const std::string typed = *ctx.attributes.GetText(events::attribute::kUserId);
  if (typed.empty() || typed.size() > kMaxRecoveryIdLength) return Refuse("no account has that recovery id");
  auto find = ctx.db.Prepare("SELECT account_id FROM recovery_codes WHERE code_hash = ?");
  find.Bind(1, backend::Sha256Hex(Normalise(typed)));
  if (!find.Step()) return Refuse("no account has that recovery id");
  const std::int64_t account = find.Int(0);
  if (account == ctx.accountId) return Refuse("that recovery id is this player's own");

  // The account moves to the device that recovers it: a new secret replaces the old one, and the
  // sessions opened with the old one end, so the account is played from one device only.
  const std::string secret = ReplaceLoginSecret(ctx.db, account);
  auto used = ctx.db.Prepare("DELETE FROM recovery_codes WHERE account_id = ?");
  used.Bind(1, account).Run();
  ctx.scriptData[events::reply::kDeviceId] = secret;
  ctx.replySecretAccount = account;
  return Accept();
}

}  // namespace

std::string IssueRecoveryCode(Database& db, std::int64_t accountId, std::int64_t now) {
  std::string raw = backend::RandomToken(10);
  for (char& c : raw) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string code = std::string(kRecoveryPrefix) + raw;
  auto st = db.Prepare("INSERT OR REPLACE INTO recovery_codes (account_id, code_hash, created) VALUES (?, ?, ?)");
  st.Bind(1, accountId).Bind(2, backend::Sha256Hex(code)).Bind(3, now).Run();
  // Shown in groups of four for reading; the dashes are ignored when it is typed.
  std::string shown;
  for (std::size_t i = 0; i < code.size(); ++i) {
    if (i > 0 && i % 4 == 0) shown.push_back('-');
    shown.push_back(code[i]);
  }
  return shown;
}

void RegisterSearchPlayerHandler(HandlerRegistry& registry) { registry.Register(events::kSearchPlayer, SearchPlayer); }

}  // namespace server
