/*
 * Fills the hero panel and carries out its purchase and upgrade. ShowDescription stores the hero,
 * its level and the mode, and its helpers derive the texts and the prices that the buttons use
 * later. A tap only opens a confirmation; confirming sends one request, and m_waiting, shared by
 * both kinds, holds back a second until the reply is in. ApplyReply then takes over the reply's
 * sections together or not at all. A purchase ends by closing the panel, while an upgrade outside
 * the tutorial redraws it with the new level.
 */
#include "collection/hero_info/hero_description_handler.h"

#include "battle/definitions/hero_stats.h"
#include "battle/widgets/hero_card_visual.h"
#include "collection/hero_info/hero_figures.h"
#include "data/local_game_data.h"
#include "foundation/popups/modals.h"
#include "foundation/popups/popup_modal.h"
#include "foundation/services/audio/sound_manager.h"
#include "foundation/services/games/game_platform.h"
#include "foundation/services/games/game_service_ids.h"
#include "foundation/text/localization_manager.h"
#include "foundation/ui_utils/button_show_tooltip.h"
#include "foundation/ui_utils/ui_utils.h"
#include "match/event/halloween_event.h"
#include "platform/backend/event_keys.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/ui/localization.h"
#include "tutorial/tutorial_controller.h"
#include "tutorial/tutorial_manager.h"

using Game::Backend::LocalGameData;
namespace keys = backend::events;

namespace {

// An unset label is skipped, so a panel may leave out fields it does not show.
template <class T>
void SetText(engine::Handle<T>& label, const std::string& text) {
  if (auto* l = label.Get()) l->SetText(text);
}

void Show(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

// A balance section the currency model reads whole: it applies as it goes, so a section that
// breaks off half way would leave mixed balances.
bool IsWholeBalance(const backend::Document& data) {
  auto section = data.GetDocument(keys::section::kBalance);
  if (!section || !section->IsInteger("gold") || !section->IsInteger("diamond")) return false;
  // A missing experience field is fine, but one of another type rejects the section: gold 100 and
  // diamond 5 alone pass, while the same with a heroExp held as text fails.
  for (const char* optional : {"heroExp", "playerExp"})
    if (section->Has(optional) && !section->IsInteger(optional)) return false;
  return true;
}

}  // namespace

void HeroDescriptionHandler::Start() {
  Show(hireButton.Get(), canShowHire);
  // The callbacks hold a handle, so one that fires after the panel is gone finds null and does
  // nothing.
  auto self = engine::Handle<HeroDescriptionHandler>(this);
  if (auto* b = buyButton.Get())
    ui::EventDelegate::Set(b->onClick, ui::EventDelegate([self] {
                             if (auto* h = self.Get()) h->OnClickedBuy();
                           }));
  if (auto* b = upgradeButton.Get())
    ui::EventDelegate::Set(b->onClick, ui::EventDelegate([self] {
                             if (auto* h = self.Get()) h->OnClickedUpgrade();
                           }));
  for (auto& handle : closeButtons)
    if (auto* b = handle.Get())
      ui::EventDelegate::Set(b->onClick, ui::EventDelegate([self] {
                               if (auto* h = self.Get()) h->Close();
                             }));
}

void HeroDescriptionHandler::Update() {
  // The Escape key is ignored while the tutorial runs, so it cannot close the panel in the middle
  // of a step.
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && !Modals::HasInitTutorial()) Close();
}

void HeroDescriptionHandler::ShowDescription(HeroStats& stats, const std::string& atkIconName, bool isCaravan,
                                             bool canShowBuy) {
  // Close clears this flag again, so each way of dismissing the panel has to go through Close.
  if (auto* modals = Modals::Instance()) modals->isPopupOpen = true;
  m_heroStats = stats;
  // When OnUpgradeReply redraws the panel, atkIconName is this very member; assigning a string to
  // itself leaves it intact.
  m_atkIconName = atkIconName;
  m_isCaravan = isCaravan;
  m_canShowBuy = canShowBuy;
  m_heroID = stats.heroID;
  // The level is read anew on each call, which is how a redraw after an upgrade picks up the new
  // one. It must be set before SetHitType and SetUpgradeInfo use it.
  m_heroLevel = LocalGameData::HeroData().GetCurrentLevel(m_heroID);
  m_heroRarity = stats.rarity;

  SetText(heroName, stats.heroName());
  SetText(hp, std::to_string(hero_info::HitPoints(stats.HP, m_heroLevel)));
  if (auto* icon = atkIcon.Get()) icon->SetSpriteName(atkIconName);
  SetText(block, hero_info::BlockText(stats.blockChance));
  SetText(speed, hero_info::SpeedText(stats.attackDelay));
  SetText(critical, hero_info::CriticalText(stats.criticalChance, stats.criticalMultiplier));
  SetText(skill, stats.skill());
  SetText(heroDesc, stats.description());
  // In purchase mode SetPurchaseInfo overwrites this figure with the diamond price further down.
  SetText(price, std::to_string(stats.price));
  Show(priceGoldIcon.Get(), isCaravan);
  SetHitType(stats, m_heroLevel);
  SetResistences(stats);
  SetAttackStyle(stats);

  if (auto* p = price.Get()) p->SetColor(canShowBuy ? currencyColors[0] : currencyColors[1]);
  Show(priceDiamondIcon.Get(), canShowBuy);
  if (auto* b = buyButton.Get()) Show(&b->gameObject(), canShowBuy);
  if (canShowBuy) SetPurchaseInfo(stats);

  // Neither flag set means an owned hero: the price gives way to the level and the upgrade button.
  // With either flag set, the price stays and both of those are hidden.
  const bool upgradeMode = !isCaravan && !canShowBuy;
  if (auto* p = price.Get()) Show(&p->gameObject(), !upgradeMode);
  if (auto* l = levelLabel.Get()) Show(&l->gameObject(), upgradeMode);
  if (auto* b = upgradeButton.Get()) Show(&b->gameObject(), upgradeMode);
  // This comes after the button was switched on, because SetUpgradeInfo may hide it again when
  // there is no upgrade to offer.
  if (upgradeMode) SetUpgradeInfo();
}

void HeroDescriptionHandler::SetHitType(HeroStats& stats, int curLevel) {
  ::HeroAttack* attack = stats.HeroAttack();
  if (!attack || attack->attackOrder.empty()) {
    // A hero without attacks (a blocked placeholder) shows no attack line rather than a guess.
    Show(hitIcon.Get(), false);
    Show(healIcon.Get(), false);
    SetText(hitTitle, "");
    SetText(hit, "");
    return;
  }
  // The first attack alone decides the icon and the title, and any type but DAMAGE counts as
  // healing; the values below are built from the whole attack order.
  const auto& first = attack->attackOrder.front();
  const bool damage = first.type == AttackType::DAMAGE;
  Show(hitIcon.Get(), damage);
  Show(healIcon.Get(), !damage);
  std::string title = LocalizationManager::GetKeys(damage ? LangKeys::Hit : LangKeys::Heal);
  if (first.modifier != Modifier::NORMAL)
    title += "\n(" + ui::Localization::Get(EnumName(first.modifier)) + ")";
  SetText(hitTitle, title);
  SetText(hit, hero_info::HitValues(attack->attackOrder, stats.attackValue, curLevel));
}

void HeroDescriptionHandler::SetResistences(HeroStats& stats) {
  SetText(resistenceValue, hero_info::ResistanceText(stats.resistences));
}

void HeroDescriptionHandler::SetAttackStyle(HeroStats& stats) {
  auto setTag = [this](const char* tag) {
    if (auto* t = atkTooltip.Get()) t->tagText = tag;
  };
  switch (stats.attackType) {
    case HeroAttackType::MELEE:
      SetText(atkStyle, LocalizationManager::GetKeys(LangKeys::Melee));
      setTag("TooltipHeroMeleeStyle");
      return;
    case HeroAttackType::RANGED:
    case HeroAttackType::ONLY_RANGED:
      SetText(atkStyle, LocalizationManager::GetKeys(LangKeys::Ranged));
      setTag("TooltipHeroRangedStyle");
      return;
    case HeroAttackType::SPECIAL: SetText(atkStyle, LocalizationManager::GetKeys(LangKeys::Special)); return;
    case HeroAttackType::NONE: SetText(atkStyle, ""); return;
  }
  // Each case returns, so only a value outside the listed ones gets here.
  engine::Log::Error("There's something wrong! HeroAttackType not found!");
}

void HeroDescriptionHandler::SetPurchaseInfo(HeroStats& stats) {
  if (auto diamonds = HeroCardVisual::HirePrice(stats.rarity)) m_purchasePrice = *diamonds;
  // Kept for the callback that OnPurchaseReply makes once the hero is bought.
  m_heroFaction = stats.faction;
  SetText(buyButtonLabel, std::to_string(m_purchasePrice));
  SetText(price, std::to_string(m_purchasePrice));
}

void HeroDescriptionHandler::SetUpgradeInfo() {
  // Stored levels count from zero and shown ones from one: a stored 0 reads as level 1.
  SetText(levelLabel, LocalizationManager::GetKeys(LangKeys::Level) + " " + std::to_string(m_heroLevel + 1));
  // The offer depends on the table row at the stored level and on the hero experience the player
  // holds.
  const auto offer = hero_info::UpgradeFor(m_heroLevel, LocalGameData::MetaData().HeroLevelAt(m_heroLevel),
                                           LocalGameData::CurrencyData().HeroExp());
  ui::Button* button = upgradeButton.Get();
  // Without an offer the button goes, and the price and currency members keep their earlier
  // values.
  if (!offer.shown) {
    if (button) Show(&button->gameObject(), false);
    return;
  }
  // OnClickedUpgrade passes these two to the confirmation, so they must match what the button
  // shows.
  m_currentCurrency = offer.currency;
  m_upgradePrice = offer.price;
  const bool diamonds = offer.currency == Currency::Diamond;
  if (auto* label = upgradeLabel.Get()) {
    label->SetText(std::to_string(m_upgradePrice));
    label->SetColor(diamonds ? currencyColors[0] : currencyColors[1]);
  }
  // The two arrays run in opposite order: icon 0 is gold and icon 1 diamond, while color 0 is
  // diamond and color 1 gold.
  Show(currencyIcons[0].Get(), !diamonds);
  Show(currencyIcons[1].Get(), diamonds);
  if (button) Util::UIUtils::SetButtonChildrenStates(*button, offer.enabled, false);
}

// False in the purchase and caravan modes, which hide the button, and also when the button is
// visible but disabled.
bool HeroDescriptionHandler::upgradeOffered() const {
  const auto* button = upgradeButton.Get();
  return button && button->gameObject().activeSelf() && button->isEnabled();
}

void HeroDescriptionHandler::OnClickedBuy() {
  auto self = engine::Handle<HeroDescriptionHandler>(this);
  Modals::ShowPaymentConfirmation(
      m_purchasePrice, Currency::Diamond,
      [self] {
        if (auto* h = self.Get()) h->PurchaseConfirm();
      },
      LangKeys::ConfirmPayment, LangKeys::Yes, LangKeys::No);
}

void HeroDescriptionHandler::OnClickedUpgrade() {
  auto self = engine::Handle<HeroDescriptionHandler>(this);
  Modals::ShowPaymentConfirmation(
      m_upgradePrice, m_currentCurrency,
      [self] {
        if (auto* h = self.Get()) h->UpgradeConfirm();
      },
      LangKeys::ConfirmPayment, LangKeys::Yes, LangKeys::No);
}

// The flag is set before the request goes out and cleared first thing in OnPurchaseReply.
// UpgradeConfirm tests the same flag, so a purchase and an upgrade cannot overlap either.
void HeroDescriptionHandler::PurchaseConfirm() {
  if (m_waiting) return;
  m_waiting = true;
  Modals::ShowLoadingPopup();
  auto self = engine::Handle<HeroDescriptionHandler>(this);
  backend::EventRequest(keys::kAddHero)
      .Set(keys::attribute::kHeroId, static_cast<std::int32_t>(m_heroID))
      .Send([self](const backend::Reply& reply) {
        if (auto* h = self.Get()) {
          h->OnPurchaseReply(reply);
        } else {
          // The panel went with its scene; the loading popup must not outlive the wait.
          Modals::CloseLoading();
          if (!reply.hasErrors) LocalGameData::HeroData().FromBackendData(keys::section::kHeroes, reply.scriptData);
        }
      });
}

// Works in three stages: check the balance, parse the rest into copies, then store everything. A
// reply with a whole balance but unreadable heroes returns during the second stage, before any
// stored data has changed.
bool HeroDescriptionHandler::ApplyReply(const backend::Reply& reply, std::string_view what, bool withCaravan) {
  const auto& data = reply.scriptData;
  if (!IsWholeBalance(data)) {
    engine::Log::Error("HeroDescriptionHandler: the " + std::string(what) + " reply carries no whole \"balance\": " +
                       reply.text);
    return false;
  }
  // Plain auto makes a copy here; a reference would let a failed parse damage the stored heroes.
  auto heroes = LocalGameData::HeroData();
  if (!heroes.FromBackendData(keys::section::kHeroes, data)) return false;
  std::optional<Game::Backend::DataModels::CaravanData> caravan;
  // The caravan section is optional even for a purchase: if it is absent, the stored caravan stays
  // as it is, but if it is present and unreadable, the whole reply is refused.
  if (withCaravan && data.Has(keys::section::kCaravan)) {
    caravan = LocalGameData::CaravanData();
    if (!caravan->FromBackendData(keys::section::kCaravan, data)) return false;
  }
  LocalGameData::HeroData() = std::move(heroes);
  if (caravan) LocalGameData::CaravanData() = std::move(*caravan);
  // The balance is applied in place, without a copy, because IsWholeBalance has already checked
  // its fields.
  LocalGameData::CurrencyData().FromBackendData(keys::section::kBalance, data);
  return true;
}

bool HeroDescriptionHandler::OnPurchaseReply(const backend::Reply& reply) {
  // Cleared before any return, so a failed purchase can be tried again.
  m_waiting = false;
  if (reply.hasErrors) {
    Close();
    engine::Log::Error("Hero not found in database");
    return false;
  }
  if (!ApplyReply(reply, "purchase", true)) {
    Close();
    return false;
  }
  // The score is the size of the stored hero list, so this must follow ApplyReply: a player who
  // owned seven heroes and bought one submits 8. Nothing is reported during the first play.
  if (!LocalGameData::GeneralData().FirstPlay()) {
    const auto& ids = GameServiceIds::Get();
    com::qor::standards::GamePlatform::SubmitScore(
        ids.leaderboardHeroes, static_cast<std::int64_t>(LocalGameData::HeroData().AllHeroes().size()));
    if (m_heroRarity == Rarity::Legendary) com::qor::standards::GamePlatform::UnlockAchievement(ids.achievementLegendaryHero);
  }
  // The callback runs once the new data is stored and before Close, which may hand over to
  // onClose.
  if (OnConfirmPurchase) OnConfirmPurchase(m_heroFaction);
  Close();
  return true;
}

// Only the hero's id is sent, so a price set through SetUpgradePrice changes what the confirmation
// shows and not the request.
void HeroDescriptionHandler::UpgradeConfirm() {
  if (m_waiting) return;
  m_waiting = true;
  Modals::ShowLoadingPopup();
  auto self = engine::Handle<HeroDescriptionHandler>(this);
  backend::EventRequest(keys::kImproveHero)
      .Set(keys::attribute::kHeroId, static_cast<std::int32_t>(m_heroID))
      .Send([self](const backend::Reply& reply) {
        if (auto* h = self.Get())
          h->OnUpgradeReply(reply);
        else
          Modals::CloseLoading();
      });
}

// Unlike a failed purchase, a failed upgrade only removes the loading popup and leaves the panel
// open with its old figures.
bool HeroDescriptionHandler::OnUpgradeReply(const backend::Reply& reply) {
  m_waiting = false;
  if (reply.hasErrors) {
    engine::Log::Error(reply.text);
    Modals::CloseLoading();
    return false;
  }
  if (!ApplyReply(reply, "upgrade", false)) {
    Modals::CloseLoading();
    return false;
  }
  // Raised after ApplyReply, so listeners already read the new level and balance.
  onImprove.Raise();
  Modals::CloseLoading();
  // The fly-out belongs to the menus' layer; until it is wired the reward shows in the counters.
  if (auto& show = EventPopupHooks::Get().showCurrenciesFeedback) show(2, engine::Vector3{}, Currency::PlayerExp);
  if (auto* sound = SoundManager::Instance()) sound->PlayCardSounds(0, 1.f);
  // In the tutorial the panel closes before the next step starts, and the redraw below is skipped.
  if (Modals::HasInitTutorial()) {
    Close();
    if (auto* controller = TutorialManager::RunningController()) controller->Step();
    return true;
  }
  // Redraws in the same mode with the new level and the next offer: going from stored level 2 to 3
  // changes the shown level from 3 to 4. If the stats are gone, the old figures remain.
  if (auto* stats = m_heroStats.Get()) ShowDescription(*stats, m_atkIconName, m_isCaravan, m_canShowBuy);
  return true;
}

// Reached from the close buttons, the Escape key and the reply handlers. The popup flag is cleared
// before onClose runs, so the callback already sees it down. A request under way is not cancelled:
// m_waiting stays set until its reply arrives.
void HeroDescriptionHandler::Close() {
  Modals::CloseLoading();
  if (auto* modals = Modals::Instance()) modals->isPopupOpen = false;
  if (onClose) {
    onClose();
    return;
  }
  if (auto* panel = panelHeroInfo.Get()) panel->SetActive(false);
}
