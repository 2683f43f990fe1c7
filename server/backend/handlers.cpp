#include "server/backend/handlers.h"

#include <ctime>

namespace server {

const std::vector<std::string>& HandlerRegistry::KnownKeys() {
  static const std::vector<std::string> kKeys = {
      "REQUEST_PLAYER_DATA", "NEW_PLAYER_CREATE", "GIVE_CURRENCY", "DEBIT_CURRENCY", "IMPROVE_CARDS",
      "CHANGE_TEAM", "SEND_EVENT_RESULT", "STORE_PURCHASE", "REQUEST_HERO_STATS", "REQUEST_CARD_STATS",
      "SEND_BATTLE_RESULT", "COLLECT_BATTLE_REWARD", "COLLECT_EVENT_REWARD", "RUSH_EVENT", "SEARCH_PLAYER",
      "PURCHASE_CARDS", "PURCHASE_STARTERPACK", "COLLECT_QUEST", "COMPLETE_TUTORIAL_MISSION", "RESET_ACCOUNT",
      "SET_DECK_NAME", "UPDATE_SELECTED_DECK", "UPDATE_DECK_INDEXES", "UNLOCK_FORGE", "PURCHASE_FORGE_BOOSTER",
      "COLLECT_FORGE_BOOSTER", "RUSH_FORGE", "PURCHASE_CARAVAN_SLOT", "RUSH_CARAVAN", "ADD_HERO", "IMPROVE_HERO",
      "FINISH_TUTORIAL"};
  return kKeys;
}

bool HandlerRegistry::IsKnown(std::string_view key) {
  for (auto& k : KnownKeys())
    if (k == key) return true;
  return false;
}

std::optional<CurrencyAmount> ReadCurrencyAmount(const backend::Document& attributes,
                                                 std::initializer_list<const char*> names, std::string* why) {
  std::optional<CurrencyAmount> found;
  for (auto& key : attributes.Keys()) {
    bool known = false;
    for (const char* n : names) known = known || key == n;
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

backend::Json BalanceReply(const backend::Json& balance) {
  backend::Json out = backend::Json::object();
  for (const char* k : {"gold", "diamond", "heroExp", "playerExp"}) out[k] = balance.value(k, 0);
  return out;
}

std::string IsoTime(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

}  // namespace server
