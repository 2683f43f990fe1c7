#pragma once
// Sizes the cells of a scroll view's grid to the view: so many columns across (or rows down),
// the other dimension from an aspect ratio or the whole view, with optional caps on the items.
// Put it on the scroll view's panel, with the grid among its children.

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/types.h"

namespace ui {
class Grid;
class Panel;
}  // namespace ui

class SVResizeItems : public engine::Component {
 public:
  enum class Constrain { Width = 0, Height = 1 };

  Constrain constrain = Constrain::Width;
  float aspect = 0;  // width over height of a cell; 0 or less: the other dimension fills the view
  float heightGap = 0;
  int columns = 1;
  float rows = 1;
  float maxWidth = 0;  // 0 or less: no cap
  float maxHeight = 0;

  engine::Handle<ui::Panel> svPanel;
  engine::Handle<ui::Grid> svGrid;
  ui::Vector2 svPanelSize;

  int NewWidth() const { return newWidth; }
  int NewHeight() const { return newHeight; }

  // Sizes the grid's cells and every item in it; runs once when the component first runs.
  void Resize();

  void Awake() override;
  void Start() override { Resize(); }

 private:
  int newWidth = 0;
  int newHeight = 0;
};
