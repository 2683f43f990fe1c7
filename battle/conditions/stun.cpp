#include "battle/conditions/stun.h"

#include "battle/actions/schedule.h"
#include "battle/heroes/hero_controller.h"
#include "battle/heroes/hero_model.h"
#include "platform/engine/log.h"

void Stun::Start() {
  if (ended()) return;  // removed before its first frame
  m_duration = duration;
  doEffect.Add([this] { StartStun(); }, this);
  Condition::Start();
}

void Stun::StartStun() { StartCoroutine(DoStun()); }

void Stun::StopStun() { DestroyCondition(); }

void Stun::OnEnd() {
  doEffect.RemoveAll(this);
  ReleaseHeroEvents();
  if (!m_flagSet) return;
  m_flagSet = false;
  if (HeroModel* h = hero.Get()) h->SetIsStunned(false);
}

engine::Routine Stun::DoStun() {
  HeroModel* h = hero.Get();
  if (!h) {
    engine::Log::Error("A stun was started on no hero and ends");
    DestroyCondition();
    co_return;
  }
  // The driving client decides for every client: it alone sends the flag and the replacement,
  // so each client counts one message per change and the divided durations agree.
  const bool drives = DrivesHero();
  if (drives) {
    // The stun this one replaces: the first earlier one still running. An ended entry is passed
    // over, so a stun that outlived an older, finished one still removes the one that runs.
    for (const auto& entry : h->conditions) {
      Condition* c = entry.Get();
      if (c == this) break;
      if (!c || c->ended() || c->conditionTypeID != kTypeID) continue;
      if (HeroController* hc = controller.Get()) hc->RemoveCondition(c->conditionID);
      break;
    }
  }
  PlaceUnderAppearance();
  if (drives) {
    m_flagSet = true;
    h->SetIsStunned(true);
  }
  if (h->stunTickTime != 0) m_duration = duration / h->stunTickTime;
  if (m_duration < 1) m_duration = 1;
  battle::Schedule ticks;
  while (m_duration >= 1) {
    --m_duration;
    h = hero.Get();
    if (!h || h->hp() <= 0) {
      StopStun();
      co_return;
    }
    co_await ticks.Next(1);
  }
  if (!drives) {
    // Another client's hero: its flag is that client's, and this copy stays while the flag it
    // mirrors does, so a removal sent from here still finds it.
    const engine::Handle<HeroModel> watched = hero;
    auto mirrored = [watched] {
      const HeroModel* m = watched.Get();
      return m && m->isStunned() && m->hp() > 0;
    };
    if (mirrored()) co_await engine::WaitWhile(mirrored);
  }
  StopStun();
}
