#pragma once
// Caps an anchored widget's width or height at `limit` pixels, once, when the component is
// created: the anchors are pulled in by half the excess on each side. The two axes do it
// differently, as the screens built on them expect: the width replaces the left and right
// offsets (whole pixels) and keeps the anchors' relative parts; the height adds to the bottom and
// top offsets and pins their relative parts to the target's bottom (0) and top (1).

#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace ui {
class Widget;
}  // namespace ui

namespace com::qor::standards {

class WidgetLimitResize : public engine::Component {
 public:
  enum class Constrain { Width = 0, Height = 1 };

  Constrain constrain = Constrain::Width;
  float limit = 0;  // pixels
  engine::Handle<ui::Widget> thisWidget;

  void Awake() override;
};

}  // namespace com::qor::standards
