#pragma once
// A battle hero's entry points: placement and appearance, damage, healing and death, the
// automatic attack loop, swaps, conditions and equipment. It runs on every client for every hero;
// only the client that drives a hero (its player's, or the one hosting the computer opponent)
// runs its attack loop and deals its damage.

#include <map>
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
  // The number of the condition this client inserted last on the hero.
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
  // Starts the view's attack motion; false when the view can start none (no animator).
  bool AttackAnimation(int attackAmount, float attackDelay);

  // ---- swaps
  void SwapHero(HeroModel& hero1, HeroModel& hero2, bool hasCost);
  void OnSwap();
  void StartDuel();

  // ---- conditions and equipment
  // A condition's number is the same on every client: the inserting client's actor number and
  // that client's own count of inserts on this hero (one sender's messages arrive in order).
  static constexpr int kConditionIdsPerActor = 100000;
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
  void OnDestroy() override;

  static void DeclareMethods(engine::MethodTable& m);

 private:
  engine::Routine Attack();
  engine::Routine WaitAndSwap(engine::Handle<HeroModel> hero1, engine::Handle<HeroModel> hero2, bool hasCost);
  // Whether this client runs the hero's attack loop: its own human hero, or a computer hero.
  bool DrivesHero() const;
  // Ends the worn items `selected` picks on this client, as a removal does.
  template <class Pick>
  bool EndItems(Pick selected);
  engine::Handle<MatchFSM> m_matchFSM;
  std::map<int, int> m_conditionCounts;  // inserts on this hero by sender actor
};
