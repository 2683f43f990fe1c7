#include "foundation/kit/scroll_button_handler.h"

#include "platform/engine/log.h"
#include "platform/ui/button.h"
#include "platform/ui/event_delegate.h"
#include "platform/ui/panel.h"
#include "platform/ui/scroll_view.h"

namespace com::qor::standards {

void ScrollButtonHandler::Start() {
  // By name, so a copy of a template that carries the handler binds its own buttons to itself.
  if (ui::Button* left = btnLeft.Get()) ui::EventDelegate::Set(left->onClick, ui::EventDelegate(this, "ClickLeft"));
  if (ui::Button* right = btnRight.Get())
    ui::EventDelegate::Set(right->onClick, ui::EventDelegate(this, "ClickRight"));
  ui::ScrollView* view = sView.Get();
  if (!view) {
    engine::Log::Error("ScrollButtonHandler on '" + name() + "' has no scroll view to step");
    return;
  }
  sViewPos = view->transform().localPosition;
  const ui::Panel* panel = view->panel();
  x = panel ? 0.55f * panel->width() : 0.f;
}

void ScrollButtonHandler::ClickLeft() {
  sViewPos.x -= x;
  Clicked();
}

void ScrollButtonHandler::ClickRight() {
  sViewPos.x += x;
  Clicked();
}

void ScrollButtonHandler::Clicked() {
  ui::ScrollView* view = sView.Get();
  if (!view) return;
  // Through the view, not the bare transform: the panel's clip offset moves the other way, so the
  // window stays where it is on the screen and the content slides under it.
  view->MoveAbsolute(sViewPos);
  if (ui::CenterOnChild* c = center.Get()) c->Recenter();
}

}  // namespace com::qor::standards
