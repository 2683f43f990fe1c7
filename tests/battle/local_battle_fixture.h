#pragma once
// One client outside a room, as a battle against the computer runs: the two grids under a
// target manager, the battle's templates from the shipped content, heroes made from small hero
// files of the fixture's own (so their numbers are the test's), spawned by the heroes' own spawn
// sequence. A human hero stands on the local grid and is driven here; a computer hero
// (isHuman false) stands on the opposing grid and is driven here too.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/conditions/condition.h"
#include "battle/conditions/condition_templates.h"
#include "battle/definitions/definition_templates.h"
#include "battle/equipment/equipment.h"
#include "battle/equipment/equipment_templates.h"
#include "battle/grid/slot.h"
#include "battle/grid/swap_manager.h"
#include "battle/grid/target_manager.h"
#include "battle/heroes/hero_attack.h"
#include "battle/heroes/hero_controller.h"
#include "battle/heroes/hero_model.h"
#include "battle/heroes/hero_spawn.h"
#include "battle/meter/action_points_handler.h"
#include "platform/engine/engine.h"
#include "tests/battle/rules_content_fixture.h"

namespace battletest {

// Hero 1: 1000 hit points, no resistances. Hero 2: 1000, fire 0.5 and poison 0.9 (multiples of a
// 64th are not needed by the rules, only by the hero panel).
constexpr int kPlainHero = 1;
constexpr int kResistantHero = 2;

class LocalBattle : public RulesContentTest {
 protected:
  void SetUp() override {
    Write("heroes/hero_1.json", RulesHeroFile(kPlainHero, 1000));
    Write("heroes/hero_2.json", RulesHeroFile(kResistantHero, 1000,
                                              R"([{"attackModifier": "FIRE", "reduction": 0.5},
                                                  {"attackModifier": "POISON", "reduction": 0.9}])"));
    RegisterDefinitionTemplates(Folder());
    battle::RegisterHeroViewTemplate();
    battle::RegisterConditionTemplates(ShippedContent());
    battle::RegisterEquipmentTemplates(ShippedContent());
    BuildBoard();
  }

  // Registers the condition and equipment files written to the fixture's folder (after the
  // shipped ones, so a name of the fixture's own wins).
  void RegisterFixtureTemplates() {
    battle::RegisterConditionTemplates(Folder());
    battle::RegisterEquipmentTemplates(Folder());
  }
  // A condition file of the fixture.
  void Condition(const std::string& name, const std::string& kind, int typeId, int duration, int damage = 0) {
    Write("conditions/" + name + ".json", R"({"name": ")" + name + R"(", "kind": ")" + kind +
                                              R"(", "conditionTypeID": )" + std::to_string(typeId) +
                                              R"(, "duration": )" + std::to_string(duration) +
                                              (damage ? R"(, "damage": )" + std::to_string(damage) : "") + "}");
  }

  // A hero of `heroId` on `slot`: a human one on the local grid, a computer one on the opposing
  // grid. Its spawn sequence runs to the end before this returns.
  HeroModel& Spawn(int heroId, int slot, bool isHuman = true, int level = 0) {
    engine::GameObject* go = battle::CreateHero(Hero{heroId}, slot, isHuman, level);
    EXPECT_NE(go, nullptr);
    HeroModel* model = go->GetComponent<HeroModel>();
    board_->StartCoroutine(battle::SetModels(model, slot, heroId, level, isHuman));
    Run(0.3);
    EXPECT_TRUE(model->heroApperance) << "hero " << heroId << " did not load";
    return *model;
  }
  static HeroController& Controller(HeroModel& hero) { return *hero.GetComponent<HeroController>(); }
  Slot& Local(int i) { return *t1_[static_cast<std::size_t>(i)]; }
  Slot& Opposing(int i) { return *t2_[static_cast<std::size_t>(i)]; }

  static constexpr double kDt = 1.0 / 60.0;
  void Run(double seconds) { Step(static_cast<int>(seconds / kDt + 0.5), kDt); }
  // Steps until `done` holds, at most `seconds`; answers the time it took, or -1.
  template <class F>
  double RunUntil(F done, double seconds) {
    const double start = engine::Time::timeAsDouble();
    for (int i = 0; i <= static_cast<int>(seconds / kDt + 0.5); ++i) {
      if (done()) return engine::Time::timeAsDouble() - start;
      Step(1, kDt);
    }
    return done() ? engine::Time::timeAsDouble() - start : -1;
  }

  // The conditions on the hero that have not ended.
  static std::vector<::Condition*> Running(const HeroModel& hero) {
    std::vector<::Condition*> out;
    for (const auto& h : hero.conditions)
      if (::Condition* c = h.Get(); c && !c->ended()) out.push_back(c);
    return out;
  }

  engine::Handle<TargetManager> board_;

 private:
  void BuildBoard() {
    auto& root = engine::GameObject::Create("Board");
    TargetManager& manager = root.AddComponent<TargetManager>();
    root.AddComponent<SwapManager>();
    board_ = manager;
    for (int team = 1; team <= 2; ++team) {
      std::vector<Slot*>& grid = team == 1 ? t1_ : t2_;
      for (int i = 0; i < HeroModel::kSlotCount; ++i) {
        auto& go = engine::GameObject::Create("Slot" + std::to_string(team) + std::to_string(i), &root);
        Slot& slot = go.AddComponent<Slot>();
        slot.SlotID = i;
        slot.teamID = team;
        slot.isMine = team == 1;
        grid.push_back(&slot);
      }
    }
    for (int i = 0; i < 3; ++i)
      for (std::vector<Slot*>* grid : {&t1_, &t2_})
        (*grid)[static_cast<std::size_t>(i)]->backSlot = (*grid)[static_cast<std::size_t>(i) + 3];
    for (int i = 0; i < 3; ++i) {
      t1_[static_cast<std::size_t>(i)]->frontSlot = t2_[static_cast<std::size_t>(i)];
      t2_[static_cast<std::size_t>(i)]->frontSlot = t1_[static_cast<std::size_t>(i)];
    }
    for (Slot* s : t1_) manager.t1.emplace_back(s);
    for (Slot* s : t2_) manager.t2.emplace_back(s);
    SwapManager& swaps = *root.GetComponent<SwapManager>();
    swaps.t1 = manager.t1;
    swaps.t2 = manager.t2;
  }
  std::vector<Slot*> t1_, t2_;
};

}  // namespace battletest
