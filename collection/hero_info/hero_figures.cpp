/*
 * Turns raw hero stats and upgrade rows into the numbers and strings that the hero panel shows.
 * Stats are first scaled by LevelFactor and then rounded, while percentages and delays go through
 * NumberText so that they print without trailing zeros. UpgradeFor combines the level, the table
 * row and the player's experience into one offer. The functions keep no state, so they can be
 * called in any order.
 */
#include "collection/hero_info/hero_figures.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "battle/definitions/enums.h"
#include "battle/widgets/card.h"
#include "foundation/text/localization_manager.h"
#include "platform/ui/localization.h"

namespace hero_info {

float LevelFactor(int storedLevel) { return static_cast<float>(storedLevel) / 10.f + 1.f; }

// Rounds down: 105 points at stored level 5 give 1.5 * 105 = 157.5, shown as 157.
int HitPoints(int hp, int storedLevel) {
  return static_cast<int>(std::floor(LevelFactor(storedLevel) * static_cast<float>(hp)));
}

// The scaled attack is floored before the order's own figures apply, and the result is rounded up.
// Attack 105 at stored level 5 gives base 157; an order with modifier 2 and multiplier 0.5 gives
// 0.5 * 159 = 79.5, shown as 80.
std::string HitValues(const std::vector<HeroAttack::AttackOrder>& orders, int attackValue, int storedLevel) {
  const float base = std::floor(LevelFactor(storedLevel) * static_cast<float>(attackValue));
  std::string out;
  for (const auto& order : orders) {
    if (!out.empty()) out += "/";
    const float value = order.valueMultiplier * (base + static_cast<float>(order.valueModifier));
    out += std::to_string(static_cast<int>(std::ceil(value)));
  }
  return out;
}

std::string ResistanceText(const std::vector<Resistence>& resistences) {
  std::string out;
  for (const auto& r : resistences) {
    // The sign picks the wording: a reduction of 0.75 gives 25, a plain percentage, and 1.5 gives
    // -50, shown as a weakness of 50%.
    const int p = static_cast<int>(std::floor((1.f - r.reduction) * 100.f));
    if (p > 0) {
      out += "[34130AFF]" + std::to_string(p) + "% ";
    } else if (p < 0) {
      out += "[b][FFFFFF]" + LocalizationManager::GetKeys(LangKeys::Weakness) + ":[-][/b]\n[34130AFF]" +
             std::to_string(std::abs(p)) + "% ";
    } else {
      out += "[FFFFFF]" + LocalizationManager::GetKeys(LangKeys::Immune) + "[-]\n";
    }
    out += ui::Localization::Get(EnumName(r.attackModifier)) + "[-]\n";
  }
  return out;
}

std::string CriticalText(float criticalChance, float criticalMultiplier) {
  return NumberText(criticalChance) + "% / " + NumberText((criticalMultiplier - 1.f) * 100.f) + "%";
}

std::string SpeedText(float attackDelay) { return attackDelay >= 999.f ? "-" : NumberText(attackDelay); }

std::string BlockText(float blockChance) {
  return NumberText(blockChance) + "% " + LocalizationManager::GetKeys(LangKeys::Chance);
}

std::string NumberText(float value) {
  char buffer[32];
  // to_chars writes no terminating zero, so the string's end must come from result.ptr.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

bool PaidInDiamonds(int storedLevel) { return storedLevel == 8 || storedLevel == 18 || storedLevel == 28; }

UpgradeOffer UpgradeFor(int storedLevel, const std::optional<Game::Backend::DataModels::MetaData::Currency>& row,
                        int heroExp) {
  UpgradeOffer offer;
  // A level past the balance table has no price to show: offering the step would send an upgrade
  // the service cannot price.
  if (storedLevel >= Card::kTopLevel || !row) return offer;
  offer.shown = true;
  offer.currency = PaidInDiamonds(storedLevel) ? Currency::Diamond : Currency::Gold;
  // The price is filled in even when the experience is too low, so a disabled button can still
  // show it.
  offer.price = offer.currency == Currency::Diamond ? row->Diamond : row->Gold;
  // A threshold, not a price; a row without one asks for nothing.
  offer.enabled = row->HeroExp <= 0 ||
                  static_cast<float>(heroExp) / static_cast<float>(row->HeroExp) >= 1.f;
  return offer;
}

}  // namespace hero_info
