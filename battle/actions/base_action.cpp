#include "battle/actions/base_action.h"

#include "battle/actions/action_handler.h"
#include "battle/actions/schedule.h"
#include "battle/definitions/card_model.h"
#include "battle/effects/battle_effects_handler.h"
#include "battle/equipment/equipment.h"
#include "battle/grid/slot.h"
#include "battle/grid/target_manager.h"
#include "battle/heroes/hero_model.h"
#include "platform/engine/log.h"

namespace {

// Level L gives L / 10 + 1, in single precision as everywhere the level scales a number.
float LevelFactor(int level) { return static_cast<float>(level) / 10.f + 1.f; }

// Adds `handler` to `event` for as long as the action lives; the handler does nothing once the
// action is gone, and the returned step takes it off again.
template <class Ev, class Source>
std::function<void()> Listen(Ev& event, engine::Handle<Source> source, engine::Handle<BaseAction> self,
                             void (BaseAction::*setup)()) {
  const auto id = event.Add([self, setup](auto&&...) {
    if (BaseAction* a = self.Get()) (a->*setup)();
  });
  return [source, id, member = &event]() {
    // The event lives in the source; once the source is gone so is the event.
    if (source.Get()) member->Remove(id);
  };
}

}  // namespace

std::vector<Slot*> BaseAction::GetTargets(TeamType teamTarget, TargetType targetType) const {
  Run run{targetSlot, actionHandler ? actionHandler->isHuman : true};
  return TargetsOf(run, teamTarget, targetType);
}

std::vector<Slot*> BaseAction::TargetsOf(const Run& run, TeamType teamTarget, TargetType targetType) const {
  // Each client sees its own team as the local grid, so "the enemy" of a computer opponent's
  // chain is the local grid.
  const bool isEnemyHero = run.isHuman ? teamTarget == TeamType::ENEMY : teamTarget != TeamType::ENEMY;
  const Slot* origin = run.origin.Get();
  const int slot = origin ? origin->SlotID : 0;
  return TargetManager::GetTargets(targetType, isEnemyHero, slot, true, true);
}

BaseAction::Run BaseAction::BeginRun(Slot* slot) {
  targetSlot = slot;
  if (!m_levelSources.bound) SubscribeLevelSources();
  return Run{targetSlot, actionHandler ? actionHandler->isHuman : true};
}

void BaseAction::ShowVisualEffect(Slot* slot, float delay) {
  if (!slot || visualEffects.empty()) return;
  StartCoroutine(ShowEffects(slot, delay));
}

engine::Routine BaseAction::ShowEffects(engine::Handle<Slot> slot, float delay) {
  const std::vector<std::string> names = visualEffects;
  battle::Schedule schedule;
  for (const auto& effect : names) {
    co_await schedule.Next(delay);
    const Slot* s = slot.Get();
    if (!s) co_return;
    BattleEffectsHandler::SendEffect(effect, s->teamID, s->SlotID);
  }
}

void BaseAction::SetupHeroData() {
  if (auto* hero = gameObject().GetComponentInParent<HeroModel>()) SetLevel(hero->Level());
}

void BaseAction::SetupCardLevel() {
  if (auto* card = GetComponent<CardModel>()) SetLevel(card->level);
}

void BaseAction::SetupEquipmentLevel() {
  if (auto* item = GetComponent<Equipment>()) SetLevel(item->level);
}

void BaseAction::SetLevel(int newLevel) {
  level = newLevel;
  levelModifier = LevelFactor(newLevel);
}

void BaseAction::EndAction() {
  if (onActionEnd) onActionEnd();
}

void BaseAction::Awake() {
  if (!actionHandler) actionHandler = GetComponent<ActionHandler>();
  if (!actionHandler) {
    engine::Log::Error("There is no ACTION HANDLER attached to this object");
    return;
  }
  // The chain calls through the action's handle: an action destroyed with its object (a card
  // that destroys itself when done) is skipped rather than reached after it is gone.
  engine::Handle<BaseAction> self(this);
  actionHandler->InsertAction(
      [self](Slot* slot) {
        if (BaseAction* a = self.Get(); a && a->onActionStart) a->onActionStart(slot);
      },
      [self] {
        if (BaseAction* a = self.Get()) a->EndAction();
      },
      order);
  if (!visualEffects.empty()) {
    hasVisualEffect = true;
    // A copy made outside a battle (a screen showing a card) has no effects to get ready.
    if (engine::Object::FindObjectOfType<BattleEffectsHandler>())
      for (const auto& effect : visualEffects) BattleEffectsHandler::PreloadEffect(effect);
  }
}

void BaseAction::Start() {
  if (!m_levelSources.bound) SubscribeLevelSources();
}

void BaseAction::SubscribeLevelSources() {
  m_levelSources.bound = true;
  engine::Handle<BaseAction> self(this);
  // The three flags are checked in this order, so a later source overrides an earlier one.
  if (isHeroLevel) {
    if (auto* hero = gameObject().GetComponentInParent<HeroModel>()) {
      m_levelSources.unsubscribe.push_back(
          Listen(hero->onDataLoaded, engine::Handle<HeroModel>(hero), self, &BaseAction::SetupHeroData));
      SetupHeroData();
    } else {
      engine::Log::Error("IS HERO LEVEL REQUIRES A HERO MODEL COMPONENT");
    }
  }
  if (isCardLevel) {
    if (auto* card = GetComponent<CardModel>()) {
      m_levelSources.unsubscribe.push_back(
          Listen(card->onDataLoaded, engine::Handle<CardModel>(card), self, &BaseAction::SetupCardLevel));
      SetupCardLevel();
    } else {
      engine::Log::Error("IS CARD LEVEL REQUIRES A CARD MODEL COMPONENT");
    }
  }
  if (isEquipmentLevel) {
    if (auto* item = GetComponent<Equipment>()) {
      m_levelSources.unsubscribe.push_back(
          Listen(item->onLevelSet, engine::Handle<Equipment>(item), self, &BaseAction::SetupEquipmentLevel));
      SetupEquipmentLevel();
    } else {
      engine::Log::Error("IS EQUIPMENT LEVEL REQUIRES AN EQUIPMENT COMPONENT");
    }
  }
}

void BaseAction::OnDestroy() {
  for (auto& off : m_levelSources.unsubscribe) off();
  m_levelSources.unsubscribe.clear();
}
