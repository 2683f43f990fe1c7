/*
 * Hands each enable's punch, half a unit per axis, to the tween library.
 */
#include "foundation/kit/animate_tween_ui.h"

#include "platform/tween/tween.h"

namespace com::qor::standards {

void AnimateTweenUI::OnEnable() { tween::Tween::PunchScale(gameObject(), {0.5f, 0.5f, 0.5f}, 0.5f); }

}  // namespace com::qor::standards
