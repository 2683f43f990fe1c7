/*
 * Turns a JSON request into a JSON answer. Handle parses the text, Dispatch finds the session and
 * checks the caller's budget of refusals, and Serve picks a handler by the request's kind. Reads
 * use pooled read-only connections or cached sections, while changes run as work on the group
 * writer, where most handlers look the session up again because it may have ended while the work
 * waited. Work that answers without ok is undone, by Write or by HandleEvent itself. Open builds
 * the checkpointer before the writer, and the destructor takes them down in the opposite order.
 */
#include "server/backend/service.h"

#include "server/backend/ad_notice.h"
#include "server/backend/battle_record.h"
#include "server/backend/relay_ticket.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <random>

#include "platform/backend/crypto.h"
#include "platform/backend/event_keys.h"
#include "platform/backend/protocol.h"
#include "server/backend/store_check.h"

#include <sqlite3.h>

namespace server {

using backend::Json;
namespace protocol = backend::protocol;
namespace events = backend::events;

namespace {

constexpr std::size_t kMaxIdLength = 256;
constexpr std::size_t kMaxDisplayName = 32;
constexpr std::size_t kMaxViewField = 128;
// The write-ahead log's length, in pages, at which the checkpointer is nudged (SQLite's own
// automatic checkpoint waits for as many).
constexpr int kCheckpointPages = 1000;
// How soon a request refused as "not yet" is worth sending again: about the time a battle's
// report takes to follow its credit.
constexpr std::int64_t kNotYetRetrySeconds = 2;
// Stored in a de-duplication record in place of a login secret, never answered: a re-sent
// request is answered with a fresh secret for the account it names.
constexpr const char* kFreshSecretMarker = "freshLoginSecretFor";

Json Ok() { return Json{{"ok", true}}; }

Json Refused(std::string_view code, std::string_view why) {
  return Json{{"ok", false}, {"error", {{"code", code}, {"message", why}}}};
}

// The code as a view into `answer`, which must outlive it unchanged. It is empty for an ok answer
// and for one whose error has no text code.
std::string_view ErrorCode(const Json& answer) {
  if (answer.value("ok", false)) return {};
  auto error = answer.find("error");
  if (error == answer.end() || !error->is_object()) return {};
  auto code = error->find("code");
  return code != error->end() && code->is_string() ? std::string_view(code->get_ref<const std::string&>())
                                                   : std::string_view();
}

// What the caller could have known not to send: these use up its budget of refused requests.
bool IsRefusal(std::string_view code) {
  // Slow-down, not-yet, not-available and internal answers are left out, so a caller that is told
  // to wait does not use up its budget by being told.
  return code == protocol::kRefused || code == protocol::kMalformed || code == protocol::kUnauthenticated;
}

// Lower-case hex of 1 to 64 digits; "AB" and the empty text are refused.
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
    // An unsigned number is compared as unsigned, since one past the signed 64-bit range would
    // change its value when read as signed. 2147483647 passes, 2147483648 does not.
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

std::string AccountKey(std::int64_t accountId) { return "account " + std::to_string(accountId); }

// The answer as it may be stored for a re-sent request: without the login secret it carries.
Json Storable(const Json& answer, std::int64_t secretAccount) {
  // Account 0 means the reply holds no login secret, so the answer is stored as it is.
  if (secretAccount == 0) return answer;
  Json stored = answer;
  // The secret is taken out and the account's id put in its place, which is what Replayed needs to
  // issue another one.
  if (auto sd = stored.find("scriptData"); sd != stored.end() && sd->is_object()) sd->erase(events::reply::kDeviceId);
  stored[kFreshSecretMarker] = secretAccount;
  return stored;
}

// A stored answer as it is sent again: a login secret it held is issued anew.
Json Replayed(Database& db, Json stored) {
  auto it = stored.find(kFreshSecretMarker);
  if (it == stored.end()) return stored;
  const std::int64_t account = it->is_number_integer() ? it->get<std::int64_t>() : 0;
  stored.erase(kFreshSecretMarker);
  // A marker that is no integer was read as 0 above. Throwing fails the request, instead of
  // sending an answer that lacks the secret its receiver expects.
  if (account == 0) throw DatabaseError("a stored answer names no account for its login secret");
  stored["scriptData"][events::reply::kDeviceId] = ReplaceLoginSecret(db, account);
  return stored;
}

}  // namespace

// ---- readers ------------------------------------------------------------------------------------

class BackendService::ReaderLease {
 public:
  // Holds one read-only connection for as long as the lease lives and hands it back to the pool at
  // its end. The service must outlive the lease.
  ReaderLease(BackendService& service, std::unique_ptr<Database> db) : m_service(service), m_db(std::move(db)) {}
  ~ReaderLease() {
    std::lock_guard lock(m_service.m_readersMutex);
    m_service.m_readers.push_back(std::move(m_db));
  }
  // Deleting the copies leaves the class without moves as well. Reader returns a lease built in
  // place, so the destructor runs once per connection and cannot put an emptied pointer into the
  // pool.
  ReaderLease(const ReaderLease&) = delete;
  ReaderLease& operator=(const ReaderLease&) = delete;
  Database& db() { return *m_db; }

 private:
  BackendService& m_service;
  std::unique_ptr<Database> m_db;
};

// Borrows a pooled connection, or opens a new one when none is free. The opening happens outside
// the lock, so other callers can go on borrowing and returning meanwhile.
BackendService::ReaderLease BackendService::Reader() {
  {
    std::lock_guard lock(m_readersMutex);
    if (!m_readers.empty()) {
      auto db = std::move(m_readers.back());
      m_readers.pop_back();
      return ReaderLease(*this, std::move(db));
    }
  }
  // One connection per caller at a time; the pool grows to the number of callers at once.
  return ReaderLease(*this, std::make_unique<Database>(m_options.databasePath, Database::Mode::ReadOnly));
}

// ---- opening ------------------------------------------------------------------------------------

std::shared_ptr<BackendService> BackendService::Open(ServiceOptions options, std::string* error) {
  std::string dummy;
  // From here on `error` can be written without a check, whether or not the caller asked for the
  // text.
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
  // These problems are logged without stopping the service; a failed load, handled above, does
  // stop it.
  for (auto& p : problems) log(engine::LogLevel::Error, "Backend service: content: " + p);
  // For each of the three keys a value given in the options wins, and the environment is asked
  // when the option is empty.
  if (options.storeReceiptKey.empty())
    if (const char* key = std::getenv("ZUNT_STORE_RECEIPT_KEY")) options.storeReceiptKey = key;
  if (options.adNoticeKey.empty())
    if (const char* key = std::getenv("ZUNT_AD_NOTICE_KEY")) options.adNoticeKey = key;
  if (options.relayTicketKey.empty())
    if (const char* key = std::getenv("ZUNT_RELAY_TICKET_KEY")) options.relayTicketKey = key;
  // Just the exact text "1" turns the setting on; "true" or "0" leaves the option as the caller
  // set it.
  if (const char* development = std::getenv("ZUNT_DEVELOPMENT"); development && std::string_view(development) == "1")
    options.developmentCredits = true;
  if (options.developmentCredits)
    log(engine::LogLevel::Warning, "Backend service: development setting on: the debug panel's credits are paid");
  // A key made here lives as long as this service object: tickets issued before a restart no
  // longer verify after it. Whoever needs them to hold longer, or to be checked elsewhere, has to
  // configure the key.
  if (options.relayTicketKey.empty()) {
    try {
      options.relayTicketKey = backend::RandomToken(32);
    } catch (const backend::CryptoError& e) {
      *error = std::string("cannot make the relay ticket key: ") + e.what();
      log(engine::LogLevel::Error, "Backend service: " + *error);
      return nullptr;
    }
  }

  // Three outcomes: no database with a problem (refused), a database with a problem (the old file
  // was moved aside and an empty store begun), or a database alone.
  StoreOpening store = OpenStore(options.databasePath, options.startFresh, options.sqliteVfs);
  if (!store.db) {
    *error = "the database " + options.databasePath + " is refused: " + store.problem +
             ". Nothing was changed; start fresh to move it aside and begin an empty store.";
    log(engine::LogLevel::Error, "Backend service: " + *error);
    return nullptr;
  }
  if (!store.problem.empty())
    log(engine::LogLevel::Error, "Backend service: the database " + options.databasePath + " was refused (" +
                                     store.problem + "); it was moved to " + store.setAside +
                                     " and an empty store begun, as asked");

  std::shared_ptr<BackendService> service(new BackendService(std::move(options), std::move(*content)));
  service->m_db = std::move(store.db);
  // The callbacks below keep a plain pointer. A shared one, held by the service's own members,
  // would keep the service alive forever. The plain one stays valid because the destructor ends
  // the writer and the checkpointer itself.
  BackendService* self = service.get();
  try {
    // The log is copied into the file beside the writer, never inside one of its commits.
    service->m_db->Exec("PRAGMA wal_autocheckpoint=0");
    service->m_checkpointer = std::make_unique<Checkpointer>(
        service->m_options.databasePath, service->m_options.sqliteVfs, [self](const std::string& text) {
          self->LogLimited(self->m_failureLog, "failures", engine::LogLevel::Error, "Backend service: " + text);
        });
    // Nudged once the log is long, not at every commit: a copy after each group would write the
    // same hot pages (balances, the ledger) into the file again and again, and its syncs would
    // compete with the writer's for the disk. The checkpointer's own second does the rest.
    sqlite3_wal_hook(
        service->m_db->handle(),
        [](void* checkpointer, sqlite3*, const char*, int pages) {
          if (pages >= kCheckpointPages) static_cast<Checkpointer*>(checkpointer)->Nudge();
          // Another result would be reported as an error of the statement that committed, although
          // the commit itself stands.
          return SQLITE_OK;
        },
        service->m_checkpointer.get());
  } catch (const DatabaseError& e) {
    *error = e.what();
    log(engine::LogLevel::Error, std::string("Backend service: cannot open the database: ") + e.what());
    return nullptr;
  }
  GroupWriter::Settings settings;
  // A configured group size of 0 is raised to 1, so that a group can hold at least one piece of
  // work.
  settings.maxGroup = std::max<std::size_t>(1, service->m_options.maxGroup);
  settings.groupCommitted = service->m_options.groupCommitted;
  // The writer works on the service's own connection and cache, so both must outlive it. Its first
  // callback makes the answer for work that failed, the second takes texts for the failure log.
  service->m_writer = std::make_unique<GroupWriter>(
      *service->m_db, service->m_cache, std::move(settings),
      [](const std::string&) { return Refused(protocol::kInternal, "the service failed; nothing was changed"); },
      [self](const std::string& text) {
        self->LogLimited(self->m_failureLog, "failures", engine::LogLevel::Error, "Backend service: " + text);
      });
  // Sessions that ended by their idle time while the service was down are forgotten.
  if (service->m_options.sessions.idleSeconds > 0) {
    // With an idle time of 3600 s and a clock at 10000, rows last used before 6400 are deleted. An
    // idle time of 0 or less skips the sweep.
    const std::int64_t before = service->Now() - service->m_options.sessions.idleSeconds;
    // Posted rather than waited for, so opening does not depend on how long the deletion takes.
    // `before` is copied into the work because the work may run after this block has ended.
    service->m_writer->Post([before](WriteScope& w) {
      auto st = w.db().Prepare("DELETE FROM sessions WHERE last_used < ?");
      st.Bind(1, before).Run();
      return Ok();
    });
  }
  // HandleEvent reads the handler table without a lock, so the registration has to be complete
  // before the service is returned and other threads can call it.
  RegisterPlayerDataHandlers(service->m_handlers);
  RegisterCurrencyHandlers(service->m_handlers);
  RegisterDefinitionHandlers(service->m_handlers);
  RegisterSearchPlayerHandler(service->m_handlers);
  RegisterBattleHandlers(service->m_handlers);
  RegisterSpecialEventHandlers(service->m_handlers);
  RegisterAccountHandlers(service->m_handlers);
  RegisterDeckHandlers(service->m_handlers);
  RegisterHeroHandlers(service->m_handlers);
  RegisterQuestHandlers(service->m_handlers);
  RegisterStoreHandlers(service->m_handlers);
  RegisterCardHandlers(service->m_handlers);
  return service;
}

// The initialisers read m_options because `options` has been moved from by then. That makes the
// order of declaration matter: m_options must stay declared before the members built from it. A
// configured random seed replaces the one from the system's random device.
BackendService::BackendService(ServiceOptions options, Content content)
    : m_options(std::move(options)),
      m_random(m_options.randomSeed ? *m_options.randomSeed : std::random_device{}()),
      m_content(std::move(content)),
      m_cache(m_options.cachedPlayers),
      m_loginsByAddress(m_options.limits.loginsPerAddress),
      m_loginsByAccount(m_options.limits.loginsPerAccount),
      m_accountsByAddress(m_options.limits.accountsPerAddress),
      m_recoveryByAddress(m_options.limits.recoveryGuessesPerAddress),
      m_recoveryByAccount(m_options.limits.recoveryGuessesPerAccount),
      m_refusalsByAddress(m_options.limits.refusalsPerAddress),
      m_refusalsByAccount(m_options.limits.refusalsPerAccount),
      m_adViewsByAccount(m_options.limits.adViewsPerAccount),
      m_standInOrdersByAccount(m_options.limits.standInOrdersPerAccount) {}

BackendService::~BackendService() {
  m_writer.reset();  // what is queued is written before the database closes
  // The hook holds the checkpointer's plain address, so it is removed before the checkpointer is
  // destroyed. The writer, whose commits set the hook off, is gone by then.
  if (m_db) sqlite3_wal_hook(m_db->handle(), nullptr, nullptr);
  m_checkpointer.reset();
  // Lines a throttle held back are otherwise counted when a later line comes through LogLimited.
  // No later line comes now, so the remaining counts are written here.
  const std::pair<LogThrottle*, const char*> throttles[] = {{&m_malformedLog, "malformed requests"},
                                                            {&m_refusedLog, "refused requests"},
                                                            {&m_slowDownLog, "slowed-down requests"},
                                                            {&m_failureLog, "failures"}};
  for (auto& [throttle, what] : throttles)
    if (const auto held = throttle->TakeUnwritten())
      Log(engine::LogLevel::Warning,
          "Backend service: " + std::to_string(held) + " more " + what + " were not logged one by one");
}

void BackendService::Log(engine::LogLevel level, std::string_view text) const {
  if (m_options.log) m_options.log(level, text);
  else engine::Log::Write(level, text);
}

// Writes a line if the throttle admits it. Admit also hands back the number of lines held back
// earlier, and that count is written first, so the log shows the gap before the line that follows
// it.
void BackendService::LogLimited(LogThrottle& throttle, const char* what, engine::LogLevel level,
                                std::string_view text) {
  std::uint64_t unwritten = 0;
  const bool write = throttle.Admit(static_cast<double>(Now()), &unwritten);
  if (unwritten)
    Log(engine::LogLevel::Warning, "Backend service: " + std::to_string(unwritten) + " more " + what +
                                       " were not logged one by one");
  if (write) Log(level, text);
}

// Seconds since the epoch, or the time of the configured clock. Sessions, rate limits and tickets
// all take their time from here, so a replaced clock moves them together.
std::int64_t BackendService::Now() const {
  return m_options.clock ? m_options.clock() : static_cast<std::int64_t>(std::time(nullptr));
}

// ---- answers ------------------------------------------------------------------------------------

Json BackendService::Malformed(std::string_view why) {
  // The line is written here, so Dispatch leaves malformed requests out of its own log of
  // refusals.
  LogLimited(m_malformedLog, "malformed requests", engine::LogLevel::Error,
             "Backend service: malformed request: " + std::string(why));
  return Refused(protocol::kMalformed, why);
}

Json BackendService::SlowDown(std::string_view what, double retryAfter) {
  // The wait is held between 1 second and a day, then rounded up: 2.3 becomes 3 and 0 becomes 1.
  // The 1e9 that RateLimiter::Wait gives for a bucket that earns nothing back becomes 86400.
  const auto seconds = static_cast<std::int64_t>(std::ceil(std::max(1.0, std::min(retryAfter, 86400.0))));
  const std::string message = "too many " + std::string(what) + "; try again in " + std::to_string(seconds) + " s";
  LogLimited(m_slowDownLog, "slowed-down requests", engine::LogLevel::Warning, "Backend service: slowed down: " + message);
  Json answer = Refused(protocol::kSlowDown, message);
  // The same number as in the message, in a field that a client can read without taking the text
  // apart.
  answer["error"]["retryAfter"] = seconds;
  return answer;
}

Json BackendService::Unauthenticated() {
  return Refused(protocol::kUnauthenticated, "not logged in, or the session has ended");
}

// Runs work on the writer and undoes its writes unless the answer says ok, so a handler can return
// a refusal halfway through without cleaning up. Work that must keep something beside a refusal
// uses WriteAndLog instead.
Json BackendService::Write(const std::function<Json(WriteScope&)>& work) {
  // Holding `work` by reference is enough, because this call waits for the writer's answer before
  // it returns.
  return WriteAndLog([&work](WriteScope& w) {
    Json answer = work(w);
    if (!answer.value("ok", false)) w.Undo();
    return answer;
  });
}

// Waits for the work's answer and logs a failure. It does not undo refused work: HandleEvent
// relies on that to store a refusal after undoing the handler's writes.
Json BackendService::WriteAndLog(GroupWriter::Work work) {
  std::string failure;
  Json answer = m_writer->Write(std::move(work), &failure);
  // Logged on the caller's thread, so it reaches the log of the world that asked.
  if (!failure.empty())
    LogLimited(m_failureLog, "failures", engine::LogLevel::Error, "Backend service: request failed: " + failure);
  return answer;
}

// Looks the session up again on the writer's connection. Dispatch found it on a reader, and a
// logout queued before this work may have ended it since. Nothing is returned for a caller without
// a session.
std::optional<Session> BackendService::SessionOnWriter(WriteScope& w, const Caller& caller) {
  if (!caller.session) return std::nullopt;
  return FindSessionByHash(w.db(), caller.session->tokenHash, Now(), m_options.sessions);
}

std::optional<std::int64_t> BackendService::AccountByUserId(Database& db, std::string_view userId) {
  auto st = db.Prepare("SELECT id FROM accounts WHERE user_id = ?");
  st.Bind(1, userId);
  if (!st.Step()) return std::nullopt;
  return st.Int(0);
}

// Moves the account's waiting messages into the answer and deletes them in the same unit of work,
// so it must run on the writer. If that work is undone, the messages are waiting again.
void BackendService::AttachMessages(Database& db, std::int64_t account, Json& answer) {
  auto st = db.Prepare("SELECT id, body FROM pushes WHERE account_id = ? ORDER BY id");
  st.Bind(1, account);
  Json messages = Json::array();
  std::int64_t last = 0;
  while (st.Step()) {
    // 0 stands for "no row seen", which relies on ids above 0. A body that does not parse is
    // skipped here but still falls under the deletion below, so it cannot come back at each call.
    last = st.Int(0);
    if (auto m = backend::ParseJson(st.Text(1))) messages.push_back(std::move(*m));
  }
  if (last == 0) return;
  // The deletion stops at the last id read: after rows 5, 6 and 9 it removes ids up to 9.
  auto del = db.Prepare("DELETE FROM pushes WHERE account_id = ? AND id <= ?");
  del.Bind(1, account).Bind(2, last).Run();
  if (!messages.empty()) answer["messages"] = std::move(messages);
}

// ---- dispatch -------------------------------------------------------------------------------------

std::string BackendService::Handle(std::string_view text) { return Handle(text, backend::Origin{}); }

std::string BackendService::Handle(std::string_view text, const backend::Origin& origin) {
  // Parsing the request and writing the answer happen on the caller's thread.
  std::string why;
  const auto request = backend::ParseJson(text, &why);
  Json answer;
  // Catches what is thrown on the caller's own thread, such as a failing session lookup or a
  // cached read, so the client still gets a JSON answer.
  try {
    answer = Dispatch(request, why, origin);
  } catch (const std::exception& e) {
    LogLimited(m_failureLog, "failures", engine::LogLevel::Error, std::string("Backend service: request failed: ") + e.what());
    answer = Refused(protocol::kInternal, "the service failed; nothing was changed");
  }
  return backend::SafeDump(answer);
}

Json BackendService::Dispatch(const std::optional<Json>& request, const std::string& parseError,
                              const backend::Origin& origin) {
  Caller caller{origin.address, std::nullopt};
  const std::int64_t now = Now();
  if (request && request->is_object()) {
    auto it = request->find("session");
    if (it != request->end() && it->is_string() && !it->get_ref<const std::string&>().empty()) {
      // The lease ends with this block, so the connection is back in the pool before Serve may
      // borrow one.
      auto reader = Reader();
      caller.session = FindSession(reader.db(), it->get_ref<const std::string&>(), now, m_options.sessions);
    }
  }
  // Past its budget of refused requests a caller is told to slow down before anything is done:
  // a logged-in player by its account, anyone else by its address.
  RateLimiter& refusals = caller.session ? m_refusalsByAccount : m_refusalsByAddress;
  // An in-process caller without an address has an empty key here, and the limiter lets an empty
  // key through.
  const std::string refusalKey = caller.session ? AccountKey(caller.session->accountId) : caller.address;
  const double t = static_cast<double>(now);
  // Allows spends nothing. The budget is charged further down, once the answer turns out to be a
  // refusal, so requests that succeed cost nothing.
  if (!refusals.Allows(refusalKey, t)) return SlowDown("refused requests", refusals.Wait(refusalKey, t));

  if (caller.session) {
    // Used is recorded coarsely, off the caller's path: often enough to keep an idle limit
    // measured in hours, rarely enough that reads never wait for a write.
    const std::int64_t touchEvery = std::max<std::int64_t>(1, m_options.sessions.idleSeconds / 16);
    // With an idle limit of 28800 s a session is touched at most about every 1800 s. The bound of
    // 1 covers limits under 16 s, where the division gives 0.
    if (now - caller.session->lastUsed >= touchEvery) {
      // Copied because the posted work may run after this request has been answered and `caller`
      // is gone.
      const std::string hash = caller.session->tokenHash;
      m_writer->Post([hash, now](WriteScope& w) {
        TouchSession(w.db(), hash, now);
        return Ok();
      });
    }
  }

  bool replayed = false;
  Json answer = Serve(request, parseError, caller, &replayed);
  // A view into `answer`, so the answer must not be changed while `code` is in use.
  const std::string_view code = ErrorCode(answer);
  // A durable request sent again is answered as before and counts for nothing new.
  if (!replayed && IsRefusal(code)) refusals.Take(refusalKey, t);
  // Malformed requests and slow-downs were logged where their answers were made; logging the plain
  // refusals alone avoids a second line for them.
  if (!replayed && code == protocol::kRefused)
    LogLimited(m_refusedLog, "refused requests", engine::LogLevel::Warning,
               "Backend service: refused " + answer["error"].value("message", std::string()));
  return answer;
}

// Picks the handler by kind. Ping, device login, properties and virtual goods need no session; an
// event checks for one itself, after its shape; the rest are checked here. `replayed` is set by
// HandleEvent when it repeats a stored answer.
Json BackendService::Serve(const std::optional<Json>& request, const std::string& parseError, Caller& caller,
                           bool* replayed) {
  if (!request) return Malformed("the request is not JSON: " + parseError);
  if (!request->is_object() || !request->contains("kind") || !(*request)["kind"].is_string())
    return Malformed("the request has no kind");
  const std::string& kind = (*request)["kind"].get_ref<const std::string&>();
  if (kind == protocol::kPing) return Ok();
  if (kind == protocol::kDeviceAuth) return HandleDeviceAuth(*request, caller);
  if (kind == protocol::kEvent) return HandleEvent(*request, caller, replayed);
  if (kind == protocol::kProperty || kind == protocol::kPropertySet)
    return HandleProperty(*request, kind == protocol::kPropertySet);
  if (kind == protocol::kVirtualGoods) {
    Json answer = Ok();
    answer["virtualGoods"] = m_content.virtualGoods;
    return answer;
  }
  const bool needsPlayer = kind == protocol::kPoll || kind == protocol::kAchievements ||
                           kind == protocol::kDisplayName || kind == protocol::kPurchase ||
                           kind == protocol::kLogout || kind == protocol::kRecoveryCode ||
                           kind == protocol::kFinishedView || kind == protocol::kRelayTicket ||
                           kind == protocol::kStandInPurchase;
  // Tested before the session, so an unknown kind is malformed even for a caller who is not logged
  // in.
  if (!needsPlayer) return Malformed("unknown request kind \"" + kind + "\"");
  if (!caller.session) return Unauthenticated();
  if (kind == protocol::kPoll) return HandlePoll(caller);
  if (kind == protocol::kAchievements) return HandleAchievements(caller);
  if (kind == protocol::kDisplayName) return HandleDisplayName(caller, *request);
  if (kind == protocol::kPurchase) return HandlePurchase(caller, *request);
  if (kind == protocol::kLogout) return HandleLogout(caller);
  if (kind == protocol::kRecoveryCode) return HandleRecoveryCode(caller);
  if (kind == protocol::kStandInPurchase) return HandleStandInPurchase(caller, *request);
  if (kind == protocol::kRelayTicket) {
    Json answer = Ok();
    answer["relayTicket"] = RelayTicket(caller.session->userId);
    return answer;
  }
  // The one kind left is a finished view. A kind added to needsPlayer without its own line above
  // would end up here as well.
  return HandleFinishedView(caller, *request);
}

// ---- requests ---------------------------------------------------------------------------------------

Json BackendService::HandleDeviceAuth(const Json& request, const Caller& caller) {
  // Logs in with a login secret or makes a new account. An absent device id, or one without the
  // secret's prefix, leads to a new account whatever it says.
  std::string deviceId;
  if (auto it = request.find("deviceId"); it != request.end()) {
    if (!it->is_string() || it->get<std::string>().size() > kMaxIdLength)
      return Malformed("\"deviceId\" must be a text of at most 256 characters");
    deviceId = it->get<std::string>();
  }
  const bool withSecret = deviceId.starts_with(kLoginSecretPrefix);
  const double t = static_cast<double>(Now());
  // Both address budgets are charged before the writer is asked, so a slowed-down login costs no
  // turn there. A new account takes one from each, and the login stays spent if the second budget
  // refuses.
  if (!m_loginsByAddress.Take(caller.address, t))
    return SlowDown("logins from this address", m_loginsByAddress.Wait(caller.address, t));
  if (!withSecret && !m_accountsByAddress.Take(caller.address, t))
    return SlowDown("new accounts from this address", m_accountsByAddress.Wait(caller.address, t));

  return Write([&](WriteScope& w) -> Json {
    Database& db = w.db();
    const std::int64_t now = Now();
    std::int64_t accountId = 0;
    std::string userId, displayName, issuedSecret;
    if (withSecret) {
      auto st = db.Prepare("SELECT id, user_id, display_name FROM accounts WHERE secret_hash = ?");
      // The table holds the secret's hash, so the lookup hashes what was sent and compares hashes.
      st.Bind(1, backend::Sha256Hex(deviceId));
      if (!st.Step()) {
        // The secret is not written to the log: a near-miss would still tell too much.
        return Refused(protocol::kRefused, "no account has that device login");
      }
      accountId = st.Int(0);
      userId = st.Text(1);
      displayName = st.Text(2);
      const std::string key = AccountKey(accountId);
      // Charged once the secret has matched, since the account is not known before that. A wrong
      // secret therefore cannot use up an account's logins.
      if (!m_loginsByAccount.Take(key, t)) return SlowDown("logins to this account", m_loginsByAccount.Wait(key, t));
    } else {
      // RandomToken throws when the random source fails: the whole request then fails (answered
      // "internal", logged, rolled back), so no guessable secret is ever issued.
      issuedSecret = std::string(kLoginSecretPrefix) + backend::RandomToken(32);
      userId = backend::RandomToken(12);
      auto st = db.Prepare("INSERT INTO accounts (user_id, secret_hash, created) VALUES (?, ?, ?)");
      st.Bind(1, userId).Bind(2, backend::Sha256Hex(issuedSecret)).Bind(3, now).Run();
      accountId = db.LastInsertId();
    }
    // The session is opened in the same work as the account, so a failure leaves neither behind.
    const std::string session = OpenSession(db, accountId, now, m_options.sessions);
    Json answer = Ok();
    answer["userId"] = userId;
    answer["displayName"] = displayName;
    answer["newPlayer"] = !withSecret;
    answer["session"] = session;
    answer["relayTicket"] = RelayTicket(userId);
    // Sent just for a new account, whose row keeps nothing but the hash: this answer is what the
    // client has to store to log in again.
    if (!withSecret) answer["loginSecret"] = issuedSecret;
    answer["scriptData"] = {{"hasPlayerData", w.Player(accountId).HasData()}};
    return answer;
  });
}

// Checks the request's shape, the session and the handler, in that order, then runs the event on
// one of two paths: beside the writer for a read of cached sections, or on the writer. A read's
// handler may run on both, first against the snapshot and then again on the writer.
Json BackendService::HandleEvent(const Json& request, const Caller& caller, bool* replayed) {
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
  if (!caller.session) return Unauthenticated();
  const EventHandler* handler = m_handlers.Find(key);
  if (!handler) {
    // A key that is known but has no handler answers "not available", which does not count against
    // the caller. An unknown key is malformed and does.
    if (HandlerRegistry::IsKnown(key)) {
      LogLimited(m_refusedLog, "refused requests", engine::LogLevel::Warning,
                 "Backend service: no handler for " + key + " yet");
      return Refused(protocol::kNotAvailable, "the event " + key + " is not served yet");
    }
    return Malformed("unknown event key \"" + key + "\"");
  }
  const backend::Document attrs(std::move(attributes));
  const std::int64_t accountId = caller.session->accountId;

  // A read of sections the cache holds is served here, beside the writer.
  if (requestId.empty() && m_handlers.IsRead(key)) {
    // The shared pointer stays in scope while the handler runs, so the snapshot the store points
    // into survives an eviction or a newer Put.
    if (auto sections = m_cache.Find(accountId)) {
      auto reader = Reader();
      Ledger ledger(reader.db());
      // With neither a database nor a list of changes this store refuses writes, which suits a
      // thread that is not the writer's.
      PlayerStore player(nullptr, accountId, sections.get(), nullptr);
      EventContext ctx{reader.db(), m_content, ledger, player, accountId, caller.session->userId, attrs, "", Now()};
      const EventResult result = (*handler)(ctx);
      // The handler may find that it needs the writer after all. Its result is then dropped and
      // the event starts afresh below, with a new context. No waiting messages are attached on
      // this path, since handing them out deletes them.
      if (!result.onWriter) {
        if (!result.ok) return Refused(protocol::kRefused, key + ": " + result.error);
        Json answer = Ok();
        answer["scriptData"] = std::move(ctx.scriptData);
        return answer;
      }
    }
  }

  return WriteAndLog([&](WriteScope& w) -> Json {
    Database& db = w.db();
    auto session = SessionOnWriter(w, caller);
    if (!session) return Unauthenticated();
    if (!requestId.empty()) {
      // The id counts per account, so two players who happen to send the same id do not get each
      // other's answers.
      auto st = db.Prepare("SELECT answer FROM applied_requests WHERE account_id = ? AND request_id = ?");
      st.Bind(1, accountId).Bind(2, requestId);
      if (st.Step()) {
        // Sent again (the first answer was lost): the same answer, nothing applied twice.
        if (auto stored = backend::ParseJson(st.Text(0))) {
          *replayed = true;
          // Messages are attached to the repeated answer afresh; those of the first answer were
          // not stored with it.
          Json answer = Replayed(db, std::move(*stored));
          AttachMessages(db, accountId, answer);
          return answer;
        }
      }
    }
    // Charged after the look-up of stored answers, so sending the same recovery request again
    // costs nothing. The budgets live in memory, outside the event's writes: an attempt stays
    // spent when the event is refused.
    if (key == events::kSearchPlayer) {
      const double t = static_cast<double>(Now());
      if (!m_recoveryByAddress.Take(caller.address, t))
        return SlowDown("recovery attempts from this address", m_recoveryByAddress.Wait(caller.address, t));
      const std::string accountKey = AccountKey(accountId);
      if (!m_recoveryByAccount.Take(accountKey, t))
        return SlowDown("recovery attempts from this account", m_recoveryByAccount.Wait(accountKey, t));
    }
    // The store, the ledger and the plain statements here all work within this one event, so they
    // are kept or undone together.
    PlayerStore player = w.Player(accountId);
    Ledger ledger(db);
    EventContext ctx{db, m_content, ledger, player, accountId, session->userId, attrs, requestId, Now()};
    ctx.developmentCredits = m_options.developmentCredits;
    // The random source has no lock of its own. It is handed out here, on the writer, and left
    // unset for reads served beside it.
    ctx.random = &m_random;
    // Other players' sections come from the same scope, so an event that changes two players is
    // kept or undone for both.
    ctx.playerOf = [&w](std::int64_t other) { return w.Player(other); };
    const EventResult result = (*handler)(ctx);
    Json answer;
    if (result.ok) {
      answer = Ok();
      answer["scriptData"] = std::move(ctx.scriptData);
      // An answer the handler marks as holding a secret is not stored, so the same request id sent
      // again runs the handler again. An answer that carries a login secret for replySecretAccount
      // can be stored, because Storable takes the secret out.
      if (!requestId.empty() && !ctx.replyHoldsSecret) {
        auto st = db.Prepare("INSERT INTO applied_requests (account_id, request_id, answer, created) VALUES (?, ?, ?, ?)");
        st.Bind(1, accountId)
            .Bind(2, requestId)
            .Bind(3, backend::SafeDump(Storable(answer, ctx.replySecretAccount)))
            .Bind(4, ctx.now)
            .Run();
      }
    } else if (result.notYet) {
      // Nothing is kept, not even the refusal: the same request sent again may be paid.
      w.Undo();
      // The request id stays unused, so the retry runs the handler from the start.
      answer = Refused(protocol::kNotYet, key + ": " + result.error);
      answer["error"]["retryAfter"] = kNotYetRetrySeconds;
    } else {
      // Whatever the handler wrote before it refused is undone.
      w.Undo();
      answer = Refused(protocol::kRefused, key + ": " + result.error);
      // The row is written after the undo above. Written before it, the undo would take the
      // refusal away together with the handler's writes.
      if (!requestId.empty()) {
        // The refusal is kept too, so sending the request again cannot turn it into a success
        // later (when a matching grant happens to be owed by then).
        auto st = db.Prepare(
            "INSERT OR IGNORE INTO applied_requests (account_id, request_id, answer, created) VALUES (?, ?, ?, ?)");
        st.Bind(1, accountId).Bind(2, requestId).Bind(3, backend::SafeDump(answer)).Bind(4, ctx.now).Run();
      }
    }
    // Attached last for two reasons: the stored answer then holds no messages that a replay would
    // deliver twice, and an undo above cannot bring back messages that this answer hands out.
    AttachMessages(db, accountId, answer);
    return answer;
  });
}

// Answers from the content loaded when the service opened, without a session or the database.
// `found` points into that content, so just the chosen entry is copied into the answer.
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

Json BackendService::HandlePoll(const Caller& caller) {
  const std::int64_t accountId = caller.session->accountId;
  {
    // Most of the work is avoided when nothing waits: a reader looks for one row, and the writer
    // is asked if there is one. The block returns the connection to the pool before the wait for
    // the writer begins.
    auto reader = Reader();
    auto st = reader.db().Prepare("SELECT 1 FROM pushes WHERE account_id = ? LIMIT 1");
    st.Bind(1, accountId);
    if (!st.Step()) return Ok();
  }
  return Write([&](WriteScope& w) {
    // Between the look above and this work another request may have taken the messages.
    // AttachMessages then adds nothing and the answer is a plain ok.
    if (!SessionOnWriter(w, caller)) return Unauthenticated();
    Json answer = Ok();
    AttachMessages(w.db(), accountId, answer);
    return answer;
  });
}

Json BackendService::HandleAchievements(const Caller& caller) {
  // Runs on the writer although the list itself is a read, because attaching the waiting messages
  // deletes them.
  return Write([&](WriteScope& w) {
    if (!SessionOnWriter(w, caller)) return Unauthenticated();
    const std::int64_t accountId = caller.session->accountId;
    auto st = w.db().Prepare("SELECT short_code FROM earned_achievements WHERE account_id = ?");
    st.Bind(1, accountId);
    std::vector<std::string> earned;
    while (st.Step()) earned.push_back(st.Text(0));
    Json list = Json::array();
    // The content's definitions lead the list: an earned code without a definition does not
    // appear, and a definition not earned appears with `earned` false.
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
    AttachMessages(w.db(), accountId, answer);
    return answer;
  });
}

Json BackendService::HandleDisplayName(const Caller& caller, const Json& request) {
  auto it = request.find("displayName");
  if (it == request.end() || !it->is_string()) return Malformed("a display-name change without a name");
  const std::string name = it->get<std::string>();
  if (name.empty() || name.size() > kMaxDisplayName)
    return Refused(protocol::kRefused, "a display name has 1 to 32 characters");
  // Read as unsigned so that the bytes of letters beyond ASCII, 0x80 and up, pass. As signed
  // values they would be negative and count as below 0x20.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f) return Refused(protocol::kRefused, "a display name holds no control characters");
  return Write([&](WriteScope& w) {
    if (!SessionOnWriter(w, caller)) return Unauthenticated();
    auto st = w.db().Prepare("UPDATE accounts SET display_name = ? WHERE id = ?");
    st.Bind(1, name).Bind(2, caller.session->accountId).Run();
    Json answer = Ok();
    answer["displayName"] = name;
    AttachMessages(w.db(), caller.session->accountId, answer);
    return answer;
  });
}

// Pays a signed store receipt into the balance once. The receipt's signature and product are
// checked on the caller's thread; using up the order id and paying happen together on the writer.
Json BackendService::HandlePurchase(const Caller& caller, const Json& request) {
  const std::string signature = TextOf(request, "signature");
  const std::string signedData = TextOf(request, "signedData");
  if (signature.empty() || signedData.empty()) return Malformed("a purchase without a signed receipt");
  if (m_options.storeReceiptKey.empty()) {
    Log(engine::LogLevel::Error, "Backend service: no store receipt key is configured; purchases are refused");
    return Refused(protocol::kRefused, "store receipts cannot be checked");
  }
  // The signature covers the text exactly as sent, so it is checked before the receipt is parsed.
  // Formatting the JSON anew would give a different signature.
  if (!backend::ConstantTimeEquals(backend::HmacSha256Hex(m_options.storeReceiptKey, signedData), signature))
    return Refused(protocol::kRefused, "the receipt's signature does not match");
  const auto receipt = backend::ParseJson(signedData);
  const std::string productId = receipt && receipt->is_object() ? TextOf(*receipt, "productId") : "";
  const std::string orderId = receipt && receipt->is_object() ? TextOf(*receipt, "orderId") : "";
  if (productId.empty() || orderId.empty()) return Malformed("a receipt without a product or an order id");
  const Json* good = nullptr;
  // If several goods share a product id, the last one in the content is taken.
  for (const Json& g : m_content.virtualGoods)
    if (g.value("googlePlayProductId", "") == productId) good = &g;
  if (!good) return Refused(protocol::kRefused, "no virtual good is sold as " + productId);

  return Write([&](WriteScope& w) -> Json {
    if (!SessionOnWriter(w, caller)) return Unauthenticated();
    Database& db = w.db();
    const std::int64_t accountId = caller.session->accountId;
    auto used =
        db.Prepare("INSERT OR IGNORE INTO purchases (order_id, account_id, product_id, created) VALUES (?, ?, ?, ?)");
    used.Bind(1, orderId).Bind(2, accountId).Bind(3, productId).Bind(4, Now()).Run();
    // No changed row means the order id was already there, whichever account used it. The row goes
    // in first, and a refusal further down undoes it, so that receipt can be tried again.
    if (db.Changes() == 0) return Refused(protocol::kRefused, "that receipt was used before");
    PlayerStore player = w.Player(accountId);
    auto balance = player.Section(events::section::kBalance);
    if (!balance) return Refused(protocol::kRefused, "the player has no balance yet");
    const Json costs = good->value("currencyCosts", Json::object());
    Json added = Json::object();
    for (const char* k : {"gold", "diamond", "heroExp", "playerExp"}) {
      const std::int64_t amount = costs.is_object() ? costs.value(k, std::int64_t{0}) : 0;
      const std::int64_t held = balance->value(k, std::int64_t{0});
      // The limit is the largest 32-bit integer. With 2147483000 held there is room for 647, so a
      // purchase of 1000 is refused. A currency the good does not name counts as 0, and the
      // refusal also drops currencies already added in this loop.
      if (amount < 0 || amount > std::numeric_limits<std::int32_t>::max() - held)
        return Refused(protocol::kRefused, "the purchase would overflow the balance");
      (*balance)[k] = held + amount;
      added[k] = amount;
    }
    player.SetSection(events::section::kBalance, *balance);
    Json scriptData = {{events::section::kBalance, BalanceReply(*balance)}};
    // A starter pack's hero and card come with its currencies, in the same transaction: the
    // receipt is used once, so they are given once.
    if (const StarterPackGoods* pack = m_content.StarterPackSoldAs(productId))
      if (auto why = GrantStarterPackGoods(player, *pack, scriptData))
        return Refused(protocol::kRefused, "the starter pack cannot be given: " + *why);
    // Reached when the balance and, for a starter pack, its goods are both given. A pack that
    // cannot be given returns above, and Write then undoes the balance and the used receipt too.
    Json answer = Ok();
    answer["boughtItems"] = Json::array({{{"shortCode", good->value("shortCode", "")}, {"quantity", 1}}});
    answer["currenciesAdded"] = std::move(added);
    answer["scriptData"] = std::move(scriptData);
    AttachMessages(db, accountId, answer);
    return answer;
  });
}

Json BackendService::HandleLogout(const Caller& caller) {
  return Write([&](WriteScope& w) {
    // The session is not looked up again first: its token hash is all that EndSession is given.
    EndSession(w.db(), caller.session->tokenHash);
    return Ok();
  });
}

Json BackendService::HandleRecoveryCode(const Caller& caller) {
  return Write([&](WriteScope& w) {
    if (!SessionOnWriter(w, caller)) return Unauthenticated();
    Json answer = Ok();
    // Never stored in the clear and never logged: this answer is the one place it exists.
    answer["recoveryCode"] = IssueRecoveryCode(w.db(), caller.session->accountId, Now());
    return answer;
  });
}

// Records an ad view on the player's own word, which is why it works just when the service is set
// to stand in for the ad network.
Json BackendService::HandleFinishedView(const Caller& caller, const Json& request) {
  if (!m_options.adStandIn)
    return Refused(protocol::kNotAvailable, "this service does not stand in for the ad network");
  std::string fields[3];
  const char* names[3] = {"network", "placement", "viewId"};
  for (int i = 0; i < 3; ++i) {
    fields[i] = TextOf(request, names[i]);
    if (fields[i].empty() || fields[i].size() > kMaxViewField)
      return Malformed(std::string("a finished view needs \"") + names[i] + "\", a text of 1 to 128 characters");
  }
  const std::string key = AccountKey(caller.session->accountId);
  const double t = static_cast<double>(Now());
  // Charged before the ledger is asked, so reporting the same view again uses up the budget as
  // well.
  if (!m_adViewsByAccount.Take(key, t)) return SlowDown("finished views", m_adViewsByAccount.Wait(key, t));
  return Write([&](WriteScope& w) {
    if (!SessionOnWriter(w, caller)) return Unauthenticated();
    Ledger ledger(w.db());
    // The reference joins network and view id, so "net" and "v1" give "net:v1". RecordFinishedView
    // builds it the same way, so a view reported through both is owed once. The placement must be
    // present but is not part of it.
    const bool owed = ledger.Owe(caller.session->accountId, kVideoViewGrant, 1, grant_source::kRewardedVideo,
                                 fields[0] + ":" + fields[2], Now());
    Json answer = Ok();
    answer["recorded"] = owed;  // false for a view reported before: it stays owed once
    return answer;
  });
}

// ---- in-process callers -------------------------------------------------------------------------

bool BackendService::OweGrant(std::string_view userId, std::string_view currency, std::int64_t amount,
                              std::string_view source, std::string_view reference) {
  // False for an unknown user id and for a grant the ledger does not take; Write then undoes the
  // work. The views are captured by reference, which holds because the call waits for the answer.
  const Json answer = Write([&](WriteScope& w) {
    auto account = AccountByUserId(w.db(), userId);
    const bool owed = account && Ledger(w.db()).Owe(*account, currency, amount, source, reference, Now());
    return Json{{"ok", owed}};
  });
  return answer.value("ok", false);
}

void BackendService::RecordRoom(std::string_view firstUserId, std::string_view secondUserId) {
  if (firstUserId.empty() || secondUserId.empty() || firstUserId == secondUserId) return;
  // Copied into strings, because the views may be gone by the time the posted work runs.
  const std::string first(firstUserId), second(secondUserId);
  // Posted, not waited for: the relay's thread serves the rooms and must not wait for a disk.
  m_writer->Post([this, first, second](WriteScope& w) {
    auto a = AccountByUserId(w.db(), first);
    auto b = AccountByUserId(w.db(), second);
    // If either user id has no account, no room is recorded, and nobody is told, since the caller
    // did not wait.
    if (a && b) battles::RecordRoom(w.db(), *a, *b, Now());
    return Ok();
  });
}

// The expiry lies at least one second ahead even if the configured lifetime is 0 or negative: at
// time 1000 it is then 1001.
std::string BackendService::RelayTicket(std::string_view userId) const {
  return IssueRelayTicket(m_options.relayTicketKey, userId, Now() + std::max<std::int64_t>(1, m_options.relayTicketSeconds));
}

bool BackendService::VerifyRelayTicket(std::string_view userId, std::string_view ticket) const {
  return RelayTicketHolds(m_options.relayTicketKey, userId, ticket, Now());
}

bool BackendService::RecordFinishedView(std::string_view userId, std::string_view network,
                                        std::string_view viewId) {
  // An empty part would let different views share one reference, such as "net:" for each view
  // without an id, and they would be owed once between them.
  if (network.empty() || viewId.empty()) return false;
  return OweGrant(userId, kVideoViewGrant, 1, grant_source::kRewardedVideo,
                  std::string(network) + ":" + std::string(viewId));
}

bool BackendService::HandleAdNotice(std::string_view text) { return HandleAdNotice(text, backend::Origin{}); }

// Takes a view reported by notice instead of by the player. The sender's address is charged for
// malformed and wrongly signed notices, and once its budget is spent, notices are refused unread.
bool BackendService::HandleAdNotice(std::string_view text, const backend::Origin& origin) {
  const double t = static_cast<double>(Now());
  if (!m_refusalsByAddress.Allows(origin.address, t)) {
    // Called for the line it logs; its answer is dropped, as this caller gets just true or false.
    SlowDown("refused ad notices", m_refusalsByAddress.Wait(origin.address, t));
    return false;
  }
  auto notice = ParseAdNotice(text);
  if (!notice) {
    m_refusalsByAddress.Take(origin.address, t);
    LogLimited(m_malformedLog, "malformed requests", engine::LogLevel::Error,
               "Backend service: a malformed ad notice was refused");
    return false;
  }
  // Without a configured key no notice is accepted: a signature made with an empty key is one that
  // anybody could compute.
  if (m_options.adNoticeKey.empty() ||
      !backend::ConstantTimeEquals(AdNoticeSignature(m_options.adNoticeKey, *notice), notice->signature)) {
    m_refusalsByAddress.Take(origin.address, t);
    LogLimited(m_refusedLog, "refused requests", engine::LogLevel::Error,
               "Backend service: an ad notice with a wrong signature was refused");
    return false;
  }
  // A view reported before gives false here too, but it is not charged to the sender as a refusal.
  return RecordFinishedView(notice->userId, notice->network, notice->viewId);
}

// The definition is looked up first, so an unknown code costs no turn of the writer. If a code is
// defined twice, the last definition is used.
bool BackendService::EarnAchievement(std::string_view userId, std::string_view shortCode) {
  const Json* def = nullptr;
  for (const Json& a : m_content.achievements)
    if (a.value("shortCode", "") == shortCode) def = &a;
  if (!def) return false;
  const Json answer = Write([&](WriteScope& w) {
    Database& db = w.db();
    auto account = AccountByUserId(db, userId);
    if (!account) return Json{{"ok", false}};
    // When RecordAchievementEarned gives false the answer is not ok, so Write undoes what it may
    // have written.
    return Json{{"ok", RecordAchievementEarned(db, *account, *def, Now())}};
  });
  return answer.value("ok", false);
}

}  // namespace server
