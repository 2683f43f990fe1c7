/*
 * Exchanges the slots of two heroes and decides which slots are neighbours. SwapHeroByID finds the
 * partner in the hero's own grid and hands both to SwapHero, which applies no rule itself.
 * CheckSwap is therefore up to the caller, as in the player's gesture.
 */
#include "battle/grid/swap_manager.h"

#include <cstdlib>

#include "battle/grid/slot.h"
#include "battle/heroes/hero_model.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace {

struct InstanceTag {};
engine::Handle<SwapManager>& Remembered() { return engine::WorldStatic<engine::Handle<SwapManager>, InstanceTag>::Get(); }

// Exchanges whether the two objects are shown.
void ExchangeShown(const engine::Handle<engine::GameObject>& a, const engine::Handle<engine::GameObject>& b) {
  engine::GameObject* x = a.Get();
  engine::GameObject* y = b.Get();
  // With one highlight missing, the other keeps its state.
  if (!x || !y) return;
  const bool xShown = x->activeSelf();
  x->SetActive(y->activeSelf());
  y->SetActive(xShown);
}

}  // namespace

SwapManager* SwapManager::instance() {
  engine::Handle<SwapManager>& remembered = Remembered();
  // A manager that has gone makes the handle empty, and the scene is searched again.
  if (SwapManager* live = remembered.Get()) return live;
  SwapManager* found = engine::Object::FindObjectOfType<SwapManager>();
  if (!found) engine::Log::Error("SwapManager: the scene has none");
  remembered = found;
  return found;
}

void SwapManager::Awake() { Remembered() = this; }

bool SwapManager::CheckSwap(int slotA, int slotB) {
  const int apart = std::abs(slotA - slotB);
  // 2 and 3 differ by one but sit at the ends of different rows.
  const bool rowEnds = (slotA == 2 && slotB == 3) || (slotA == 3 && slotB == 2);
  // Slots 1 and 4 are 3 apart and pass as a column; 0 and 2 are 2 apart and fail.
  return (apart == 1 || apart == 3) && !rowEnds;
}

void SwapManager::SwapHero(HeroModel& hero1, HeroModel& hero2) {
  // Both indices are read before either is set; otherwise the second hero could be given its own
  // slot back.
  const int first = hero1.SlotID();
  const int second = hero2.SlotID();
  // A card highlight shown for a hero moves with it.
  Slot* a = hero1.slot();
  Slot* b = hero2.slot();
  if (a && b && a != b) {
    ExchangeShown(a->negativeCardFeedback, b->negativeCardFeedback);
    ExchangeShown(a->cardFeedback, b->cardFeedback);
  }
  hero1.SetSlotID(second);
  hero2.SetSlotID(first);
}

void SwapManager::SwapHeroByID(HeroModel& heroModel, int slotID) {
  // This is the same test as OwnGrid in the slot code, so both name the same team.
  const auto& grid = heroModel.isMine() && heroModel.isHuman ? t1 : t2;
  const Slot* slot = slotID >= 0 && static_cast<std::size_t>(slotID) < grid.size() ? grid[slotID].Get() : nullptr;
  HeroModel* other = slot ? slot->heroModel() : nullptr;
  if (!other) {
    engine::Log::Error("SwapManager: no hero stands on slot " + std::to_string(slotID) + " to swap " +
                       heroModel.name() + " with");
    return;
  }
  if (other == &heroModel) return;  // already there
  SwapHero(heroModel, *other);
}

void SwapManager::SwapInputFailed(HeroModel& hero1, HeroModel& hero2) {
  if (!OnSwapFailed.Empty()) OnSwapFailed.Raise(hero1, hero2);
}
