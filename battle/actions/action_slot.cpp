#include "battle/actions/action_slot.h"

#include "battle/grid/slot.h"
#include "battle/grid/swap_manager.h"
#include "battle/heroes/hero_model.h"
#include "platform/engine/world.h"

void ActionSlot::Awake() {
  onActionStart = [this](Slot* slot) { DoAction(slot); };
  BaseAction::Awake();
}

void ActionSlot::DoAction(Slot* slot) { StartCoroutine(DoSlotAction(BeginRun(slot))); }

engine::Routine ActionSlot::DoSlotAction(Run run) {
  Slot* slot = run.origin.Get();
  if (type == ActionSlotType::SWAP_SINGLE && slot) {
    // The card's highlight on the slot goes before the hero leaves it: a swap carries the shown
    // highlights along with the heroes.
    for (const auto& feedback : {slot->cardFeedback, slot->negativeCardFeedback})
      if (engine::GameObject* go = feedback.Get()) go->SetActive(false);
    HeroModel* hero = slot->heroModel();
    const bool backRow = slot->SlotID >= 3 && slot->SlotID < HeroModel::kSlotCount;
    // Without cost or the swap gesture's checks: the card has paid for the move.
    if (direction == SwipeDirection::TO_FRONT && backRow && hero)
      if (SwapManager* swaps = SwapManager::instance()) swaps->SwapHeroByID(*hero, slot->SlotID - 3);
  }
  EndAction();
  co_await engine::NextFrame();
}
