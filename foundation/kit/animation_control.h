#pragma once
// Drives the object's legacy animation by name, for click delegates and scripts: stop, cross-fade,
// and methods called when named clips end. At its first frame it gives each clip in
// `animationNames` an event at its end calling the method at the same position of
// `endEventNames`.

#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/legacy_animation.h"
#include "platform/engine/object.h"

namespace com::qor::standards {

class AnimationControl : public engine::Component {
 public:
  std::vector<std::string> animationNames;
  std::vector<std::string> endEventNames;
  engine::Handle<engine::Animation> _animation;

  // The object's animation component, looked up on first use and kept; null when it has none.
  engine::Animation* animation();

  // Nothing when the animation has no state of that name.
  void AddEndingAnimationEvent(std::string animationName, std::string function);
  void StopAnimation();
  void CrossFadeAnimation(std::string animName);

  void Start() override;

  static void DeclareMethods(engine::MethodTable& methods);
};

}  // namespace com::qor::standards
