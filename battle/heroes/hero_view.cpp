/*
 * Shows what happens to a hero model. Start subscribes to the model's events, and from then on
 * damage, armor loss, death and swaps each reach a handler that updates texts, the slot's bars,
 * effects or tweens. Anything that takes time runs as a coroutine, and those that touch the model
 * after a wait look it up again, because the hero may have gone or changed slot meanwhile. The
 * slot is always asked of the model and never stored here.
 */
#include "battle/heroes/hero_view.h"

#include <algorithm>
#include <cctype>

#include "battle/effects/battle_sounds.h"
#include "battle/effects/battle_text_handler.h"
#include "battle/grid/slot.h"
#include "battle/heroes/hero_model.h"
#include "battle/heroes/hero_sound.h"
#include "platform/engine/animation.h"
#include "platform/engine/world.h"
#include "platform/tween/tween.h"

namespace {

void MoveLocal(engine::GameObject& object, engine::Vector3 to, float seconds) {
  tween::Options options;
  options.time = seconds;
  options.isLocal = true;
  // The attack motion waits in real time; its moves keep the same clock.
  options.ignoreTimeScale = true;
  tween::Tween::MoveTo(object, to, options);
}

// The effect type's number is the index into the colours. With four colours, type 3 takes the last
// one and type 4 falls back to white.
engine::Color TextColor(const BattleTextHandler& texts, EffectType type) {
  const auto i = static_cast<std::size_t>(type);
  return i < texts.textColors.size() ? texts.textColors[i] : engine::Color::White();
}

}  // namespace

void HeroView::Start() {
  if (!heroModel) heroModel = GetComponent<HeroModel>();
  HeroModel* model = heroModel.Get();
  if (model) {
    // The listeners hold a handle instead of `this`, so an event raised after the view is gone
    // does nothing.
    engine::Handle<HeroView> self(this);
    // Wraps a method without parameters as a listener; events that pass the model need the extra
    // lambda around it to drop the argument.
    auto call = [self](void (HeroView::*method)()) {
      return [self, method] {
        if (HeroView* me = self.Get()) (me->*method)();
      };
    };
    // In this order: the bar is redrawn before the text shows and before the squash starts.
    model->onHeroDamaged.Add([f = call(&HeroView::UpdateLifebar)](HeroModel&) { f(); }, this);
    model->OnHpChange.Add(
        [self](int change, EffectType type) {
          if (HeroView* me = self.Get()) me->ShowHPChange(change, type);
        },
        this);
    model->OnArmorReduction.Add(call(&HeroView::ShowArmorReduction), this);
    model->onDeath.Add([f = call(&HeroView::DisableLifeBar)](HeroModel&) { f(); }, this);
    model->onDeath.Add([f = call(&HeroView::OnDeath)](HeroModel&) { f(); }, this);
    model->onSwap.Add(call(&HeroView::MoveToSlot), this);
    model->onHeroDamaged.Add([f = call(&HeroView::OnHeroDamaged)](HeroModel&) { f(); }, this);
  }
  battleTextHandler = BattleTextHandler::Find();
  if (engine::GameObject* shadow = heroShadowTransform.Get()) shadow->SetActive(false);
}

// ---- placement ------------------------------------------------------------------------------

void HeroView::SetHeroAppearence(engine::GameObject& heroAppearance) {
  heroAppearance.transform().SetParent(&transform(), false);
  heroAppearance.transform().localPosition = engine::Vector3::Zero();
  heroAppearance.transform().localEulerAngles = engine::Vector3::Zero();
  // The shadow and the damage effect hang under the appearance, so they follow its lunge and
  // disappear with it when DeathAnimation switches it off.
  if (engine::GameObject* shadow = heroShadowTransform.Get()) {
    shadow->transform().SetParent(&heroAppearance.transform(), false);
    shadow->transform().localPosition = {-0.08f, 0.27f, 0.155f};
  }
  if (engine::GameObject* damaged = damagedEffect.Get()) damaged->transform().SetParent(&heroAppearance.transform(), false);
  PlayAnimation("Idle");
}

void HeroView::SetHeroToSlot(int, bool resetPosition) {
  // The slot comes from the model, which must already have it; without one the hero keeps its
  // parent and position.
  HeroModel* model = heroModel.Get();
  Slot* slot = model ? model->slot() : nullptr;
  if (!slot) return;
  transform().SetParent(&slot->transform(), true);
  transform().localEulerAngles = engine::Vector3::Zero();
  if (resetPosition) transform().localPosition = engine::Vector3::Zero();
  if (!model->isMine()) slot->EnableDisableAttackBar(false);
}

void HeroView::ShowEquipment(const std::string& sprite) {
  HeroModel* model = heroModel.Get();
  if (!model) return;
  // The name is kept on the model even when there is no slot to show the icon; HideEquipment
  // clears it in the same way.
  model->equipmentSprite = sprite;
  if (Slot* slot = model->slot()) slot->ShowEquipment(sprite, true);
}

void HeroView::HideEquipment() {
  HeroModel* model = heroModel.Get();
  if (!model) return;
  model->equipmentSprite.clear();
  if (Slot* slot = model->slot()) slot->HideEquipment();
}

// ---- animations -----------------------------------------------------------------------------

void HeroView::PlayAnimation(const std::string& clipName) {
  HeroModel* model = heroModel.Get();
  if (!model) return;
  engine::SkeletonAnimation* skeleton = model->SideSkeleton.Get();
  // Without a skeleton the animator plays the clip under the name given. With one, only "attack"
  // and "idle" have an effect, so the "Jump" of a swap changes nothing.
  if (!skeleton) {
    if (engine::Animator* animator = model->animator.Get()) animator->Play(clipName);
    return;
  }
  std::string name = clipName;
  // Skeleton clips are named in lower case with a side: "Attack" becomes "attack-back" for an own
  // hero and "attack-front" for the opponent's. The unsigned char parameter keeps std::tolower
  // defined for characters outside ASCII.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  // The owner sees its own heroes from behind.
  const std::string side = model->isMine() ? "-back" : "-front";
  if (name == "attack") {
    // The attack plays once and the looping idle is queued behind it, so the skeleton never stops
    // on the last attack frame.
    skeleton->SetAnimation(0, name + side, false);
    skeleton->AddAnimation(0, "idle" + side, true, 0);
    skeleton->timeScale = 1.4f;
  } else if (name == "idle") {
    skeleton->SetAnimation(0, name + side, true);
  }
}

// Runs the attack motion and clears the model's attacking flag when it ends. With an attackDelay
// of 0.5 the flag falls after 0.1 + 0.3 + 0.5 + 0.3 = 1.2 s of real time, and the return to idle
// starts one second later.
engine::Routine HeroView::AttackAnimationRoutine(int, float attackDelay) {
  engine::Handle<HeroModel> hero = heroModel;
  if (!hero || !hero->animator) co_return;
  const int slotAtStart = hero->SlotID();
  engine::Handle<engine::GameObject> appearance = hero->heroApperance;
  // An attack is broken off when the hero is gone, dead or no longer in the slot it started from.
  // This is tested up to the end of the first 0.1 s wait; after that the remaining waits run
  // through.
  auto interrupted = [&] { return !hero || hero->isDead() || hero->SlotID() != slotAtStart; };

  bool finished = false;
  if (!interrupted()) {
    // Heroes in slots 0 to 2 move to z 1.35 and keep x and y; ranged heroes and those in slots 3
    // to 5 strike from where they stand.
    if (hero->SlotID() <= 2 && hero->attackType() != HeroAttackType::RANGED)
      if (engine::GameObject* app = appearance.Get()) {
        const engine::Vector3 at = app->transform().localPosition;
        MoveLocal(*app, {at.x, at.y, 1.35f}, 0.15f);  // the lunge
      }
    if (!interrupted()) {
      PlayAnimation("Attack");
      co_await engine::WaitForSecondsRealtime(0.1f);
      if (!interrupted()) {
        co_await engine::WaitForSecondsRealtime(0.3f);
        co_await engine::WaitForSecondsRealtime(attackDelay);
        co_await engine::WaitForSecondsRealtime(0.3f);
        finished = true;
      }
    }
  }
  if (!hero) co_return;
  if (finished) {
    hero->SetIsAttacking(false);
    co_await engine::WaitForSecondsRealtime(1.f);
    if (!hero) co_return;
    // The hero may have died during the waits, and idle must not replace its death animation.
    if (!hero->isDead()) PlayAnimation("Idle");
    if (engine::GameObject* app = appearance.Get()) MoveLocal(*app, engine::Vector3::Zero(), 0.2f);
    co_return;
  }
  // A broken-off attack slides back at once, in half the time, and drops the flag without waiting.
  if (engine::GameObject* app = appearance.Get()) MoveLocal(*app, engine::Vector3::Zero(), 0.1f);
  hero->SetIsAttacking(false);
}

// ---- reactions to the model -----------------------------------------------------------------

void HeroView::UpdateLifebar() {
  if (HeroModel* model = heroModel.Get())
    if (Slot* slot = model->slot()) slot->UpdateLifeBar();
}

void HeroView::ShowHPChange(int change, EffectType effectType) {
  HeroModel* model = heroModel.Get();
  if (!model) return;
  BattleTextHandler* texts = battleTextHandler.Get();
  engine::GameObject* appearance = model->heroApperance.Get();
  // A block shows its own text and leaves the bar alone. Other types show the number in their
  // colour and redraw the bar even when no text can be shown.
  if (effectType == EffectType::BLOCK) {
    if (texts && appearance) texts->ShowBlock(*appearance);
    return;
  }
  if (texts && appearance) texts->ShowDamage(*appearance, change, TextColor(*texts, effectType));
  UpdateLifebar();
}

void HeroView::ShowArmorReduction() {
  HeroModel* model = heroModel.Get();
  BattleTextHandler* texts = battleTextHandler.Get();
  // The text gets the armor now on the model, not the amount lost, and appears at the view's own
  // object.
  if (model && texts) texts->ShowArmorReduction(gameObject(), model->armor(), TextColor(*texts, EffectType::ARMOR_BREAK));
}

void HeroView::DisableLifeBar() {
  if (HeroModel* model = heroModel.Get())
    if (Slot* slot = model->slot()) slot->DisableLifeBar();
}

void HeroView::OnDeath() {
  HeroModel* model = heroModel.Get();
  if (!model) return;
  // A hero without an animator still dies: only the animator's part is skipped.
  if (engine::Animator* animator = model->animator.Get()) animator->SetBool("IS_DEAD", true);
  StartCoroutine(DeathAnimation());
  if (engine::GameObject* effect = deathEffect.Get()) effect->SetActive(true);
  if (engine::GameObject* shadow = heroShadowTransform.Get(); shadow && shadow->activeSelf()) shadow->SetActive(false);
  if (!deathSFX.empty()) battle::PlayBattleSound(deathSFX);
}

// Clears the slot's attack bar and equipment icon, hides the appearance 0.1 s later, and only then
// tells the slot that its hero is dead. deathAnimationPlaying is true exactly between those two
// steps, and the slot is looked up afresh for each.
engine::Routine HeroView::DeathAnimation() {
  engine::Handle<HeroModel> hero = heroModel;
  co_await engine::WaitForSeconds(0.1f);
  if (!hero) co_return;
  hero->deathAnimationPlaying = true;
  if (Slot* slot = hero->slot()) {
    slot->EnableDisableAttackBar(false);
    slot->HideEquipment();
  }
  co_await engine::WaitForSecondsRealtime(0.1f);
  if (!hero) co_return;
  if (engine::GameObject* appearance = hero->heroApperance.Get()) appearance->SetActive(false);
  hero->deathAnimationPlaying = false;
  if (Slot* slot = hero->slot()) slot->HeroDead();
  co_await engine::NextFrame();
}

void HeroView::MoveToSlot() {
  HeroModel* model = heroModel.Get();
  Slot* slot = model ? model->slot() : nullptr;
  if (!slot) return;
  // Reparenting keeps the hero where it stands in the world, so the tween to local zero carries it
  // visibly from the old slot to the new one.
  transform().SetParent(&slot->transform(), true);
  tween::Options options;
  options.time = model->swapDelay;
  options.isLocal = true;
  tween::Tween::MoveTo(gameObject(), engine::Vector3::Zero(), options);
  // The wait lasts as long as the tween and both follow game time, so SwapDone comes as the hero
  // arrives.
  StartCoroutine(OnSwapFinished(model->swapDelay));
  if (model->animator && !model->isDead()) PlayAnimation("Jump");
  battle::PlayRandomHeroSound(swapSFX);
}

engine::Routine HeroView::OnSwapFinished(float delay) {
  co_await engine::WaitForSeconds(delay);
  // The slot is read after the delay: if the hero was moved again meanwhile, its current slot gets
  // the call.
  if (HeroModel* model = heroModel.Get())
    if (Slot* slot = model->slot()) slot->SwapDone();
}

void HeroView::OnHeroDamaged() { StartCoroutine(DamagedFeedback()); }

engine::Routine HeroView::DamagedFeedback() {
  // A zero m_scale means the resting scale has not been taken yet. It is taken at the first hit
  // only, so a later hit that lands mid-squash cannot store a squashed size.
  if (m_scale == engine::Vector3::Zero()) m_scale = transform().localScale;
  if (engine::GameObject* effect = damagedEffect.Get()) effect->SetActive(true);
  const engine::Vector3 now = transform().localScale;
  // From scale 1, y and z shrink to 0.8. A second hit at that moment aims for 0.64, yet both go
  // back to the resting scale.
  tween::Tween::ScaleTo(gameObject(), {now.x, now.y * 0.8f, now.z * 0.8f}, 0.1f);
  co_await engine::WaitForSeconds(0.1f);
  tween::Tween::ScaleTo(gameObject(), m_scale, 0.1f);
  if (engine::GameObject* effect = damagedEffect.Get()) effect->SetActive(false);
}
