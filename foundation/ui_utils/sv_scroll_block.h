#pragma once
// A scroll limit for a table in a panel: once laid out, the content may not be dragged further
// than the container's height beyond the panel's.

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace ui {
class Panel;
class Table;
class Widget;
}  // namespace ui

class SVScrollBlock : public engine::Component {
 public:
  // Its height is the full content height; set on the object.
  engine::Handle<ui::Widget> container;
  engine::Handle<ui::Panel> sViewPanel;
  engine::Handle<ui::Table> table;

  float Threshold() const { return threshold; }
  // The drag offset, with y held so the object's local y never passes the threshold.
  engine::Vector3 CheckThreshold(engine::Vector3 _diff) const;

  void Start() override;

 private:
  engine::Routine Setup();
  float threshold = 0;
};
