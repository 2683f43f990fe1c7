/*
 * Carries a condition from its start event to its single ending, and ties its listeners and
 * placement to the hero it runs on.
 */
#include "battle/conditions/condition.h"

#include "battle/heroes/hero_controller.h"
#include "battle/heroes/hero_model.h"
#include "platform/engine/world.h"

// Level 0 gives 1, level 3 gives 1.3.
void Condition::SetupLevel(int level) { levelModifier = static_cast<float>(level) / 10.f + 1.f; }

void Condition::DestroyCondition() {
  if (m_ended) return;
  // Set before OnEnd and the event, so a listener that calls DestroyCondition again returns at
  // once instead of running the ending twice.
  m_ended = true;
  OnEnd();
  onConditionDestroyed.Raise();
  engine::Object::Destroy(&gameObject());
}

void Condition::Start() {
  if (!m_ended) doEffect.Raise();
}

void Condition::OnDestroy() {
  doEffect.Clear();
  ReleaseHeroEvents();
}

void Condition::ReleaseHeroEvents() {
  HeroModel* h = hero.Get();
  if (!h) return;
  h->onSwap.RemoveAll(this);
  h->onDeath.RemoveAll(this);
  h->onHeroDamaged.RemoveAll(this);
}

bool Condition::DrivesHero() const {
  const HeroModel* h = hero.Get();
  return h && (h->isMine() || !h->isHuman);
}

void Condition::PlaceUnderAppearance() {
  const HeroModel* h = hero.Get();
  engine::GameObject* appearance = h ? h->heroApperance.Get() : nullptr;
  if (!appearance) return;
  transform().SetParent(&appearance->transform(), false);
  transform().localPosition = engine::Vector3();
}
