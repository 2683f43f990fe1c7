/*
 * Computes one item size from the panel's view and applies it to the grid's cells and to the
 * widgets directly under the grid. Awake finds the panel and the grid; Resize measures the view
 * again and works out the constrained dimension first, because the aspect ratio derives the other
 * from it.
 */
#include "foundation/ui_utils/sv_resize_items.h"

#include <cmath>

#include "platform/ui/grid.h"
#include "platform/ui/panel.h"
#include "platform/ui/widget.h"

namespace {
// To the nearest whole number, halves to even.
int Nearest(float v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

void SVResizeItems::Awake() {
  svPanel = GetComponent<ui::Panel>();
  svGrid = GetComponentInChildren<ui::Grid>(true);
  if (auto* p = svPanel.Get()) svPanelSize = p->GetViewSize();
}

void SVResizeItems::Resize() {
  if (auto* p = svPanel.Get()) svPanelSize = p->GetViewSize();
  ui::Grid* grid = svGrid.Get();
  if (constrain == Constrain::Width) {
    // A view 640 wide with 3 columns gives 213. With aspect 0.5 and maxWidth 200 the items become
    // 200 by 400, in cells 213 wide.
    newWidth = Nearest(svPanelSize.x / static_cast<float>(columns));
    if (grid) grid->cellWidth = static_cast<float>(newWidth);
    if (aspect > 0) {
      // The cap narrows the items only: the cells keep the uncapped width.
      if (maxWidth > 0 && maxWidth < static_cast<float>(newWidth)) newWidth = Nearest(maxWidth);
      newHeight = Nearest(static_cast<float>(newWidth) / aspect);
    } else {
      newHeight = Nearest(svPanelSize.y);
    }
    if (grid) grid->cellHeight = heightGap + static_cast<float>(newHeight);
  } else {
    newHeight = Nearest(svPanelSize.y / rows);
    if (grid) grid->cellHeight = static_cast<float>(newHeight);
    if (aspect > 0) {
      // As with the width, the cell height set above stays uncapped.
      if (maxHeight > 0 && maxHeight < static_cast<float>(newHeight)) newHeight = Nearest(maxHeight);
      newWidth = Nearest(aspect * static_cast<float>(newHeight));
    } else {
      newWidth = Nearest(svPanelSize.x);
    }
    if (grid) grid->cellWidth = static_cast<float>(newWidth);
  }
  if (!grid) return;
  auto& t = grid->transform();
  for (int i = 0; i < t.childCount(); ++i)
    if (auto* w = t.GetChild(i).gameObject().GetComponent<ui::Widget>()) w->SetDimensions(newWidth, newHeight);
}
