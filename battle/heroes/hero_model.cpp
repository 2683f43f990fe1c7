/*
 * Keeps one hero's battle values the same on the clients of a room and works out what follows from
 * them. A hero comes to life in RpcSetHeroModel, which loads a definition, fills the fields from
 * it by level and hooks RefreshStats to equipment changes. RefreshStats later starts again from
 * that definition and lays the worn items over it, so it needs the load to have happened.
 * Hit-point changes take a separate path, from SetHp into RPCChangeHp, which spends hit points
 * first, then body points, and ends in death. Handlers check the range or kind of many incoming
 * values and leave the field as it was when a check fails.
 */
#include "battle/heroes/hero_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battle/equipment/equipment.h"
#include "battle/grid/slot.h"
#include "battle/grid/target_manager.h"
#include "battle/heroes/hero_attack.h"
#include "battle/net/peer_message.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace {

constexpr const char* kReceiver = "HeroModel";
// Every replicated property goes out the same way: buffered to all, so a client that joins later
// replays the latest value, and applied here inside the send. Outside a room the handler runs here.
template <class T>
void Replicate(HeroModel& model, std::string_view message, T change, void (HeroModel::*handler)(T)) {
  if (!battle::SendInRoom(model, message, realtime::RpcTarget::AllBuffered, change)) (model.*handler)(change);
}

// A level's factor on stats, level / 10 + 1, in single precision as the hero panels compute it.
float LevelFactor(int level) { return static_cast<float>(level) / 10.f + 1.f; }

// Rounds down after scaling: level 5 gives a factor of 1.5, so a base of 15 becomes 22.5 and then
// 22.
int Scaled(float factor, int base) { return static_cast<int>(std::floor(factor * static_cast<float>(base))); }

// %g drops trailing zeros, so 1.5 logs as "1.5" and 1 as "1"; six significant digits fit the
// buffer easily.
std::string Decimal(float value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(value));
  return buf;
}

}  // namespace

// ---- setters --------------------------------------------------------------------------------

void HeroModel::SetSlotID(int change) { Replicate(*this, "RpcSetSlotID", change, &HeroModel::RpcSetSlotID); }
void HeroModel::SetHeroID(int change) { Replicate(*this, "RpcSetHeroID", change, &HeroModel::RpcSetHeroID); }
// Nothing is clamped here: a level outside 0 to kMaxLevel is refused by the handler, on the sender
// as well, and the old level stays.
void HeroModel::SetLevel(int change) { Replicate(*this, "RPCSetLevel", change, &HeroModel::RPCSetLevel); }
void HeroModel::SetMaxHp(int change) { Replicate(*this, "RpcSetMaxHP", change, &HeroModel::RpcSetMaxHP); }
void HeroModel::SetBodyHP(int change) { Replicate(*this, "RpcSetBodyHP", change, &HeroModel::RpcSetBodyHP); }
void HeroModel::SetAttackDelay(float change) {
  Replicate(*this, "RpcSetAttackDelay", std::max(change, kMinAttackDelay), &HeroModel::RpcSetAttackDelay);
}
void HeroModel::SetArmor(int change) { Replicate(*this, "RpcSetArmor", change, &HeroModel::RpcSetArmor); }
void HeroModel::SetMaxArmor(int change) { Replicate(*this, "RpcSetMaxArmor", change, &HeroModel::RpcSetMaxArmor); }
void HeroModel::SetIsDead(bool change) { Replicate(*this, "RpcSetIsDead", change, &HeroModel::RpcSetIsDead); }
// onKnockout is raised here and not in the handler, so it fires on the client that calls the
// setter, before the field changes. RPCChangeHp calls this on each client that applies the fatal
// change, which is how the others get the event too.
void HeroModel::SetIsKnockedOut(bool change) {
  if (change) onKnockout.Raise();
  Replicate(*this, "RpcSetIsKnockedOut", change, &HeroModel::RpcSetIsKnockedOut);
}
void HeroModel::SetIsFrozen(bool change) { Replicate(*this, "RpcIsFrozen", change, &HeroModel::RpcIsFrozen); }
void HeroModel::SetIsAttacking(bool change) { Replicate(*this, "RpcIsAttacking", change, &HeroModel::RpcIsAttacking); }
void HeroModel::SetCannotBeEquiped(bool change) {
  Replicate(*this, "RpcCannotBeEquiped", change, &HeroModel::RpcCannotBeEquiped);
}
void HeroModel::SetIsStunned(bool change) { Replicate(*this, "RpcIsStunned", change, &HeroModel::RpcIsStunned); }
// Clamped to the range the handler accepts, so a bonus that overshoots, say 130, arrives as 100
// instead of being dropped.
void HeroModel::SetCriticalChance(float change) {
  Replicate(*this, "RpcSetCriticalChance", std::clamp(change, 0.f, 100.f), &HeroModel::RpcSetCriticalChance);
}
void HeroModel::SetCriticalMultiplier(float change) {
  Replicate(*this, "RpcSetCriticalMultiplier", change, &HeroModel::RpcSetCriticalMultiplier);
}
void HeroModel::SetBlockChance(float change) {
  Replicate(*this, "RpcSetBlockChance", std::clamp(change, 0.f, 100.f), &HeroModel::RpcSetBlockChance);
}
void HeroModel::SetBlockReduction(float change) {
  Replicate(*this, "RpcSetBlockReduction", change, &HeroModel::RpcSetBlockReduction);
}
void HeroModel::SetImmune(bool change) { Replicate(*this, "RpcSetImmune", change, &HeroModel::RpcSetImmune); }
void HeroModel::SetAttackValue(int change) {
  Replicate(*this, "RpcSetAttackValue", change, &HeroModel::RpcSetAttackValue);
}
// Written out because Replicate deduces one type T from both the value and the handler's
// parameter; here these would be std::string and const std::string&, which do not match.
void HeroModel::SetName(const std::string& change) {
  if (!battle::SendInRoom(*this, "RpcSetName", realtime::RpcTarget::AllBuffered, change)) RpcSetName(change);
}
void HeroModel::SetAttackType(HeroAttackType change) {
  Replicate(*this, "RpcSetAttackType", change, &HeroModel::RpcSetAttackType);
}

// ---- derived --------------------------------------------------------------------------------

bool HeroModel::isMine() const {
  // A computer hero is refused before ownership is looked at, since the client hosting it may well
  // own its view.
  if (!isHuman) return false;
  // Not NetworkView::isMine(): that is also true on the master for the objects of a player who
  // left, and those heroes are still the other side's.
  const realtime::NetworkView* view = networkView();
  if (!view || !view->isInstantiated()) return true;  // a local copy, made by this client
  // An owner id of 0 never counts as ours, even if LocalActor() were to return 0 too.
  return view->ownerId() != 0 && view->ownerId() == battle::LocalActor();
}

// The same slot number leads to different grids on the two players' clients, because isMine()
// differs between them. Returns null when the number lies outside the grid, so callers must check.
Slot* HeroModel::slot() const {
  const std::vector<Slot*> grid = isMine() ? TargetManager::GetAllies() : TargetManager::GetEnemies();
  if (m_slotID < 0 || static_cast<std::size_t>(m_slotID) >= grid.size()) return nullptr;
  return grid[static_cast<std::size_t>(m_slotID)];
}

// ---- operations -----------------------------------------------------------------------------

void HeroModel::SetHp(int change, EffectType effectType) {
  // Through the relay, so every client applies every change in one order.
  if (!battle::SendInRoom(*this, "RPCChangeHp", realtime::RpcTarget::AllBufferedViaServer, change, effectType))
    RPCChangeHp(change, effectType);
}

void HeroModel::SetHeroModel(int newHeroID, int heroLevel) {
  // Others leaves out the sender, so the handler is called directly below, both in a room and
  // outside one; the result of the send is therefore not needed.
  battle::SendInRoom(*this, "RpcSetHeroModel", realtime::RpcTarget::Others, newHeroID, heroLevel);
  RpcSetHeroModel(newHeroID, heroLevel);
}

// Only the first base entry for the modifier counts, while all matching item entries multiply onto
// it. With a base of 0.5 and two items of 0.8 the result is 0.32; with no entry at all it is 1,
// full damage.
float HeroModel::GetTotalResistence(Modifier modifier) const {
  float total = 1.f;
  for (const Resistence& r : resistences) {
    if (r.attackModifier != modifier) continue;
    total = r.reduction;
    break;
  }
  for (const Resistence& r : resistenceModifiers)
    if (r.attackModifier == modifier) total *= r.reduction;
  return std::max(total, 0.f);
}

// Recomputes critical chance, block chance, attack value and attack delay from the definition
// instead of adjusting the current values, so taking an item off needs no undo step. Hit points,
// armor, critical multiplier and block reduction are not touched.
void HeroModel::RefreshStats() {
  const HeroStats* definition = loadedHeroStats.Get();
  if (!definition) {
    engine::Log::Error("HeroModel " + name() + ": no definition is loaded, the stats are not refreshed");
    return;
  }
  // Without this, each refresh would add the worn items' resistances once more. The list is not
  // sent: a client has the entries that its own RefreshStats built.
  resistenceModifiers.clear();
  // Each write goes through its setter, which clamps it and applies it here at once, so every
  // step below reads the result of the one before.
  SetCriticalChance(definition->criticalChance);
  SetBlockChance(definition->blockChance);
  SetAttackValue(Scaled(LevelFactor(m_level), definition->attackValue));
  SetAttackDelay(definition->attackDelay);
  // A copy: a stat write may, through its listeners, change the worn items.
  const std::vector<engine::Handle<Equipment>> worn = equipments;
  for (const auto& handle : worn) {
    const Equipment* item = handle.Get();
    // An item destroyed since it was put on leaves an empty handle, which adds nothing.
    if (!item) continue;
    const float level = static_cast<float>(item->level);
    // Each stack applies the rows again to the result of the stack before, so stacks compound: an
    // attack of 10 with a multiplier of 1.5 and two stacks goes to 15, then 22 after rounding
    // down. A stack of 0 adds nothing.
    for (int s = 0; s < item->stack; ++s) {
      for (const Equipment::StatsChanges& row : item->statsChanges) {
        // Level 1 uses valueMultiplier alone; multiplierPerLevel counts from level 2 on.
        const float multiplier = row.valueMultiplier + row.multiplierPerLevel * (level - 1.f);
        switch (row.stat) {
          case AdaptableStats::ATTACK:
            // Adds first, then multiplies, so the order of items and rows affects the result. With
            // an attack of 20, valuePerLevel 2, level 3 and valueModifier 4 the sum is 30; a
            // multiplier of 1.5 then makes it 45.
            SetAttackValue(static_cast<int>(std::floor(row.valuePerLevel * level + static_cast<float>(row.valueModifier) +
                                                       static_cast<float>(m_attackValue))));
            SetAttackValue(static_cast<int>(std::floor(multiplier * static_cast<float>(m_attackValue))));
            break;
          case AdaptableStats::ATTACK_SPEED:
            // The floor applies after each of the two writes: a delay of 0.5 with a modifier of -1
            // becomes 0.1, and a multiplier of 2 then gives 0.2.
            SetAttackDelay(m_attackDelay + static_cast<float>(row.valueModifier));
            SetAttackDelay(m_attackDelay * multiplier);
            break;
          case AdaptableStats::BLOCK_CHANCE:
            // The sum is clamped before it is multiplied: 90 plus 20 is held at 100, and a
            // multiplier of 0.5 gives 50, not 55. Critical chance below works the same way.
            SetBlockChance(m_blockChance + static_cast<float>(row.valueModifier));
            SetBlockChance(m_blockChance * multiplier);
            break;
          case AdaptableStats::CRITICAL_CHANCE:
            SetCriticalChance(m_criticalChance + static_cast<float>(row.valueModifier));
            SetCriticalChance(m_criticalChance * multiplier);
            break;
          case AdaptableStats::ARMOR:
            break;
          case AdaptableStats::RESISTENCE:
            // Pushed once per stack, so a reduction of 0.5 on two stacks counts as 0.25 in
            // GetTotalResistence.
            resistenceModifiers.push_back(row.GetAsResistence());
            break;
        }
      }
    }
  }
}

// ---- property handlers ----------------------------------------------------------------------

void HeroModel::RpcSetSlotID(int change) {
  if (!battle::PeerMessage(kReceiver, "RpcSetSlotID").InRange(change, 0, kSlotCount - 1, "slot")) return;
  // Only a move is a swap. Handlers that set the slot run on every client, so the same value
  // arrives again from the other one, later; raised again it would end a burn on one client only.
  if (change == m_slotID) return;
  // Stored before the event, so listeners already read the new slot. As m_slotID starts at 0, a
  // first placement into slot 0 raises nothing.
  m_slotID = change;
  onSwap.Raise();
}
// Stores the number only; loading the definition that belongs to it is the work of
// RpcSetHeroModel.
void HeroModel::RpcSetHeroID(int change) { m_heroID = change; }
void HeroModel::RPCSetLevel(int change) {
  if (!battle::PeerMessage(kReceiver, "RPCSetLevel").InRange(change, 0, kMaxLevel, "level")) return;
  // Hit points and attack are not rescaled here. Attack follows at the next RefreshStats, while
  // maximum hit points are scaled by level only in RpcSetHeroModel.
  m_level = change;
}
// Current hit points stay as they are; RPCChangeHp applies the new maximum at the next change.
void HeroModel::RpcSetMaxHP(int change) { m_maxHP = change; }
void HeroModel::RpcSetBodyHP(int change) { m_bodyHP = change; }
void HeroModel::RpcSetAttackDelay(float change) {
  // The setter never sends less than the floor, so a smaller value is not a hero's.
  if (!battle::PeerMessage(kReceiver, "RpcSetAttackDelay").InRange(change, kMinAttackDelay, kMaxStat, "attack delay"))
    return;
  m_attackDelay = change;
}
void HeroModel::RpcSetArmor(int change) { m_armor = change; }
void HeroModel::RpcSetMaxArmor(int change) { m_maxArmor = change; }
void HeroModel::RpcSetIsDead(bool change) { m_isDead = change; }
void HeroModel::RpcSetIsKnockedOut(bool change) { m_isKnockedOut = change; }
void HeroModel::RpcIsFrozen(bool change) {
  m_isFrozen = change;
  // Counts thaws as well as freezes, so a changed number shows that another message came in even
  // when the flag reads the same as before.
  ++freezeTickTime;
}
void HeroModel::RpcIsAttacking(bool change) { m_isAttacking = change; }
void HeroModel::RpcCannotBeEquiped(bool change) { m_CannotEquipItems = change; }
void HeroModel::RpcIsStunned(bool change) {
  m_isStunned = change;
  ++stunTickTime;
}
void HeroModel::RpcSetCriticalChance(float change) {
  if (!battle::PeerMessage(kReceiver, "RpcSetCriticalChance").InRange(change, 0.f, 100.f, "chance")) return;
  m_criticalChance = change;
}
void HeroModel::RpcSetCriticalMultiplier(float change) {
  // Unlike the chances, this may be negative; only values beyond kMaxStat either way are dropped.
  if (!battle::PeerMessage(kReceiver, "RpcSetCriticalMultiplier").InRange(change, -kMaxStat, kMaxStat, "multiplier"))
    return;
  m_criticalMultiplier = change;
}
void HeroModel::RpcSetBlockChance(float change) {
  if (!battle::PeerMessage(kReceiver, "RpcSetBlockChance").InRange(change, 0.f, 100.f, "chance")) return;
  m_blockChance = change;
}
void HeroModel::RpcSetBlockReduction(float change) {
  if (!battle::PeerMessage(kReceiver, "RpcSetBlockReduction").InRange(change, -kMaxStat, kMaxStat, "reduction"))
    return;
  m_blockReduction = change;
}
void HeroModel::RpcSetImmune(bool change) { m_isImmune = change; }
void HeroModel::RpcSetAttackValue(int change) { m_attackValue = change; }
void HeroModel::RpcSetName(const std::string& change) { m_HeroName = change; }
void HeroModel::RpcSetAttackType(HeroAttackType change) {
  if (!battle::PeerMessage(kReceiver, "RpcSetAttackType").Member(change, "attack type")) return;
  m_attackType = change;
}

// ---- hit points -----------------------------------------------------------------------------

void HeroModel::RPCChangeHp(int change, EffectType effectType) {
  if (!battle::PeerMessage(kReceiver, "RPCChangeHp").Member(effectType, "effect type")) return;
  if (m_isDead) return;  // death is final
  // Healing and hits of 0 are not damage, but a block that lets nothing through still raises
  // OnAttackBlock below. Both events come before the subtraction, so their listeners read the old
  // hit points.
  if (change >= 1) onHeroDamaged.Raise(*this);
  if (effectType == EffectType::BLOCK || effectType == EffectType::CRITICAL_N_BLOCK) OnAttackBlock.Raise(*this);
  if (m_isKnockedOut) {
    // Written here, as hit points are, not through the setter: every client computes the same
    // value in relay order, and a setter's echo from the other client, arriving after a later
    // change, would set it back.
    m_bodyHP -= change;
    OnHpChange.Raise(change, effectType);
    if (m_bodyHP > 0) return;
  } else {
    // A negative change heals, up to the maximum: 80 of 100 with a change of -30 gives 100, not
    // 110. A large hit may take the value below 0, and the surplus is not passed on to the body
    // points.
    m_hp = std::min(m_hp - change, m_maxHP);
    OnHpChange.Raise(change, effectType);
    if (m_hp > 0) return;
    // The first time hit points run out, a hero with body points is knocked out and later changes
    // go to m_bodyHP; one without them dies at once.
    if (m_bodyHP > 0) {
      SetIsKnockedOut(true);
      return;
    }
  }
  // Listeners run while isDead() is still false. Setting it next makes this handler ignore later
  // changes, and a dead hero also counts as knocked out, so onKnockout follows onDeath.
  onDeath.Raise(*this);
  SetIsDead(true);
  SetIsKnockedOut(true);
}

// ---- the definition -------------------------------------------------------------------------

void HeroModel::RpcSetHeroModel(int newHeroID, int heroLevel) {
  const battle::PeerMessage message(kReceiver, "RpcSetHeroModel");
  const std::string path = "Heroes/Hero" + std::to_string(newHeroID);
  if (!message.InRange(heroLevel, 0, kMaxLevel, "level") || !message.Registered(path, "hero")) return;
  // The appearance doubles as the mark that a definition is loaded, so a repeated message cannot
  // build a second one or reset the hero's hit points in mid-battle.
  if (heroApperance) {
    message.Drop("the hero " + name() + " has its definition already");
    return;
  }
  // Must come before the level factor is taken below. For a computer hero heroLevel is ignored, so
  // its level has to be set before this message is handled.
  if (isHuman) SetLevel(heroLevel);  // a computer hero keeps the level its participant sent

  engine::GameObject* original = engine::Resources::Load(path);
  // Checked on the template, before anything is created: a failed load leaves heroApperance empty,
  // and a later message can try again.
  if (!original || !original->GetComponent<HeroStats>()) {
    engine::Log::Error("HeroModel " + name() + ": the hero template " + path + " cannot be loaded");
    return;
  }
  engine::GameObject& appearance = engine::Object::Instantiate(*original, &transform());
  heroApperance = appearance;
  // Taken from the new instance, not from the shared template.
  HeroStats* definition = appearance.GetComponent<HeroStats>();
  loadedHeroStats = definition;
  heroAttack = definition->HeroAttack();

  // Written directly, not through the setters: every client loads the same template and
  // computes the same values, so nothing needs to travel.
  const float f = LevelFactor(m_level);
  // Without an attack component the default of true stays.
  if (const HeroAttack* attack = heroAttack.Get()) holdAttack = attack->holdAttack;
  m_maxArmor = definition->maxArmor;
  m_blockReduction = definition->blockReduction;
  // The hero starts at full health. Only hit points and attack grow with level: a base HP of 100
  // at level 5 gives 150, while armor and body points are taken as they stand.
  m_maxHP = m_hp = Scaled(f, definition->HP);
  m_armor = definition->armor;
  // The same formula as in RefreshStats, so a refresh with no items worn gives this value again.
  m_attackValue = Scaled(f, definition->attackValue);
  m_attackDelay = definition->attackDelay;
  m_CannotEquipItems = definition->untargetableByEquipments;
  m_bodyHP = definition->bodyHP;
  m_criticalChance = definition->criticalChance;
  m_criticalMultiplier = definition->criticalMultiplier;
  m_blockChance = definition->blockChance;

  m_HeroName = definition->heroName();
  gameObject().SetName(m_HeroName);
  m_heroID = newHeroID;
  m_attackType = definition->attackType;
  animator = appearance.GetComponentInChildren<engine::Animator>(true);
  resistences = definition->resistences;

  engine::Handle<HeroModel> self(this);
  // Clearing the listeners added under this owner first keeps it to one RefreshStats per equipment
  // change. The lambda holds a handle, not the raw pointer, so an event raised after the model is
  // gone does nothing.
  onEquipmentChange.RemoveAll(this);
  onEquipmentChange.Add(
      [self] {
        if (HeroModel* me = self.Get()) me->RefreshStats();
      },
      this);
  // Depends on isMine(), so the two players' clients may pick different skeletons for the same
  // hero.
  SideSkeleton = definition->GetCharacterSkeleton(isMine());

  engine::Log::Info("MY HERO LEVEL " + std::to_string(newHeroID) + " " + std::to_string(m_level) + " " + m_HeroName +
                    " " + std::to_string(definition->attackValue) + " " + Decimal(f));
  // Raised last, so that listeners find the stats, name, animator and skeleton in place.
  onDataLoaded.Raise();
}

// The strings must match the message names the setters send, letter for letter. They are not
// uniform: some begin with RPC and others with Rpc, and RpcIsFrozen, RpcIsAttacking, RpcIsStunned
// and RpcCannotBeEquiped have no "Set". Renaming one means changing it in both places.
void HeroModel::DeclareMethods(engine::MethodTable& m) {
  m.Add("RpcSetSlotID", &HeroModel::RpcSetSlotID);
  m.Add("RpcSetHeroID", &HeroModel::RpcSetHeroID);
  m.Add("RPCSetLevel", &HeroModel::RPCSetLevel);
  m.Add("RpcSetMaxHP", &HeroModel::RpcSetMaxHP);
  m.Add("RpcSetBodyHP", &HeroModel::RpcSetBodyHP);
  m.Add("RpcSetAttackDelay", &HeroModel::RpcSetAttackDelay);
  m.Add("RpcSetArmor", &HeroModel::RpcSetArmor);
  m.Add("RpcSetMaxArmor", &HeroModel::RpcSetMaxArmor);
  m.Add("RpcSetIsDead", &HeroModel::RpcSetIsDead);
  m.Add("RpcSetIsKnockedOut", &HeroModel::RpcSetIsKnockedOut);
  m.Add("RpcIsFrozen", &HeroModel::RpcIsFrozen);
  m.Add("RpcIsAttacking", &HeroModel::RpcIsAttacking);
  m.Add("RpcCannotBeEquiped", &HeroModel::RpcCannotBeEquiped);
  m.Add("RpcIsStunned", &HeroModel::RpcIsStunned);
  m.Add("RpcSetCriticalChance", &HeroModel::RpcSetCriticalChance);
  m.Add("RpcSetCriticalMultiplier", &HeroModel::RpcSetCriticalMultiplier);
  m.Add("RpcSetBlockChance", &HeroModel::RpcSetBlockChance);
  m.Add("RpcSetBlockReduction", &HeroModel::RpcSetBlockReduction);
  m.Add("RpcSetImmune", &HeroModel::RpcSetImmune);
  m.Add("RpcSetAttackValue", &HeroModel::RpcSetAttackValue);
  m.Add("RpcSetName", &HeroModel::RpcSetName);
  m.Add("RpcSetAttackType", &HeroModel::RpcSetAttackType);
  m.Add("RPCChangeHp", &HeroModel::RPCChangeHp);
  m.Add("RpcSetHeroModel", &HeroModel::RpcSetHeroModel);
}
