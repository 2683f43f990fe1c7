#pragma once
// The figures of the hero information panel, apart from the panel so each rule can be checked on
// its own. Every figure is computed in single precision, as the battle computes the same stats:
// the panel must never promise a value the battle rounds differently.

#include <optional>
#include <string>
#include <vector>

#include "battle/definitions/hero_stats.h"
#include "battle/heroes/hero_attack.h"
#include "data/models/meta_data.h"
#include "foundation/currency.h"

namespace hero_info {

using Game::Backend::DataModels::Currency;

// Stored level L scales every stat by L / 10 + 1.
float LevelFactor(int storedLevel);
int HitPoints(int hp, int storedLevel);
// One value per attack order, in order, joined by "/".
std::string HitValues(const std::vector<HeroAttack::AttackOrder>& orders, int attackValue, int storedLevel);
// The resistances in the toolkit's colour markup; empty for a hero without any.
std::string ResistanceText(const std::vector<Resistence>& resistences);
// "10% / 50%": the chance and the extra damage of a critical hit.
std::string CriticalText(float criticalChance, float criticalMultiplier);
// "-" for a hero that never attacks on its own (a delay of 999 or more).
std::string SpeedText(float attackDelay);
std::string BlockText(float blockChance);
// A single-precision number in its shortest general form ("1.5", "10").
std::string NumberText(float value);

// What the panel offers for the step up from a stored level.
struct UpgradeOffer {
  bool shown = false;    // the button is there at all: false at the top or without a table row
  Currency currency = Currency::Gold;
  int price = 0;
  bool enabled = false;  // the player's hero experience reaches the row's threshold
};
// The steps from stored levels 8, 18 and 28 reach shown levels 10, 20 and 30, where the card's
// stars fill: those are paid in diamonds, every other one in gold.
bool PaidInDiamonds(int storedLevel);
UpgradeOffer UpgradeFor(int storedLevel, const std::optional<Game::Backend::DataModels::MetaData::Currency>& row,
                        int heroExp);

}  // namespace hero_info
