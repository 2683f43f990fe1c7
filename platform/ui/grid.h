#pragma once
// Layouts of an object's children. A grid places them in cells of a fixed size, row by row (or
// column by column), `maxPerLine` to a line; a table places them by their own widget bounds in
// `columns` columns, each column as wide and each row as high as its largest child. Both lay out
// once when they start and again on Reposition(), or at their next frame when `repositionNow` is
// set. Inactive children are skipped unless `hideInactive` is off.

#include <functional>
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/types.h"

namespace ui {

enum class Sorting { None, Alphabetic, Horizontal, Vertical, Custom };

class Grid : public engine::Component {
 public:
  enum class Arrangement { Horizontal, Vertical };

  Arrangement arrangement = Arrangement::Horizontal;
  Sorting sorting = Sorting::None;
  Pivot pivot = Pivot::TopLeft;
  int maxPerLine = 0;  // 0: one line
  float cellWidth = 200;
  float cellHeight = 200;
  bool hideInactive = true;
  bool repositionNow = false;
  std::function<bool(engine::Transform*, engine::Transform*)> onCustomSort;
  std::function<void()> onReposition;

  // The children that take part, in layout order.
  std::vector<engine::Transform*> GetChildList() const;
  void Reposition();

  void Start() override;
  void Update() override;

 private:
  bool m_started = false;
};

class Table : public engine::Component {
 public:
  enum class Direction { Down, Up };

  int columns = 0;  // 0: one row
  Direction direction = Direction::Down;
  Sorting sorting = Sorting::None;
  Vector2 padding;
  bool hideInactive = true;
  bool repositionNow = false;
  std::function<bool(engine::Transform*, engine::Transform*)> onCustomSort;
  std::function<void()> onReposition;

  std::vector<engine::Transform*> GetChildList() const;
  void Reposition();

  void Start() override;
  void Update() override;

 private:
  bool m_started = false;
};

// Sorts children the way grids and tables do (names compare byte by byte).
void SortChildren(std::vector<engine::Transform*>& list, Sorting sorting,
                  const std::function<bool(engine::Transform*, engine::Transform*)>& custom);

}  // namespace ui
