#pragma once
// The badges on the main screen's buildings: the caravan has a renewal the player has not seen,
// a forge is idle or has a booster to collect, a card can be upgraded, a hero can be levelled
// up, the store has a promotion; the quests badge counts for itself. All are decided once as the
// screen starts (not while the tutorial runs); the tavern's again at every change of the
// currencies.

#include <optional>
#include <vector>

#include "data/models/blacksmith_data.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/savefile/date_time.h"
#include "shell/quests/quests_alert.h"

class MainScreenAlertController : public engine::Component {
 public:
  engine::Handle<engine::GameObject> caravanAlertIcon, blacksmithAlertIcon, deckAlertIcon, tavernAlertIcon,
      storeAlertIcon;
  engine::Handle<QuestsAlert> questsAlert;

  bool IsHeroUpgradeAvailable() const { return m_isHeroUpgradeAvailable; }
  void SetIsHeroUpgradeAvailable(bool value) { m_isHeroUpgradeAvailable = value; }

  void CaravanAlert();
  void BlacksmithAlert();
  void DeckAlert();
  // The signature of CurrencyData.OnChangeMoney; the balances are read from the model.
  void TavernAlert(int gold, int diamond, int heroExp, int playerLevel, int playerExp);
  engine::Routine StoreAlert();

  // The tests behind the badges, on plain values.
  // A renewal later than the newest one seen; an equal one is no news.
  static bool HasUnseenRenewal(savefile::DateTime lastRefreshed, savefile::DateTime seen);
  // Some unlocked forge has a finished booster or no job at all.
  static bool ForgeWaits(const std::vector<Game::Backend::DataModels::BlacksmithData::ForgeData>& forges);
  // upgradable / required >= 1 in single precision: 0/0 is not a number and fails; a card with
  // no required count (no upgrade entry) offers nothing.
  static bool CanUpgradeCard(int upgradable, std::optional<int> required);
  // heroExp / cost >= 1 in single precision; a level without a table row counts for nothing.
  static bool CanAffordHeroLevel(int heroExp, std::optional<int> cost);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  bool m_isHeroUpgradeAvailable = false;
  engine::EventId m_moneyId = 0;
};
