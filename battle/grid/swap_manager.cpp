#include "battle/grid/swap_manager.h"

#include "battle/heroes/hero_model.h"
#include "platform/engine/world.h"

SwapManager* SwapManager::instance() { return engine::Object::FindObjectOfType<SwapManager>(); }
bool SwapManager::CheckSwap(int, int) { return false; }
void SwapManager::SwapHero(HeroModel&, HeroModel&) {}
void SwapManager::SwapHeroByID(HeroModel&, int) {}
void SwapManager::SwapInputFailed(HeroModel&, HeroModel&) {}
void SwapManager::Awake() {}
