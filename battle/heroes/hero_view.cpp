#include "battle/heroes/hero_view.h"

#include "battle/heroes/hero_model.h"

void HeroView::SetHeroAppearence(engine::GameObject&) {}
void HeroView::SetHeroToSlot(int, bool) {}
void HeroView::ShowEquipment(const std::string&) {}
void HeroView::HideEquipment() {}
engine::Routine HeroView::AttackAnimationRoutine(int, float) { co_return; }
void HeroView::PlayAnimation(const std::string&) {}
void HeroView::Start() {}
void HeroView::UpdateLifebar() {}
void HeroView::ShowHPChange(int, EffectType) {}
void HeroView::ShowArmorReduction() {}
void HeroView::DisableLifeBar() {}
void HeroView::OnDeath() {}
void HeroView::MoveToSlot() {}
void HeroView::OnHeroDamaged() {}
engine::Routine HeroView::OnSwapFinished(float) { co_return; }
engine::Routine HeroView::DamagedFeedback() { co_return; }
engine::Routine HeroView::DeathAnimation() { co_return; }
