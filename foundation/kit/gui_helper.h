#pragma once
// Scales the immediate-mode interface to a 960 x 640 reference measured by the screen's height:
// whatever the screen, the interface is 640 units high and as wide as the screen's shape allows.

#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace com::qor::standards {

class GUIHelper {
 public:
  // Width and height of the reference.
  static constexpr engine::Vector2 referenceSize{960.f, 640.f};

  // The interface matrix becomes a pure scale of screen height / 640 on x and y.
  static void MakeRelative();
  static engine::Vector2 GetSize() { return referenceSize; }
  // The whole screen in reference units: always 640 high.
  static engine::Rect GetFullscreenRect();
  // Fractions of the reference to reference units.
  static engine::Rect AbsRect(engine::Rect relrect);
  // The screen area of a placeholder's drawn rectangle, in reference units with y downward; the
  // placeholder is hidden, having served to mark the place.
  static engine::Rect PlaceholderToRect(engine::GameObject& placeholder);
};

}  // namespace com::qor::standards
