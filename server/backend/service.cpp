#include "server/backend/service.h"

#include "server/backend/ad_notice.h"

#include <cstdlib>
#include <ctime>
#include <limits>

#include "platform/backend/crypto.h"
#include "platform/backend/event_keys.h"
#include "platform/backend/protocol.h"

namespace server {

using backend::Json;
namespace protocol = backend::protocol;
namespace events = backend::events;

namespace {

// Login secrets the service issued carry this prefix, which tells them from a device's own
// identifier: a device id asks for a new account, a secret must match one.
constexpr std::string_view kSecretPrefix = "zs1.";
constexpr std::size_t kMaxIdLength = 256;
constexpr std::size_t kMaxDisplayName = 32;

Json Ok() { return Json{{"ok", true}}; }

bool IsHexId(const std::string& s) {
  if (s.empty() || s.size() > 64) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Attributes are 32-bit integers, texts or lists of 32-bit integers; anything else is not an
// event request.
bool IsAttribute(const Json& v) {
  auto isInt32 = [](const Json& n) {
    if (!n.is_number_integer()) return false;
    if (n.is_number_unsigned()) return n.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int32_t>::max());
    const auto i = n.get<std::int64_t>();
    return i >= std::numeric_limits<std::int32_t>::min() && i <= std::numeric_limits<std::int32_t>::max();
  };
  if (v.is_string() || isInt32(v)) return true;
  if (!v.is_array()) return false;
  for (auto& e : v)
    if (!isInt32(e)) return false;
  return true;
}

std::string TextOf(const Json& request, const char* key) {
  auto it = request.find(key);
  return it != request.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::shared_ptr<BackendService> BackendService::Open(ServiceOptions options, std::string* error) {
  std::string dummy;
  if (!error) error = &dummy;
  std::vector<std::string> problems;
  auto content = Content::Load(options.contentFolder, error, &problems);
  auto log = [&](engine::LogLevel level, std::string_view text) {
    if (options.log) options.log(level, text);
    else engine::Log::Write(level, text);
  };
  if (!content) {
    log(engine::LogLevel::Error, "Backend service: cannot load the content: " + *error);
    return nullptr;
  }
  for (auto& p : problems) log(engine::LogLevel::Error, "Backend service: content: " + p);
  if (options.storeReceiptKey.empty())
    if (const char* key = std::getenv("ZUNT_STORE_RECEIPT_KEY")) options.storeReceiptKey = key;
  if (options.adNoticeKey.empty())
    if (const char* key = std::getenv("ZUNT_AD_NOTICE_KEY")) options.adNoticeKey = key;
  std::shared_ptr<BackendService> service(new BackendService(std::move(options), std::move(*content)));
  try {
    service->m_db = std::make_unique<Database>(service->m_options.databasePath);
    service->CreateTables();
  } catch (const DatabaseError& e) {
    *error = e.what();
    log(engine::LogLevel::Error, std::string("Backend service: cannot open the database: ") + e.what());
    return nullptr;
  }
  service->m_ledger = std::make_unique<Ledger>(*service->m_db);
  RegisterPlayerDataHandlers(service->m_handlers);
  RegisterCurrencyHandlers(service->m_handlers);
  RegisterDefinitionHandlers(service->m_handlers);
  RegisterSearchPlayerHandler(service->m_handlers);
  return service;
}

BackendService::BackendService(ServiceOptions options, Content content)
    : m_options(std::move(options)), m_content(std::move(content)) {}

BackendService::~BackendService() = default;

void BackendService::CreateTables() {
  Transaction tx(*m_db);
  m_db->Exec(
      "CREATE TABLE IF NOT EXISTS accounts ("
      " id INTEGER PRIMARY KEY AUTOINCREMENT, user_id TEXT NOT NULL UNIQUE,"
      " secret_hash TEXT NOT NULL UNIQUE, display_name TEXT NOT NULL DEFAULT '', created INTEGER NOT NULL)");
  m_db->Exec(
      "CREATE TABLE IF NOT EXISTS sessions ("
      " token_hash TEXT PRIMARY KEY, account_id INTEGER NOT NULL REFERENCES accounts(id), created INTEGER NOT NULL)");
  m_db->Exec(
      "CREATE TABLE IF NOT EXISTS applied_requests ("
      " account_id INTEGER NOT NULL REFERENCES accounts(id), request_id TEXT NOT NULL, answer TEXT NOT NULL,"
      " created INTEGER NOT NULL, PRIMARY KEY (account_id, request_id)) WITHOUT ROWID");
  m_db->Exec(
      "CREATE TABLE IF NOT EXISTS earned_achievements ("
      " account_id INTEGER NOT NULL REFERENCES accounts(id), short_code TEXT NOT NULL, earned INTEGER NOT NULL,"
      " PRIMARY KEY (account_id, short_code)) WITHOUT ROWID");
  m_db->Exec(
      "CREATE TABLE IF NOT EXISTS pushes ("
      " id INTEGER PRIMARY KEY AUTOINCREMENT, account_id INTEGER NOT NULL REFERENCES accounts(id), body TEXT NOT NULL)");
  m_db->Exec(
      "CREATE TABLE IF NOT EXISTS purchases ("
      " order_id TEXT PRIMARY KEY, account_id INTEGER NOT NULL REFERENCES accounts(id), product_id TEXT NOT NULL,"
      " created INTEGER NOT NULL)");
  PlayerStore::CreateTables(*m_db);
  Ledger::CreateTables(*m_db);
  tx.Commit();
}

void BackendService::Log(engine::LogLevel level, std::string_view text) const {
  if (m_options.log) m_options.log(level, text);
  else engine::Log::Write(level, text);
}

std::int64_t BackendService::Now() const {
  return m_options.clock ? m_options.clock() : static_cast<std::int64_t>(std::time(nullptr));
}

Json BackendService::Malformed(std::string_view why) {
  Log(engine::LogLevel::Error, "Backend service: malformed request: " + std::string(why));
  return Refused(protocol::kMalformed, why);
}

Json BackendService::Refused(std::string_view code, std::string_view why) {
  return Json{{"ok", false}, {"error", {{"code", code}, {"message", why}}}};
}

std::optional<BackendService::Account> BackendService::SessionAccount(const Json& request) {
  const std::string token = TextOf(request, "session");
  if (token.empty()) return std::nullopt;
  auto st = m_db->Prepare(
      "SELECT a.id, a.user_id, a.display_name FROM sessions s JOIN accounts a ON a.id = s.account_id"
      " WHERE s.token_hash = ?");
  st.Bind(1, backend::Sha256Hex(token));
  if (!st.Step()) return std::nullopt;
  return Account{st.Int(0), st.Text(1), st.Text(2)};
}

std::optional<BackendService::Account> BackendService::AccountByUserId(std::string_view userId) {
  auto st = m_db->Prepare("SELECT id, user_id, display_name FROM accounts WHERE user_id = ?");
  st.Bind(1, userId);
  if (!st.Step()) return std::nullopt;
  return Account{st.Int(0), st.Text(1), st.Text(2)};
}

void BackendService::AttachMessages(std::int64_t account, Json& answer) {
  auto st = m_db->Prepare("SELECT id, body FROM pushes WHERE account_id = ? ORDER BY id");
  st.Bind(1, account);
  Json messages = Json::array();
  std::int64_t last = 0;
  while (st.Step()) {
    last = st.Int(0);
    Json m = Json::parse(st.Text(1), nullptr, false);
    if (!m.is_discarded()) messages.push_back(std::move(m));
  }
  if (messages.empty()) return;
  auto del = m_db->Prepare("DELETE FROM pushes WHERE account_id = ? AND id <= ?");
  del.Bind(1, account).Bind(2, last).Run();
  answer["messages"] = std::move(messages);
}

std::string BackendService::Handle(std::string_view text) {
  // Parsing the request and writing the answer need no lock; only the database does.
  Json request = Json::parse(text, nullptr, false);
  Json answer;
  {
    std::lock_guard lock(m_mutex);
    answer = Dispatch(request);
  }
  return backend::SafeDump(answer);
}

Json BackendService::Dispatch(const Json& request) {
  Json answer;
  try {
    if (request.is_discarded()) {
      answer = Malformed("the request is not JSON");
    } else if (!request.is_object() || !request.contains("kind") || !request["kind"].is_string()) {
      answer = Malformed("the request has no kind");
    } else {
      const std::string kind = request["kind"].get<std::string>();
      if (kind == protocol::kPing) {
        answer = Ok();
      } else if (kind == protocol::kDeviceAuth) {
        answer = HandleDeviceAuth(request);
      } else if (kind == protocol::kEvent) {
        answer = HandleEvent(request);
      } else if (kind == protocol::kProperty || kind == protocol::kPropertySet) {
        answer = HandleProperty(request, kind == protocol::kPropertySet);
      } else if (kind == protocol::kVirtualGoods) {
        answer = Ok();
        answer["virtualGoods"] = m_content.virtualGoods;
      } else if (kind == protocol::kPoll || kind == protocol::kAchievements || kind == protocol::kDisplayName ||
                 kind == protocol::kPurchase) {
        auto account = SessionAccount(request);
        if (!account) {
          answer = Refused(protocol::kUnauthenticated, "not logged in, or the session has ended");
        } else {
          if (kind == protocol::kPoll) answer = Ok();
          else if (kind == protocol::kAchievements) answer = HandleAchievements(*account);
          else if (kind == protocol::kDisplayName) answer = HandleDisplayName(*account, request);
          else answer = HandlePurchase(*account, request);
          AttachMessages(account->id, answer);
        }
      } else {
        answer = Malformed("unknown request kind \"" + kind + "\"");
      }
    }
  } catch (const std::exception& e) {
    // A failure in the middle of a request: its transaction has rolled back.
    Log(engine::LogLevel::Error, std::string("Backend service: request failed: ") + e.what());
    answer = Refused(protocol::kInternal, "the service failed; nothing was changed");
  }
  return answer;
}

Json BackendService::HandleDeviceAuth(const Json& request) {
  std::string deviceId;
  if (auto it = request.find("deviceId"); it != request.end()) {
    if (!it->is_string() || it->get<std::string>().size() > kMaxIdLength)
      return Malformed("\"deviceId\" must be a text of at most 256 characters");
    deviceId = it->get<std::string>();
  }
  const std::int64_t now = Now();
  Transaction tx(*m_db);
  Account account;
  std::string issuedSecret;
  bool isNew = false;
  if (deviceId.starts_with(kSecretPrefix)) {
    auto st = m_db->Prepare("SELECT id, user_id, display_name FROM accounts WHERE secret_hash = ?");
    st.Bind(1, backend::Sha256Hex(deviceId));
    if (!st.Step()) {
      // The secret is not written to the log: a near-miss would still tell too much.
      Log(engine::LogLevel::Warning, "Backend service: a device login matched no account");
      return Refused(protocol::kRefused, "no account has that device login");
    }
    account = {st.Int(0), st.Text(1), st.Text(2)};
  } else {
    // RandomToken throws when the random source fails: the whole request then fails (answered
    // "internal", logged, the transaction rolled back), so no guessable secret is ever issued.
    issuedSecret = std::string(kSecretPrefix) + backend::RandomToken(32);
    account.userId = backend::RandomToken(12);
    auto st = m_db->Prepare("INSERT INTO accounts (user_id, secret_hash, created) VALUES (?, ?, ?)");
    st.Bind(1, account.userId).Bind(2, backend::Sha256Hex(issuedSecret)).Bind(3, now).Run();
    account.id = m_db->LastInsertId();
    isNew = true;
  }
  const std::string session = backend::RandomToken(32);
  auto st = m_db->Prepare("INSERT INTO sessions (token_hash, account_id, created) VALUES (?, ?, ?)");
  st.Bind(1, backend::Sha256Hex(session)).Bind(2, account.id).Bind(3, now).Run();
  PlayerStore player(*m_db, account.id);
  Json answer = Ok();
  answer["userId"] = account.userId;
  answer["displayName"] = account.displayName;
  answer["newPlayer"] = isNew;
  answer["session"] = session;
  if (isNew) answer["loginSecret"] = issuedSecret;
  answer["scriptData"] = {{"hasPlayerData", player.HasData()}};
  tx.Commit();
  return answer;
}

Json BackendService::HandleEvent(const Json& request) {
  const std::string key = TextOf(request, "key");
  if (key.empty()) return Malformed("an event without a key");
  Json attributes = Json::object();
  if (auto it = request.find("attributes"); it != request.end()) {
    if (!it->is_object()) return Malformed(key + ": the attributes are not a record");
    for (auto& [name, value] : it->items())
      if (!IsAttribute(value))
        return Malformed(key + ": the attribute \"" + name + "\" is not a 32-bit integer, a text or a list of them");
    attributes = *it;
  }
  std::string requestId;
  if (auto it = request.find("requestId"); it != request.end()) {
    if (!it->is_string() || !IsHexId(it->get<std::string>())) return Malformed(key + ": a malformed request id");
    requestId = it->get<std::string>();
  }
  auto account = SessionAccount(request);
  if (!account) return Refused(protocol::kUnauthenticated, "not logged in, or the session has ended");

  Json answer;
  bool replayed = false;
  if (!requestId.empty()) {
    auto st = m_db->Prepare("SELECT answer FROM applied_requests WHERE account_id = ? AND request_id = ?");
    st.Bind(1, account->id).Bind(2, requestId);
    if (st.Step()) {
      // Sent again (the first answer was lost): the same answer, nothing applied twice.
      answer = Json::parse(st.Text(0), nullptr, false);
      replayed = !answer.is_discarded();
    }
  }
  if (!replayed) {
    const EventHandler* handler = m_handlers.Find(key);
    if (!handler) {
      if (HandlerRegistry::IsKnown(key)) {
        Log(engine::LogLevel::Warning, "Backend service: no handler for " + key + " yet");
        return Refused(protocol::kNotAvailable, "the event " + key + " is not served yet");
      }
      return Malformed("unknown event key \"" + key + "\"");
    }
    const backend::Document attrs(attributes);
    bool ok = false;
    {
      Transaction tx(*m_db);
      PlayerStore player(*m_db, account->id);
      EventContext ctx{*m_db, m_content, *m_ledger, player, account->id, account->userId, attrs, requestId, Now()};
      const EventResult result = (*handler)(ctx);
      ok = result.ok;
      if (ok) {
        answer = Ok();
        answer["scriptData"] = std::move(ctx.scriptData);
      } else {
        answer = Refused(protocol::kRefused, key + ": " + result.error);
      }
      if (!requestId.empty() && ok) {
        auto st = m_db->Prepare("INSERT INTO applied_requests (account_id, request_id, answer, created) VALUES (?, ?, ?, ?)");
        st.Bind(1, account->id).Bind(2, requestId).Bind(3, backend::SafeDump(answer)).Bind(4, ctx.now).Run();
      }
      if (ok) tx.Commit();
      // A refusal leaves the transaction to roll back: whatever the handler wrote before it
      // refused is undone.
    }
    if (!ok) {
      Log(engine::LogLevel::Warning, "Backend service: refused " + answer["error"]["message"].get<std::string>());
      if (!requestId.empty()) {
        // The refusal is kept too, so sending the request again cannot turn it into a success
        // later (when a matching grant happens to be owed by then).
        auto st = m_db->Prepare(
            "INSERT OR IGNORE INTO applied_requests (account_id, request_id, answer, created) VALUES (?, ?, ?, ?)");
        st.Bind(1, account->id).Bind(2, requestId).Bind(3, backend::SafeDump(answer)).Bind(4, Now()).Run();
      }
    }
  }
  AttachMessages(account->id, answer);
  return answer;
}

Json BackendService::HandleProperty(const Json& request, bool set) {
  const std::string code = TextOf(request, "shortCode");
  if (code.empty()) return Malformed("a property request without a short code");
  const Json* found = nullptr;
  if (set) {
    if (auto it = m_content.propertySets.find(code); it != m_content.propertySets.end()) found = &*it;
  } else if (code == events::property::kGeneralMetadata) {
    found = &m_content.generalMetadata;
  } else if (code == events::property::kLocalization) {
    found = &m_content.localization;
  }
  if (!found) return Refused(protocol::kRefused, std::string(set ? "no property set " : "no property ") + code);
  Json answer = Ok();
  answer["property"] = *found;
  return answer;
}

Json BackendService::HandleAchievements(const Account& account) {
  auto st = m_db->Prepare("SELECT short_code FROM earned_achievements WHERE account_id = ?");
  st.Bind(1, account.id);
  std::vector<std::string> earned;
  while (st.Step()) earned.push_back(st.Text(0));
  Json list = Json::array();
  for (const Json& a : m_content.achievements) {
    Json e = Json::object();
    e["name"] = a.value("name", "");
    e["shortCode"] = a.value("shortCode", "");
    e["earned"] = std::find(earned.begin(), earned.end(), e["shortCode"].get<std::string>()) != earned.end();
    e["description"] = a.value("description", "");
    e["currencyAwards"] = a.value("currencyAwards", Json::object());
    list.push_back(std::move(e));
  }
  Json answer = Ok();
  answer["scriptData"] = {{"achievements", std::move(list)}};
  return answer;
}

Json BackendService::HandleDisplayName(const Account& account, const Json& request) {
  auto it = request.find("displayName");
  if (it == request.end() || !it->is_string()) return Malformed("a display-name change without a name");
  const std::string name = it->get<std::string>();
  if (name.empty() || name.size() > kMaxDisplayName)
    return Refused(protocol::kRefused, "a display name has 1 to 32 characters");
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f) return Refused(protocol::kRefused, "a display name holds no control characters");
  auto st = m_db->Prepare("UPDATE accounts SET display_name = ? WHERE id = ?");
  st.Bind(1, name).Bind(2, account.id).Run();
  Json answer = Ok();
  answer["displayName"] = name;
  return answer;
}

Json BackendService::HandlePurchase(const Account& account, const Json& request) {
  const std::string signature = TextOf(request, "signature");
  const std::string signedData = TextOf(request, "signedData");
  if (signature.empty() || signedData.empty()) return Malformed("a purchase without a signed receipt");
  if (m_options.storeReceiptKey.empty()) {
    Log(engine::LogLevel::Error, "Backend service: no store receipt key is configured; purchases are refused");
    return Refused(protocol::kRefused, "store receipts cannot be checked");
  }
  if (!backend::ConstantTimeEquals(backend::HmacSha256Hex(m_options.storeReceiptKey, signedData), signature)) {
    Log(engine::LogLevel::Warning, "Backend service: a store receipt with a wrong signature was refused");
    return Refused(protocol::kRefused, "the receipt's signature does not match");
  }
  const Json receipt = Json::parse(signedData, nullptr, false);
  const std::string productId = receipt.is_object() ? TextOf(receipt, "productId") : "";
  const std::string orderId = receipt.is_object() ? TextOf(receipt, "orderId") : "";
  if (productId.empty() || orderId.empty()) return Malformed("a receipt without a product or an order id");
  const Json* good = nullptr;
  for (const Json& g : m_content.virtualGoods)
    if (g.value("googlePlayProductId", "") == productId) good = &g;
  if (!good) return Refused(protocol::kRefused, "no virtual good is sold as " + productId);

  Transaction tx(*m_db);
  auto used = m_db->Prepare("INSERT OR IGNORE INTO purchases (order_id, account_id, product_id, created) VALUES (?, ?, ?, ?)");
  used.Bind(1, orderId).Bind(2, account.id).Bind(3, productId).Bind(4, Now()).Run();
  if (m_db->Changes() == 0) return Refused(protocol::kRefused, "that receipt was used before");
  PlayerStore player(*m_db, account.id);
  auto balance = player.Section(events::section::kBalance);
  if (!balance) return Refused(protocol::kRefused, "the player has no balance yet");
  const Json costs = good->value("currencyCosts", Json::object());
  Json added = Json::object();
  for (const char* k : {"gold", "diamond", "heroExp", "playerExp"}) {
    const std::int64_t amount = costs.is_object() ? costs.value(k, std::int64_t{0}) : 0;
    const std::int64_t held = balance->value(k, std::int64_t{0});
    if (amount < 0 || amount > std::numeric_limits<std::int32_t>::max() - held)
      return Refused(protocol::kRefused, "the purchase would overflow the balance");
    (*balance)[k] = held + amount;
    added[k] = amount;
  }
  player.SetSection(events::section::kBalance, *balance);
  Json answer = Ok();
  answer["boughtItems"] = Json::array({{{"shortCode", good->value("shortCode", "")}, {"quantity", 1}}});
  answer["currenciesAdded"] = std::move(added);
  answer["scriptData"] = {{events::section::kBalance, BalanceReply(*balance)}};
  tx.Commit();
  return answer;
}

bool BackendService::OweGrant(std::string_view userId, std::string_view currency, std::int64_t amount,
                              std::string_view source, std::string_view reference) {
  std::lock_guard lock(m_mutex);
  try {
    auto account = AccountByUserId(userId);
    if (!account) return false;
    return m_ledger->Owe(account->id, currency, amount, source, reference, Now());
  } catch (const DatabaseError& e) {
    Log(engine::LogLevel::Error, std::string("Backend service: cannot record a grant: ") + e.what());
    return false;
  }
}

bool BackendService::RecordFinishedView(std::string_view userId, std::string_view network,
                                        std::string_view viewId) {
  if (network.empty() || viewId.empty()) return false;
  return OweGrant(userId, kVideoViewGrant, 1, grant_source::kRewardedVideo,
                  std::string(network) + ":" + std::string(viewId));
}

bool BackendService::HandleAdNotice(std::string_view text) {
  auto notice = ParseAdNotice(text);
  if (!notice) {
    Log(engine::LogLevel::Error, "Backend service: a malformed ad notice was refused");
    return false;
  }
  if (m_options.adNoticeKey.empty() ||
      !backend::ConstantTimeEquals(AdNoticeSignature(m_options.adNoticeKey, *notice), notice->signature)) {
    Log(engine::LogLevel::Error, "Backend service: an ad notice with a wrong signature was refused");
    return false;
  }
  return RecordFinishedView(notice->userId, notice->network, notice->viewId);
}

bool BackendService::EarnAchievement(std::string_view userId, std::string_view shortCode) {
  std::lock_guard lock(m_mutex);
  try {
    auto account = AccountByUserId(userId);
    if (!account) return false;
    const Json* def = nullptr;
    for (const Json& a : m_content.achievements)
      if (a.value("shortCode", "") == shortCode) def = &a;
    if (!def) return false;
    Transaction tx(*m_db);
    auto st = m_db->Prepare("INSERT OR IGNORE INTO earned_achievements (account_id, short_code, earned) VALUES (?, ?, ?)");
    st.Bind(1, account->id).Bind(2, shortCode).Bind(3, Now()).Run();
    if (m_db->Changes() == 0) return false;
    Json message = {{"type", protocol::kAchievementEarned},
                    {"shortCode", shortCode},
                    {"name", def->value("name", "")}};
    auto push = m_db->Prepare("INSERT INTO pushes (account_id, body) VALUES (?, ?)");
    push.Bind(1, account->id).Bind(2, backend::SafeDump(message)).Run();
    tx.Commit();
    return true;
  } catch (const DatabaseError& e) {
    Log(engine::LogLevel::Error, std::string("Backend service: cannot record an achievement: ") + e.what());
    return false;
  }
}

}  // namespace server
