// The amounts of the actions' orders and of the burn's and the poison's ticks, by the rules'
// own numbers, in single precision.

#include <gtest/gtest.h>

#include "battle/actions/action_damage.h"
#include "battle/conditions/burn.h"
#include "battle/conditions/poison.h"
#include "tests/support/param_names.h"

namespace battletest {
namespace {

// One order, the two factors applied to it, and the hit expected from them. The effect is checked
// beside the amount because it depends on the type and the modifier too.
struct OrderCase {
  std::string what;
  AttackType type;
  Modifier modifier;
  int value;
  float levelModifier;
  float resistance;
  int amount;
  EffectType effect;
  friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.what; }
};

class ActionDamageAmount : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ActionDamageAmount, FollowsTheRule) {
  const OrderCase& c = GetParam();
  // Only these three fields are set. HitOf is called without an object, so no hero or world is
  // needed here.
  ActionDamage::AttackOrder order;
  order.type = c.type;
  order.modifier = c.modifier;
  order.value = c.value;
  const auto hit = ActionDamage::HitOf(order, c.levelModifier, c.resistance);
  EXPECT_EQ(hit.amount, c.amount);
  EXPECT_EQ(hit.effect, c.effect);
}

// Fire gives 10 * 1.5 * 0.5 = 7.5, cut to 7, and 35 * 1.125 = 39.375 is cut to 39. Spectral and
// heal skip the resistance. The heal depends on single precision: 10 * 1.3f rounds to exactly 13
// as a float, while the same product kept in double lies just below 13 and would be cut to 12.
INSTANTIATE_TEST_SUITE_P(
    Orders, ActionDamageAmount,
    ::testing::Values(
        OrderCase{"fire 10 at 1.5 against 0.5", AttackType::DAMAGE, Modifier::FIRE, 10, 1.5f, 0.5f, 7,
                  EffectType::NORMAL},
        OrderCase{"spectral 10 at 1.5 ignores 0.5", AttackType::DAMAGE, Modifier::SPECTRAL, 10, 1.5f, 0.5f, 15,
                  EffectType::SPECTRAL},
        OrderCase{"heal 10 at 1.3 ignores the modifier", AttackType::HEAL, Modifier::FIRE, 10, 1.3f, 0.5f, 13,
                  EffectType::HEAL},
        OrderCase{"normal 35 at 1.0 against 1.125", AttackType::DAMAGE, Modifier::NORMAL, 35, 1.0f, 1.125f, 39,
                  EffectType::NORMAL},
        OrderCase{"pure 35 at 1.6 without resistance", AttackType::DAMAGE, Modifier::PURE, 35, 1.6f, 1.f, 56,
                  EffectType::NORMAL},
        OrderCase{"piercing 7 at 1.0 against 0", AttackType::DAMAGE, Modifier::PIERCING, 7, 1.0f, 0.f, 0,
                  EffectType::NORMAL}),
    testsupport::PrintedName());

struct TickCase {
  std::string what;
  int damage;
  int level;
  float resistance;
  int burn;
  int poison;
  friend void PrintTo(const TickCase& c, std::ostream* os) { *os << c.what; }
};

class ConditionTickDamage : public ::testing::TestWithParam<TickCase> {};

// The burn floors the scaled damage before the resistance, the poison multiplies all three first.
TEST_P(ConditionTickDamage, BurnAndPoisonRoundAtTheirOwnSteps) {
  const TickCase& c = GetParam();
  // Each level adds a tenth, so level 5 gives 1.5 and level 0 leaves the damage as it is.
  const float levelModifier = static_cast<float>(c.level) / 10.f + 1.f;
  EXPECT_EQ(Burn::TickDamage(c.damage, levelModifier, c.resistance), c.burn);
  EXPECT_EQ(Poison::TickDamage(c.damage, levelModifier, c.resistance), c.poison);
}

// The second row is the one that tells the two rules apart. The burn floors 3 * 1.5 = 4.5 to 4,
// and 4 * 0.9 = 3.6 gives 3; the poison takes 3 * 1.5 * 0.9 = 4.05 and gives 4. In the other rows
// both orders of rounding end on the same number.
INSTANTIATE_TEST_SUITE_P(
    Ticks, ConditionTickDamage,
    ::testing::Values(TickCase{"10 at level 5 against 0.5", 10, 5, 0.5f, 7, 7},
                      TickCase{"3 at level 5 against 0.9", 3, 5, 0.9f, 3, 4},
                      TickCase{"20 at level 0 without resistance", 20, 0, 1.f, 20, 20},
                      TickCase{"15 at level 3 against 0.75", 15, 3, 0.75f, 14, 14},
                      TickCase{"25 at level 9 against 0.875", 25, 9, 0.875f, 41, 41}),
    testsupport::PrintedName());

}  // namespace
}  // namespace battletest
