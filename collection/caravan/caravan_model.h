#pragma once
// The caravan's data side: the rush's current diamond price and, while the first play runs, the
// three heroes and their availability that the tutorial's caravan hook supplies in place of the
// service's offer. Its start starts the screen.

#include <array>

#include "battle/definitions/hero_stats.h"
#include "collection/caravan/caravan_element.h"
#include "platform/engine/handle.h"

class CaravanModel : public CaravanElement {
 public:
  static constexpr int kSlots = 3;
  using LocalHeroes = std::array<engine::Handle<HeroStats>, kSlots>;

  int RenewDiamondCost() const { return mRenewDiamondCost; }
  void SetRenewDiamondCost(int value);
  std::array<bool, kSlots>& IsSlotsActive() { return isSlotsActive; }
  void SetIsSlotsActive(const std::array<bool, kSlots>& value) { isSlotsActive = value; }
  const LocalHeroes& LocalHeroesStats() const { return localHeroesStats; }
  // The tutorial hook's heroes; from then on the first play's local road runs.
  void SetLocalHeroesStats(const LocalHeroes& value);
  // The local road runs while the first play lasts and only once the tutorial hook has filled
  // the heroes; otherwise the service's offer is shown and bought, and the local records are
  // never read.
  bool UsesLocalOffer() const;

  void Start() override;

 private:
  int mRenewDiamondCost = 1;
  std::array<bool, kSlots> isSlotsActive{};
  LocalHeroes localHeroesStats;
  bool m_localFilled = false;
};
