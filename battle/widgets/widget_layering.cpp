/*
 * Stacks copied widgets over existing ones.
 */
#include "battle/widgets/widget_layering.h"

#include "platform/ui/tools.h"
#include "platform/ui/widget.h"

namespace battle {

engine::GameObject& AddChildAbove(engine::GameObject& parent, engine::GameObject& original) {
  // Taken before the copy exists, so its own widgets don't count. With base 8, template depths 0
  // and 2 become 8 and 10.
  const int base = ui::Tools::CalculateNextDepth(parent);
  engine::GameObject& copy = ui::Tools::AddChild(parent, original);
  for (ui::Widget* w : copy.GetComponentsInChildren<ui::Widget>(true)) w->depth += base;
  return copy;
}

}  // namespace battle
