#pragma once
// The spawn of one side's heroes: the "HeroView" objects (over the network in a room, local
// copies outside one) and the spawn sequence of each, as the battle participant runs it.

#include <vector>

#include "battle/heroes/hero_model.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace battle {

// The network template of a battle hero.
inline constexpr const char* kHeroViewTemplate = "HeroView";

// Registers the "HeroView" template (network view, model, controller, view) in the current world.
void RegisterHeroViewTemplate();

// Creates the hero object of team entry `index` (slot `index`), sends its id and slot (and, for a
// computer hero, its level) and returns it; null when it cannot be made.
engine::GameObject* CreateHero(const Hero& hero, int index, bool isHuman, int level);

// The spawn sequence of one hero, a routine of `owner` (the participant): the model's isHuman,
// 0.2 s of game time, placement, the definition at `level` (a human's from its hero data), the
// appearance and the life bar.
engine::Routine SetModels(engine::Handle<HeroModel> model, int index, int heroID, int level, bool isHuman);

}  // namespace battle
