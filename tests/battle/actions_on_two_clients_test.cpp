// The equipment and slot actions on two clients in one room: the chain runs on the client that
// plays it, and its items, its moves and its effect reach the other client through the heroes'
// and the effects' own messages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/actions/action_factory.h"
#include "battle/actions/action_handler.h"
#include "battle/definitions/card_model.h"
#include "battle/effects/visual_effect.h"
#include "battle/equipment/equipment.h"
#include "tests/battle/battle_fixture.h"
#include "tests/battle/rules_content_fixture.h"

namespace battletest {
namespace {

using backend::Json;

constexpr int kSoldier = 961;
constexpr int kTwin = 962;
constexpr double kLatency = 0.1;

class ActionsOnTwoClients : public BattleTest {
 protected:
  void SetUp() override {
    AddHeroFile(kSoldier, RulesHeroFile(kSoldier, 1000));
    AddHeroFile(kTwin, RulesHeroFile(kTwin, 1000));
    StartRoom(kLatency);
    mine_ = SpawnSide(master(), {kTwin, kSoldier, kSoldier, kTwin, kSoldier, kSoldier}, 0, true);
    theirs_ = SpawnSide(guest(), {kSoldier, kSoldier, kSoldier, kSoldier, kSoldier, kSoldier}, 0, true);
    WaitUntilPlaced();
    // Every client's copy of a hero takes its slot again as it is placed, and those echoes are
    // still on their way: a move before they land would be set back.
    StepSeconds(1.0);
  }
  // Plays a chain of `actions` on the master, as its player's card at `level`, on the master's
  // own slot `slot`.
  void PlayOnMaster(const std::string& actions, int level, int slot) {
    master()([&] {
      auto& go = engine::GameObject::Create("Card");
      go.SetActive(false);
      go.AddComponent<CardModel>().level = level;
      ASSERT_TRUE(battle::BuildActions(go, Json::object(), Json::parse(actions), "test card"));
      go.SetActive(true);
      ActionHandler& chain = *go.GetComponent<ActionHandler>();
      chain.isHuman = true;
      chain.StartAction(true, SlotOn(master(), 1, slot));
    });
  }
  static std::vector<std::string> Worn(const HeroModel& hero) {
    std::vector<std::string> names;
    for (const auto& h : hero.equipments)
      if (const Equipment* e = h.Get()) names.push_back(e->gameObject().name());
    return names;
  }
  int EffectsOn(BattleClient& c, int team, int slot) {
    return c([&] { return static_cast<int>(SlotOn(c, team, slot)->GetComponentsInChildren<VisualEffect>().size()); });
  }

  std::vector<int> mine_, theirs_;
};

TEST_F(ActionsOnTwoClients, AnEquipmentActionsItemsAndEffectReachBothClients) {
  PlayOnMaster(R"([{"kind": "ActionEquipment", "order": 0, "isCardLevel": true, "equipment": ["Kingsblade"],
                    "targetType": "FRONTROW", "teamTarget": "ALLY", "visualEffects": ["fx_equip"]}])",
               4, 1);
  ASSERT_TRUE(StepUntil([&] { return EffectsOn(guest(), 2, 1) == 1; }, 2));
  for (BattleClient* c : {&master(), &guest()}) {
    for (int i = 0; i < 3; ++i) {
      const HeroModel& hero = *Hero(*c, mine_[static_cast<std::size_t>(i)]);
      ASSERT_EQ(Worn(hero).size(), 1u) << c->name << " slot " << i;
      EXPECT_EQ(hero.equipments[0]->level, 4) << c->name;
    }
    for (int i = 3; i < 6; ++i) EXPECT_TRUE(Hero(*c, mine_[static_cast<std::size_t>(i)])->equipments.empty()) << c->name;
    for (int id : theirs_) EXPECT_TRUE(Hero(*c, id)->equipments.empty()) << c->name;
  }
  // On the chain's slot only, not on every target.
  EXPECT_EQ(EffectsOn(master(), 1, 1), 1);
  EXPECT_EQ(EffectsOn(master(), 1, 0), 0);
  EXPECT_EQ(EffectsOn(guest(), 2, 0), 0);
}

TEST_F(ActionsOnTwoClients, AComboItemGoesOnlyToAHeroWithALivingTwin) {
  const std::string action = R"([{"kind": "ActionEquipment", "order": 0, "equipment": ["TwinOath"],
      "targetType": "SELF", "teamTarget": "ALLY", "specialRequirement": ["EQUAL_TARGET_COMBO"]}])";
  PlayOnMaster(action, 0, 1);  // the soldier of slot 1 has twins on 2, 4 and 5
  PlayOnMaster(action, 0, 0);  // the twin of slot 0 has its twin on 3
  StepSeconds(1.0);
  const engine::Handle<Equipment> first = master()([&] { return Hero(master(), mine_[0])->equipments.at(0); });
  master()([&] { Hero(master(), mine_[3])->GetComponent<HeroController>()->DamageHp(5000, false, false, EffectType::NORMAL); });
  StepSeconds(1.0);
  PlayOnMaster(action, 0, 0);  // ... and now none: a new item would replace the first
  StepSeconds(1.0);
  for (BattleClient* c : {&master(), &guest()}) {
    EXPECT_EQ(Worn(*Hero(*c, mine_[1])).size(), 1u) << c->name;
    EXPECT_EQ(Worn(*Hero(*c, mine_[0])).size(), 1u) << c->name;
  }
  master()([&] { EXPECT_EQ(Hero(master(), mine_[0])->equipments.at(0), first); });
}

TEST_F(ActionsOnTwoClients, ASlotActionMovesTheHeroForwardOnBothClients) {
  PlayOnMaster(R"([{"kind": "ActionSlot", "order": 0, "type": "SWAP_SINGLE", "direction": "TO_FRONT"}])", 0, 4);
  ASSERT_TRUE(StepUntil([&] { return HeroOn(guest(), 2, 1) == Hero(guest(), mine_[4]); }, 2));
  StepSeconds(0.5);
  EXPECT_EQ(HeroOn(guest(), 2, 1), Hero(guest(), mine_[4]));
  EXPECT_EQ(HeroOn(master(), 1, 1), Hero(master(), mine_[4]));
  EXPECT_EQ(HeroOn(master(), 1, 4), Hero(master(), mine_[1]));
  EXPECT_EQ(HeroOn(guest(), 2, 4), Hero(guest(), mine_[1]));
}

}  // namespace
}  // namespace battletest
