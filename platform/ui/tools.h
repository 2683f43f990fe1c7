#pragma once
// Helpers for building and inspecting interface trees.

#include <functional>
#include <string>

#include "platform/engine/object.h"
#include "platform/ui/types.h"

namespace ui {

class Tools {
 public:
  // Copies `prefab` under `parent` with a zero local position, no rotation and unit scale; the
  // copy takes the parent's layer.
  static engine::GameObject& AddChild(engine::GameObject& parent, engine::GameObject& prefab);
  // A new empty child.
  static engine::GameObject& AddChild(engine::GameObject& parent, std::string name = "GameObject");
  // A new child carrying a widget of type T, drawn above everything already under `parent`.
  template <class T>
  static T& AddWidget(engine::GameObject& parent, std::string name, int width = 100, int height = 100) {
    const int depth = CalculateNextDepth(parent);
    auto& go = AddChild(parent, std::move(name));
    T& w = go.AddComponent<T>();
    w.depth = depth;
    w.SetDimensions(width, height);
    return w;
  }
  // Activates or deactivates the object (deactivation hides the whole subtree).
  static void SetActive(engine::GameObject& object, bool state);
  static void SetActiveChildren(engine::GameObject& object, bool state);
  // One more than the highest widget depth under the object (the object included); 0 when none.
  static int CalculateNextDepth(const engine::GameObject& object);
  // Panels and widgets find their parents as they go, so a change of parent needs no bookkeeping;
  // the call is kept so screens can say where it matters.
  static void MarkParentAsChanged(engine::GameObject& object);
  // Adds a collider that follows the object's widget, unless it has one.
  static void AddWidgetCollider(engine::GameObject& object);
  // World bounds of every active widget at or under `object`.
  static Bounds CalculateAbsoluteWidgetBounds(const engine::GameObject& object);
  // Bounds of every active widget under `content`, in the local space of `relativeTo`.
  static Bounds CalculateRelativeWidgetBounds(const engine::GameObject& relativeTo,
                                              const engine::GameObject& content);
  // Every object active in the hierarchy, in tree order: the active scene's roots, then the
  // persistent scene's, each depth-first. This is also the drawing order for equal depths.
  static void ForEachActive(const std::function<void(engine::GameObject&)>& visit);
  // World point to the local space of an object (the engine composes position and scale only).
  static Vector3 InverseTransformPoint(const engine::Transform& t, Vector3 world);
};

}  // namespace ui
