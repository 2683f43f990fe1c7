#pragma once
// The widget: a rectangle of the interface with a pivot, a size in interface pixels, a depth
// (higher draws above and catches the pointer first), a colour and an alpha. A widget's alpha
// composes with every widget and panel above it, so fading a container fades what it holds.
// Edges can be anchored to another object's rectangle: each edge is a point between the target's
// two matching edges (`relative`, 0 to 1) plus a pixel offset (`absolute`).

#include <array>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/types.h"

namespace engine {
class TransformMemo;
}  // namespace engine

namespace ui {

class Panel;

class Widget : public engine::Component {
 public:
  struct AnchorPoint {
    engine::Handle<engine::GameObject> target;
    float relative = 0;
    float absolute = 0;
    void Set(float rel, float abs) { relative = rel, absolute = abs; }
    void Set(engine::GameObject* t, float rel, float abs) { target = t, relative = rel, absolute = abs; }
  };
  enum class AnchorUpdate { OnEnable, OnUpdate, OnStart };

  Pivot pivot = Pivot::Center;
  int depth = 0;
  AnchorPoint leftAnchor, rightAnchor, bottomAnchor, topAnchor;
  AnchorUpdate updateAnchors = AnchorUpdate::OnUpdate;
  // The part of the rectangle that is drawn, as fractions (x, y from the bottom-left; z, w the
  // far corner); progress bars shrink it.
  Vector4 drawRegion{0, 0, 1, 1};

  int width() const { return m_width; }
  int height() const { return m_height; }
  virtual void SetWidth(int w);
  virtual void SetHeight(int h);
  void SetDimensions(int w, int h);
  Vector2 localSize() const { return {static_cast<float>(m_width), static_cast<float>(m_height)}; }

  Color color() const { return m_color; }
  void SetColor(Color c) { m_color = c; }
  float alpha() const { return m_color.a; }
  void SetAlpha(float a) { m_color.a = a; }
  // The alpha drawn: this widget's times every widget's and panel's above it.
  float finalAlpha() const;

  Vector2 pivotOffset() const { return PivotOffset(pivot); }
  // Corners in the object's local space and in the world: bottom-left, top-left, top-right,
  // bottom-right.
  std::array<Vector3, 4> localCorners() const;
  std::array<Vector3, 4> worldCorners() const;
  // The world rectangle (x, y the bottom-left corner); the same from world values kept in a memo.
  Rect worldRect() const;
  Rect worldRect(engine::TransformMemo& transforms) const;
  // The nearest panel at or above this object, or null.
  Panel* panel() const;

  bool isAnchored() const;
  // Anchors all four edges to the target with the offsets the widget has now.
  void SetAnchor(engine::GameObject* target);
  void SetAnchor(engine::GameObject* target, float left, int leftOffset, float bottom,
                 int bottomOffset, float right, int rightOffset, float top, int topOffset);
  void ResetAnchors();
  // Recomputes position and size from the anchors (nothing when none is set).
  void UpdateAnchors();

  // Counts changes, so a renderer can tell when to rebuild.
  void MarkAsChanged() { ++m_changes; }
  int changeCount() const { return m_changes; }

  void OnEnable() override;
  void Start() override;
  void Update() override;

 protected:
  Color m_color = Color::White();
  int m_width = 100;
  int m_height = 100;
  int m_changes = 0;

 private:
  // Everything an anchor on all four edges to the parent's widget reads, as it read it last:
  // the parent's world position and scale, the parent's rectangle, this widget's pivot and
  // scale, the anchors' values. What it wrote from them is kept beside, so a frame that finds
  // the same inputs and its own last results still in place has nothing to do: working them
  // out again would give the same floats.
  struct AnchorInputs {
    float parentPosition[2], parentScale[2];
    int parentPivot, parentWidth, parentHeight;
    int pivot;
    float scale[2];
    float anchors[8];
  };
  struct AnchorResults {
    float x, y;
    int width, height;
  };
  void UpdateAnchors(engine::TransformMemo* transforms);
  Rect RectAt(Vector3 worldPosition, Vector3 worldScale) const;
  // The widget on an anchor's target, kept between frames (a component never changes objects,
  // and the first widget of an object stays the first until it is destroyed).
  Widget* TargetWidget(const engine::GameObject& target);

  bool m_anchorKept = false;
  AnchorInputs m_anchorInputs{};
  AnchorResults m_anchorResults{};
  engine::Handle<engine::Component> m_targetWidget;  // a Widget
};

// The world corners of whatever an anchor can point at: a widget's rectangle, a panel's view, or
// else the object's position (all four corners on one point).
std::array<Vector3, 4> TargetWorldCorners(const engine::GameObject& target);

// The alpha that the widgets and panels at or above `object` pass down to what is below them.
float InheritedAlpha(const engine::GameObject* object);

}  // namespace ui
