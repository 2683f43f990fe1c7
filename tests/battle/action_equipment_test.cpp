// The equipment action in a battle against the computer: items handed out one after another,
// the combo requirement, the level, the sides and the end of the action's object.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/actions/action_equipment.h"
#include "battle/actions/action_factory.h"
#include "battle/actions/action_handler.h"
#include "battle/definitions/card_model.h"
#include "tests/battle/local_battle_fixture.h"
#include "tests/support/param_names.h"

namespace battletest {
namespace {

using backend::Json;

// The fixture takes an equipment action from its JSON description to the items a hero wears. SetUp
// writes two item files, Card builds a card object through the action factory, Play starts its
// chain for one side, and Worn reads the result from the hero. Time moves only when a test runs
// frames, and ends_ counts the ends the action reports.
class EquipmentAction : public LocalBattle {
 protected:
  void SetUp() override {
    LocalBattle::SetUp();
    // Two items worn beside each other and long enough for every test.
    for (const auto& [name, id] : {std::pair{"Ring", 51}, std::pair{"Amulet", 52}})
      Write("equipment/" + std::string(name) + ".json",
            R"({"name": ")" + std::string(name) + R"(", "equipmentID": )" + std::to_string(id) +
                R"(, "equipmentTrigger": "INSTANT", "equipmentEffect": "NONE", "breakCondition": "BLOCK",
                    "itemDurability": 50, "keepEquippedItens": true})");
    // Comes after the loop, so both item files are on disk when the templates are registered.
    RegisterFixtureTemplates();
  }

  // A played card at `level` whose one action is the equipment action the JSON describes.
  ActionEquipment& Card(int level, const std::string& action) {
    auto& go = engine::GameObject::Create("Card");
    // The object stays inactive while its parts are added, so the level and the actions are in
    // place when it goes live.
    go.SetActive(false);
    go.AddComponent<CardModel>().level = level;
    EXPECT_TRUE(battle::BuildActions(go, Json::object(), Json::parse("[" + action + "]"), "test card"));
    go.SetActive(true);
    Step(1, kDt);
    ActionEquipment& equip = *go.GetComponent<ActionEquipment>();
    // This is assigned to the action itself, so ends_ counts the action's end and not the chain's
    // OnActionOver.
    equip.onActionEnd = [this] { ++ends_; };
    return equip;
  }
  // The side is given twice, to the handler's field and to the start, and the two must agree.
  // Tests that target SELF pass the slot played on; those that target a row or the front pass
  // null.
  static void Play(ActionEquipment& action, bool isHuman, Slot* slot) {
    ActionHandler& chain = *action.GetComponent<ActionHandler>();
    chain.isHuman = isHuman;
    chain.StartAction(isHuman, slot);
  }
  // `items` is a JSON array as text, and `extra` goes in just before the closing brace, so it has
  // to begin with a comma, as in `, "destroyWhenDone": true`.
  static std::string Equip(const std::string& items, const std::string& team = "ALLY",
                           const std::string& target = "SELF", float delay = 0.f, const std::string& extra = "") {
    return R"({"kind": "ActionEquipment", "order": 0, "isCardLevel": true, "equipment": )" + items +
           R"(, "teamTarget": ")" + team + R"(", "targetType": ")" + target +
           R"(", "delayBetweenEquipments": )" + std::to_string(delay) + extra + "}";
  }
  static std::vector<std::string> Worn(const HeroModel& hero) {
    std::vector<std::string> names;
    // The list holds handles, so an entry whose item no longer exists is skipped.
    for (const auto& h : hero.equipments)
      if (const Equipment* e = h.Get()) {
        std::string name = e->gameObject().name();
        // Worn items are instances of a template and may carry the engine's suffix of seven
        // characters: "Ring(Clone)" has 11 and is cut to the 4 of "Ring".
        if (name.ends_with("(Clone)")) name.resize(name.size() - 7);
        names.push_back(name);
      }
    return names;
  }

  int ends_ = 0;
};

// The delay also comes before the first item: with 0.5 s the items arrive at 0.5 and 1.0, not at 0
// and 0.5. The run of 1.5 s leaves room for a third change, which the size check would catch.
TEST_F(EquipmentAction, TwoItemsHalfASecondApartReachTheTargetsAtHalfASecondAndAtOne) {
  HeroModel& hero = Spawn(kPlainHero, 1);
  ActionEquipment& action = Card(0, Equip(R"(["Ring", "Amulet"])", "ALLY", "SELF", 0.5f));
  std::vector<double> at;
  hero.onEquipmentChange += [&at] { at.push_back(engine::Time::timeAsDouble()); };
  const double start = engine::Time::timeAsDouble();
  Play(action, true, &Local(1));
  Run(1.5);
  ASSERT_EQ(at.size(), 2u);
  EXPECT_NEAR(at[0] - start, 0.5, kDt + 1e-6);
  EXPECT_NEAR(at[1] - start, 1.0, kDt + 1e-6);
  // The check above would also accept an arrival one frame early; this one rules it out.
  EXPECT_GE(at[1] - start, 1.0 - 1e-6);
  EXPECT_EQ(Worn(hero), (std::vector<std::string>{"Ring", "Amulet"}));
  EXPECT_EQ(ends_, 1);
}

TEST_F(EquipmentAction, EveryTargetGetsTheItemAtTheActionsLevel) {
  HeroModel& a = Spawn(kPlainHero, 0);
  HeroModel& b = Spawn(kPlainHero, 2);
  HeroModel& back = Spawn(kPlainHero, 4);
  // FRONTROW covers the heroes on slots 0 and 2 but not the one on slot 4. The 7 is the card's own
  // level, which counts because Equip sets isCardLevel.
  Play(Card(7, Equip(R"(["Ring"])", "ALLY", "FRONTROW")), true, nullptr);
  Run(0.1);
  for (HeroModel* hero : {&a, &b}) {
    ASSERT_EQ(hero->equipments.size(), 1u) << hero->name();
    EXPECT_EQ(hero->equipments[0]->level, 7);
  }
  EXPECT_TRUE(back.equipments.empty());
}

// Each item picks its targets after its own wait: a hero dead by then gets no more.
TEST_F(EquipmentAction, AHeroThatDiesBetweenTwoItemsGetsOnlyTheFirst) {
  HeroModel& a = Spawn(kPlainHero, 0);
  HeroModel& b = Spawn(kPlainHero, 1);
  Play(Card(0, Equip(R"(["Ring", "Amulet"])", "ALLY", "FRONTROW", 0.5f)), true, nullptr);
  Run(0.6);
  // The items are due at 0.5 and 1.0 s, so a death at about 0.6 s falls between them, and the
  // second run reaches 1.2 s.
  Controller(b).DamageHp(5000, false, false, EffectType::NORMAL);
  Run(0.6);
  EXPECT_EQ(Worn(a), (std::vector<std::string>{"Ring", "Amulet"}));
  EXPECT_EQ(Worn(b), (std::vector<std::string>{"Ring"}));
}

struct SideCase {
  std::string what;
  bool isHuman;
  std::string team;
  // True when the item must land on the local hero, false when it must land on the opposing one.
  bool localGrid;
  friend void PrintTo(const SideCase& c, std::ostream* os) { *os << c.what; }
};

class EquipmentActionSides : public EquipmentAction, public ::testing::WithParamInterface<SideCase> {};

// ALLY and ENEMY are read from the side of the chain's owner, so the computer's ally stands on the
// opposing grid. Each side has a hero on slot 0, and checking both shows that exactly one of them
// gets the item.
TEST_P(EquipmentActionSides, FollowTheChainsOwner) {
  HeroModel& local = Spawn(kPlainHero, 0, true);
  HeroModel& opposing = Spawn(kPlainHero, 0, false);
  Play(Card(0, Equip(R"(["Ring"])", GetParam().team, "FRONT")), GetParam().isHuman, nullptr);
  Run(0.1);
  EXPECT_EQ(local.equipments.size(), GetParam().localGrid ? 1u : 0u);
  EXPECT_EQ(opposing.equipments.size(), GetParam().localGrid ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Owners, EquipmentActionSides,
                         ::testing::Values(SideCase{"the player's ally", true, "ALLY", true},
                                           SideCase{"the player's enemy", true, "ENEMY", false},
                                           SideCase{"the computer's ally", false, "ALLY", false},
                                           SideCase{"the computer's enemy", false, "ENEMY", true}),
                         testsupport::PrintedName());

struct ComboCase {
  std::string what;
  std::vector<int> heroes;  // the hero ids on the local slots 0, 1, ...
  int deadSlot;             // a slot whose hero is killed first, or -1
  bool handedOut;
  friend void PrintTo(const ComboCase& c, std::ostream* os) { *os << c.what; }
};

class EqualTargetCombo : public EquipmentAction, public ::testing::WithParamInterface<ComboCase> {};

// Played on slot 0; the combo asks for another living hero of slot 0's id on the same side.
TEST_P(EqualTargetCombo, HandsOutOnlyBesideALivingTwin) {
  const ComboCase& c = GetParam();
  std::vector<HeroModel*> heroes;
  // The index in the list is also the slot, which is why deadSlot can index `heroes` below.
  for (std::size_t i = 0; i < c.heroes.size(); ++i) heroes.push_back(&Spawn(c.heroes[i], static_cast<int>(i)));
  // The same id on the opposing side never counts.
  Spawn(kPlainHero, 0, false);
  if (c.deadSlot >= 0) {
    Controller(*heroes[static_cast<std::size_t>(c.deadSlot)]).DamageHp(5000, false, false, EffectType::NORMAL);
    Run(0.5);
  }
  ActionEquipment& action =
      Card(0, Equip(R"(["Ring"])", "ALLY", "SELF", 0.f, R"(, "specialRequirement": ["NONE", "EQUAL_TARGET_COMBO"])"));
  Play(action, true, &Local(0));
  // Asked after the start, once the chain has been given the slot played on. The action is still
  // there, as this card does not set destroyWhenDone.
  EXPECT_EQ(action.CheckSpecialRequirements(), c.handedOut);
  Run(0.5);
  EXPECT_EQ(heroes[0]->equipments.size(), c.handedOut ? 1u : 0u);
  // A failed requirement hands out nothing and reports no end either, so ends_ stays 0.
  EXPECT_EQ(ends_, c.handedOut ? 1 : 0);
}

// Slot 0 needs one living twin. With twins on slots 1 and 2 and slot 1 killed, slot 2 still meets
// the requirement; with the only twin on slot 2 killed, nothing does.
INSTANTIATE_TEST_SUITE_P(
    Boards, EqualTargetCombo,
    ::testing::Values(ComboCase{"a living twin", {kPlainHero, kResistantHero, kPlainHero}, -1, true},
                      ComboCase{"the only twin dead", {kPlainHero, kResistantHero, kPlainHero}, 2, false},
                      ComboCase{"no twin", {kPlainHero, kResistantHero}, -1, false},
                      ComboCase{"one of two twins dead", {kPlainHero, kPlainHero, kPlainHero}, 1, true}),
    testsupport::PrintedName());

TEST_F(EquipmentAction, WithoutAComboEntryTheRequirementsHold) {
  Spawn(kPlainHero, 0);
  ActionEquipment& action = Card(0, Equip(R"(["Ring"])", "ALLY", "SELF", 0.f, R"(, "specialRequirement": ["NONE"])"));
  // No chain is started here, so the slot is set by hand.
  action.targetSlot = &Local(0);
  EXPECT_TRUE(action.CheckSpecialRequirements());
}

struct DestroyCase {
  std::string what;
  bool isHuman;
  bool kept;
  friend void PrintTo(const DestroyCase& c, std::ostream* os) { *os << c.what; }
};

class EquipmentDestroyWhenDone : public EquipmentAction, public ::testing::WithParamInterface<DestroyCase> {};

// As with the damage action, only a human owner's card goes with its action: the computer keeps
// its cards for the whole match.
TEST_P(EquipmentDestroyWhenDone, EndsOnlyAHumanOwnersCard) {
  Spawn(kPlainHero, 0, GetParam().isHuman);
  ActionEquipment& action = Card(0, Equip(R"(["Ring"])", "ALLY", "FRONT", 0.2f, R"(, "destroyWhenDone": true)"));
  // A handle can be asked after the object is gone, when it reads false; the reference `action`
  // must not be used after the run.
  const engine::Handle<engine::GameObject> object = action.gameObject();
  Play(action, GetParam().isHuman, nullptr);
  Run(0.5);
  EXPECT_EQ(static_cast<bool>(object), GetParam().kept);
  // The end is reported for both owners, also where the card goes with its action.
  EXPECT_EQ(ends_, 1);
}

INSTANTIATE_TEST_SUITE_P(Owners, EquipmentDestroyWhenDone,
                         ::testing::Values(DestroyCase{"the player's card", true, false},
                                           DestroyCase{"the computer's card", false, true}),
                         testsupport::PrintedName());

// The lone hero has no twin, so the action never gets as far as being done, and a human owner's
// card stays despite destroyWhenDone.
TEST_F(EquipmentAction, AFailedRequirementKeepsTheObjectThatWouldGoWhenDone) {
  Spawn(kPlainHero, 0);
  ActionEquipment& action = Card(0, Equip(R"(["Ring"])", "ALLY", "SELF", 0.f,
                                          R"(, "destroyWhenDone": true, "specialRequirement": ["EQUAL_TARGET_COMBO"])"));
  const engine::Handle<engine::GameObject> object = action.gameObject();
  Play(action, true, &Local(0));
  Run(0.5);
  EXPECT_TRUE(object);
}

}  // namespace
}  // namespace battletest
