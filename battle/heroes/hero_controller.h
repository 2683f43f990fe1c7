#pragma once
// A battle hero's entry points: placement and appearance, damage, healing and death, the
// automatic attack loop, swaps, conditions and equipment. It runs on every client for every hero;
// only the client that drives a hero (its player's, or the one hosting the computer opponent)
// runs its attack loop and deals its damage.

#include <string>

#include "battle/definitions/enums.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/realtime/network_behaviour.h"

class HeroModel;
class HeroView;
class MatchFSM;

class HeroController : public realtime::NetworkBehaviour {
 public:
  bool m_isDisabled = false;
  engine::Handle<HeroView> heroView;
  engine::Handle<HeroModel> heroModel;
  float delayCount = 0;  // attack progress in seconds
  bool attackBarDisabled = false;
  int nextConditionID = 0;
  int nextEquipmentID = 0;
  bool matchStarted = false;
  bool isDuel = false;
  bool holdAttack = false;
  bool setToAttack = false;

  bool isMine() const;

  // ---- placement and appearance
  void SetHeroToSlot(int newSlot, bool resetPosition);
  void HeroAppearence();
  void DisableHero();
  void EnableHero();

  // ---- hit points
  void DamageHp(int amount, bool isCritical, bool isBlock, EffectType effectType);
  void DamageArmor();
  void HealHp(int amount);
  void OnDeath(HeroModel& heroModel);

  // ---- attacks
  void StartMatch();
  void AttackCycle();
  bool IsTargetAvailable() const;
  void AttackNow();
  void ResetAttackCycle();
  void AttackAnimation(int attackAmount, float attackDelay);

  // ---- swaps
  void SwapHero(HeroModel& hero1, HeroModel& hero2, bool hasCost);
  void OnSwap();
  void StartDuel();

  // ---- conditions and equipment
  void InsertCondition(const std::string& conditionName, int conditionLevel);
  void RemoveCondition(int conditionID);
  void InsertEquipment(const std::string& equipmentName, int equipLevel);
  void RemoveEquipment(int equipmentID);

  // ---- message handlers
  void RpcSetHeroToSlot(int newSlot, bool resetPosition);
  void RpcHeroApperance();
  void RpcDeath();
  void CmdAttackHero();
  void RpcInsertCondition(const std::string& newConditionName, int conditionLevel);
  void RpcRemoveCondition(int conditionID);
  void RpcInsertEquipment(const std::string& newEquipmentName, int equipLevel);
  void RpcRemoveEquipment(int equipmentID);

  void Start() override;

  static void DeclareMethods(engine::MethodTable& m);

 private:
  engine::Routine Attack();
  engine::Routine WaitAndSwap(engine::Handle<HeroModel> hero1, engine::Handle<HeroModel> hero2, bool hasCost);
  engine::Handle<MatchFSM> m_matchFSM;
};
