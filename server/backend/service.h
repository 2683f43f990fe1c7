#pragma once
// The backend service: accounts with a service-issued login secret, sessions, the players'
// documents in SQLite, the event handlers and the built-in requests (properties, achievements,
// virtual goods, display name, store purchases, recovery codes). It answers request texts with
// answer texts in the format of platform/backend/protocol.h, so it serves the embedded transport
// directly and `zunt-server` over HTTP.
//
// Callers on many threads at once: requests that change anything go to the one writer, which
// commits them in groups and answers each once its group is on disk; reads of the players'
// sections are served beside it from the section cache. What one address or account can make it
// do is limited (logins, new accounts, recovery guesses, refused requests), answered "slowDown".

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/endpoint.h"
#include "platform/engine/log.h"
#include "server/backend/checkpointer.h"
#include "server/backend/content.h"
#include "server/backend/database.h"
#include "server/backend/group_writer.h"
#include "server/backend/handlers.h"
#include "server/backend/ledger.h"
#include "server/backend/log_throttle.h"
#include "server/backend/rate_limiter.h"
#include "server/backend/section_cache.h"
#include "server/backend/sessions.h"

namespace server {

// Limits per address (of callers from the network only) and per account.
struct ServiceLimits {
  RateLimit loginsPerAddress{60, 1};
  RateLimit loginsPerAccount{20, 0.2};
  RateLimit accountsPerAddress{20, 0.05};
  RateLimit recoveryGuessesPerAddress{10, 1.0 / 60};
  RateLimit recoveryGuessesPerAccount{5, 1.0 / 120};
  // Refused, malformed and unauthenticated requests: per address for callers without a live
  // session, per account for those with one (so a flood from one address does not stop the
  // players behind it who are logged in).
  RateLimit refusalsPerAddress{100, 2};
  RateLimit refusalsPerAccount{50, 1};
  // Finished views from the ad network stand-in.
  RateLimit adViewsPerAccount{10, 1.0 / 30};
  // Orders the service completes standing in for the store.
  RateLimit standInOrdersPerAccount{10, 1.0 / 30};
  static ServiceLimits Unlimited() {
    ServiceLimits l;
    for (RateLimit* r : {&l.loginsPerAddress, &l.loginsPerAccount, &l.accountsPerAddress,
                         &l.recoveryGuessesPerAddress, &l.recoveryGuessesPerAccount, &l.refusalsPerAddress,
                         &l.refusalsPerAccount, &l.adViewsPerAccount, &l.standInOrdersPerAccount})
      *r = RateLimit{};
    return l;
  }
};

struct ServiceOptions {
  std::string databasePath;                       // the SQLite file (created when missing)
  std::string contentFolder = DefaultContentFolder();
  // A damaged or emptied database is refused at start; with this set it is moved aside instead
  // and a new one made.
  bool startFresh = false;
  // The key the store signs receipts with; empty: $ZUNT_STORE_RECEIPT_KEY. Without a key no
  // purchase is accepted.
  std::string storeReceiptKey;
  // The key the rewarded-video networks sign their notices with; empty: $ZUNT_AD_NOTICE_KEY.
  // Without a key no signed notice is accepted (in-process notices need none).
  std::string adNoticeKey;
  // Whether the service stands in for the ad network: it then takes the game's own notice of a
  // finished view ("finishedView"), limited per account. On for local play only: anywhere else
  // a player could claim views that no network saw.
  bool adStandIn = false;
  // Whether the service stands in for the store: it then completes orders and signs their
  // receipts for the game's store stand-in (store_endpoint.h). On for local play only: anywhere
  // else a player could buy for nothing.
  bool storeStandIn = false;
  // Development only: the service then owes the debug panel's credits of exactly 5000 gold,
  // diamonds or hero experience, as often as it is pressed. Off by default; also on with
  // $ZUNT_DEVELOPMENT set to "1". Anywhere players reach, it would hand out currency for free.
  bool developmentCredits = false;
  // The key the relay tickets are signed with (relay_ticket.h); empty: $ZUNT_RELAY_TICKET_KEY,
  // and failing that a random key made at start, which serves a relay in the same process (the
  // tickets then end with the process, as the relay's connections do).
  std::string relayTicketKey;
  // Seconds a relay ticket holds: enough to reach the relay after the login, short enough that a
  // ticket seen by anyone else is soon worthless.
  std::int64_t relayTicketSeconds = 300;
  SessionSettings sessions;
  ServiceLimits limits;
  std::size_t cachedPlayers = 4096;   // accounts whose sections the cache holds (tens of KB each)
  std::size_t maxGroup = 512;         // requests in one commit
  std::function<std::int64_t()> clock;            // seconds since the epoch; empty: the system clock
  // The seed of the service's random source (random_source.h); empty: the system's random device.
  std::optional<std::uint64_t> randomSeed;
  std::function<void(engine::LogLevel, std::string_view)> log;  // empty: the engine's log
  // Called after each group is on disk and before its callers are answered (tests).
  std::function<void()> groupCommitted;
  // The SQLite VFS the writer opens the file through; empty: SQLite's own (tests model a power
  // cut with one of theirs).
  std::string sqliteVfs;
};

class BackendService final : public backend::Endpoint {
 public:
  // Checks and opens the database and loads the content; nothing (with `error` filled) when
  // either fails.
  static std::shared_ptr<BackendService> Open(ServiceOptions options, std::string* error = nullptr);
  ~BackendService() override;

  std::string Handle(std::string_view request) override;
  std::string Handle(std::string_view request, const backend::Origin& origin) override;

  // Handlers by event key. Register before serving.
  HandlerRegistry& handlers() { return m_handlers; }
  const Content& content() const { return m_content; }

  // For in-process callers that learn of a reward the service owes (the ad network's notice,
  // a recorded victory): adds a ledger row. False for an unknown user or a repeated reference.
  bool OweGrant(std::string_view userId, std::string_view currency, std::int64_t amount, std::string_view source,
                std::string_view reference);
  // The relay's word that the two accounts (by user id) are players of one room: the record a
  // battle's report needs before it changes the opponent's document too. Names that are no
  // account are ignored. Any thread; returns before the record is written.
  void RecordRoom(std::string_view firstUserId, std::string_view secondUserId);
  // Whether the ticket is one this service issued for the account and still holds: the relay's
  // check of a client's claim to be that account. Any thread; reads no store.
  bool VerifyRelayTicket(std::string_view userId, std::string_view ticket) const;
  // The ad network's notice that the player finished a rewarded view: owes the player one view,
  // which the handler that pays a video reward consumes (a claimed but unwatched video earns
  // nothing). `viewId` is the network's own id of the view: a notice repeated is owed once.
  bool RecordFinishedView(std::string_view userId, std::string_view network, std::string_view viewId);
  // The same notice arriving over the network, signed (see ad_notice.h).
  bool HandleAdNotice(std::string_view notice) override;
  bool HandleAdNotice(std::string_view notice, const backend::Origin& origin) override;
  // Marks an achievement earned and queues the pushed message. False when unknown or already
  // earned.
  bool EarnAchievement(std::string_view userId, std::string_view shortCode);

  // For tests of the writer's groups: holds the writer while the token lives.
  std::shared_ptr<void> HoldWrites() { return m_writer->Hold(); }
  void WaitForQueuedWrites(std::size_t count) const { m_writer->WaitForQueued(count); }

 private:
  struct Caller {
    std::string address;
    std::optional<Session> session;
  };
  explicit BackendService(ServiceOptions options, Content content);
  void Log(engine::LogLevel level, std::string_view text) const;
  void LogLimited(LogThrottle& throttle, const char* what, engine::LogLevel level, std::string_view text);
  std::int64_t Now() const;

  // A read-only connection for work beside the writer, back to the pool when it goes.
  class ReaderLease;
  ReaderLease Reader();

  backend::Json Dispatch(const std::optional<backend::Json>& request, const std::string& parseError,
                         const backend::Origin& origin);
  backend::Json Serve(const std::optional<backend::Json>& request, const std::string& parseError, Caller& caller,
                      bool* replayed);
  backend::Json Malformed(std::string_view why);
  backend::Json SlowDown(std::string_view what, double retryAfter);
  backend::Json Unauthenticated();
  // Work on the writer whose refusal undoes whatever it wrote.
  backend::Json Write(const std::function<backend::Json(WriteScope&)>& work);
  // Work on the writer; a failure is logged here, on the caller's thread.
  backend::Json WriteAndLog(GroupWriter::Work work);
  // The caller's live session again, on the writer: it may have ended since it was read.
  std::optional<Session> SessionOnWriter(WriteScope& w, const Caller& caller);
  std::optional<std::int64_t> AccountByUserId(Database& db, std::string_view userId);
  void AttachMessages(Database& db, std::int64_t account, backend::Json& answer);

  backend::Json HandleDeviceAuth(const backend::Json& request, const Caller& caller);
  backend::Json HandleEvent(const backend::Json& request, const Caller& caller, bool* replayed);
  backend::Json HandleProperty(const backend::Json& request, bool set);
  backend::Json HandlePoll(const Caller& caller);
  backend::Json HandleAchievements(const Caller& caller);
  backend::Json HandleDisplayName(const Caller& caller, const backend::Json& request);
  backend::Json HandlePurchase(const Caller& caller, const backend::Json& request);
  backend::Json HandleLogout(const Caller& caller);
  backend::Json HandleRecoveryCode(const Caller& caller);
  backend::Json HandleFinishedView(const Caller& caller, const backend::Json& request);
  backend::Json HandleStandInPurchase(const Caller& caller, const backend::Json& request);  // store_endpoint.cpp
  std::string RelayTicket(std::string_view userId) const;

  ServiceOptions m_options;
  RandomSource m_random;  // the writer's draws
  Content m_content;
  std::unique_ptr<Database> m_db;  // the writer's
  SectionCache m_cache;
  std::unique_ptr<Checkpointer> m_checkpointer;
  std::unique_ptr<GroupWriter> m_writer;
  HandlerRegistry m_handlers;

  std::mutex m_readersMutex;
  std::vector<std::unique_ptr<Database>> m_readers;  // idle read-only connections

  RateLimiter m_loginsByAddress, m_loginsByAccount, m_accountsByAddress, m_recoveryByAddress, m_recoveryByAccount,
      m_refusalsByAddress, m_refusalsByAccount, m_adViewsByAccount, m_standInOrdersByAccount;
  LogThrottle m_malformedLog, m_refusedLog, m_slowDownLog, m_failureLog;
};

}  // namespace server
