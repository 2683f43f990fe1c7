/*
 * Feeds values from the model and the local save into small static tests and passes the verdicts
 * to Show, which switches the badge objects. Start makes one pass over the buildings, while
 * OnEnable and OnDisable bracket a subscription that reruns the tavern's test when money changes.
 * Only the blacksmith's badge is set both ways; the others are just switched on here, so they have
 * to be built hidden.
 */
#include "shell/main_screen/main_screen_alert_controller.h"

#include <cmath>

#include "data/local_game_data.h"
#include "foundation/local_save/local_save_data.h"
#include "foundation/popups/modals.h"
#include "platform/ui/tools.h"

using Game::Backend::LocalGameData;

namespace {

void Show(engine::Handle<engine::GameObject>& badge, bool shown) {
  if (auto* go = badge.Get()) ui::Tools::SetActive(*go, shown);
}

// The quotient as the badges compare it: two integers divided in single precision.
bool ReachesOne(int have, int need) { return static_cast<float>(have) / static_cast<float>(need) >= 1.0f; }

}  // namespace

bool MainScreenAlertController::HasUnseenRenewal(savefile::DateTime lastRefreshed, savefile::DateTime seen) {
  return lastRefreshed > seen;
}

bool MainScreenAlertController::ForgeWaits(
    const std::vector<Game::Backend::DataModels::BlacksmithData::ForgeData>& forges) {
  for (const auto& forge : forges)
    if (forge.IsUnlocked() && (forge.IsActive() || forge.BoosterType() == -1)) return true;
  return false;
}

bool MainScreenAlertController::CanUpgradeCard(int upgradable, std::optional<int> required) {
  return required && ReachesOne(upgradable, *required);
}

// With a cost of 200, 199 experience gives 0.995 and fails, while 200 gives exactly 1 and passes.
// A cost of 0 passes for positive experience, because the quotient is infinite.
bool MainScreenAlertController::CanAffordHeroLevel(int heroExp, std::optional<int> cost) {
  return cost && ReachesOne(heroExp, *cost);
}

void MainScreenAlertController::OnEnable() {
  // The handler captures a handle rather than `this`, so a call that comes after the component is
  // gone finds null and does nothing.
  auto self = engine::Handle<MainScreenAlertController>(this);
  m_moneyId = LocalGameData::CurrencyData().OnChangeMoney.Add([self](int gold, int diamond, int heroExp, int level, int exp) {
    if (auto* c = self.Get()) c->TavernAlert(gold, diamond, heroExp, level, exp);
  });
}

void MainScreenAlertController::OnDisable() { LocalGameData::CurrencyData().OnChangeMoney.Remove(m_moneyId); }

void MainScreenAlertController::Start() {
  if (Modals::HasInitTutorial()) return;
  CaravanAlert();
  BlacksmithAlert();
  DeckAlert();
  // The zeros are placeholders: TavernAlert ignores its arguments and reads the experience from
  // the model.
  TavernAlert(0, 0, 0, 0, 0);
  StartCoroutine("StoreAlert", StoreAlert());
  if (auto* alert = questsAlert.Get()) alert->CheckQuestsAlert();
}

void MainScreenAlertController::CaravanAlert() {
  if (HasUnseenRenewal(LocalGameData::CaravanData().LastRefreshedTime(),
                       LocalSaveData::LocalData().CaravanLastRefreshedTime()))
    Show(caravanAlertIcon, true);
}

void MainScreenAlertController::BlacksmithAlert() {
  Show(blacksmithAlertIcon, ForgeWaits(LocalGameData::BlacksmithData().ForgeList()));
}

void MainScreenAlertController::DeckAlert() {
  for (const auto& card : LocalGameData::DeckData().TotalCardsList())
    if (CanUpgradeCard(card.GetUpgradableCardAmount(), card.RequiredAmount())) {
      Show(deckAlertIcon, true);
      return;
    }
}

void MainScreenAlertController::TavernAlert(int, int, int, int, int) {
  const int heroExp = LocalGameData::CurrencyData().HeroExp();
  bool available = false;
  for (const auto& hero : LocalGameData::HeroData().AllHeroes()) {
    const int level = LocalGameData::HeroData().GetCurrentLevel(hero.HeroID());
    std::optional<int> cost;
    // A level without a row leaves the cost empty, and the test then rejects that hero.
    if (auto row = LocalGameData::MetaData().HeroLevelAt(level)) cost = row->HeroExp;
    if (CanAffordHeroLevel(heroExp, cost)) {
      available = true;
      break;
    }
  }
  // Unlike the badge, the flag follows each pass and falls back to false once no hero can be
  // afforded.
  m_isHeroUpgradeAvailable = available;
  // A badge once shown stays until the screen goes.
  if (available) Show(tavernAlertIcon, true);
}

engine::Routine MainScreenAlertController::StoreAlert() {
  co_await engine::WaitForEndOfFrame{};
  if (LocalSaveData::LocalData().CanShowPromoAlert()) Show(storeAlertIcon, true);
}
