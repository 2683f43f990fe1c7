#pragma once
// An equipment item on a hero: stat rows applied by the hero's stat refresh, an effect run when its
// trigger fires, wear by its break condition, and removal on every client when its durability is
// spent. Triggers and wear run only on the client that drives the wearer.

#include <string>
#include <vector>

#include "battle/definitions/enums.h"
#include "battle/definitions/hero_stats.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

class ActionHandler;
class HeroController;
class HeroModel;
class Slot;

enum class EquipmentEffectTrigger {
  INSTANT = 0, NEXT_ATTACK_START, NEXT_ATTACK_END, DAMAGE_TAKEN, BLOCK, ON_CRITICAL, HERO_ATTACKED
};
enum class EquipmentBreakType { ATTACK = 0, DAMAGE_TAKEN, BLOCK, TIMED, HERO_ATTACKED };
enum class EquipmentEffectType {
  NONE = 0, IMMUNITY, APPLY_CONDITION_TARGET, APPLY_CONDITION_SELF, CHANGE_ATTACK_MODIFIER, DO_ACTION,
  TRIGGER_BOOST_STAT
};

class Equipment : public engine::Component {
 public:
  struct StatsChanges {
    int valueModifier = 0;
    float valueMultiplier = 1;
    AdaptableStats stat = AdaptableStats::ATTACK;
    float valuePerLevel = 0;
    float multiplierPerLevel = 0;
    // The resistance a RESISTENCE row gives: the modifier numbered valueModifier, reduction
    // valueMultiplier - multiplierPerLevel. The row itself is left as it is, so every stat refresh
    // gives the same reduction.
    Resistence GetAsResistence() const;
  };

  EquipmentEffectTrigger equipmentTrigger = EquipmentEffectTrigger::INSTANT;
  EquipmentEffectType equipmentEffect = EquipmentEffectType::NONE;
  bool ResetAttackCycle = false;
  EquipmentBreakType breakCondition = EquipmentBreakType::ATTACK;
  TeamType teamTarget = TeamType::ENEMY;
  TargetType targetType = TargetType::NONE;
  float itemDurability = 0;
  engine::Handle<HeroModel> heroModel;
  engine::Handle<HeroController> heroController;
  std::vector<std::string> condition;  // names under "Conditions/"
  Modifier attackModifier = Modifier::NORMAL;
  int equipmentID = 0;
  int maxStack = 1;
  int stack = 1;
  bool isBroken = false;
  bool unbreakable = false;
  int level = 0;
  float levelModifier = 1;
  float durabilityPerLevel = 0;
  engine::Event<> onLevelSet;
  std::vector<StatsChanges> statsChanges;
  bool keepEquippedItens = false;
  std::string sprite;  // the icon's sprite name; empty for none

  void SetLevel(int newLevel);
  void SetHero(HeroController& controller);
  void SetupEvents();
  void StartEquipmentEffect(HeroModel* newHeroModel);
  void EquipEffectTargeted(HeroModel& targetedModel);
  void OnAttack(HeroModel& model);
  void OnDamageTaken(HeroModel& model);
  void OnDefense(HeroModel& model);
  void OnHeroAttacked(HeroModel& model);
  void OnAttackEnd(HeroModel& model);
  void OnItemBroken();
  void EndEffect();
  std::vector<Slot*> GetTargets(TeamType teamTarget, TargetType targetType) const;

 private:
  engine::Routine StartTimer();
  void Wear();
  void DetachEvents();
  bool m_eventsAttached = false;
};
