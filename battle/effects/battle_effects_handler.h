#pragma once
// Plays a visual effect (an "Effects/{name}" template) on a slot of either grid on both clients:
// the sender names its own grid as team 1, and each receiver mirrors the side so the effect lands
// on the same hero on both screens.

#include <map>
#include <string>
#include <vector>

#include "platform/engine/asset_ref.h"
#include "platform/engine/handle.h"
#include "platform/realtime/network_behaviour.h"

class BattleEffectsHandler : public realtime::NetworkBehaviour {
 public:
  std::map<std::string, engine::AssetRef<engine::GameObject>, std::less<>> preloadedEffects;
  std::vector<engine::Handle<engine::GameObject>> effects;

  // The scene's handler; logs "Batte effect Instance is null" when there is none.
  static BattleEffectsHandler* Instance();
  static void PreloadEffect(const std::string& effectName);
  // teamID 1: the sender's own grid, 2: its opponent's; slotID 0 to 5.
  static void SendEffect(const std::string& effectName, int teamID, int slotID);
  void RPCShowVisualEffect(const std::string& effectName, int teamID, int slotID, bool isMaster);

  static void DeclareMethods(engine::MethodTable& m);

 private:
  // The cached template of an effect; only a registered effect template is loaded, so a name a
  // peer sends reaches nothing else. Null for any other name.
  engine::GameObject* EffectTemplate(const std::string& effectName);
};
