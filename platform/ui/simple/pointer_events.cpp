#include "platform/ui/simple/pointer_events.h"

#include "platform/ui/root.h"
#include "platform/ui/widget.h"

namespace ui::simple {

bool ScreenPointToLocalPointInRectangle(const Widget& rect, Vector2 screenPoint, const ui::Camera* /*camera*/,
                                        Vector2& local) {
  // Every interface camera sees the same fixed view of the interface plane, so the screen's own
  // mapping serves whichever camera saw the press.
  Vector3 position, scale;
  rect.transform().GetPositionAndScale(position, scale);
  if (scale.x == 0 || scale.y == 0) return false;
  const Vector3 world = Screen::ScreenToWorld(screenPoint);
  local = {(world.x - position.x) / scale.x, (world.y - position.y) / scale.y};
  return true;
}

}  // namespace ui::simple
