#include "platform/ui/simple/graphic.h"

namespace ui::simple {

Rect Image::rect() const {
  const auto corners = localCorners();
  return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

}  // namespace ui::simple
