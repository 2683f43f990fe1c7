/*
 * Keeps the balances in step with the backend: a credit or debit goes out as a durable event, and
 * the totals in the reply overwrite the held ones. The section parse and both reply handlers pass
 * player experience through SetPlayerExp, the one place where the level changes, and end in
 * RaiseChangeMoney when they succeed. The two request builders accept either sign and hand a
 * negative amount to each other.
 */
#include "data/models/currency_data.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "data/local_game_data.h"
#include "data/player_data_request.h"
#include "platform/backend/client.h"
#include "data/section_reader.h"
#include "platform/engine/log.h"

namespace Game::Backend::DataModels {
namespace {

constexpr std::string_view kCredit = backend::events::kGiveCurrency;
constexpr std::string_view kDebit = backend::events::kDebitCurrency;

// The attribute a currency travels under, or none for a currency the event carries no amount of.
std::optional<std::string_view> CreditAttribute(Currency c) {
  switch (c) {
    case Currency::Gold: return backend::events::attribute::kGold;
    case Currency::Diamond: return backend::events::attribute::kDiamond;
    case Currency::HeroExp: return backend::events::attribute::kHeroExp;
    default: return std::nullopt;
  }
}
std::optional<std::string_view> DebitAttribute(Currency c) {
  switch (c) {
    case Currency::Gold: return backend::events::attribute::kGold;
    case Currency::Diamond: return backend::events::attribute::kDiamond;
    default: return std::nullopt;
  }
}

// Floor of experience / 5 in floating point, as the level and bonus rules take it.
int ExpSteps(int playerExp) { return static_cast<int>(std::floor(static_cast<double>(playerExp) / 5.0)); }

}  // namespace

CurrencyData::CurrencyData() {
  // The lambda captures nothing and finds the model through the registry when a reply comes. It
  // tells credits from debits by the event key; replies under other keys change nothing here.
  backend::Client::Current().onDurableReply().Add([](const std::string& key, const backend::Reply& reply) {
    if (key == kCredit) LocalGameData::CurrencyData().OnCreditReply(reply);
    if (key == kDebit) LocalGameData::CurrencyData().OnDebitReply(reply);
  });
}

// Experience 12 holds 2 full steps and gives level 3. From 145 on the level stays at 30, and
// negative experience still gives level 1.
int CurrencyData::LevelFor(int playerExp) { return std::clamp(ExpSteps(playerExp) + 1, 1, kMaxPlayerLevel); }

// The steps are those of LevelFor, so the bonus is 5 times the level less one: experience 12 gives
// 10 percent. The bounds of both clamps must change together.
int CurrencyData::BonusFor(int playerExp) { return std::clamp(ExpSteps(playerExp), 0, kMaxPlayerLevel - 1) * 5; }

int CurrencyData::GetCalculatedBonus(int val) const {
  // The product is taken in 64 bits: a large reward times the bonus overflows 32.
  const std::int64_t product = static_cast<std::int64_t>(val) * PlayerBonus();
  // With a bonus of 10, a value of 155 gives 1550 / 100 = 15.5, floored to 15, and so 170. The sum
  // stays in 64 bits until the clamp, so a result beyond the int range stops at its limit.
  const auto raised = static_cast<std::int64_t>(val) + static_cast<std::int64_t>(std::floor(static_cast<double>(product) / 100.0));
  return static_cast<int>(std::clamp<std::int64_t>(raised, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void CurrencyData::SetPlayerExp(int playerExp) {
  m_playerExp = playerExp;
  const int oldLevel = m_playerLevel;
  m_playerLevel = LevelFor(playerExp);
  // The level is 0 until experience is first set, and LevelFor never returns less than 1, so the
  // first load is not announced as a level-up. A jump over several levels raises the event once,
  // with the final level.
  if (oldLevel >= 1 && m_playerLevel > oldLevel) {
    engine::Log::Info("Player level up: " + std::to_string(m_playerLevel));
    OnPlayerLevelUp.Raise(m_playerLevel);
  }
}

void CurrencyData::RaiseChangeMoney() { OnChangeMoney.Raise(m_gold, m_diamond, m_heroExp, m_playerLevel, m_playerExp); }

bool CurrencyData::FromBackendData(std::string_view key, const backend::Document& data) {
  SectionReader in("CurrencyData", key);
  auto section = in.Section(data, key);
  if (!section) return false;
  auto gold = in.Int(*section, "gold");
  if (!gold) return false;
  m_gold = *gold;
  auto diamond = in.Int(*section, "diamond");
  if (!diamond) return false;
  m_diamond = *diamond;
  // An absent optional balance keeps its held value. Balances are stored as they are read, so a
  // failure further down leaves the earlier ones replaced and skips the event.
  if (section->Has("heroExp")) {
    auto heroExp = in.Int(*section, "heroExp");
    if (!heroExp) return false;
    m_heroExp = *heroExp;
  }
  if (section->Has("playerExp")) {
    auto playerExp = in.Int(*section, "playerExp");
    if (!playerExp) return false;
    SetPlayerExp(*playerExp);
  }
  RaiseChangeMoney();
  return true;
}

void CurrencyData::Refresh(std::function<void()> callback) {
  RequestPlayerSection(
      backend::events::section::kBalance,
      [this](std::string_view key, const backend::Document& data) { return FromBackendData(key, data); },
      std::move(callback));
}

std::optional<backend::EventRequest> CurrencyData::CreditRequest(Currency currency, int amount) {
  if (amount < 0) {
    // Negating the smallest int would overflow. Every other negative amount turns positive, so the
    // builders hand over at most once: a credit of -50 gold becomes a debit of 50.
    if (amount == std::numeric_limits<int>::min()) {
      engine::Log::Error("CurrencyData: a credit of " + std::to_string(amount) + " cannot be turned into a debit");
      return std::nullopt;
    }
    return DebitRequest(currency, -amount);
  }
  backend::EventRequest request{kCredit};
  request.SetDurable();
  if (auto attribute = CreditAttribute(currency)) request.Set(*attribute, static_cast<std::int32_t>(amount));
  return request;
}

std::optional<backend::EventRequest> CurrencyData::DebitRequest(Currency currency, int amount) {
  if (amount < 0) {
    if (amount == std::numeric_limits<int>::min()) {
      engine::Log::Error("CurrencyData: a debit of " + std::to_string(amount) + " cannot be turned into a credit");
      return std::nullopt;
    }
    return CreditRequest(currency, -amount);
  }
  backend::EventRequest request{kDebit};
  request.SetDurable();
  if (auto attribute = DebitAttribute(currency)) request.Set(*attribute, static_cast<std::int32_t>(amount));
  return request;
}

void CurrencyData::AddCurrency(Currency currency, int amount) { Send(CreditRequest(currency, amount)); }

void CurrencyData::RemoveCurrency(Currency currency, int amount) { Send(DebitRequest(currency, amount)); }

// The request's key picks the handler, not the caller's intent, since a negative AddGold arrives
// here as a debit. An empty request was already logged by its builder.
void CurrencyData::Send(const std::optional<backend::EventRequest>& request) {
  if (!request) return;
  // Durable replies may arrive long after the send, even in another scene; the model lives as
  // long as the world whose client delivers them.
  if (request->key() == kCredit)
    request->Send([this](const backend::Reply& reply) { OnCreditReply(reply); });
  else
    request->Send([this](const backend::Reply& reply) { OnDebitReply(reply); });
}

bool CurrencyData::OnCreditReply(const backend::Reply& reply) {
  if (reply.hasErrors) {
    engine::Log::Error("<color=red>[ERROR]</color>" + reply.text);
    return false;
  }
  SectionReader in("CurrencyData", std::string(kCredit));
  const auto& d = reply.scriptData;
  // Each balance the reply holds replaces its own; the others stay.
  if (d.Has("gold")) {
    auto v = in.Int(d, "gold");
    if (!v) return false;
    m_gold = *v;
  }
  if (d.Has("diamond")) {
    auto v = in.Int(d, "diamond");
    if (!v) return false;
    m_diamond = *v;
  }
  if (d.Has("heroExp")) {
    auto v = in.Int(d, "heroExp");
    if (!v) return false;
    m_heroExp = *v;
  }
  // Experience comes last because SetPlayerExp may raise OnPlayerLevelUp, whose listeners then
  // find the other balances of this reply in place.
  if (d.Has("playerExp")) {
    auto v = in.Int(d, "playerExp");
    if (!v) return false;
    SetPlayerExp(*v);
  }
  RaiseChangeMoney();
  return true;
}

bool CurrencyData::OnDebitReply(const backend::Reply& reply) {
  if (reply.hasErrors) {
    engine::Log::Error("<color=red>[ERROR]</color>" + reply.text);
    return false;
  }
  SectionReader in("CurrencyData", std::string(kDebit));
  const auto& d = reply.scriptData;
  // No Has check comes first, unlike in a credit reply, so a missing balance ends the parse with
  // false and without OnChangeMoney.
  auto gold = in.Int(d, "gold");
  if (!gold) return false;
  m_gold = *gold;
  auto diamond = in.Int(d, "diamond");
  if (!diamond) return false;
  m_diamond = *diamond;
  auto heroExp = in.Int(d, "heroExp");
  if (!heroExp) return false;
  m_heroExp = *heroExp;
  auto playerExp = in.Int(d, "playerExp");
  if (!playerExp) return false;
  SetPlayerExp(*playerExp);
  RaiseChangeMoney();
  return true;
}

}  // namespace Game::Backend::DataModels
