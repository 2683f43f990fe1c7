/*
 * Turns one call of SendEffect into an effect object on a slot of each client. In a room with a
 * view the call travels as an RPC, otherwise it runs directly; both routes end in
 * RPCShowVisualEffect, which checks the arguments, picks the grid, finds the template and
 * instantiates it under the slot. Templates come from EffectTemplate, whose cache PreloadEffect
 * can fill ahead of time. The static entry points reach the scene's component through Instance and
 * do nothing more when there is none.
 */
#include "battle/effects/battle_effects_handler.h"

#include "battle/effects/visual_effect.h"
#include "battle/grid/slot.h"
#include "battle/grid/target_manager.h"
#include "battle/net/peer_message.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/realtime/network.h"
#include "platform/realtime/network_view.h"

namespace {
struct InstanceTag;
engine::Handle<BattleEffectsHandler>& Remembered() {
  return engine::WorldStatic<engine::Handle<BattleEffectsHandler>, InstanceTag>::Get();
}
constexpr int kSlotsPerGrid = 6;
}  // namespace

BattleEffectsHandler* BattleEffectsHandler::Instance() {
  auto& remembered = Remembered();
  // A handle whose object is gone yields null, so a handler lost with its scene is searched for
  // anew; while none exists, each call repeats the search and the error.
  if (auto* live = remembered.Get()) return live;
  remembered = engine::Object::FindObjectOfType<BattleEffectsHandler>();
  if (!remembered) engine::Log::Error("Batte effect Instance is null");
  return remembered.Get();
}

void BattleEffectsHandler::PreloadEffect(const std::string& effectName) {
  auto* handler = Instance();
  if (handler && !handler->EffectTemplate(effectName))
    engine::Log::Error("BattleEffectsHandler: no effect template is named \"" + effectName + "\"");
}

void BattleEffectsHandler::SendEffect(const std::string& effectName, int teamID, int slotID) {
  auto* handler = Instance();
  if (!handler) return;
  const bool isMaster = realtime::Network::isMasterClient();
  auto* view = handler->networkView();
  if (realtime::Network::inRoom() && view)
    view->RPC("RPCShowVisualEffect", realtime::RpcTarget::All, effectName, teamID, slotID, isMaster);
  else
    handler->RPCShowVisualEffect(effectName, teamID, slotID, isMaster);
}

void BattleEffectsHandler::RPCShowVisualEffect(const std::string& effectName, int teamID, int slotID, bool isMaster) {
  const battle::PeerMessage guard("BattleEffectsHandler", "RPCShowVisualEffect");
  if (!guard.InRange(teamID, 1, 2, "team") || !guard.InRange(slotID, 0, kSlotsPerGrid - 1, "slot")) return;
  // Whose message it is decides the mirror. The relay's stamp says it for certain; the sender's
  // master flag, which the message carries, is what a direct call goes by.
  const auto* info = realtime::Network::currentMessageInfo();
  const bool own = info ? info->fromLocal() : isMaster == realtime::Network::isMasterClient();
  // For team 1 sent by the master: on the master own is true, so true == true picks the allies; on
  // the other client own is false, so false == true picks the enemies. Team 2 gives the opposite
  // on each.
  const bool localGrid = own == (teamID == 1);
  const auto grid = localGrid ? TargetManager::GetAllies() : TargetManager::GetEnemies();
  // The earlier check bounds slotID by a constant, while the grid's real size is known only here;
  // the cast relies on negatives having been refused already.
  Slot* slot = static_cast<std::size_t>(slotID) < grid.size() ? grid[static_cast<std::size_t>(slotID)] : nullptr;
  if (!slot) {
    guard.Drop("the scene has no slot " + std::to_string(slotID) + " on that grid");
    return;
  }
  engine::GameObject* original = EffectTemplate(effectName);
  if (!original) {
    guard.Drop("\"" + effectName + "\" names no effect template");
    return;
  }
  auto& copy = engine::Object::Instantiate(*original, &slot->transform());
  if (auto* effect = copy.GetComponent<VisualEffect>()) effect->StartEffect(localGrid ? 0 : 1);
  // Only ever appended to; the handles of effects that have ended are dropped on the way.
  std::erase_if(effects, [](const engine::Handle<engine::GameObject>& e) { return !e; });
  effects.emplace_back(copy.handle());
}

engine::GameObject* BattleEffectsHandler::EffectTemplate(const std::string& effectName) {
  if (auto it = preloadedEffects.find(effectName); it != preloadedEffects.end())
    if (auto* go = it->second.Get()) return go;
  const std::string path = "Effects/" + effectName;
  // Checked against the registry first: the name may come from a peer.
  engine::GameObject* go = engine::Resources::Exists(path) ? engine::Resources::Load(path) : nullptr;
  // Hit marks are registered under the same "Effects/" prefix but carry HitVisual, so their names
  // are refused here and never cached.
  if (!go || !go->GetComponent<VisualEffect>()) return nullptr;
  preloadedEffects[effectName] = engine::AssetRef<engine::GameObject>(go);
  return go;
}

void BattleEffectsHandler::DeclareMethods(engine::MethodTable& m) {
  // The name must match the string SendEffect passes to RPC.
  m.Add("RPCShowVisualEffect", &BattleEffectsHandler::RPCShowVisualEffect);
}
