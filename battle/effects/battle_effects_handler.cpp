#include "battle/effects/battle_effects_handler.h"

#include "platform/engine/world.h"

BattleEffectsHandler* BattleEffectsHandler::Instance() { return engine::Object::FindObjectOfType<BattleEffectsHandler>(); }
void BattleEffectsHandler::PreloadEffect(const std::string&) {}
void BattleEffectsHandler::SendEffect(const std::string&, int, int) {}
void BattleEffectsHandler::RPCShowVisualEffect(const std::string&, int, int, bool) {}
void BattleEffectsHandler::DeclareMethods(engine::MethodTable&) {}
