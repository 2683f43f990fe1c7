/*
 * Counts down one-second poison ticks on every client and applies the damage only where the hero
 * is driven. A lost hero or the last tick ends it.
 */
#include "battle/conditions/poison.h"

#include <cmath>

#include "battle/actions/schedule.h"
#include "battle/heroes/hero_model.h"

void Poison::Start() {
  if (ended()) return;  // removed before its first frame
  m_duration = duration;
  doEffect.Add([this] { StartPoison(); }, this);
  Condition::Start();
}

void Poison::StartPoison() { StartCoroutine(DoPoison()); }

// One floor at the end: damage 15, levelModifier 1.3 and resistance 1.5 give 29, where Burn's two
// floors give 28.
int Poison::TickDamage(int damage, float levelModifier, float resistance) {
  return static_cast<int>(std::floor(resistance * static_cast<float>(damage) * levelModifier));
}

engine::Routine Poison::DoPoison() {
  battle::Schedule ticks;
  while (m_duration > 0) {
    HeroModel* h = hero.Get();
    if (!h) break;
    const int amount = TickDamage(damage, levelModifier, h->GetTotalResistence(Modifier::POISON));
    --m_duration;
    if (DrivesHero()) h->SetHp(amount, EffectType::POISON);
    co_await ticks.Next(1);
  }
  DestroyCondition();
}
