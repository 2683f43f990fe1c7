/*
 * The orientation is read once in Start, so turning the screen later does not resize the object.
 */
#include "foundation/kit/fit_screen.h"

#include "platform/engine/display.h"

namespace com::qor::standards {

void FitScreen::Start() {
  const bool portrait = engine::Screen::width() < engine::Screen::height();
  const float size = portrait ? portraitSize : landscapeSize;
  transform().localScale = {size, size, 0};
}

}  // namespace com::qor::standards
