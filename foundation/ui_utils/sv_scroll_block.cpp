/*
 * Measures at the end of the first frame how much taller the content is than the panel, then trims
 * drag offsets to that limit.
 */
#include "foundation/ui_utils/sv_scroll_block.h"

#include "platform/ui/grid.h"
#include "platform/ui/panel.h"
#include "platform/ui/widget.h"

void SVScrollBlock::Start() {
  sViewPanel = GetComponent<ui::Panel>();
  table = GetComponentInChildren<ui::Table>(true);
  StartCoroutine(Setup());
}

// After the frame's layouts ran, so the table's own start has placed its rows first.
engine::Routine SVScrollBlock::Setup() {
  co_await engine::WaitForEndOfFrame{};
  if (ui::Table* t = table.Get()) {
    t->transform().localPosition = engine::Vector3::Zero();
    t->Reposition();
  }
  const float content = container ? static_cast<float>(container->height()) : 0.f;
  const float view = sViewPanel ? sViewPanel->height() : 0.f;
  threshold = content - view;
}

engine::Vector3 SVScrollBlock::CheckThreshold(engine::Vector3 _diff) const {
  const float y = transform().localPosition.y;
  // With a threshold of 300 and y at 280, an offset of 50 is cut to 20. Movement the other way is
  // not limited.
  if (y + _diff.y > threshold) _diff.y = threshold - y;
  return _diff;
}
