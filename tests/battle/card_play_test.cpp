// Card play as a player does it: a card dragged from the hand and released over a slot through
// the engine's input; the cost checked against the points not held back by cards still acting,
// paid when the card's actions end; the target checks of targetable and instant cards.

#include <gtest/gtest.h>

#include "battle/heroes/hero_model.h"
#include "tests/battle/hand_fixture.h"
#include "tests/support/param_names.h"

namespace battletest {
namespace {

class CardPlay : public HandTest {};

TEST_F(CardPlay, ADraggedCardStrikesTheHeroItIsReleasedOverAndPaysWhenItsActionsEnd) {
  account_.deck = std::vector<int>(9, 18);  // cost 2, 90 damage to the chosen enemy
  BattleClient& c = Solo();
  SetPoints(c, 5);
  HeroModel* target = HeroOn(c, 2, 1);
  ASSERT_NE(target, nullptr);
  const int before = target->hp();
  DragToSlot(c, 0, 2, 1);
  StepSeconds(1);
  EXPECT_EQ(target->hp(), before - 90);
  EXPECT_FLOAT_EQ(Points(c), 3.f);
  EXPECT_EQ(Deck(c).UsedCardsIds(), std::vector<int>{18});
  EXPECT_EQ(InHand(c, 0), nullptr) << "the played card's slot is free";
}

}  // namespace
}  // namespace battletest
