#pragma once
// The backend service: accounts with a service-issued login secret, sessions, the players'
// documents in SQLite, the event handlers and the built-in requests (properties, achievements,
// virtual goods, display name, store purchases). It answers request texts with answer texts in
// the format of platform/backend/protocol.h, so it serves the embedded transport directly and
// `zunt-server` over HTTP. One request at a time: a mutex guards the one database connection.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/backend/endpoint.h"
#include "platform/engine/log.h"
#include "server/backend/content.h"
#include "server/backend/database.h"
#include "server/backend/handlers.h"
#include "server/backend/ledger.h"

namespace server {

struct ServiceOptions {
  std::string databasePath;                       // the SQLite file (created when missing)
  std::string contentFolder = DefaultContentFolder();
  // The key the store signs receipts with; empty: $ZUNT_STORE_RECEIPT_KEY. Without a key no
  // purchase is accepted.
  std::string storeReceiptKey;
  // The key the rewarded-video networks sign their notices with; empty: $ZUNT_AD_NOTICE_KEY.
  // Without a key no signed notice is accepted (in-process notices need none).
  std::string adNoticeKey;
  std::function<std::int64_t()> clock;            // seconds since the epoch; empty: the system clock
  std::function<void(engine::LogLevel, std::string_view)> log;  // empty: the engine's log
};

class BackendService final : public backend::Endpoint {
 public:
  // Opens the database and loads the content; nothing (with `error` filled) when either fails.
  static std::shared_ptr<BackendService> Open(ServiceOptions options, std::string* error = nullptr);
  ~BackendService() override;

  std::string Handle(std::string_view request) override;

  // Handlers by event key. Register before serving.
  HandlerRegistry& handlers() { return m_handlers; }
  const Content& content() const { return m_content; }

  // For in-process callers that learn of a reward the service owes (the ad network's notice,
  // a recorded victory): adds a ledger row. False for an unknown user or a repeated reference.
  bool OweGrant(std::string_view userId, std::string_view currency, std::int64_t amount, std::string_view source,
                std::string_view reference);
  // The ad network's notice that the player finished a rewarded view: owes the player one view,
  // which the handler that pays a video reward consumes (a claimed but unwatched video earns
  // nothing). `viewId` is the network's own id of the view: a notice repeated is owed once.
  bool RecordFinishedView(std::string_view userId, std::string_view network, std::string_view viewId);
  // The same notice arriving over the network, signed (see ad_notice.h).
  bool HandleAdNotice(std::string_view notice) override;
  // Marks an achievement earned and queues the pushed message. False when unknown or already
  // earned.
  bool EarnAchievement(std::string_view userId, std::string_view shortCode);

 private:
  struct Account {
    std::int64_t id = 0;
    std::string userId;
    std::string displayName;
  };
  explicit BackendService(ServiceOptions options, Content content);
  void CreateTables();
  void Log(engine::LogLevel level, std::string_view text) const;
  std::int64_t Now() const;

  backend::Json Dispatch(const backend::Json& request);
  backend::Json Malformed(std::string_view why);
  backend::Json Refused(std::string_view code, std::string_view why);
  std::optional<Account> SessionAccount(const backend::Json& request);
  std::optional<Account> AccountByUserId(std::string_view userId);
  void AttachMessages(std::int64_t account, backend::Json& answer);

  backend::Json HandleDeviceAuth(const backend::Json& request);
  backend::Json HandleEvent(const backend::Json& request);
  backend::Json HandleProperty(const backend::Json& request, bool set);
  backend::Json HandleAchievements(const Account& account);
  backend::Json HandleDisplayName(const Account& account, const backend::Json& request);
  backend::Json HandlePurchase(const Account& account, const backend::Json& request);

  ServiceOptions m_options;
  Content m_content;
  std::unique_ptr<Database> m_db;
  std::unique_ptr<Ledger> m_ledger;
  HandlerRegistry m_handlers;
  std::mutex m_mutex;
};

}  // namespace server
