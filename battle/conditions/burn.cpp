/*
 * Runs the burn as a countdown coroutine that deals fire damage on the client driving the hero and
 * only counts along on the others. Start subscribes and raises doEffect, which launches DoBurn;
 * the loop, a swap or an outside removal all finish through DestroyCondition.
 */
#include "battle/conditions/burn.h"

#include <cmath>

#include "battle/actions/schedule.h"
#include "battle/heroes/hero_controller.h"
#include "battle/heroes/hero_model.h"
#include "platform/engine/log.h"

void Burn::Start() {
  if (ended()) return;  // removed before its first frame
  m_duration = duration;
  // Subscribed before Condition::Start raises doEffect; otherwise the raise would find no listener
  // and the coroutine would not begin.
  doEffect.Add([this] { StartBurn(); }, this);
  if (HeroModel* h = hero.Get()) {
    const engine::Handle<Burn> self(this);
    h->onSwap.Add(
        [self] {
          if (Burn* b = self.Get()) b->StopBurn();
        },
        this);
  }
  onConditionDestroyed.Add([this] { ConditionDestroyed(); }, this);
  Condition::Start();
}

void Burn::StartBurn() { StartCoroutine(DoBurn()); }

void Burn::StopBurn() {
  ConditionDestroyed();
  DestroyCondition();
}

void Burn::ConditionDestroyed() {
  doEffect.RemoveAll(this);
  if (HeroModel* h = hero.Get()) h->onSwap.RemoveAll(this);
}

// Covers a removal that calls DestroyCondition directly. After StopBurn it merely repeats the
// unsubscribing.
void Burn::OnEnd() { ConditionDestroyed(); }

int Burn::TickDamage(int damage, float levelModifier, float resistance) {
  const float scaled = std::floor(levelModifier * static_cast<float>(damage));
  return static_cast<int>(std::floor(scaled * resistance));
}

engine::Routine Burn::DoBurn() {
  PlaceUnderAppearance();
  battle::Schedule ticks;
  while (true) {
    if (m_duration <= 0) {
      StopBurn();
      co_return;
    }
    // The first tick falls at once: a duration of 3 ticks at 0, 1 and 2 seconds, and the burn ends
    // at 3.
    --m_duration;
    HeroModel* h = hero.Get();
    if (!h) {
      StopBurn();
      co_return;
    }
    if (DrivesHero())
      if (HeroController* hc = controller.Get())
        hc->DamageHp(TickDamage(damage, levelModifier, h->GetTotalResistence(Modifier::FIRE)), false, false,
                     EffectType::FIRE);
    // The hit points as this client knows them: the tick's own damage arrives later, through the relay.
    h = hero.Get();
    if (!h || h->hp() <= 0) {
      StopBurn();
      co_return;
    }
    co_await ticks.Next(1);
  }
}
