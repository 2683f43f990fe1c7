/*
 * Runs the store popup around its card offers: the money row, the gold, diamond and combo packs,
 * and the layout of the scrolling list. Amounts come from the local currency and goods models and
 * the gold-pack table; while enabled it listens to the currency model, and a new player level
 * makes the gold packs and card offers redraw. The combo pack's draw is kept in the local save, so
 * reopening the store within the renewal period shows the same one.
 */
#include "shell/store/store_modal.h"

#include <string>

#include "data/local_game_data.h"
#include "foundation/local_save/local_save_data.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/tools.h"
#include "shell/heading/heading_ui.h"
#include "shell/store/store_cards.h"
#include "shell/store/store_pack.h"

using Game::Backend::LocalGameData;
using Game::Backend::DataModels::Currency;

bool StoreModal::IsComboDay(savefile::DateTime localToday) {
  const auto day = localToday.DayOfWeek();
  return day == savefile::DayOfWeek::Saturday || day == savefile::DayOfWeek::Sunday;
}

// Both times come from DateTime::Today, so the difference is in whole days: after a draw on
// Saturday it is 1 on Sunday and 7 on the next Saturday.
bool StoreModal::ShouldDrawCombo(savefile::DateTime localToday, savefile::DateTime lastDraw) {
  return IsComboDay(localToday) && savefile::TotalDays(localToday - lastDraw) >= kComboRenewalDays;
}

void StoreModal::ClosePopup() { Modals::ClosePopup(&gameObject()); }

void StoreModal::RefreshMoneyDisplay(int gold, int diamond, int /*heroExp*/, int playerLevel, int playerExp) {
  if (auto* l = goldLabel.Get()) l->SetText(std::to_string(gold));
  if (auto* l = diamondLabel.Get()) l->SetText(std::to_string(diamond));
  if (auto* l = levelLabel.Get()) l->SetText(std::to_string(playerLevel));
  if (auto* bar = levelBarSprite.Get()) bar->SetFillAmount(HeadingUI::LevelFill(playerLevel, playerExp));
  // The service pays a gold pack and sells an offer's copies at its own player level: amounts
  // drawn at an older level would only be refused.
  if (!m_started || playerLevel == m_shownLevel) return;
  m_shownLevel = playerLevel;
  UpdateGoldPacks();
  // RedrawOffers and not UpdateProducts, which would also close the loading popup and let the
  // countdown send a second renewal while one is under way.
  if (auto* cards = GetComponent<StoreCards>()) cards->RedrawOffers();
}

void StoreModal::UpdateGoldPacks() {
  const auto& money = LocalGameData::CurrencyData();
  for (std::size_t i = 0; i < goldPacks.size(); ++i) {
    StorePack* pack = goldPacks[i].Get();
    if (!pack) continue;
    // The table may be shorter than the row of packs: with one price read, only pack 0 stays
    // visible.
    const bool priced = i < goldPackCosts.size() && i < goldPackRewards.size();
    ui::Tools::SetActive(pack->gameObject(), priced);
    if (!priced) {
      engine::Log::Error("StoreModal: gold pack " + std::to_string(i) + " has no price in the gold-pack table");
      continue;
    }
    pack->SetPackInfos(money.GetCalculatedBonus(goldPackRewards[i]), 0, goldPackCosts[i], Currency::Diamond, "");
  }
}

void StoreModal::UpdateDiamondPacks() {
  const auto& money = LocalGameData::CurrencyData();
  const auto& goods = LocalGameData::VirtualGoodsData().DiamondPacks();
  if (goods.size() < diamondPacks.size())
    engine::Log::Error("StoreModal: the catalogue lists " + std::to_string(goods.size()) + " of the " +
                       std::to_string(diamondPacks.size()) + " diamond packs; the others are hidden");
  for (std::size_t i = 0; i < diamondPacks.size(); ++i) {
    StorePack* pack = diamondPacks[i].Get();
    if (!pack) continue;
    // A pack without a good would sell nothing: it is not offered.
    ui::Tools::SetActive(pack->gameObject(), i < goods.size());
    if (i >= goods.size()) continue;
    pack->SetPackInfos(0, money.GetCalculatedBonus(goods[i].Diamond), 0, Currency::Money, goods[i].ProductId);
  }
  if (gameObject().activeInHierarchy()) RefreshLayout();
}

void StoreModal::UpdatePromoPacks() {
  const savefile::DateTime today = savefile::DateTime::Today();
  if (!IsComboDay(today)) {
    if (auto* section = sectionPromo.Get()) ui::Tools::SetActive(*section, false);
    return;
  }
  auto& local = LocalSaveData::LocalData();
  if (!ShouldDrawCombo(today, local.ComboGeneratedTime())) {
    CheckPromoPack();
    return;
  }
  const int number = engine::Random::Range(0, kComboPacks);
  // The number, its availability and the day are saved before the pack is shown, so a later call
  // within the renewal period takes the branch above instead of drawing again.
  local.SetComboPack(number);
  local.SetIsComboPackAvailable(true);
  local.SetComboGeneratedTime(today);
  local.SetCanShowPromoAlert(true);
  ShowPromoPack(number);
}

// Shows the saved draw without making a new one and without looking at the day.
void StoreModal::CheckPromoPack() {
  auto& local = LocalSaveData::LocalData();
  if (local.IsComboPackAvailable()) {
    ShowPromoPack(local.ComboPack());
    return;
  }
  HidePromo();
}

void StoreModal::HidePromo() {
  if (auto* section = sectionPromo.Get()) ui::Tools::SetActive(*section, false);
  if (gameObject().activeInHierarchy()) RefreshLayout();
}

void StoreModal::ShowPromoPack(int i) {
  const auto& goods = LocalGameData::VirtualGoodsData().ComboPacks();
  if (i < 0 || static_cast<std::size_t>(i) >= goods.size()) {
    // A saved number past a shorter catalogue (or a damaged save) names no good to sell.
    engine::Log::Error("StoreModal: the catalogue lists " + std::to_string(goods.size()) +
                       " combo packs, none numbered " + std::to_string(i) + "; the combo pack is hidden");
    HidePromo();
    return;
  }
  if (auto* section = sectionPromo.Get()) ui::Tools::SetActive(*section, true);
  // A hidden store only has its section switched; amounts and layout are written by a call made
  // while it is active.
  if (!gameObject().activeInHierarchy()) return;
  const auto& money = LocalGameData::CurrencyData();
  if (auto* pack = promoPack.Get())
    pack->SetPackInfos(money.GetCalculatedBonus(goods[static_cast<std::size_t>(i)].Gold),
                       money.GetCalculatedBonus(goods[static_cast<std::size_t>(i)].Diamond), 0, Currency::Money,
                       goods[static_cast<std::size_t>(i)].ProductId);
  RefreshLayout();
}

void StoreModal::OnEnable() {
  RefreshLayout();
  auto& money = LocalGameData::CurrencyData();
  // The listener holds a bare pointer. The owner passed beside it is the key by which OnDisable
  // removes it, which has to happen before the object goes.
  money.OnChangeMoney.Add(
      [this](int g, int d, int h, int level, int exp) { RefreshMoneyDisplay(g, d, h, level, exp); }, this);
  RefreshMoneyDisplay(money.Gold(), money.Diamond(), money.HeroExp(), money.PlayerLevel(), money.PlayerExp());
}

void StoreModal::OnDisable() { LocalGameData::CurrencyData().OnChangeMoney.RemoveAll(this); }

void StoreModal::Start() {
  if (auto* b = btnKingdomLevel.Get())
    ui::EventDelegate::Set(b->onClick, ui::EventDelegate([] { Modals::ShowKingdomLevelPopup(); }));
  m_started = true;
  // Recorded before the packs are drawn, so only a level change after this redraws them. The card
  // offers are missing below because StoreCards draws them in its own Start.
  m_shownLevel = LocalGameData::CurrencyData().PlayerLevel();
  UpdateGoldPacks();
  UpdateDiamondPacks();
  UpdatePromoPacks();
}

void StoreModal::LateUpdate() {
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && !Modals::HasInitTutorial()) ClosePopup();
}

void StoreModal::RefreshLayout() {
  if (!gameObject().activeInHierarchy()) return;
  // Several calls in a row, as Start makes, leave a single routine, because each one restarts the
  // wait.
  StopCoroutine("WaitReposition");
  StartCoroutine("WaitReposition", WaitReposition());
}

engine::Routine StoreModal::WaitReposition() {
  if (!mTable) {
    for (auto* t : gameObject().GetComponentsInChildren<ui::Table>(true)) {
      mTable = t;
      break;
    }
  }
  if (!mScrollView && mTable) mScrollView = mTable->gameObject().GetComponentInParent<ui::ScrollView>();
  // The scroll position is reset one wait before the table lays the sections out. Each handle is
  // read again after its wait, because the object may be gone by then.
  co_await engine::WaitForEndOfFrame();
  if (auto* view = mScrollView.Get()) view->ResetPosition();
  co_await engine::WaitForEndOfFrame();
  if (auto* table = mTable.Get()) table->Reposition();
}

// These strings are what callers use: the close button made in BuildStore binds "ClosePopup", so a
// renamed entry has to be changed there too.
void StoreModal::DeclareMethods(engine::MethodTable& m) {
  m.Add("ClosePopup", &StoreModal::ClosePopup);
  // The heading bar sits below the store and runs the weekend rule by name.
  m.Add("UpdatePromoPacks", &StoreModal::UpdatePromoPacks);
  m.Add("CheckPromoPack", &StoreModal::CheckPromoPack);
  m.Add("UpdateDiamondPacks", &StoreModal::UpdateDiamondPacks);
  m.Add("UpdateGoldPacks", &StoreModal::UpdateGoldPacks);
}
