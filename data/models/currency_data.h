#pragma once
// The player's four balances, the player level and level bonus derived from player experience,
// the durable credit and debit requests, and OnChangeMoney, on which every counter redraws.
// No operation moves a balance before a reply: the balances change only when one is parsed.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "foundation/currency.h"
#include "platform/backend/document.h"
#include "platform/backend/request.h"
#include "platform/engine/event.h"

namespace Game::Backend::DataModels {

class CurrencyData {
 public:
  static constexpr int kMaxPlayerLevel = 30;

  // Subscribes to the replies of durable credits and debits re-sent after a restart, whose
  // sender is gone: they are applied like any other.
  CurrencyData();

  // gold, diamond, heroExp, playerLevel, playerExp
  using ChangeMoney = engine::Event<int, int, int, int, int>;
  ChangeMoney OnChangeMoney;
  // Raised with the new level when a parse lifts the player's level (never for the first
  // experience after start). The level-up popup and the analytics report listen here.
  engine::Event<int> OnPlayerLevelUp;

  int Gold() const { return m_gold; }
  int Diamond() const { return m_diamond; }
  int HeroExp() const { return m_heroExp; }
  int PlayerExp() const { return m_playerExp; }
  int PlayerLevel() const { return m_playerLevel; }
  // The level bonus in percent: 5 per level above the first, 145 at most.
  int PlayerBonus() const { return BonusFor(m_playerExp); }
  // `val` raised by the level bonus, the fraction dropped.
  int GetCalculatedBonus(int val) const;

  static int LevelFor(int playerExp);
  static int BonusFor(int playerExp);

  void AddGold(int amount) { AddCurrency(Currency::Gold, amount); }
  void AddDiamond(int amount) { AddCurrency(Currency::Diamond, amount); }
  void AddHeroExp(int amount) { AddCurrency(Currency::HeroExp, amount); }
  void RemoveGold(int amount) { RemoveCurrency(Currency::Gold, amount); }
  void RemoveDiamond(int amount) { RemoveCurrency(Currency::Diamond, amount); }

  // Fills the balances from the section under `key`; "gold" and "diamond" are required,
  // "heroExp" and "playerExp" optional. Raises OnChangeMoney when the section was read whole.
  bool FromBackendData(std::string_view key, const backend::Document& data);
  // Asks for the balance section; `callback` runs after it was parsed.
  void Refresh(std::function<void()> callback = {});

  // The requests a credit or debit sends (exposed so the choice of event and attribute can be
  // checked without sending): a negative amount turns into the opposite request.
  // Nothing, with a logged error, for an amount whose opposite does not fit in 32 bits.
  static std::optional<backend::EventRequest> CreditRequest(Currency currency, int amount);
  static std::optional<backend::EventRequest> DebitRequest(Currency currency, int amount);
  // Reply handling of the two durable requests. A credit reply replaces whichever balances it
  // holds; a debit reply must hold all four.
  bool OnCreditReply(const backend::Reply& reply);
  bool OnDebitReply(const backend::Reply& reply);

 private:
  void AddCurrency(Currency currency, int amount);
  void RemoveCurrency(Currency currency, int amount);
  void Send(const std::optional<backend::EventRequest>& request);
  void SetPlayerExp(int playerExp);
  void RaiseChangeMoney();

  int m_gold = 0;
  int m_diamond = 0;
  int m_heroExp = 0;
  int m_playerExp = 0;
  int m_playerLevel = 0;
};

}  // namespace Game::Backend::DataModels
