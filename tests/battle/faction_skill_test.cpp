// The faction's skill card: played once on the player's first slot when the match starts, none
// for a player of no faction.

#include <gtest/gtest.h>

#include "battle/skill/faction_skill_controller.h"
#include "tests/battle/hand_fixture.h"
#include "tests/support/param_names.h"

namespace battletest {
namespace {

struct SkillCase {
  std::string what;
  Faction faction;
  int card;  // the skill card played, 0 for none
  friend void PrintTo(const SkillCase& c, std::ostream* os) { *os << c.what; }
};

class FactionSkill : public HandTest, public ::testing::WithParamInterface<SkillCase> {};

TEST_P(FactionSkill, PlaysTheFactionsCardOnceWhenTheMatchStarts) {
  account_.faction = GetParam().faction;
  account_.deck = std::vector<int>(9, 18);
  BattleClient& c = Solo();
  auto skill = [&] { return c([] { return engine::Object::FindObjectOfType<FactionSkillController>(); }); };
  ASSERT_NE(skill(), nullptr);
  CardModel* card = c([&]() -> CardModel* {
    engine::GameObject* go = skill()->choosenCard.Get();
    return go ? go->GetComponent<CardModel>() : nullptr;
  });
  if (GetParam().card == 0) {
    EXPECT_EQ(card, nullptr) << "no skill card for a player of no faction";
  } else {
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->CardID(), GetParam().card);
    EXPECT_FALSE(card->GetComponent<CardViewController>()->played()) << "not before the match starts";
  }
  StartMatch();
  StepAll();
  StartMatch();  // a second start event in the same scene
  StepSeconds(1);
  int announced = 0;
  for (const auto& e : c.log->Entries()) announced += e.text == "ADDING FACTION SKILL" ? 1 : 0;
  EXPECT_EQ(announced, GetParam().card == 0 ? 0 : 1);
  EXPECT_TRUE(Deck(c).UsedCardsIds().empty()) << "the skill card is no card of the hand";
  if (GetParam().card != 0) {
    HeroModel* first = HeroOn(c, 1, 0);
    EXPECT_FALSE(first->equipments.empty())
        << "the skill's item is on the first slot's hero";
  }
}

INSTANTIATE_TEST_SUITE_P(Factions, FactionSkill,
                         ::testing::Values(SkillCase{"neutral", Faction::NEUTRAL, 0},
                                           SkillCase{"yellow", Faction::YELLOW, 42},
                                           SkillCase{"green", Faction::GREEN, 44},
                                           SkillCase{"blue", Faction::BLUE, 46}),
                         testsupport::PrintedName());

}  // namespace
}  // namespace battletest
