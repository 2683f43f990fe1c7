/*
 * Checks how containers place and size their children: grids, tables, scroll views, anchors and
 * progress bars. A test builds a small tree under the interface root or beside it, triggers the
 * layout by a direct call or by stepping a frame, and compares positions and sizes with values
 * worked out by hand. Some layouts take effect within the call itself, and those are checked
 * without a Step in between.
 */
#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"

namespace uitest {
namespace {

using engine::GameObject;
using engine::Vector3;

using LayoutTest = UiTest;

TEST_F(LayoutTest, GridSortsByNameAndRepositions) {
  auto& grid = GameObject::Create("grid", &root()).AddComponent<ui::Grid>();
  grid.sorting = ui::Sorting::Alphabetic;
  grid.maxPerLine = 2;
  grid.cellWidth = 100;
  grid.cellHeight = 50;
  for (const char* n : {"b_Hero3", "a_Hero9", "b_Hero1", "hidden", "a_Hero2"})
    MakeSprite(grid.gameObject(), n, 0, 0, 90, 40, 1, false);
  GameObject::Find("hidden")->SetActive(false);
  Step();
  // With two to a line, the child at sorted index i sits at (i % 2 * 100, -(i / 2) * 50). b_Hero1
  // has index 2 and so starts the second row at (0, -50). The spacing is the cell size, not the 90
  // x 40 of the sprites.
  struct Case {
    const char* name;
    Vector3 at;
  } cases[] = {{"a_Hero2", {0, 0, 0}}, {"a_Hero9", {100, 0, 0}}, {"b_Hero1", {0, -50, 0}}, {"b_Hero3", {100, -50, 0}}};
  for (const auto& c : cases)
    EXPECT_EQ(grid.transform().Find(c.name)->localPosition, c.at) << c.name;

  // A new child is placed only once the grid is told.
  MakeSprite(grid.gameObject(), "a_Hero1", 0, 0, 90, 40, 1, false);
  grid.repositionNow = true;
  Step();
  // The new name sorts first and pushes the others on by one cell; b_Hero3 goes from index 3 to 4,
  // the start of the third row.
  EXPECT_EQ(grid.transform().Find("a_Hero1")->localPosition, (Vector3{0, 0, 0}));
  EXPECT_EQ(grid.transform().Find("b_Hero3")->localPosition, (Vector3{0, -100, 0}));
}

TEST_F(LayoutTest, TableStacksChildrenByTheirSize) {
  auto& table = GameObject::Create("table", &root()).AddComponent<ui::Table>();
  table.columns = 1;
  auto& daily = MakeSprite(table.gameObject(), "daily", 0, 0, 200, 100, 1, false);
  // With a top-left pivot the local position is the child's top edge, so the second child's y is
  // minus the first one's height.
  daily.pivot = ui::Pivot::TopLeft;
  auto& series = MakeSprite(table.gameObject(), "series", 0, 0, 200, 300, 1, false);
  series.pivot = ui::Pivot::TopLeft;
  table.Reposition();
  EXPECT_EQ(daily.transform().localPosition, (Vector3{0, 0, 0}));
  EXPECT_EQ(series.transform().localPosition, (Vector3{0, -100, 0}));
  daily.SetHeight(150);
  table.Reposition();
  EXPECT_EQ(series.transform().localPosition, (Vector3{0, -150, 0}));
}

TEST_F(LayoutTest, ScrollViewResetsDragsAndCentresOnAChild) {
  auto& viewObject = GameObject::Create("view", &root());
  auto& panel = viewObject.AddComponent<ui::Panel>();
  panel.clipping = ui::Panel::Clipping::SoftClip;
  panel.SetRect(0, 0, 400, 200);
  auto& view = viewObject.AddComponent<ui::ScrollView>();
  view.movement = ui::ScrollView::Movement::Horizontal;
  auto& grid = GameObject::Create("grid", &viewObject).AddComponent<ui::Grid>();
  grid.cellWidth = 150;
  for (int i = 0; i < 6; ++i) {
    auto& s = MakeSprite(grid.gameObject(), "item" + std::to_string(i), 0, 0, 150, 150, 1);
    s.gameObject().AddComponent<ui::DragScrollView>();
  }
  auto& centre = grid.gameObject().AddComponent<ui::CenterOnChild>();
  int dragStarts = 0;
  view.onDragStarted.Add([&] { ++dragStarts; });
  Step();

  // The shift is -200 - (-75) = -125. The clip offset takes the opposite value, which keeps the
  // window where it was while the view object moves.
  view.ResetPosition();
  // The first item's left edge (-75 in the grid) meets the view's left edge (-200).
  EXPECT_FLOAT_EQ(viewObject.transform().localPosition.x, -125);
  EXPECT_FLOAT_EQ(panel.clipOffset.x, 125);
  const ui::Rect clip = panel.worldClipRect();

  // The press lands on item1, centred at x = 25, whose DragScrollView hands the drag to the view.
  // The movement is horizontal, so the 30 upwards must not show. Afterwards item1 is at -135,
  // item2 at 15 and item3 at 165, which makes item2 the nearest to the centre.
  ui::Camera::Drag(ScreenAt(0, 0), ScreenAt(-160, 30));
  EXPECT_EQ(dragStarts, 1);
  EXPECT_EQ(panel.worldClipRect(), clip) << "the window stays put while the content moves";
  // The drag moved the content 160 to the left; the drag end centred the nearest item.
  GameObject* centred = centre.centeredObject();
  ASSERT_NE(centred, nullptr);
  EXPECT_EQ(centred->name(), "item2");
  EXPECT_NEAR(centred->transform().position().x, 0, 1e-4);

  centre.CenterOn(&GameObject::Find("item4")->transform());
  EXPECT_NEAR(GameObject::Find("item4")->transform().position().x, 0, 1e-4);
}

TEST_F(LayoutTest, AnchorsFollowTheTargetRectangle) {
  auto& frame = MakeSprite(root(), "frame", 0, 0, 400, 200, 1, false);
  auto& label = ui::Tools::AddWidget<ui::Label>(frame.gameObject(), "label");
  // The pairs are a fraction of the target's side and an offset in pixels, for left, bottom, right
  // and top. The width is 400 - 50 - 50 = 300 and the height 200 - 10 - 10 = 180, valid as soon as
  // the call returns.
  label.SetAnchor(&frame.gameObject(), 0, 50, 0, 10, 1, -50, 1, -10);
  EXPECT_EQ(label.width(), 300);
  EXPECT_EQ(label.height(), 180);
  frame.SetWidth(600);
  Step();
  EXPECT_EQ(label.width(), 500) << "anchors update every frame by default";
  EXPECT_FLOAT_EQ(label.leftAnchor.absolute, 50);
}

TEST_F(LayoutTest, AnchoredSizesRoundHalfPixelsAwayFromZero) {
  // Outside the interface root, so world and local units are the same and the spans are exact.
  auto& frame = GameObject::Create("frame").AddComponent<ui::Sprite>();
  auto& label = GameObject::Create("label").AddComponent<ui::Label>();
  // The label runs from the frame's left edge to its middle plus the offset, so 401 gives a span
  // of 200.5. The rows for 401 and 1 tell this rounding from rounding to even, which would give
  // 200 and 0.
  struct Case {
    int frameWidth;
    float rightOffset;
    int width;
  } cases[] = {
      {401, 0, 201},     // 200.5
      {399, 0, 200},     // 199.5
      {400, 0.4f, 200},  // 200.4
      {400, 0.6f, 201},  // 200.6
      {1, 0, 1},         // 0.5
  };
  for (const auto& c : cases) {
    frame.SetDimensions(c.frameWidth, 100);
    label.leftAnchor.Set(&frame.gameObject(), 0, 0);
    label.rightAnchor.Set(&frame.gameObject(), 0.5f, c.rightOffset);
    label.bottomAnchor.Set(&frame.gameObject(), 0, 0);
    label.topAnchor.Set(&frame.gameObject(), 1, 0);
    // Called directly, so each case is worked out without waiting for a frame.
    label.UpdateAnchors();
    EXPECT_EQ(label.width(), c.width) << "frame " << c.frameWidth << ", offset " << c.rightOffset;
    EXPECT_EQ(label.height(), 100);
  }
}

TEST_F(LayoutTest, ProgressBarFillsItsSpriteAndSliderFollowsThePointer) {
  auto& back = MakeSprite(root(), "track", 0, 0, 200, 20, 1);
  // The fill lies above the track but has no collider, so a click on it reaches the track, where
  // the slider is.
  auto& fill = MakeSprite(back.gameObject(), "fill", 0, 0, 200, 20, 2, false);
  fill.type = ui::Sprite::Type::Filled;
  fill.fillDirection = ui::Sprite::FillDirection::Horizontal;
  auto& bar = back.gameObject().AddComponent<ui::Slider>();
  bar.foregroundWidget = &fill;
  bar.backgroundWidget = &back;
  // current() names the bar whose change is being reported, so it is read inside the callback.
  ui::EventDelegate::Add(bar.onChange, ui::EventDelegate([] {
    Heard().push_back(std::to_string(static_cast<int>(ui::ProgressBar::current()->value() * 100)));
  }));
  bar.SetValue(1.5f);
  bar.SetValue(0.25f);
  EXPECT_FLOAT_EQ(fill.fillAmount(), 0.25f);
  // The track spans -100 to 100, so x = 50 gives (50 + 100) / 200 = 0.75.
  ui::Camera::Click(ScreenAt(50, 0));  // three quarters along the track
  EXPECT_FLOAT_EQ(bar.value(), 0.75f);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"25", "75"})) << "1.5 is clamped to the 1 it already was";
}

}  // namespace
}  // namespace uitest
