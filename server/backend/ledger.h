#pragma once
// What the service owes a player. "GIVE_CURRENCY" is the client asking to be paid; the service
// pays only what a row of this ledger says it owes, and each row pays once. Rows are written by
// the handlers that know a reward is due from facts the service checked itself: a battle victory
// it recorded, the ad network's server-side notice of a finished video, its own clock for the
// daily reward, a pack bought with diamonds as one exchange.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/backend/database.h"

namespace server {

// Where an owed grant comes from. Each source names its own references: one row per
// (account, source, reference), so a notice or a victory received twice is owed once.
namespace grant_source {
inline constexpr std::string_view kBattleVictory = "battleVictory";
inline constexpr std::string_view kRewardedVideo = "rewardedVideo";
inline constexpr std::string_view kDailyReward = "dailyReward";
inline constexpr std::string_view kDiamondExchange = "diamondExchange";
inline constexpr std::string_view kTutorial = "tutorial";
// The gold a recorded battle result pays (reference "result <id>").
inline constexpr std::string_view kBattleResult = "battleResult";
// The same gold again for the rewarded video after that result: owed only against a finished-view
// notice made after the row (see ConsumeAgainstNotice), never by itself.
inline constexpr std::string_view kBattleVideo = "battleVideo";
// The special event's one doubling of a battle's score by a rewarded video (reference "event
// result <n>"): owed, like a battle's video, only against a finished-view notice made after it.
inline constexpr std::string_view kEventVideo = "eventVideo";
// The store's video gold, paid against a finished-view notice: its rows are the record of when
// the last one was paid.
inline constexpr std::string_view kStoreVideo = "storeVideo";
}  // namespace grant_source

struct OwedGrant {
  std::int64_t id = 0;
  std::string currency;  // "gold", "diamond", "heroExp"
  std::int64_t amount = 0;
  std::string source;
  std::string reference;
};

class Ledger {
 public:
  explicit Ledger(Database& db) : m_db(db) {}
  static void CreateTables(Database& db);

  // Records a grant owed to the account. False when that source's reference was recorded
  // before (the grant stands once) or the amount is not above 0.
  bool Owe(std::int64_t account, std::string_view currency, std::int64_t amount, std::string_view source,
           std::string_view reference, std::int64_t now);
  // Pays the oldest unpaid grant of exactly that currency and amount; returns its id, or nothing
  // when none is owed. `requestId` records which request took it. Grants owed against a notice
  // are left to ConsumeAgainstNotice.
  std::optional<std::int64_t> Consume(std::int64_t account, std::string_view currency, std::int64_t amount,
                                      std::string_view requestId, std::int64_t now);
  // Pays the oldest unpaid video grant of `source` (a battle's by default) of exactly that
  // currency and amount, and of that reference when one is given, together with one unpaid
  // notice row (`noticeCurrency`, amount 1) recorded after it: a video counts only for a result
  // the service had already recorded when the view finished. Both are marked paid by
  // `requestId`; returns the grant's id, or nothing.
  std::optional<std::int64_t> ConsumeAgainstNotice(std::int64_t account, std::string_view currency,
                                                   std::int64_t amount, std::string_view noticeCurrency,
                                                   std::string_view requestId, std::int64_t now,
                                                   std::string_view source = grant_source::kBattleVideo,
                                                   std::string_view reference = {});
  std::vector<OwedGrant> Owed(std::int64_t account);
  // Records a grant the handler pays at once from facts it checked itself (the daily gold by the
  // service's clock, a gold pack against its diamonds), so the row is the history later requests
  // are counted against. False when that source's reference was recorded before.
  bool RecordPaid(std::int64_t account, std::string_view currency, std::int64_t amount, std::string_view source,
                  std::string_view reference, std::string_view requestId, std::int64_t now);
  // How many grants of `source` were recorded for the account after `since` (exclusive).
  std::int64_t CountSince(std::int64_t account, std::string_view source, std::int64_t since);
  // When the account's last grant of `source` was recorded; nothing when none was.
  std::optional<std::int64_t> LastRecorded(std::int64_t account, std::string_view source);
  // Deletes the account's unpaid rows (an account reset); paid rows stay as its history.
  void ForgetUnpaid(std::int64_t account);

 private:
  Database& m_db;
};

}  // namespace server
