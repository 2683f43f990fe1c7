/*
 * Keeps the models in the engine's per-world storage; a reference must not outlive its world.
 */
#include "data/local_game_data.h"

#include "platform/engine/world.h"

namespace Game::Backend {

LocalGameData::Models& LocalGameData::Get() { return engine::WorldStatic<Models>::Get(); }

}  // namespace Game::Backend
