#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "tests/ui/ui_fixture.h"

namespace uitest {
namespace {

using engine::GameObject;
using engine::Vector3;

// What an anchor gives: the widget's position in its parent and its size.
struct Placement {
  float x, y;
  int width, height;
  // Bit for bit: a kept anchor must give the very floats a fresh one works out.
  friend bool operator==(const Placement& a, const Placement& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
  friend std::ostream& operator<<(std::ostream& out, const Placement& p) {
    return out << "(" << p.x << ", " << p.y << ") " << p.width << " x " << p.height;
  }
};

Placement PlacementOf(const ui::Widget& w) {
  return {w.transform().localPosition.x, w.transform().localPosition.y, w.width(), w.height()};
}

void AnchorAllEdges(ui::Widget& w, GameObject& target, float left, float right, float bottom, float top) {
  w.SetAnchor(&target, left, 10, bottom, -6, right, -14, top, 3);
}

// The placement a widget that has never worked out its anchors gives for `w`'s anchors: a new
// widget beside it with the same values, updated once and removed again.
Placement FreshPlacement(const ui::Widget& w) {
  GameObject& parent = *w.gameObject().parent();
  auto& probe = GameObject::Create("probe", &parent).AddComponent<ui::Widget>();
  probe.pivot = w.pivot;
  probe.transform().localScale = w.transform().localScale;
  probe.leftAnchor = w.leftAnchor;
  probe.rightAnchor = w.rightAnchor;
  probe.bottomAnchor = w.bottomAnchor;
  probe.topAnchor = w.topAnchor;
  probe.UpdateAnchors();
  const Placement p = PlacementOf(probe);
  engine::Object::DestroyImmediate(&probe.gameObject());
  return p;
}

// ---- every input an anchor reads ---------------------------------------------------------------

struct Change {
  const char* name;
  std::function<void(ui::Sprite& frame, ui::Label& label)> apply;
  bool byHand = false;  // a write over the anchor's own results, which it puts back
};

// The frame's own position and scale reach the label's place in the frame only through the
// rounding of the world values: the amounts here are ones that show in the last bits.
const Change kChanges[] = {
    {"FrameMoved", [](ui::Sprite& f, ui::Label&) { f.transform().localPosition.x += 33.3f; }},
    {"FrameRescaled", [](ui::Sprite& f, ui::Label&) { f.transform().localScale = {3.1f, 0.3f, 1}; }},
    {"FrameGrandparentMoved",
     [](ui::Sprite& f, ui::Label&) { f.gameObject().parent()->transform().localPosition.y -= 500; }},
    {"FrameResized", [](ui::Sprite& f, ui::Label&) { f.SetDimensions(377, 121); }},
    {"FramePivotChanged", [](ui::Sprite& f, ui::Label&) { f.pivot = ui::Pivot::TopRight; }},
    {"LabelRescaled", [](ui::Sprite&, ui::Label& l) { l.transform().localScale = {0.3f, 3, 1}; }},
    {"LabelPivotChanged", [](ui::Sprite&, ui::Label& l) { l.pivot = ui::Pivot::BottomLeft; }},
    {"OffsetChanged", [](ui::Sprite&, ui::Label& l) { l.rightAnchor.absolute = -40.5f; }},
    {"RelativeChanged", [](ui::Sprite&, ui::Label& l) { l.topAnchor.relative = 0.25f; }},
    {"LabelMovedByHand", [](ui::Sprite&, ui::Label& l) { l.transform().localPosition = {500, 500, 0}; }, true},
    {"LabelResizedByHand", [](ui::Sprite&, ui::Label& l) { l.SetDimensions(3, 4); }, true},
};

class KeptAnchor : public UiTest, public ::testing::WithParamInterface<Change> {};

TEST_P(KeptAnchor, FollowsTheChangeAsAFreshAnchorWould) {
  auto& holder = GameObject::Create("holder", &root());
  holder.transform().localPosition = {-12.25f, 7.5f, 0};
  auto& frame = MakeSprite(holder, "frame", 101.3f, -47.9f, 401, 203, 1, false);
  auto& label = ui::Tools::AddWidget<ui::Label>(frame.gameObject(), "label");
  AnchorAllEdges(label, frame.gameObject(), 0.1f, 0.85f, 0.2f, 0.9f);
  Step(3);  // the anchor has kept what it worked from
  const Placement before = PlacementOf(label);
  ASSERT_EQ(before, FreshPlacement(label));

  GetParam().apply(frame, label);
  Step();
  EXPECT_EQ(PlacementOf(label), FreshPlacement(label));
  if (GetParam().byHand)
    EXPECT_EQ(PlacementOf(label), before) << "the anchor puts the label back";
  else
    EXPECT_NE(PlacementOf(label), before) << "the change moves or resizes the label, if only in the last bits";
}

INSTANTIATE_TEST_SUITE_P(EachInput, KeptAnchor, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) { return info.param.name; });

using WidgetAnchors = UiTest;

TEST_F(WidgetAnchors, AnUnchangedAnchorLeavesItsWidgetUnmarked) {
  auto& frame = MakeSprite(root(), "frame", 0, 0, 400, 200, 1, false);
  auto& label = ui::Tools::AddWidget<ui::Label>(frame.gameObject(), "label");
  AnchorAllEdges(label, frame.gameObject(), 0, 1, 0, 1);
  Step();
  const int changes = label.changeCount();
  Step(5);
  EXPECT_EQ(label.changeCount(), changes);
  frame.SetWidth(500);
  Step();
  EXPECT_EQ(label.width(), 476);
  EXPECT_EQ(label.changeCount(), changes + 2) << "a width and a height set";
}

TEST_F(WidgetAnchors, AWidgetAnchoredBelowAMovedOneFollowsItInTheSameFrame) {
  // outer is resized; middle's right edge sits at outer's middle, so it grows and its centre
  // moves; inner fills middle. They update in that order, one pass, one frame.
  auto& outer = MakeSprite(root(), "outer", 20, 10, 600, 300, 1, false);
  auto& middle = ui::Tools::AddWidget<ui::Sprite>(outer.gameObject(), "middle");
  middle.SetAnchor(&outer.gameObject(), 0, 0, 0, 0, 0.5f, 0, 1, 0);
  auto& inner = ui::Tools::AddWidget<ui::Sprite>(middle.gameObject(), "inner");
  inner.SetAnchor(&middle.gameObject(), 0, 5, 0, 5, 1, -5, 1, -5);
  auto& leaf = ui::Tools::AddWidget<ui::Sprite>(inner.gameObject(), "leaf");
  leaf.SetAnchor(&outer.gameObject(), 1, -50, 0, 0, 1, 0, 0, 50);  // not its parent: reads world values
  Step(2);
  outer.SetWidth(800);
  Step();
  EXPECT_EQ(middle.width(), 400);
  EXPECT_EQ(inner.width(), 390);
  const ui::Rect innerRect = inner.worldRect(), outerRect = outer.worldRect();
  EXPECT_NEAR(innerRect.x, outerRect.x + 5 * ui::Screen::worldPerPixel(), 1e-6);
  EXPECT_NEAR(innerRect.width, 390 * ui::Screen::worldPerPixel(), 1e-6);
  const ui::Rect leafRect = leaf.worldRect();
  EXPECT_NEAR(leafRect.x + leafRect.width, outerRect.x + outerRect.width, 1e-6) << "the leaf keeps outer's corner";
  for (const ui::Widget* w : {static_cast<ui::Widget*>(&middle), static_cast<ui::Widget*>(&inner),
                              static_cast<ui::Widget*>(&leaf)})
    EXPECT_EQ(PlacementOf(*w), FreshPlacement(*w)) << w->name();
}

// Moves its target every frame in its own Update, before the widgets updated after it.
class Mover : public engine::Component {
 public:
  engine::Handle<GameObject> target;
  void Update() override {
    if (auto* t = target.Get()) t->transform().localPosition.x += 7.25f;
  }
};

// A widget type with an Update of its own that moves its target first.
class RestlessWidget : public ui::Widget {
 public:
  engine::Handle<GameObject> target;
  void Update() override {
    if (auto* t = target.Get()) t->transform().localPosition.y += 3.5f;
    Widget::Update();
  }
};

TEST_F(WidgetAnchors, AWidgetAfterCodeThatMovedItsTargetSeesTheMove) {
  // Both widgets anchor to a target that is not their parent, so they read its world position;
  // `before` has read it earlier in the same pass.
  auto& target = MakeSprite(root(), "target", 0, 0, 200, 100, 1, false);
  auto& holder = GameObject::Create("holder", &root());
  holder.transform().localPosition = {-300, 0, 0};
  auto& before = ui::Tools::AddWidget<ui::Sprite>(holder, "before");
  before.SetAnchor(&target.gameObject(), 0, 0, 0, 0, 1, 0, 1, 0);
  GameObject::Create("mover", &root()).AddComponent<Mover>().target = &target.gameObject();
  auto& after = ui::Tools::AddWidget<ui::Sprite>(holder, "after");
  after.SetAnchor(&target.gameObject(), 0, 0, 0, 0, 1, 0, 1, 0);
  auto& restless = GameObject::Create("restless", &holder).AddComponent<RestlessWidget>();
  restless.target = &target.gameObject();
  restless.SetAnchor(&target.gameObject(), 0, 0, 0, 0, 1, 0, 1, 0);
  Step(4);
  const ui::Rect moved = target.worldRect();
  EXPECT_NEAR(after.worldRect().x, moved.x, 1e-6) << "the mover ran between the two widgets";
  EXPECT_NEAR(restless.worldRect().y, moved.y, 1e-6) << "its own Update moved the target first";
  EXPECT_NE(before.worldRect().x, moved.x) << "the one before saw the target a move earlier";
  EXPECT_EQ(PlacementOf(restless), FreshPlacement(restless)) << "nothing moved after it";
}

}  // namespace
}  // namespace uitest
