/*
 * Builds a battle hero in stages that share one template name. The registered template lists the
 * components and their links, CreateHero copies it and sets its id and slot, and SetModels later
 * places the hero and fills in its definition. The template has to be registered before CreateHero
 * runs outside a room, since the local copy is made from it. SetModels is a routine and works on a
 * hero that CreateHero has already returned.
 */
#include "battle/heroes/hero_spawn.h"

// The template's components are copied whole, so every type their handles name is complete here.
#include "battle/conditions/condition.h"
#include "battle/effects/battle_text_handler.h"
#include "battle/equipment/equipment.h"
#include "battle/fsm/match_fsm.h"
#include "battle/grid/slot.h"
#include "battle/heroes/hero_attack.h"
#include "battle/meter/action_points_handler.h"
#include "battle/heroes/hero_controller.h"
#include "battle/heroes/hero_view.h"
#include "platform/engine/animation.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/realtime/network.h"
#include "platform/realtime/network_view.h"

namespace battle {

void RegisterHeroViewTemplate() {
  engine::Resources::Register(kHeroViewTemplate, [](engine::GameObject& root) {
    root.AddComponent<realtime::NetworkView>();
    HeroModel& model = root.AddComponent<HeroModel>();
    HeroController& controller = root.AddComponent<HeroController>();
    HeroView& view = root.AddComponent<HeroView>();
    controller.heroModel = model;
    controller.heroView = view;
    view.heroModel = model;

    view.heroShadowTransform = engine::GameObject::Create("Shadow", &root);
    engine::GameObject& death = engine::GameObject::Create("DeathEffect", &root);
    // The particles start by themselves when the object wakes, so it stays inactive until
    // HeroView::OnDeath switches it on.
    death.AddComponent<engine::ParticleSystem>().playOnAwake = true;
    death.SetActive(false);
    view.deathEffect = death;
    engine::GameObject& damaged = engine::GameObject::Create("DamagedEffect", &root);
    damaged.SetActive(false);
    view.damagedEffect = damaged;
    view.swapSFX = {"sfx_jump"};
    view.deathSFX = "sfx_death";
  });
}

engine::GameObject* CreateHero(const Hero& hero, int index, bool isHuman, int level) {
  if (index < 0 || index >= HeroModel::kSlotCount) {
    engine::Log::Error("A hero cannot be made for slot " + std::to_string(index) + ": a team has slots 0 to 5");
    return nullptr;
  }
  engine::GameObject* go = nullptr;
  if (realtime::Network::inRoom()) {
    go = realtime::Network::Instantiate(kHeroViewTemplate);
  } else if (engine::GameObject* original = engine::Resources::Load(kHeroViewTemplate)) {
    go = &engine::Object::Instantiate(*original);
  }
  HeroModel* model = go ? go->GetComponent<HeroModel>() : nullptr;
  // All failures of both branches meet here: no template, no copy, or a copy without a HeroModel.
  // The caller gets null and has to check for it.
  if (!model) {
    engine::Log::Error("The hero " + std::to_string(hero.HeroID) + " of slot " + std::to_string(index) +
                       " cannot be made: the template \"" + kHeroViewTemplate + "\" gave no hero");
    return nullptr;
  }
  model->isHuman = isHuman;
  model->SetHeroID(hero.HeroID);
  model->SetSlotID(index);
  // A human's level comes with the definition load, from its own hero data.
  if (!isHuman) model->SetLevel(level);
  return go;
}

engine::Routine SetModels(engine::Handle<HeroModel> model, int index, int heroID, int level, bool isHuman) {
  if (!model) co_return;
  model->isHuman = isHuman;
  // The hero's id and slot (and a computer hero's level) reach every client first.
  co_await engine::WaitForSeconds(0.2f);
  // The hero can be destroyed during the wait, so the handle is tested again before it is used.
  if (!model) co_return;
  HeroController* controller = model->GetComponent<HeroController>();
  if (!controller) {
    engine::Log::Error("The hero " + model->name() + " has no HeroController and cannot be placed");
    co_return;
  }
  // Placement comes first and puts the hero at its slot's origin; the definition and the
  // appearance follow. The life bar is redrawn last, so it shows the values just loaded.
  controller->SetHeroToSlot(index, true);
  model->SetHeroModel(heroID, level);
  controller->HeroAppearence();
  if (Slot* slot = model->slot()) slot->UpdateLifeBar();
}

}  // namespace battle
