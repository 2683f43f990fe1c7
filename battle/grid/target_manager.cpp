/*
 * Works out which slots a selection reaches and holds what the grids share: both teams' slots and
 * the two ends of the swap gesture. GetTargets checks its input, chooses a side, lets Select
 * collect the slots and keeps a copy of the result in targets. Select counts slots by index, with
 * 0 to 2 in front and 3 to 5 behind, so the order of t1 and t2 matters. Instance creates a manager
 * if the scene has none, which is why the grid getters use it without a null test.
 */
#include "battle/grid/target_manager.h"

#include "battle/grid/slot.h"
#include "battle/heroes/hero_model.h"
#include "platform/engine/animation.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/root.h"

namespace {

struct InstanceTag {};
engine::Handle<TargetManager>& Remembered() { return engine::WorldStatic<engine::Handle<TargetManager>, InstanceTag>::Get(); }

using Grid = std::vector<Slot*>;

std::vector<Slot*> Slots(const std::vector<engine::Handle<Slot>>& grid) {
  std::vector<Slot*> out;
  out.reserve(grid.size());
  // Missing slots stay in the list as null, since dropping one would shift the index of those
  // after it. Users of a grid have to test each entry.
  for (const auto& h : grid) out.push_back(h.Get());
  return out;
}

Slot* At(const Grid& side, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= side.size()) return nullptr;
  return side[static_cast<std::size_t>(index)];
}

bool Alive(const Slot* slot) {
  const HeroModel* hero = slot ? slot->heroModel() : nullptr;
  return hero && !hero->isDead();
}

// One slot of the list, drawn; nothing from an empty list.
std::vector<Slot*> DrawOne(const std::vector<Slot*>& from) {
  if (from.empty()) return {};
  // The list's size is passed as the upper bound and the result is used as an index, so the bound
  // itself must not be drawn.
  return {from[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(from.size())))]};
}

void AddPresent(std::vector<Slot*>& out, Slot* slot) {
  if (slot) out.push_back(slot);
}

// One selection on side S, the dead filter applied last; selections made of other
// selections run them on the same side and slot.
std::vector<Slot*> Select(TargetType type, const Grid& side, int slot, bool ignoreDead) {
  std::vector<Slot*> out;
  switch (type) {
    case TargetType::FRONT:
      // Slot 4 becomes 1, while 1 stays 1; BACK does the reverse.
      AddPresent(out, At(side, slot >= 3 ? slot - 3 : slot));
      break;
    case TargetType::BACK:
      AddPresent(out, At(side, slot <= 2 ? slot + 3 : slot));
      break;
    case TargetType::FRONTROW:
      for (int i = 0; i <= 2; ++i) AddPresent(out, At(side, i));
      break;
    case TargetType::BACKROW:
      for (int i = 3; i < static_cast<int>(side.size()); ++i) AddPresent(out, At(side, i));
      // This fallback is for a side that has no back-row slots at all, and it leaves out the dead
      // whatever the caller asked. A back row of dead heroes is not empty at this point; the
      // filter at the end may empty it.
      if (out.empty()) return Select(TargetType::FRONTROW, side, slot, true);
      break;
    case TargetType::ALL_TEAM:
      for (Slot* s : side) AddPresent(out, s);
      break;
    case TargetType::ALL:
      // Both grids, the opposing one first, whatever side the flags chose.
      for (Slot* s : TargetManager::GetEnemies()) AddPresent(out, s);
      for (Slot* s : TargetManager::GetAllies()) AddPresent(out, s);
      break;
    case TargetType::SELF:
    case TargetType::NONE:
      AddPresent(out, At(side, slot));
      break;
    case TargetType::LINE:
      AddPresent(out, At(side, slot));
      // The given slot comes first and its column partner second: 4 gives 4 and 1.
      AddPresent(out, At(side, slot < 3 ? slot + 3 : slot - 3));
      break;
    case TargetType::FRONT_N_RIGHT:
      AddPresent(out, At(side, slot));
      // The neighbour is added only within the front row: 0 gives 0 and 1, while 2 gives itself
      // alone.
      if (slot + 1 <= 2) AddPresent(out, At(side, slot + 1));
      break;
    case TargetType::FRONT_N_LEFT:
      AddPresent(out, At(side, slot));
      if (slot - 1 >= 0) AddPresent(out, At(side, slot - 1));
      break;
    case TargetType::RANDOM: {
      std::vector<Slot*> living;
      // The dead are left out before the draw, even when ignoreDead is false, so a living hero is
      // found if the side has one.
      for (Slot* s : side)
        if (Alive(s)) living.push_back(s);
      out = DrawOne(living);
      break;
    }
    case TargetType::RANDOM_ALL: {
      // The grid is drawn first, then a slot on it, whatever side was passed in. Dead heroes take
      // part in this draw, so with ignoreDead the result can be empty.
      const Grid grid = engine::Random::Range(0, 2) == 1 ? TargetManager::GetEnemies() : TargetManager::GetAllies();
      if (!grid.empty()) AddPresent(out, grid[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(grid.size())))]);
      break;
    }
    case TargetType::RANDOM_FRONTROW:
      out = DrawOne(Select(TargetType::FRONTROW, side, slot, ignoreDead));
      engine::Log::Info("Targets Size:" + std::to_string(out.size()));
      // The row was already filtered before the draw, so the filter below is not needed.
      return out;
    case TargetType::RANDOM_BACKROW: {
      std::vector<Slot*> from = Select(TargetType::BACKROW, side, slot, ignoreDead);
      // With ignoreDead, a back row whose heroes are all dead comes back empty, and the draw moves
      // to the front row.
      if (from.empty()) from = Select(TargetType::FRONTROW, side, slot, ignoreDead);
      return DrawOne(from);
    }
    case TargetType::SELF_RANDOM:
      break;
  }
  // A slot without a hero counts as one without a living hero: callers of the filtered
  // selections act on the hero of every slot they get.
  if (ignoreDead) std::erase_if(out, [](const Slot* s) { return !Alive(s); });
  return out;
}

}  // namespace

TargetManager* TargetManager::Instance() {
  engine::Handle<TargetManager>& remembered = Remembered();
  if (TargetManager* live = remembered.Get()) return live;
  if (TargetManager* found = engine::Object::FindObjectOfType<TargetManager>()) {
    remembered = found;
    return found;
  }
  const std::vector<ui::Root*> roots = ui::Root::list();
  // The new object hangs under the first UI root, or under no parent if there is none.
  engine::GameObject& go = engine::GameObject::Create("TargetManager", roots.empty() ? nullptr : &roots.front()->gameObject());
  go.transform().localScale = engine::Vector3::One();
  TargetManager& made = go.AddComponent<TargetManager>();
  remembered = made;
  return &made;
}

void TargetManager::Awake() {
  Remembered() = this;
  // The gesture's slots belong to the battle scene this manager came with.
  mouseDownSlot().Reset();
  mouseOverSlot().Reset();
}

std::vector<Slot*> TargetManager::GetAllies() { return Slots(Instance()->t1); }
std::vector<Slot*> TargetManager::GetEnemies() { return Slots(Instance()->t2); }
std::vector<Slot*> TargetManager::GetIATeam() { return Slots(Instance()->t2); }

std::vector<Slot*> TargetManager::GetTargets(TargetType targetType, bool isEnemyHero, int slot,
                                             bool ignoreDeadCharacters, bool isHuman) {
  TargetManager* manager = Instance();
  // Cleared before the checks, so a refused call does not leave the previous selection behind.
  manager->targets.clear();
  // The number of names serves as the upper limit, which relies on the enumeration's values
  // running from 0 without gaps.
  if (static_cast<int>(targetType) < 0 || static_cast<int>(targetType) >= static_cast<int>(EnumNames<TargetType>::names.size())) {
    engine::Log::Error("TargetManager: no targets for the selection " + std::to_string(static_cast<int>(targetType)));
    return {};
  }
  if (slot < 0 || slot >= HeroModel::kSlotCount) {
    engine::Log::Error("TargetManager: no targets relative to slot " + std::to_string(slot) + ", a team has slots 0 to 5");
    return {};
  }
  // Equal flags choose the opposing grid and different ones the local grid: isEnemyHero and
  // isHuman both true, or both false, give the opposing side.
  const bool enemies = isEnemyHero == isHuman;
  const Grid side = enemies ? GetEnemies() : GetAllies();
  // ALL and RANDOM_ALL fetch the grids themselves, so an empty side does not rule them out.
  if (side.empty() && targetType != TargetType::ALL && targetType != TargetType::RANDOM_ALL) {
    engine::Log::Error(std::string("TargetManager: the ") + (enemies ? "opposing" : "local") +
                       " grid has no slots, the selection " + std::string(EnumName(targetType)) + " yields nothing");
    return {};
  }
  std::vector<Slot*> out = Select(targetType, side, slot, ignoreDeadCharacters);
  manager->targets.assign(out.begin(), out.end());
  return out;
}

// Only writes the two slots' names to the log; no hero moves. The numbers count from 1, so 1 names
// the slot at index 0, and one outside the grid is logged as (none).
void TargetManager::SwapSlots(int slotNumber, int slotNumber2, int team) {
  const Grid grid = team == 1 ? GetAllies() : GetEnemies();
  auto named = [&](int number) {
    const Slot* s = At(grid, number - 1);
    return s ? s->name() : std::string("(none)");
  };
  engine::Log::Info("Swapping: " + named(slotNumber) + " " + named(slotNumber2));
}

engine::Routine TargetManager::RestartAnim(engine::Handle<engine::GameObject> go) {
  co_await engine::WaitForSeconds(0.4f);
  // The object may have gone during the wait, so the handle is resolved only now.
  if (engine::GameObject* object = go.Get())
    if (engine::Animator* animator = object->GetComponent<engine::Animator>()) animator->SetEnabled(true);
  engine::Log::Info("Restarting Animation");
}

engine::Handle<Slot>& TargetManager::mouseDownSlot() {
  // Each of these two functions has its own Tag type, which gives the pressed and the hovered slot
  // separate storage although both handles have the same type.
  struct Tag {};
  return engine::WorldStatic<engine::Handle<Slot>, Tag>::Get();
}
engine::Handle<Slot>& TargetManager::mouseOverSlot() {
  struct Tag {};
  return engine::WorldStatic<engine::Handle<Slot>, Tag>::Get();
}
