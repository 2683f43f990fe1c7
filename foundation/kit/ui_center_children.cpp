/*
 * Recentres once at Start and then from Update, moving all direct children by one shared shift, so
 * their spacing to each other is kept.
 */
#include "foundation/kit/ui_center_children.h"

#include <vector>

#include "platform/ui/tools.h"

namespace com::qor::standards {

void UI_CenterChildren::Start() { Recenter(); }

void UI_CenterChildren::Update() {
  if (everyFrame) Recenter();
  if (repositionNow) {
    // Cleared before the call, so one request gives one recentring, on top of the one `everyFrame`
    // may just have done.
    repositionNow = false;
    Recenter();
  }
}

void UI_CenterChildren::Recenter() {
  if (direction == Direction::None) return;
  const ui::Bounds bounds = ui::Tools::CalculateAbsoluteWidgetBounds(gameObject());
  // Nothing to centre: empty bounds read as the origin, which would pull the children there.
  if (bounds.IsEmpty()) return;
  const ui::Vector3 c = bounds.center();
  const ui::Vector3 own = transform().position();
  const bool horizontal = direction == Direction::Horizontal || direction == Direction::Both;
  const bool vertical = direction == Direction::Vertical || direction == Direction::Both;
  ui::Vector3 shift;
  // With the object at x = 10 and the bounds centred on 14, the shift is -4 and the centre lands
  // on 10.
  if (horizontal) shift.x = own.x - c.x;
  if (vertical) shift.y = own.y - c.y;
  for (engine::GameObject* child : gameObject().children()) {
    engine::Transform& t = child->transform();
    t.SetPosition(t.position() + shift);
  }
}

}  // namespace com::qor::standards
