#include "platform/ui/grid.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/tools.h"

namespace ui {

namespace {
std::vector<engine::Transform*> Children(const engine::GameObject& go, bool hideInactive) {
  std::vector<engine::Transform*> out;
  for (auto* c : go.children())
    if (!c->IsDestroyed() && (!hideInactive || c->activeSelf())) out.push_back(&c->transform());
  return out;
}
}  // namespace

void SortChildren(std::vector<engine::Transform*>& list, Sorting sorting,
                  const std::function<bool(engine::Transform*, engine::Transform*)>& custom) {
  switch (sorting) {
    case Sorting::None: break;
    case Sorting::Alphabetic:
      std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) {
        return a->gameObject().name() < b->gameObject().name();
      });
      break;
    case Sorting::Horizontal:
      std::stable_sort(list.begin(), list.end(),
                       [](auto* a, auto* b) { return a->localPosition.x < b->localPosition.x; });
      break;
    case Sorting::Vertical:
      std::stable_sort(list.begin(), list.end(),
                       [](auto* a, auto* b) { return a->localPosition.y > b->localPosition.y; });
      break;
    case Sorting::Custom:
      if (custom) std::stable_sort(list.begin(), list.end(), custom);
      break;
  }
}

std::vector<engine::Transform*> Grid::GetChildList() const {
  auto list = Children(gameObject(), hideInactive);
  SortChildren(list, sorting, onCustomSort);
  return list;
}

void Grid::Reposition() {
  repositionNow = false;
  const auto list = GetChildList();
  int x = 0, y = 0, maxX = 0, maxY = 0;
  for (auto* t : list) {
    const float z = t->localPosition.z;
    t->localPosition = arrangement == Arrangement::Horizontal
                           ? Vector3{cellWidth * x, -cellHeight * y, z}
                           : Vector3{cellWidth * y, -cellHeight * x, z};
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
    if (++x >= maxPerLine && maxPerLine > 0) {
      x = 0;
      ++y;
    }
  }
  if (pivot != Pivot::TopLeft && !list.empty()) {
    // Shift the block so that the pivot point of the whole layout sits at the grid's origin.
    const Vector2 po = PivotOffset(pivot);
    const float cols = static_cast<float>(arrangement == Arrangement::Horizontal ? maxX : maxY);
    const float rows = static_cast<float>(arrangement == Arrangement::Horizontal ? maxY : maxX);
    const float fx = cols * cellWidth * po.x;
    const float fy = -rows * cellHeight * (1 - po.y);
    for (auto* t : list) t->localPosition = t->localPosition - Vector3{fx, fy, 0};
  }
  if (onReposition) onReposition();
}

void Grid::Start() {
  m_started = true;
  Reposition();
}

void Grid::Update() {
  if (repositionNow && m_started) Reposition();
}

std::vector<engine::Transform*> Table::GetChildList() const {
  auto list = Children(gameObject(), hideInactive);
  SortChildren(list, sorting, onCustomSort);
  return list;
}

void Table::Reposition() {
  repositionNow = false;
  const auto list = GetChildList();
  if (list.empty()) {
    if (onReposition) onReposition();
    return;
  }
  const int cols = columns > 0 ? columns : static_cast<int>(list.size());
  const int rows = (static_cast<int>(list.size()) + cols - 1) / cols;
  std::vector<Bounds> bounds;
  for (auto* t : list) {
    Bounds b = Tools::CalculateRelativeWidgetBounds(t->gameObject(), t->gameObject());
    // Measured in the child's own space; the table works in its own, so apply the child's scale.
    const Vector3 s = t->localScale;
    if (!b.IsEmpty()) b = Bounds{Scale(b.min, s), Scale(b.max, s)};
    bounds.push_back(b);
  }
  std::vector<float> colWidth(cols, 0.f), rowHeight(rows, 0.f);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const int c = static_cast<int>(i) % cols, r = static_cast<int>(i) / cols;
    colWidth[c] = std::max(colWidth[c], bounds[i].size().x);
    rowHeight[r] = std::max(rowHeight[r], bounds[i].size().y);
  }
  float y = 0;
  for (int r = 0; r < rows; ++r) {
    float x = 0;
    for (int c = 0; c < cols; ++c) {
      const std::size_t i = static_cast<std::size_t>(r * cols + c);
      if (i >= list.size()) break;
      auto* t = list[i];
      const Bounds& b = bounds[i];
      const Vector3 bmin = b.IsEmpty() ? Vector3{} : b.min;
      const Vector3 bmax = b.IsEmpty() ? Vector3{} : b.max;
      t->localPosition.x = x + padding.x - bmin.x;
      t->localPosition.y = direction == Direction::Down ? y - padding.y - bmax.y : y + padding.y - bmin.y;
      x += colWidth[c] + padding.x * 2;
    }
    y += direction == Direction::Down ? -(rowHeight[r] + padding.y * 2) : rowHeight[r] + padding.y * 2;
  }
  if (onReposition) onReposition();
}

void Table::Start() {
  m_started = true;
  Reposition();
}

void Table::Update() {
  if (repositionNow && m_started) Reposition();
}

}  // namespace ui
