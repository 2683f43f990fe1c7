#pragma once
// A battle hero's state. Every client holds a copy of every hero; each replicated property's
// setter sends one message named after it to all clients, buffered, and only the message's
// handler writes the field (so the sender applies it inside the setter). Hit-point changes travel
// as one message through the relay, so every client applies them in one order and derives
// knock-out and death itself.

#include <string>
#include <vector>

#include "battle/definitions/enums.h"
#include "battle/definitions/hero_stats.h"
#include "platform/engine/animation.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/realtime/network_behaviour.h"

class ActionPointsHandler;
class Condition;
class Equipment;
class HeroAttack;
class Slot;

// One entry of a side's team: the hero id of one slot.
struct Hero {
  int HeroID = 0;
};

class HeroModel : public realtime::NetworkBehaviour {
 public:
  static constexpr int m_swipeCost = 2;
  // A team's slots: 0-2 the front row, 3-5 the back row.
  static constexpr int kSlotCount = 6;
  // No account reaches this level; a higher one from a peer is not a hero's.
  static constexpr int kMaxLevel = 999;
  // The attack-delay setter never sends less.
  static constexpr float kMinAttackDelay = 0.1f;
  // Beyond any stat the content or an item can give; larger values from a peer are dropped.
  static constexpr float kMaxStat = 1e6f;

  // ---- replicated state (read through the getters below; written by the message handlers)
  int m_slotID = 0;
  int m_heroID = 0;
  int m_level = 0;
  int m_maxHP = 0;
  int m_hp = 0;
  int m_maxArmor = 0;
  int m_armor = 0;
  int m_bodyHP = 0;
  int m_attackValue = 0;
  float m_attackDelay = 0;
  float m_blockChance = 0;
  float m_blockReduction = 0;
  float m_criticalChance = 0;
  float m_criticalMultiplier = 0;
  bool m_CannotEquipItems = false;
  HeroAttackType m_attackType = HeroAttackType::MELEE;
  std::string m_HeroName;

  engine::Handle<HeroAttack> heroAttack;
  engine::Handle<engine::Animator> animator;  // found in the appearance; may be missing
  engine::Handle<engine::GameObject> heroApperance;

  // ---- events
  engine::Event<HeroModel&> onAttackStart;     // the attacker
  engine::Event<HeroModel&> onAttackEnd;       // the attacker
  engine::Event<HeroModel&> onHeroDamaged;     // this hero
  engine::Event<HeroModel&> onHeroAttacked;    // the attacker
  engine::Event<> onHeroHealed;
  engine::Event<> onKnockout;
  engine::Event<HeroModel&> onDeath;           // this hero
  engine::Event<> onSwap;
  engine::Event<HeroModel&> onCriticalDamage;  // the attacker
  engine::Event<int, EffectType> OnHpChange;   // the change and its kind
  engine::Event<> OnArmorReduction;
  engine::Event<HeroModel&> OnAttackBlock;     // this hero

  // ---- bookkeeping on this client
  bool isWaitingSwap = false;
  bool deathAnimationPlaying = false;
  bool isSwapping = false;
  float swapDelay = 0.2f;
  bool m_isStunned = false;
  bool m_isAttacking = false;
  bool m_isFrozen = false;
  int freezeTickTime = 0;
  int stunTickTime = 0;
  bool m_isImmune = false;
  bool holdAttack = true;
  bool m_isDead = false;
  bool m_isKnockedOut = false;
  std::vector<engine::Handle<Condition>> conditions;
  std::vector<engine::Handle<Equipment>> equipments;
  engine::Event<> onEquipmentChange;
  engine::Event<> onDataLoaded;
  engine::Handle<HeroStats> loadedHeroStats;
  std::vector<Resistence> resistences;
  std::vector<Resistence> resistenceModifiers;
  engine::Handle<ActionPointsHandler> actionPointsHandler;
  engine::Handle<engine::SkeletonAnimation> SideSkeleton;
  // False for the computer opponent's heroes; set on the local copy only, never replicated.
  bool isHuman = true;
  std::string equipmentSprite;

  // ---- replicated properties
  int SlotID() const { return m_slotID; }
  void SetSlotID(int change);
  int heroID() const { return m_heroID; }
  void SetHeroID(int change);
  int Level() const { return m_level; }
  void SetLevel(int change);
  int maxHp() const { return m_maxHP; }
  void SetMaxHp(int change);
  int hp() const { return m_hp; }
  int bodyHP() const { return m_bodyHP; }
  void SetBodyHP(int change);
  float attackDelay() const { return m_attackDelay; }
  void SetAttackDelay(float change);
  int armor() const { return m_armor; }
  void SetArmor(int change);
  int maxArmor() const { return m_maxArmor; }
  void SetMaxArmor(int change);
  bool isDead() const { return m_isDead; }
  void SetIsDead(bool change);
  bool isKnockedOut() const { return m_isKnockedOut; }
  void SetIsKnockedOut(bool change);
  bool isFrozen() const { return m_isFrozen; }
  void SetIsFrozen(bool change);
  bool isAttacking() const { return m_isAttacking; }
  void SetIsAttacking(bool change);
  bool cannotBeEquiped() const { return m_CannotEquipItems; }
  void SetCannotBeEquiped(bool change);
  bool isStunned() const { return m_isStunned; }
  void SetIsStunned(bool change);
  float criticalChance() const { return m_criticalChance; }
  void SetCriticalChance(float change);
  float criticalMultiplier() const { return m_criticalMultiplier; }
  void SetCriticalMultiplier(float change);
  float blockChance() const { return m_blockChance; }
  void SetBlockChance(float change);
  float blockReduction() const { return m_blockReduction; }
  void SetBlockReduction(float change);
  bool isImmune() const { return m_isImmune; }
  void SetImmune(bool change);
  int attackValue() const { return m_attackValue; }
  void SetAttackValue(int change);
  const std::string& myName() const { return m_HeroName; }
  void SetName(const std::string& change);
  HeroAttackType attackType() const { return m_attackType; }
  void SetAttackType(HeroAttackType change);
  int swipeCost() const { return m_swipeCost; }

  // ---- derived
  // A human hero whose object this client owns: a view owned by the local player in a room, or
  // a local copy outside one. Never a computer opponent's hero.
  bool isMine() const;
  // The slot at SlotID on the local grid when isMine, else on the opposing grid.
  Slot* slot() const;
  bool CanSwap() const { return !m_isAttacking && !m_isStunned; }

  // ---- operations
  // Damage (positive) or healing (negative), through the relay to every client, buffered.
  void SetHp(int change, EffectType effectType);
  // Loads the definition "Heroes/Hero{id}" on every client (the sender at once).
  void SetHeroModel(int heroID, int heroLevel);
  // The damage factor against a kind of damage: base resistance times item modifiers, not below 0.
  float GetTotalResistence(Modifier modifier) const;
  void RefreshStats();

  // ---- message handlers
  void RpcSetSlotID(int change);
  void RpcSetHeroID(int change);
  void RPCSetLevel(int change);
  void RpcSetMaxHP(int change);
  void RpcSetBodyHP(int change);
  void RpcSetAttackDelay(float change);
  void RpcSetArmor(int change);
  void RpcSetMaxArmor(int change);
  void RpcSetIsDead(bool change);
  void RpcSetIsKnockedOut(bool change);
  void RpcIsFrozen(bool change);
  void RpcIsAttacking(bool change);
  void RpcCannotBeEquiped(bool change);
  void RpcIsStunned(bool change);
  void RpcSetCriticalChance(float change);
  void RpcSetCriticalMultiplier(float change);
  void RpcSetBlockChance(float change);
  void RpcSetBlockReduction(float change);
  void RpcSetImmune(bool change);
  void RpcSetAttackValue(int change);
  void RpcSetName(const std::string& change);
  void RpcSetAttackType(HeroAttackType change);
  void RPCChangeHp(int change, EffectType effectType);
  void RpcSetHeroModel(int newHeroID, int heroLevel);

  static void DeclareMethods(engine::MethodTable& m);
};
