#pragma once
// Left and right buttons for a scroll view: each click steps the view by `x` (0.55 of the view's
// width) from the position it keeps for itself, then recentres the view on its nearest child.
// The kept position is never read back from the view, so dragging the view by hand does not move
// where the next step starts from.

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"
#include "platform/ui/types.h"

namespace ui {
class Button;
class CenterOnChild;
class ScrollView;
}  // namespace ui

namespace com::qor::standards {

class ScrollButtonHandler : public engine::Component {
 public:
  engine::Handle<ui::CenterOnChild> center;
  engine::Handle<ui::ScrollView> sView;
  engine::Handle<ui::Button> btnLeft;
  engine::Handle<ui::Button> btnRight;
  float x = 0;
  ui::Vector3 sViewPos;

  void ClickLeft();
  void ClickRight();
  void Clicked();

  void Start() override;

  static void DeclareMethods(engine::MethodTable& m) {
    m.Add("ClickLeft", &ScrollButtonHandler::ClickLeft);
    m.Add("ClickRight", &ScrollButtonHandler::ClickRight);
    m.Add("Clicked", &ScrollButtonHandler::Clicked);
  }
};

}  // namespace com::qor::standards
