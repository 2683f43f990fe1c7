#pragma once
// The hero information panel of the tavern and the caravan: one hero's stats at its stored level
// and, by the caller, its gold hire price (caravan), the diamond purchase (tavern, hero not owned)
// or the level and the upgrade (tavern, owned hero).
//
// The purchase is paid by "ADD_HERO" itself: the service takes the diamonds with the hero, in one
// transaction, and its reply carries the new balance. The panel sends no debit of its own, so a
// lost or skipped debit can never leave a hero unpaid for.

#include <functional>
#include <string>
#include <vector>

#include "battle/definitions/enums.h"
#include "battle/definitions/hero_stats.h"
#include "foundation/currency.h"
#include "platform/backend/request.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/ui/button.h"
#include "platform/ui/event_delegate.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"

class ButtonShowTooltip;

using Game::Backend::DataModels::Currency;

class HeroDescriptionHandler : public engine::Component {
 public:
  // Called after a purchase succeeded, with the bought hero's faction (the tavern sets it).
  std::function<void(Faction)> OnConfirmPurchase;
  // When set, closing calls it instead of hiding the panel (the caravan closes its own).
  std::function<void()> onClose;
  ui::LocalEvent<> onImprove;
  bool canShowHire = false;
  engine::Handle<engine::GameObject> panelHeroInfo;

  engine::Handle<ui::Label> heroName;
  engine::Handle<ui::Sprite> atkIcon;
  engine::Handle<ButtonShowTooltip> atkTooltip;
  engine::Handle<ui::Label> atkStyle, hp, block;
  engine::Handle<engine::GameObject> hitIcon, healIcon;
  engine::Handle<ui::Label> hitTitle, hit;
  engine::Handle<ui::Label> resistenceValue, speed, critical, skill, heroDesc;
  engine::Handle<ui::Label> price;
  engine::Handle<engine::GameObject> priceGoldIcon, hireButton, priceDiamondIcon;
  engine::Handle<ui::Button> buyButton;
  engine::Handle<ui::Label> buyButtonLabel;
  engine::Handle<ui::Label> levelLabel, upgradeLabel;
  engine::Handle<ui::Button> upgradeButton;
  engine::Handle<engine::GameObject> currencyIcons[2];  // gold, diamond
  // The panel's close control and its background: both close it (bound when the panel starts).
  std::vector<engine::Handle<ui::Button>> closeButtons;
  engine::Color currencyColors[2] = {{0.35f, 0.8f, 1.f, 1.f}, {1.f, 0.82f, 0.25f, 1.f}};  // diamond, gold

  // The panel's figures for `stats` at the hero's stored level, and the offer of the mode.
  void ShowDescription(HeroStats& stats, const std::string& atkIconName, bool isCaravan, bool canShowBuy);
  void Close();
  void OnClickedBuy();
  void OnClickedUpgrade();
  // The confirmed purchase and upgrade; the tutorial calls UpgradeConfirm itself.
  void PurchaseConfirm();
  void UpgradeConfirm();

  int UpgradePrice() const { return m_upgradePrice; }
  void SetUpgradePrice(int price) { m_upgradePrice = price; }
  Currency currentCurrency() const { return m_currentCurrency; }
  int purchasePrice() const { return m_purchasePrice; }
  int heroID() const { return m_heroID; }
  // Whether the shown hero's upgrade is offered (a level without a table row offers none).
  bool upgradeOffered() const;

  // Reply handling, exposed for the tests that feed replies the service would not send.
  bool OnPurchaseReply(const backend::Reply& reply);
  bool OnUpgradeReply(const backend::Reply& reply);

  void Start() override;
  void Update() override;

 private:
  void SetHitType(HeroStats& stats, int curLevel);
  void SetResistences(HeroStats& stats);
  void SetAttackStyle(HeroStats& stats);
  void SetPurchaseInfo(HeroStats& stats);
  void SetUpgradeInfo();
  // Parses the heroes section (and the named others) of a reply as one: a reply that lacks one of
  // them, or whose heroes do not read, changes nothing.
  bool ApplyReply(const backend::Reply& reply, std::string_view what, bool withCaravan);

  engine::Handle<HeroStats> m_heroStats;
  std::string m_atkIconName;
  bool m_isCaravan = false;
  bool m_canShowBuy = false;
  int m_heroID = -1;
  int m_heroLevel = 0;
  Faction m_heroFaction = Faction::YELLOW;
  Rarity m_heroRarity = Rarity::Common;
  Currency m_currentCurrency = Currency::Gold;
  int m_purchasePrice = 0;
  int m_upgradePrice = 0;
  // A request is under way: a second tap must not send it again.
  bool m_waiting = false;
};
