#pragma once
// Event handlers: one function per event key, registered by name. A handler reads its
// attributes, changes the player's document through the context and writes the reply's script
// data, or refuses; the service runs it on its writer inside a savepoint of the writer's group,
// kept only when it succeeds, so a refusal or a failure leaves nothing half-written.
//
// Sections are read and written through `player` only: the service keeps a cache of them in
// step with what goes through it, and a section written with SQL of one's own would leave the
// cache behind.
//
// A handler registered as a read only reads the player's sections (never the service's clock
// to renew one: a read that renews goes through the writer like any write). The service may run
// it beside the writer on the sections as last committed, where every write fails.

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/document.h"
#include "server/backend/content.h"
#include "server/backend/ledger.h"
#include "server/backend/player_store.h"
#include "server/backend/random_source.h"

namespace server {

struct EventContext {
  Database& db;
  const Content& content;
  Ledger& ledger;
  PlayerStore& player;
  // The player comes from the authenticated session, never from an attribute.
  std::int64_t accountId = 0;
  std::string userId;
  const backend::Document& attributes;
  std::string requestId;  // empty for requests that are not durable
  std::int64_t now = 0;   // seconds since the epoch, UTC
  backend::Json scriptData = backend::Json::object();
  // Set by a handler whose reply carries a fresh login secret (scriptData "deviceId") for this
  // account. The service then never stores that reply as it is: a re-sent request is answered
  // with another fresh secret for the same account.
  std::int64_t replySecretAccount = 0;
  // Set by a handler whose reply carries a secret issued for this request alone (a recovery id):
  // the reply is never stored, so a re-sent request is served anew.
  bool replyHoldsSecret = false;
  // The service's development setting: it owes the debug panel's credits (currency.cpp).
  bool developmentCredits = false;
  // Another account's sections, for a handler that records something for both players of a
  // battle. Empty for a read.
  std::function<PlayerStore(std::int64_t account)> playerOf;
  // The service's random source (offers, chests, booster cards). Null on a read served beside the
  // writer: a handler that must draw there answers `OnWriter`.
  RandomSource* random = nullptr;
};

struct EventResult {
  bool ok = true;
  std::string error;  // the refusal's text for the player's log
  // Refused for now only: what would pay it may still be recorded (the master's report of a
  // battle). Nothing of the refusal is kept, so the same request sent again may succeed.
  bool notYet = false;
  // A read that found something due on the service's clock: the service serves it again on the
  // writer, where the renewal is kept (a read beside the writer cannot write).
  bool onWriter = false;
};
inline EventResult Accept() { return {}; }
inline EventResult Refuse(std::string why) { return {false, std::move(why)}; }
inline EventResult NotYet(std::string why) { return {false, std::move(why), true}; }
inline EventResult OnWriter(std::string why) { return {false, std::move(why), false, true}; }

// The most a balance, a count of copies or an experience may hold, so it always fits a 32-bit
// number.
inline constexpr std::int64_t kMaxBalance = std::numeric_limits<std::int32_t>::max();

using EventHandler = std::function<EventResult(EventContext&)>;

class HandlerRegistry {
 public:
  void Register(std::string_view key, EventHandler handler) {
    m_handlers[std::string(key)] = std::move(handler);
    m_reads.erase(std::string(key));
  }
  void RegisterRead(std::string_view key, EventHandler handler) {
    m_handlers[std::string(key)] = std::move(handler);
    m_reads.insert(std::string(key));
  }
  bool IsRead(std::string_view key) const { return m_reads.find(key) != m_reads.end(); }
  const EventHandler* Find(std::string_view key) const {
    auto it = m_handlers.find(key);
    return it == m_handlers.end() ? nullptr : &it->second;
  }
  // The keys that have a handler, in alphabetical order.
  std::vector<std::string> RegisteredKeys() const;
  // Every event key the game sends, built or not (backend::events::kAllKeys).
  static std::span<const std::string_view> KnownKeys();
  static bool IsKnown(std::string_view key);

 private:
  std::map<std::string, EventHandler, std::less<>> m_handlers;
  std::set<std::string, std::less<>> m_reads;
};

// The handlers built so far; each family adds itself here.
void RegisterPlayerDataHandlers(HandlerRegistry& registry);
void RegisterCurrencyHandlers(HandlerRegistry& registry);
void RegisterDefinitionHandlers(HandlerRegistry& registry);
void RegisterSearchPlayerHandler(HandlerRegistry& registry);
void RegisterBattleHandlers(HandlerRegistry& registry);
void RegisterSpecialEventHandlers(HandlerRegistry& registry);
void RegisterAccountHandlers(HandlerRegistry& registry);
void RegisterDeckHandlers(HandlerRegistry& registry);  // handlers/collection_decks.cpp
void RegisterHeroHandlers(HandlerRegistry& registry);  // handlers/collection_heroes.cpp
void RegisterQuestHandlers(HandlerRegistry& registry);
void RegisterCaravanHandlers(HandlerRegistry& registry);     // handlers/caravan.cpp
void RegisterBlacksmithHandlers(HandlerRegistry& registry);  // handlers/blacksmith.cpp
void RegisterStoreHandlers(HandlerRegistry& registry);  // handlers/store.cpp
void RegisterCardHandlers(HandlerRegistry& registry);   // handlers/cards.cpp

// Issues the account's recovery id (replacing an earlier one) and answers it in the form shown to
// the player. Only its hash is kept, so this is the one moment it exists in the clear. An id
// recovers the account once; the player asks for a new one for the next time.
std::string IssueRecoveryCode(Database& db, std::int64_t accountId, std::int64_t now);

// Shared helpers for handlers.
// The amount of the one currency attribute among `names`, checked: exactly one such attribute,
// a whole number. Returns the refusal text in `why` when not.
struct CurrencyAmount {
  std::string currency;
  std::int64_t amount = 0;
};
std::optional<CurrencyAmount> ReadCurrencyAmount(const backend::Document& attributes,
                                                 std::initializer_list<std::string_view> names, std::string* why);
// The refusal's text for the first attribute not among `names`; nothing when all are.
std::optional<std::string> UnexpectedAttribute(const backend::Document& attributes,
                                               std::initializer_list<std::string_view> names);
// The whole number at `key` of a record; `otherwise` when it is missing, not whole or `j` no record.
std::int64_t WholeOr(const backend::Json& j, std::string_view key, std::int64_t otherwise);
// Takes an upgrade's price from the balance section and adds the player experience it grants; the
// refusal's text, with the balance unchanged, when the player holds too little or the experience
// would overflow.
std::optional<std::string> PayForUpgrade(backend::Json& balance, std::string_view currency, std::int64_t price,
                                         std::int64_t playerExp);
// The four balances of a balance section, as a reply carries them.
backend::Json BalanceReply(const backend::Json& balance);
// The player's level bonus in percent, from the experience of the balance section.
int PlayerBonus(const Content& content, const backend::Json& balance);
// The player's general section with what the service's clock made due renewed and written back
// (daily_missions.h): every handler that reads or writes the section takes it from here, so the
// missions and the track are never served or counted stale. Nothing when the player has none.
std::optional<backend::Json> FreshGeneral(const EventContext& ctx, PlayerStore& player);
// The player's store section with its offers renewed when "storeCardsRefreshInterval" has passed
// on the service's clock since "cardsLastRefresh" (store.cpp): the device's countdown only asks.
// The draw needs the writer's random source; a read beside the writer that finds the renewal due
// (StoreRenewalDue) answers `OnWriter`. Nothing when the player has none.
std::optional<backend::Json> FreshStore(const EventContext& ctx, PlayerStore& player);
bool StoreRenewalDue(const EventContext& ctx, PlayerStore& player);
// A starter pack's goods besides its currencies, for the receipt purchase: its hero (when not
// owned) and one copy of its card, with the changed sections ("heroes", "caravan", "deck") put in
// `scriptData`. The refusal's text when the player's sections cannot take them.
std::optional<std::string> GrantStarterPackGoods(PlayerStore& player, const StarterPackGoods& pack,
                                                 backend::Json& scriptData);
// Records the achievement as earned by the account and queues the pushed message that makes the
// device fetch its list again. False when it was earned before.
bool RecordAchievementEarned(Database& db, std::int64_t account, const backend::Json& definition, std::int64_t now);
// The time as the document's text form ("2024-05-01T10:00:00Z").
std::string IsoTime(std::int64_t secondsSinceEpoch);
// The document's text form read back; nothing for any other text.
std::optional<std::int64_t> ParseIsoTime(std::string_view text);

}  // namespace server
