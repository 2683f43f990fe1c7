/*
 * Drives one hero in a battle: its attack timer, damage and death, swaps, conditions and
 * equipment. Most changes come in pairs: a public method sends a message to the room, and the Rpc
 * or Cmd method of that message makes the change on each client, or is called directly when
 * SendInRoom returns false. Start has to find the HeroModel first, as the match and model events
 * it subscribes to lead to the attack loop, the duel and the death. The Attack loop runs only
 * where DrivesHero is true and fills delayCount until CmdAttackHero starts HeroAttack::DoAttack.
 * The flags in HeroModel, such as isAttacking and isWaitingSwap, keep attacks and swaps from
 * overlapping.
 */
#include "battle/heroes/hero_controller.h"

#include <algorithm>
#include <cmath>

#include "battle/conditions/condition.h"
#include "battle/equipment/equipment.h"
#include "battle/fsm/match_fsm.h"
#include "battle/grid/slot.h"
#include "battle/grid/swap_manager.h"
#include "battle/heroes/hero_attack.h"
#include "battle/heroes/hero_model.h"
#include "battle/heroes/hero_view.h"
#include "battle/meter/action_points_handler.h"
#include "battle/net/peer_message.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/tween/tween.h"

namespace {

constexpr const char* kReceiver = "HeroController";
constexpr float kTick = 0.1f;  // the attack loop's and the waiting swap's step, in real seconds

// The target is the local origin, so the object glides to wherever its current parent stands;
// RpcDeath sets the parent first for that reason.
void MoveHome(engine::GameObject& object, float seconds) {
  tween::Options options;
  options.time = seconds;
  options.isLocal = true;
  tween::Tween::MoveTo(object, engine::Vector3::Zero(), options);
}

// A busy hero only postpones a swap, while one for which InSwap is true makes SwapHero drop the
// request.
bool Busy(const HeroModel& hero) { return hero.isAttacking() || hero.isStunned(); }
bool InSwap(const HeroModel& hero) { return hero.deathAnimationPlaying || hero.isSwapping || hero.isWaitingSwap; }

}  // namespace

bool HeroController::isMine() const {
  const HeroModel* model = heroModel.Get();
  return model && model->isMine();
}

// Matches dealsEffects in HeroAttack::DoAttack: the client that times a hero's attacks is also the
// one that deals their damage. False without a model.
bool HeroController::DrivesHero() const {
  const HeroModel* model = heroModel.Get();
  return model && (model->isMine() || !model->isHuman);
}

// ---- creation -------------------------------------------------------------------------------

void HeroController::Start() {
  // Handles that are already set are kept; only empty ones are looked up on this object.
  if (!heroModel) heroModel = GetComponent<HeroModel>();
  if (!heroView) heroView = GetComponent<HeroView>();
  HeroModel* model = heroModel.Get();
  if (!model) {
    engine::Log::Error("HeroController " + name() + ": the object has no HeroModel");
    return;
  }
  // The listeners capture a handle, not the raw pointer, so an event raised after this object is
  // gone finds null and does nothing. The this passed beside each listener is the key by which
  // RemoveAll finds it.
  engine::Handle<HeroController> self(this);
  model->onDeath.Add(
      [self](HeroModel& hero) {
        if (HeroController* me = self.Get()) me->OnDeath(hero);
      },
      this);
  m_matchFSM = MatchFSM::Find();
  model->actionPointsHandler = ActionPointsHandler::instance();
  if (MatchFSM* fsm = m_matchFSM.Get()) {
    fsm->onStartMatch.Add(
        [self] {
          if (HeroController* me = self.Get()) me->StartMatch();
        },
        this);
    fsm->onDuel.Add(
        [self] {
          if (HeroController* me = self.Get()) me->StartDuel();
        },
        this);
  } else {
    engine::Log::Error("HeroController " + name() + ": the scene has no MatchFSM, the hero will not fight");
  }
  model->onSwap.Add(
      [self] {
        if (HeroController* me = self.Get()) me->OnSwap();
      },
      this);
}

// The match can outlive the hero, so its two listeners are taken off here by the key given in
// Start.
void HeroController::OnDestroy() {
  if (MatchFSM* fsm = m_matchFSM.Get()) {
    fsm->onStartMatch.RemoveAll(this);
    fsm->onDuel.RemoveAll(this);
  }
}

// ---- placement and appearance ---------------------------------------------------------------

void HeroController::SetHeroToSlot(int newSlot, bool resetPosition) {
  // The target All includes this client, so the handler is called directly only if nothing was
  // sent; doing both would apply the change twice. The other senders with an All target follow the
  // same pattern.
  if (!battle::SendInRoom(*this, "RpcSetHeroToSlot", realtime::RpcTarget::All, newSlot, resetPosition))
    RpcSetHeroToSlot(newSlot, resetPosition);
}

void HeroController::RpcSetHeroToSlot(int newSlot, bool resetPosition) {
  // The number may come from another client, so it is checked before the view, the model or the
  // slot uses it.
  if (!battle::PeerMessage(kReceiver, "RpcSetHeroToSlot").InRange(newSlot, 0, HeroModel::kSlotCount - 1, "slot"))
    return;
  HeroModel* model = heroModel.Get();
  if (!model) return;
  if (HeroView* view = heroView.Get()) view->SetHeroToSlot(newSlot, resetPosition);
  model->SetSlotID(newSlot);
  if (Slot* slot = model->slot()) slot->heroController = this;
}

// Sent to the others only, because this client shows the appearance at once whether or not a
// message went out.
void HeroController::HeroAppearence() {
  battle::SendInRoom(*this, "RpcHeroApperance", realtime::RpcTarget::Others);
  RpcHeroApperance();
}

void HeroController::RpcHeroApperance() {
  HeroModel* model = heroModel.Get();
  HeroView* view = heroView.Get();
  engine::GameObject* appearance = model ? model->heroApperance.Get() : nullptr;
  if (!view || !appearance) {
    engine::Log::Error("HeroController " + name() + ": no appearance is loaded to show");
    return;
  }
  view->SetHeroAppearence(*appearance);
}

// While disabled, the hero has its attack count held down by AttackCycle and its swaps refused by
// SwapHero, except in a duel. A dead hero's appearance is left where it is.
void HeroController::DisableHero() {
  HeroModel* model = heroModel.Get();
  if (model && !model->isDead())
    if (engine::GameObject* appearance = model->heroApperance.Get()) MoveHome(*appearance, 0.3f);
  m_isDisabled = true;
}

void HeroController::EnableHero() {
  HeroModel* model = heroModel.Get();
  if (model && !model->isDead())
    if (engine::GameObject* appearance = model->heroApperance.Get()) MoveHome(*appearance, 0.3f);
  m_isDisabled = false;
}

// ---- hit points -----------------------------------------------------------------------------

void HeroController::DamageHp(int amount, bool isCritical, bool isBlock, EffectType effectType) {
  // Only normal and spectral hits turn into critical ones; other effect types keep their own. A
  // block is applied afterwards and so wins over both.
  if (isCritical && (effectType == EffectType::NORMAL || effectType == EffectType::SPECTRAL))
    effectType = EffectType::CRITICAL;
  if (isBlock) effectType = EffectType::BLOCK;
  // SetHp takes damage as a positive number and healing as a negative one, as HealHp shows, so a
  // negative amount is raised to 0 here; otherwise it would heal.
  if (HeroModel* model = heroModel.Get()) model->SetHp(std::max(amount, 0), effectType);
}

// Takes one point however large the hit was. DoAttack calls it only when the armour is at least 1.
void HeroController::DamageArmor() {
  HeroModel* model = heroModel.Get();
  if (!model) return;
  model->SetArmor(model->armor() - 1);
  model->OnArmorReduction.Raise();
}

void HeroController::HealHp(int amount) {
  HeroModel* model = heroModel.Get();
  if (!model) return;
  // Raised before SetHp, so listeners still see the hit points from before the healing.
  model->onHeroHealed.Raise();
  model->SetHp(-amount, EffectType::HEAL);
}

void HeroController::OnDeath(HeroModel&) {
  // Through the relay, like the hit points: every client handles it in the same place among them.
  if (!battle::SendInRoom(*this, "RpcDeath", realtime::RpcTarget::AllViaServer)) RpcDeath();
}

// Clearing the busy flags matters to two waiting routines: DoAttack returns on a dead hero without
// lowering isAttacking, and WaitAndSwap waits until neither hero is busy before it can see the
// death and give up.
void HeroController::RpcDeath() {
  HeroModel* model = heroModel.Get();
  if (!model) return;
  model->SetIsDead(true);
  model->SetIsAttacking(false);
  model->SetIsStunned(false);
  model->isSwapping = false;
  if (Slot* slot = model->slot()) {
    // The world position is kept while the parent changes, so the hero slides to the slot instead
    // of jumping. A move still running is stopped first, or the two would pull at the same
    // position.
    transform().SetParent(&slot->transform(), true);
    tween::Tween::Stop(gameObject(), tween::Kind::Move);
    MoveHome(gameObject(), 0.3f);
  }
  // Inactive objects run no routines: the items' and conditions' timers stop with them.
  for (const auto& item : model->equipments)
    if (Equipment* e = item.Get()) e->gameObject().SetActive(false);
  for (const auto& condition : model->conditions)
    if (Condition* c = condition.Get()) c->gameObject().SetActive(false);
}

// ---- attacks --------------------------------------------------------------------------------

void HeroController::StartMatch() {
  // Stopping the loop by name first means that a repeated start leaves one loop running; two would
  // fill delayCount twice as fast. matchStarted is what lets SwapHero accept input.
  StopCoroutine("Attack");
  StartCoroutine("Attack", Attack());
  matchStarted = true;
}

engine::Routine HeroController::Attack() {
  co_await engine::WaitForSecondsRealtime(2.f);
  if (!DrivesHero()) co_return;
  // Read once after the opening wait: a hero whose delay is 0 at that moment leaves the loop for
  // good, even if the delay changes later.
  if (heroModel->attackDelay() == 0) {
    delayCount = 0;  // such a hero never attacks
    co_return;
  }
  while (true) {
    HeroModel* model = heroModel.Get();
    if (!model) co_return;
    // A duel is fought from slot 1. The request is repeated on each pass until the hero stands
    // there, so one that came to nothing is made up for.
    if (isDuel && model->SlotID() != 1) StartDuel();
    // During an attack or a swap a pass lasts two ticks, 0.2 s, instead of one. AttackCycle still
    // runs, and fetches the model again because the hero may have gone during the wait.
    if (model->isAttacking() || model->isSwapping) co_await engine::WaitForSecondsRealtime(kTick);
    AttackCycle();
    co_await engine::WaitForSecondsRealtime(kTick);
  }
}

// One step of the timer: with an attack delay of 3 it takes about 30 passes to fill. CmdAttackHero
// does not reset the count; DoAttack raises isAttacking, and the next pass that sees it starts
// again from 0.
void HeroController::AttackCycle() {
  HeroModel* model = heroModel.Get();
  if (!model) return;
  // While an attack ordered by AttackNow is pending, the count is left alone.
  if (!setToAttack) {
    if (model->isDead() || model->isAttacking() || m_isDisabled || model->isStunned()) delayCount = 0;
    if (model->SlotID() >= 3 && model->attackType() != HeroAttackType::RANGED) delayCount = 0;
  }
  // Comes after the resets, so a frozen hero that is also stunned or disabled still loses its
  // progress.
  if (model->isFrozen()) return;  // the progress stands where it is
  delayCount += kTick;
  const float attackDelay = model->attackDelay();
  if (IsTargetAvailable()) {
    if (delayCount >= attackDelay && !battle::SendInRoom(*this, "CmdAttackHero", realtime::RpcTarget::All))
      CmdAttackHero();
  } else if (delayCount >= attackDelay) {
    // With a delay of 2.5, a count of 2.6 goes back to 2.5, so the first pass with a target
    // attacks at once and the bar never shows more than full.
    delayCount = attackDelay;  // waits full for a target
  }
  if (!attackBarDisabled && (model->isMine() || model->isHuman) && attackDelay > 0)
    if (Slot* slot = model->slot()) slot->UpdateAttackBar(delayCount / attackDelay);
}

// An attack that needs no front target is ready even when nobody stands opposite. Otherwise the
// faced slot must hold a living hero; an empty slot or a dead hero means waiting.
bool HeroController::IsTargetAvailable() const {
  const HeroModel* model = heroModel.Get();
  if (!model) return false;
  if (const HeroAttack* attack = model->heroAttack.Get(); attack && !attack->requireFrontTarget) return true;
  const Slot* slot = model->slot();
  const Slot* faced = slot ? slot->FacedSlot() : nullptr;
  const HeroModel* target = faced ? faced->heroModel() : nullptr;
  return target && !target->isDead();
}

// Skips the delay and the target test. setToAttack stays up until CmdAttackHero arrives and
// meanwhile stops AttackCycle and OnSwap from zeroing the count.
void HeroController::AttackNow() {
  setToAttack = true;
  if (!battle::SendInRoom(*this, "CmdAttackHero", realtime::RpcTarget::All)) CmdAttackHero();
}

void HeroController::ResetAttackCycle() { delayCount = 0; }

// Each client that gets the message runs its own copy of the attack, with isMine worked out
// locally, so the same hero is mine on its owner's client and not on the others.
void HeroController::CmdAttackHero() {
  setToAttack = false;
  HeroModel* model = heroModel.Get();
  HeroAttack* attack = model ? model->heroAttack.Get() : nullptr;
  if (!attack) {
    engine::Log::Error("HeroController " + name() + ": the hero has no attack definition");
    return;
  }
  StartCoroutine(attack->DoAttack(this, model->isMine()));
}

// The result tells DoAttack who lowers isAttacking: after false no motion has begun, and DoAttack
// has to clear the flag itself.
bool HeroController::AttackAnimation(int attackAmount, float attackDelay) {
  HeroModel* model = heroModel.Get();
  HeroView* view = heroView.Get();
  if (!view || !model || !model->animator) return false;
  StartCoroutine(view->AttackAnimationRoutine(attackAmount, attackDelay));
  return true;
}

// ---- swaps ----------------------------------------------------------------------------------

void HeroController::SwapHero(HeroModel& hero1, HeroModel& hero2, bool hasCost) {
  HeroModel* model = heroModel.Get();
  if (!model) return;
  // A duel lifts these limits. Only a refusal here is reported through SwapInputFailed; the ones
  // below are silent.
  if (!isDuel && (m_isDisabled || !matchStarted || model->isFrozen())) {
    if (SwapManager* swaps = SwapManager::instance()) swaps->SwapInputFailed(hero1, hero2);
    return;
  }
  // Drops repeated input while a swap is waiting or running, so that it is neither queued nor paid
  // for twice.
  if (InSwap(hero1) || InSwap(hero2)) return;
  // The slot brings the living hero behind a dead front hero forward by itself.
  auto deadInFrontOfTheLiving = [](HeroModel& hero) {
    // Slots above 2 are the back row and are not concerned. A dead front hero with an empty slot
    // or another dead hero behind may still be swapped.
    if (!hero.isDead() || hero.SlotID() > 2) return false;
    const Slot* slot = hero.slot();
    const Slot* back = slot ? slot->backSlot.Get() : nullptr;
    const HeroModel* behind = back ? back->heroModel() : nullptr;
    return behind && !behind->isDead();
  };
  if (deadInFrontOfTheLiving(hero1) || deadInFrontOfTheLiving(hero2)) return;
  if (Busy(hero1) || Busy(hero2)) {
    // Raised before the routine starts, so further input for either hero is already refused by
    // InSwap.
    hero1.isWaitingSwap = hero2.isWaitingSwap = true;
    StartCoroutine(WaitAndSwap(hero1, hero2, hasCost));
    return;
  }
  // The point is taken only when the swap goes ahead; a postponed one is charged in WaitAndSwap,
  // after the wait.
  if (hasCost)
    if (ActionPointsHandler* meter = model->actionPointsHandler.Get()) meter->AddAP(-1);
  if (SwapManager* swaps = SwapManager::instance()) swaps->SwapHero(hero1, hero2);
}

// The heroes are held as handles because either may be destroyed while the routine waits for both
// to be free.
engine::Routine HeroController::WaitAndSwap(engine::Handle<HeroModel> hero1, engine::Handle<HeroModel> hero2,
                                             bool hasCost) {
  auto feedback = [&](bool shown) {
    for (const auto& h : {hero1, hero2})
      if (HeroModel* hero = h.Get())
        if (Slot* slot = hero->slot()) slot->ToggleSwapFeedback(shown);
  };
  if (!hero1 || !hero2) co_return;
  hero1->isWaitingSwap = hero2->isWaitingSwap = true;
  feedback(true);
  while (hero1 && hero2 && (Busy(*hero1) || Busy(*hero2))) co_await engine::WaitForSecondsRealtime(kTick);
  if (!hero1 || !hero2) co_return;
  hero1->isWaitingSwap = hero2->isWaitingSwap = false;
  // Much can change during the wait, so the heroes are tested again. A hero that died meanwhile
  // cancels the swap before any point is taken.
  auto gone = [](const HeroModel& hero) { return hero.deathAnimationPlaying || hero.isSwapping || hero.isDead(); };
  if (gone(*hero1) || gone(*hero2)) {
    // An abandoned swap takes its highlights with it; nothing else would hide them.
    feedback(false);
    co_return;
  }
  hero1->isSwapping = hero2->isSwapping = true;
  if (hasCost)
    if (HeroModel* model = heroModel.Get())
      if (ActionPointsHandler* meter = model->actionPointsHandler.Get()) meter->AddAP(-1);
  if (SwapManager* swaps = SwapManager::instance()) swaps->SwapHero(*hero1, *hero2);
}

void HeroController::OnSwap() {
  HeroModel* model = heroModel.Get();
  Slot* slot = model ? model->slot() : nullptr;
  if (!slot) return;
  // The slot's previous heroToSwap is read before this hero overwrites it. The attack count
  // restarts only if that hero is alive, so changing places with a dead one costs no progress.
  const HeroController* incoming = slot->heroToSwap.Get();
  const HeroModel* arriving = incoming ? incoming->heroModel.Get() : nullptr;
  if (arriving && !arriving->isDead() && !setToAttack) delayCount = 0;
  slot->heroToSwap = this;
}

void HeroController::StartDuel() {
  // Set before the checks, so clients that do not drive this hero also lift the limits in
  // SwapHero.
  isDuel = true;
  HeroModel* model = heroModel.Get();
  if (!model || model->isDead() || !DrivesHero()) return;
  if (SwapManager* swaps = SwapManager::instance()) swaps->SwapHeroByID(*model, 1);
}

// ---- conditions -----------------------------------------------------------------------------

void HeroController::InsertCondition(const std::string& conditionName, int conditionLevel) {
  if (!battle::SendInRoom(*this, "RpcInsertCondition", realtime::RpcTarget::All, conditionName, conditionLevel))
    RpcInsertCondition(conditionName, conditionLevel);
}

void HeroController::RpcInsertCondition(const std::string& newConditionName, int conditionLevel) {
  // Counted before the checks: a message dropped here still moves its sender's count, so the
  // numbers of that sender's later inserts stay those every other client gives them.
  const int sender = battle::MessageSender();
  const int count = ++m_conditionCounts[sender];
  const battle::PeerMessage message(kReceiver, "RpcInsertCondition");
  const std::string path = "Conditions/" + newConditionName;
  // Level and path are checked before anything is loaded, since both come from the sender. The
  // later test catches a registered resource that has no Condition on it.
  if (!message.InRange(conditionLevel, 0, HeroModel::kMaxLevel, "level") ||
      !message.Registered(path, "condition"))
    return;
  HeroModel* model = heroModel.Get();
  engine::GameObject* original = engine::Resources::Load(path);
  if (!model) return;
  if (!original || !original->GetComponent<Condition>()) {
    message.Drop("\"" + path + "\" is not a condition");
    return;
  }
  engine::GameObject& copy = engine::Object::Instantiate(*original, &transform());
  Condition* condition = copy.GetComponent<Condition>();
  condition->SetupLevel(conditionLevel);
  condition->controller = this;
  condition->hero = model;
  // The third insert from sender 2 gets 2 * kConditionIdsPerActor + 3 on every client, so
  // RemoveCondition can name it by number. Ids of different senders stay apart as long as no count
  // reaches kConditionIdsPerActor.
  nextConditionID = sender * kConditionIdsPerActor + count;
  condition->conditionID = nextConditionID;
  model->conditions.push_back(condition);
}

void HeroController::RemoveCondition(int conditionID) {
  if (!battle::SendInRoom(*this, "RpcRemoveCondition", realtime::RpcTarget::All, conditionID))
    RpcRemoveCondition(conditionID);
}

void HeroController::RpcRemoveCondition(int conditionID) {
  HeroModel* model = heroModel.Get();
  if (!model) return;
  // Matches are taken out of the model's list first and destroyed afterwards, so DestroyCondition
  // cannot disturb the list while it is being walked.
  std::vector<engine::Handle<Condition>> removed;
  std::erase_if(model->conditions, [&](const engine::Handle<Condition>& h) {
    const Condition* c = h.Get();
    // An ended condition stays as an ended entry; its removal does nothing.
    if (!c || c->ended() || c->conditionID != conditionID) return false;
    removed.push_back(h);
    return true;
  });
  for (const auto& h : removed)
    if (Condition* c = h.Get()) c->DestroyCondition();
}

// ---- equipment ------------------------------------------------------------------------------

void HeroController::InsertEquipment(const std::string& equipmentName, int equipLevel) {
  // Through the relay, with the removals: every client changes the items in one order.
  if (!battle::SendInRoom(*this, "RpcInsertEquipment", realtime::RpcTarget::AllBufferedViaServer, equipmentName,
                          equipLevel))
    RpcInsertEquipment(equipmentName, equipLevel);
}

void HeroController::RemoveEquipment(int equipmentID) {
  if (!battle::SendInRoom(*this, "RpcRemoveEquipment", realtime::RpcTarget::AllBufferedViaServer, equipmentID))
    RpcRemoveEquipment(equipmentID);
}

// Ends the worn items that the given test selects and returns whether there were any. They are
// gathered before the first EndEffect, which may itself change the list. onEquipmentChange is left
// to the callers, so a replacement raises it once.
template <class Pick>
bool HeroController::EndItems(Pick selected) {
  HeroModel* model = heroModel.Get();
  if (!model) return false;
  std::vector<engine::Handle<Equipment>> ending;
  for (const auto& h : model->equipments)
    if (Equipment* item = h.Get(); item && selected(*item)) ending.push_back(h);
  bool hideIcon = false;
  for (const auto& h : ending) {
    std::erase(model->equipments, h);
    Equipment* item = h.Get();
    if (!item) continue;
    // Mirrors RpcInsertEquipment, where only an item with a sprite that replaces others shows an
    // icon. Read before EndEffect, while the item is certain to be there.
    if (!item->sprite.empty() && !item->keepEquippedItens) hideIcon = true;
    item->EndEffect();
  }
  if (hideIcon)
    if (HeroView* view = heroView.Get()) view->HideEquipment();
  return !ending.empty();
}

void HeroController::RpcInsertEquipment(const std::string& newEquipmentName, int equipLevel) {
  const battle::PeerMessage message(kReceiver, "RpcInsertEquipment");
  const std::string path = "Equipments/" + newEquipmentName;
  if (!message.InRange(equipLevel, 0, HeroModel::kMaxLevel, "level") ||
      !message.Registered(path, "item"))
    return;
  HeroModel* model = heroModel.Get();
  engine::GameObject* original = engine::Resources::Load(path);
  if (!model) return;
  if (!original || !original->GetComponent<Equipment>()) {
    message.Drop("\"" + path + "\" is not an item");
    return;
  }
  // Tested before the worn items end, so a hero that cannot be equipped loses nothing to a refused
  // insert.
  if (model->cannotBeEquiped()) return;
  engine::GameObject& copy = engine::Object::Instantiate(*original, &transform());
  Equipment* item = copy.GetComponent<Equipment>();
  item->SetLevel(equipLevel);
  if (!item->keepEquippedItens) {
    // The items it replaces end here, on every client, with the insert that every client handles
    // in relay order. A removal message of their id, sent after, could reach a client after a
    // new item of the same id and end that one too.
    EndItems([](const Equipment& worn) { return !worn.unbreakable; });
    // Has to follow EndItems, which may hide the icon; the other way round the new one would
    // vanish at once.
    if (!item->sprite.empty())
      if (HeroView* view = heroView.Get()) view->ShowEquipment(item->sprite);
  }
  item->SetHero(*this);
  // Listed only after EndItems has run; any earlier, a breakable item would be ended by its own
  // insert.
  model->equipments.push_back(item);
  // The item moves from the hero to its appearance and sits at that origin, so it follows the
  // appearance's motion. Without an appearance it stays under the hero.
  if (engine::GameObject* appearance = model->heroApperance.Get()) {
    copy.transform().SetParent(&appearance->transform(), false);
    copy.transform().localPosition = engine::Vector3::Zero();
  }
  model->onEquipmentChange.Raise();
}

void HeroController::RpcRemoveEquipment(int equipmentID) {
  // Ends every breakable item with this id, not just the first. Unbreakable ones stay, and an id
  // that matches nothing raises no event.
  const bool removed =
      EndItems([equipmentID](const Equipment& worn) { return !worn.unbreakable && worn.equipmentID == equipmentID; });
  if (removed)
    if (HeroModel* model = heroModel.Get()) model->onEquipmentChange.Raise();
}

// The names must equal the strings passed to SendInRoom, and a new message needs an entry here.
void HeroController::DeclareMethods(engine::MethodTable& m) {
  m.Add("RpcSetHeroToSlot", &HeroController::RpcSetHeroToSlot);
  m.Add("RpcHeroApperance", &HeroController::RpcHeroApperance);
  m.Add("RpcDeath", &HeroController::RpcDeath);
  m.Add("CmdAttackHero", &HeroController::CmdAttackHero);
  m.Add("RpcInsertCondition", &HeroController::RpcInsertCondition);
  m.Add("RpcRemoveCondition", &HeroController::RpcRemoveCondition);
  m.Add("RpcInsertEquipment", &HeroController::RpcInsertEquipment);
  m.Add("RpcRemoveEquipment", &HeroController::RpcRemoveEquipment);
}
