/*
 * Helpers shared by the event handlers: they check attributes, work on balance records, renew the
 * general section, record achievements and convert times to and from text. Failed checks come back
 * as a refusal text or an empty optional, which the handler can turn into its own refusal.
 * PayForUpgrade changes only the JSON it is given, so the caller must store the section
 * afterwards, whereas FreshGeneral and RecordAchievementEarned write for themselves.
 */
#include "server/backend/handlers.h"

#include <algorithm>
#include <ctime>

#include "platform/backend/event_keys.h"
#include "platform/backend/protocol.h"
#include "server/backend/daily_missions.h"

namespace server {

std::vector<std::string> HandlerRegistry::RegisteredKeys() const {
  std::vector<std::string> keys;
  for (auto& [key, handler] : m_handlers) keys.push_back(key);
  return keys;
}

std::span<const std::string_view> HandlerRegistry::KnownKeys() { return backend::events::kAllKeys; }

bool HandlerRegistry::IsKnown(std::string_view key) {
  return std::find(backend::events::kAllKeys.begin(), backend::events::kAllKeys.end(), key) !=
         backend::events::kAllKeys.end();
}

std::optional<CurrencyAmount> ReadCurrencyAmount(const backend::Document& attributes,
                                                 std::initializer_list<std::string_view> names, std::string* why) {
  // Set by the first accepted key, so a second currency is refused rather than added or ignored.
  // The sign is not examined: 0 or -5 is returned as it stands, and the range is left to the
  // caller.
  std::optional<CurrencyAmount> found;
  for (auto& key : attributes.Keys()) {
    bool known = false;
    for (std::string_view n : names) known = known || key == n;
    if (!known) {
      *why = "unexpected attribute \"" + key + "\"";
      return std::nullopt;
    }
    if (found) {
      *why = "more than one currency in one request";
      return std::nullopt;
    }
    if (!attributes.IsInteger(key)) {
      *why = "the amount of \"" + key + "\" is not a whole number";
      return std::nullopt;
    }
    found = CurrencyAmount{key, *attributes.GetInt(key)};
  }
  if (!found) *why = "no amount";
  return found;
}

std::optional<std::string> UnexpectedAttribute(const backend::Document& attributes,
                                               std::initializer_list<std::string_view> names) {
  for (auto& key : attributes.Keys())
    if (std::find(names.begin(), names.end(), key) == names.end()) return "unexpected attribute \"" + key + "\"";
  return std::nullopt;
}

std::int64_t WholeOr(const backend::Json& j, std::string_view key, std::int64_t otherwise) {
  auto it = j.is_object() ? j.find(key) : j.end();
  // A number stored as 5.0 is not an integer here and gives `otherwise`.
  return it != j.end() && it->is_number_integer() ? it->get<std::int64_t>() : otherwise;
}

std::optional<std::string> PayForUpgrade(backend::Json& balance, std::string_view currency, std::int64_t price,
                                         std::int64_t playerExp) {
  namespace events = backend::events;
  const std::int64_t held = WholeOr(balance, currency, 0);
  if (held < price)
    return "the upgrade costs " + std::to_string(price) + " " + std::string(currency) + "; the player holds " +
           std::to_string(held);
  const std::int64_t exp = WholeOr(balance, events::reply::kPlayerExp, 0);
  // Must stay ahead of the assignments, or a refusal would already have taken the price. With
  // 2147483600 held and a limit of 2147483647, a grant of 47 passes and one of 48 is refused.
  if (exp > kMaxBalance - playerExp) return std::string("the player experience would overflow");
  balance[currency] = held - price;
  balance[events::reply::kPlayerExp] = exp + playerExp;
  return std::nullopt;
}

backend::Json BalanceReply(const backend::Json& balance) {
  backend::Json out = backend::Json::object();
  namespace events = backend::events;
  // The default 0 is an int, so each balance is read as an int too; kMaxBalance is what keeps
  // stored values within it.
  for (std::string_view k : {events::attribute::kGold, events::attribute::kDiamond, events::attribute::kHeroExp,
                             events::reply::kPlayerExp})
    out[k] = balance.value(k, 0);
  return out;
}

int PlayerBonus(const Content& content, const backend::Json& balance) {
  const auto exp = balance.is_object() ? balance.find(backend::events::reply::kPlayerExp) : balance.end();
  return exp != balance.end() && exp->is_number_integer() ? content.BonusPercent(exp->get<std::int64_t>()) : 0;
}

std::optional<backend::Json> FreshGeneral(const EventContext& ctx, PlayerStore& player) {
  auto general = player.Section(backend::events::section::kGeneral);
  if (!general || !general->is_object()) return std::nullopt;
  // Nothing is written on this path, so only a renewal that is due needs the writer.
  if (!missions::RenewalDue(ctx.content, *general, ctx.now)) return general;
  const backend::Json heroes = player.Section(backend::events::section::kHeroes).value_or(backend::Json::object());
  // The account comes from the store passed in, not from ctx.accountId, because it may belong to
  // the other player of a battle.
  if (missions::Renew(ctx.content, player.account(), heroes, *general, ctx.now))
    player.SetSection(backend::events::section::kGeneral, *general);
  return general;
}

bool RecordAchievementEarned(Database& db, std::int64_t account, const backend::Json& definition, std::int64_t now) {
  const std::string code = definition.value("shortCode", std::string());
  auto st = db.Prepare("INSERT OR IGNORE INTO earned_achievements (account_id, short_code, earned) VALUES (?, ?, ?)");
  st.Bind(1, account).Bind(2, code).Bind(3, now).Run();
  // Changes reports the latest INSERT, and is 0 when OR IGNORE skipped the row, so it has to be
  // read before the push is inserted.
  if (db.Changes() == 0) return false;
  const backend::Json message = {{"type", backend::protocol::kAchievementEarned},
                                 {"shortCode", code},
                                 {"name", definition.value("name", std::string())}};
  auto push = db.Prepare("INSERT INTO pushes (account_id, body) VALUES (?, ?)");
  push.Bind(1, account).Bind(2, backend::SafeDump(message)).Run();
  return true;
}

std::string IsoTime(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  // UTC whatever the machine's time zone, as the "Z" in the text promises.
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

std::optional<std::int64_t> ParseIsoTime(std::string_view text) {
  // "YYYY-MM-DDTHH:MM:SSZ" exactly, the only form IsoTime writes.
  if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text[19] != 'Z')
    return std::nullopt;
  // Takes digits only, so a sign or a space inside a field makes the whole text unreadable.
  auto number = [&](std::size_t at, std::size_t digits) -> std::optional<int> {
    int v = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      v = v * 10 + (text[i] - '0');
    }
    return v;
  };
  auto year = number(0, 4), month = number(5, 2), day = number(8, 2);
  // A second of 60 is let through as a leap second: 23:59:60 reads as the following midnight.
  auto hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
  if (!year || !month || !day || !hour || !minute || !second || *month < 1 || *month > 12 || *day < 1 ||
      *day > 31 || *hour > 23 || *minute > 59 || *second > 60)
    return std::nullopt;
  // Days from the civil date (proleptic Gregorian), so years before 1970 read as well.
  const std::int64_t y = *year - (*month <= 2 ? 1 : 0);
  // Years are counted from 1 March, which puts the leap day at the end, so January and February
  // belong to the year before. Subtracting 399 makes the division round down: January of year 0
  // has y = -1, giving era -1 and yoe 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // March is month 0 and February month 11. May is 2, and (153 * 2 + 2) / 5 = 61, the days of
  // March and April together.
  const std::int64_t doy = (153 * (*month + (*month > 2 ? -3 : 9)) + 2) / 5 + *day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days, and 719468 days lie between 1 March of year 0 and 1
  // January 1970. For "2024-05-01T10:00:00Z", era 5 and doe 8827 give 19844 days, and the result
  // is 1714557600.
  const std::int64_t days = era * 146097 + doe - 719468;
  return days * 86400 + *hour * 3600 + *minute * 60 + *second;
}

}  // namespace server
