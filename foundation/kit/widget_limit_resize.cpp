/*
 * Measures the widget once in Awake and moves its anchors only when it exceeds the limit.
 */
#include "foundation/kit/widget_limit_resize.h"

#include "platform/engine/log.h"
#include "platform/ui/widget.h"

namespace com::qor::standards {

void WidgetLimitResize::Awake() {
  thisWidget = GetComponent<ui::Widget>();
  ui::Widget* widget = thisWidget.Get();
  if (!widget) {
    engine::Log::Error("WidgetLimitResize on '" + name() + "' has no widget to limit");
    return;
  }
  if (constrain == Constrain::Width) {
    const float width = static_cast<float>(widget->width());
    if (width <= limit) return;
    const float a = (width - limit) * 0.5f;
    // The casts drop the fraction: width 301 against limit 200 gives 50.5, so the offsets become
    // 50 and -50.
    widget->leftAnchor.absolute = static_cast<float>(static_cast<int>(a));
    widget->rightAnchor.absolute = static_cast<float>(static_cast<int>(-a));
  } else {
    const float height = static_cast<float>(widget->height());
    if (height <= limit) return;
    const float a = (height - limit) * 0.5f;
    // Here the fraction is kept: height 301 against 200 turns a bottom offset of 10 into 60.5.
    widget->bottomAnchor.Set(0.f, widget->bottomAnchor.absolute + a);
    widget->topAnchor.Set(1.f, widget->topAnchor.absolute - a);
  }
}

}  // namespace com::qor::standards
