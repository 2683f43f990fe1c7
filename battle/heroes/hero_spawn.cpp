#include "battle/heroes/hero_spawn.h"

namespace battle {

void RegisterHeroViewTemplate() {}
engine::GameObject* CreateHero(const Hero&, int, bool, int) { return nullptr; }
engine::Routine SetModels(engine::Handle<HeroModel>, int, int, int, bool) { co_return; }

}  // namespace battle
