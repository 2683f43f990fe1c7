/*
 * Finds the object's animation lazily and routes named operations to it. Start pairs the two name
 * lists and passes each pair to AddEndingAnimationEvent, while the other operations wait for a
 * caller. All of them go through animation(), so a missing component costs a warning and the call
 * does nothing.
 */
#include "foundation/kit/animation_control.h"

#include "platform/engine/log.h"

namespace com::qor::standards {

engine::Animation* AnimationControl::animation() {
  // An empty handle is looked up again on every call, so an animation added later is still found;
  // until then each call warns.
  if (!_animation) _animation = GetComponent<engine::Animation>();
  engine::Animation* found = _animation.Get();
  if (!found) engine::Log::Warning("AnimationControl on \"" + name() + "\": the object has no Animation");
  return found;
}

void AnimationControl::AddEndingAnimationEvent(std::string animationName, std::string function) {
  engine::Animation* anim = animation();
  if (!anim) return;
  engine::AnimationState* state = anim->GetState(animationName);
  if (!state) return;
  // The state's length serves as the event's time, which puts it at the clip's end.
  state->clip()->AddEvent({state->length(), std::move(function), {}});
}

void AnimationControl::StopAnimation() {
  if (engine::Animation* anim = animation()) anim->Stop();
}

void AnimationControl::CrossFadeAnimation(std::string animName) {
  if (engine::Animation* anim = animation()) anim->CrossFade(animName);
}

void AnimationControl::Start() {
  // A clip listed without a method to call at its end is content gone wrong: said once, and
  // the clips that have their method still get it.
  if (endEventNames.size() < animationNames.size())
    engine::Log::Error("AnimationControl on \"" + name() + "\": " + std::to_string(animationNames.size()) +
                       " animations but " + std::to_string(endEventNames.size()) + " end events");
  // Stops at the shorter list: three clips with two methods give events to the first two.
  for (std::size_t i = 0; i < animationNames.size() && i < endEventNames.size(); ++i)
    AddEndingAnimationEvent(animationNames[i], endEventNames[i]);
}

void AnimationControl::DeclareMethods(engine::MethodTable& methods) {
  methods.Add("AddEndingAnimationEvent", &AnimationControl::AddEndingAnimationEvent);
  methods.Add("StopAnimation", &AnimationControl::StopAnimation);
  methods.Add("CrossFadeAnimation", &AnimationControl::CrossFadeAnimation);
}

}  // namespace com::qor::standards
