#include "battle/grid/target_manager.h"

#include "battle/grid/slot.h"
#include "platform/engine/world.h"

TargetManager* TargetManager::Instance() { return engine::Object::FindObjectOfType<TargetManager>(); }
std::vector<Slot*> TargetManager::GetAllies() { return {}; }
std::vector<Slot*> TargetManager::GetEnemies() { return {}; }
std::vector<Slot*> TargetManager::GetIATeam() { return {}; }
std::vector<Slot*> TargetManager::GetTargets(TargetType, bool, int, bool, bool) { return {}; }
void TargetManager::SwapSlots(int, int, int) {}
engine::Routine TargetManager::RestartAnim(engine::Handle<engine::GameObject>) { co_return; }
engine::Handle<Slot>& TargetManager::mouseDownSlot() {
  struct Tag {};
  return engine::WorldStatic<engine::Handle<Slot>, Tag>::Get();
}
engine::Handle<Slot>& TargetManager::mouseOverSlot() {
  struct Tag {};
  return engine::WorldStatic<engine::Handle<Slot>, Tag>::Get();
}
void TargetManager::Awake() {}
