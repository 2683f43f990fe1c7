/*
 * Holds the hero frozen through a tick countdown, then, on clients that do not drive the hero,
 * until the mirrored flag drops. Timeout, damage, death and removal all end in OnEnd, where the
 * copy that set the flag clears it.
 */
#include "battle/conditions/freeze.h"

#include "battle/actions/schedule.h"
#include "battle/heroes/hero_model.h"
#include "platform/engine/log.h"

void Freeze::Start() {
  if (ended()) return;  // removed before its first frame
  m_duration = duration;
  doEffect.Add([this] { StartFreeze(); }, this);
  Condition::Start();
}

void Freeze::StartFreeze() { StartCoroutine(DoFreeze()); }

void Freeze::DestroyFreeze() { DestroyCondition(); }

// Lets go of the hero's events before thawing it, so the flag change cannot call back into this
// freeze through them.
void Freeze::OnEnd() {
  doEffect.RemoveAll(this);
  ReleaseHeroEvents();
  if (!m_flagSet) return;
  m_flagSet = false;
  if (HeroModel* h = hero.Get()) h->SetIsFrozen(false);
}

engine::Routine Freeze::DoFreeze() {
  HeroModel* h = hero.Get();
  if (!h) {
    engine::Log::Error("A freeze was started on no hero and ends");
    DestroyCondition();
    co_return;
  }
  const bool drives = DrivesHero();
  PlaceUnderAppearance();
  if (drives) {
    // Marked before the call, so an ending reached from inside it would already clear the flag.
    m_flagSet = true;
    h->SetIsFrozen(true);
  }
  // Hit-point changes reach every client in one order, so every copy thaws at the same hit.
  const engine::Handle<Freeze> self(this);
  auto thaw = [self](HeroModel&) {
    if (Freeze* f = self.Get()) f->DestroyFreeze();
  };
  h->onDeath.Add(thaw, this);
  h->onHeroDamaged.Add(thaw, this);
  // A duration of 6 with a freezeTickTime of 2 leaves 3 ticks; a zero freezeTickTime keeps the
  // full duration.
  if (h->freezeTickTime != 0) m_duration = duration / h->freezeTickTime;
  // Even a duration of 0 holds the hero for one tick.
  if (m_duration <= 1) m_duration = 1;
  battle::Schedule ticks;
  while (m_duration > 0) {
    --m_duration;
    h = hero.Get();
    if (!h || h->hp() <= 0) {
      DestroyFreeze();
      co_return;
    }
    co_await ticks.Next(1);
  }
  if (!drives) {
    // Another client's hero: this copy stays while the flag it mirrors does.
    const engine::Handle<HeroModel> watched = hero;
    auto mirrored = [watched] {
      const HeroModel* m = watched.Get();
      return m && m->isFrozen() && m->hp() > 0;
    };
    if (mirrored()) co_await engine::WaitWhile(mirrored);
  }
  DestroyFreeze();
}
