#pragma once
// Scales the immediate-mode interface to a 1920 x 1080 reference, letterboxed: the reference fits
// the screen whole, centred along the side that has room to spare. Begin and end come in pairs
// within one pass and may nest; each end restores the matrix of its begin.

#include <vector>

#include "platform/engine/matrix4x4.h"

namespace com::qor::standards {

class GUISizer {
 public:
  static constexpr float REFERENCE_WIDTH = 1920.f;
  static constexpr float REFERENCE_HEIGHT = 1080.f;

  static void BeginGUI();
  static void BeginGUI_WithoutOffset();
  // An end with nothing begun has nothing to restore and does nothing.
  static void EndGUI();

  // The saved matrices, latest last (per world).
  static std::vector<engine::Matrix4x4>& stack();
};

}  // namespace com::qor::standards
