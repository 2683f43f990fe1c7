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

// The member names the equipment files use, in value order.
template <>
struct EnumNames<EquipmentEffectTrigger> {
  static constexpr auto names = std::to_array<std::string_view>(
      {"INSTANT", "NEXT_ATTACK_START", "NEXT_ATTACK_END", "DAMAGE_TAKEN", "BLOCK", "ON_CRITICAL", "HERO_ATTACKED"});
};
template <>
struct EnumNames<EquipmentBreakType> {
  static constexpr auto names =
      std::to_array<std::string_view>({"ATTACK", "DAMAGE_TAKEN", "BLOCK", "TIMED", "HERO_ATTACKED"});
};
template <>
struct EnumNames<EquipmentEffectType> {
  static constexpr auto names = std::to_array<std::string_view>({"NONE", "IMMUNITY", "APPLY_CONDITION_TARGET",
                                                                 "APPLY_CONDITION_SELF", "CHANGE_ATTACK_MODIFIER",
                                                                 "DO_ACTION", "TRIGGER_BOOST_STAT"});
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

  // Whether this client attached the trigger and the wear (it drives the wearer).
  bool eventsAttached() const { return m_attachment.attached; }

  // An item destroyed without EndEffect (its hero's object going) lets go of the wearer's
  // events and sends nothing.
  void OnDestroy() override;

 private:
  // What this client hooked onto the wearer. A copy of the item (an instantiation) starts
  // unhooked: the listeners belong to the original.
  struct Attachment {
    Attachment() = default;
    Attachment(const Attachment&) {}
    Attachment& operator=(const Attachment&) { return *this; }
    bool attached = false;
    engine::RoutineHandle timer;
    // The removal is on its way through the relay; wear meanwhile sends no second one, which
    // could reach the other clients after a new item of the same id and take that one off.
    bool removalSent = false;
  };

  engine::Routine StartTimer();
  // Steps 1 to 3 of every run of the effect: the broken flag, the attack timer's reset and
  // the spent check. Answers whether the effect goes on.
  bool EffectMayRun();
  // The effect kinds that act on the wearer alike from both triggers.
  void ApplyToWearer(HeroModel& wearer);
  void StartChain(Slot* slot);
  void Wear();
  void DetachEvents();
  Attachment m_attachment;
};
