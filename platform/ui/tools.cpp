/*
 * Helpers for building object trees, measuring the widgets in them and walking active objects.
 * Both bounds functions gather the corners of enabled widgets, one in world space and one through
 * InverseTransformPoint. Where calls may change a list of children, the loop runs over a copy.
 */
#include "platform/ui/tools.h"

#include <algorithm>
#include <climits>

#include "platform/engine/world.h"
#include "platform/ui/collider.h"
#include "platform/ui/widget.h"

namespace ui {

engine::GameObject& Tools::AddChild(engine::GameObject& parent, engine::GameObject& prefab) {
  engine::GameObject& go = engine::Object::Instantiate(prefab, &parent.transform());
  // The instance is reset so that the prefab's own placement does not carry over to the new
  // parent.
  go.transform().localPosition = Vector3::Zero();
  go.transform().localEulerAngles = Vector3::Zero();
  go.transform().localScale = Vector3::One();
  go.layer = parent.layer;
  return go;
}

engine::GameObject& Tools::AddChild(engine::GameObject& parent, std::string name) {
  engine::GameObject& go = engine::GameObject::Create(std::move(name), &parent);
  go.layer = parent.layer;
  return go;
}

void Tools::SetActive(engine::GameObject& object, bool state) { object.SetActive(state); }

void Tools::SetActiveChildren(engine::GameObject& object, bool state) {
  // Copied because activation may run code that changes the children.
  for (auto* c : std::vector<engine::GameObject*>(object.children())) c->SetActive(state);
}

int Tools::CalculateNextDepth(const engine::GameObject& object) {
  int top = INT_MIN;
  for (auto* w : object.GetComponentsInChildren<Widget>(true)) top = std::max(top, w->depth);
  // Depths 3 and 7 give 8, and a lone -5 gives -4, which is why the search starts at INT_MIN and
  // not 0. Without widgets the result is 0.
  return top == INT_MIN ? 0 : top + 1;
}

void Tools::MarkParentAsChanged(engine::GameObject& object) {
  for (auto* w : object.GetComponentsInChildren<Widget>(true)) w->MarkAsChanged();
}

void Tools::AddWidgetCollider(engine::GameObject& object) {
  if (!object.GetComponent<BoxCollider>()) object.AddComponent<BoxCollider>();
}

Bounds Tools::CalculateAbsoluteWidgetBounds(const engine::GameObject& object) {
  Bounds b;
  for (auto* w : object.GetComponentsInChildren<Widget>())
    if (w->isActiveAndEnabled())
      for (auto& c : w->worldCorners()) b.Encapsulate(c);
  return b;
}

// Undoes position, then scale: world x 50 with position 10 and scale 2 gives 20. An axis with zero
// scale yields 0 instead of a division by zero.
Vector3 Tools::InverseTransformPoint(const engine::Transform& t, Vector3 world) {
  Vector3 pos, s;
  t.GetPositionAndScale(pos, s);
  auto div = [](float a, float b) { return b == 0 ? 0.f : a / b; };
  const Vector3 d = world - pos;
  return {div(d.x, s.x), div(d.y, s.y), div(d.z, s.z)};
}

Bounds Tools::CalculateRelativeWidgetBounds(const engine::GameObject& relativeTo,
                                            const engine::GameObject& content) {
  Bounds b;
  for (auto* w : content.GetComponentsInChildren<Widget>())
    if (w->isActiveAndEnabled())
      for (auto& c : w->worldCorners()) b.Encapsulate(InverseTransformPoint(relativeTo.transform(), c));
  return b;
}

void Tools::ForEachActive(const std::function<void(engine::GameObject&)>& visit) {
  std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& go) {
    // An inactive object ends the walk of its whole branch, also when an earlier visit switched it
    // off.
    if (!go.activeInHierarchy() || go.IsDestroyed()) return;
    visit(go);
    // Read after the visit, so children that the visit adds are walked too.
    for (auto* c : std::vector<engine::GameObject*>(go.children())) walk(*c);
  };
  for (engine::Scene* s : {&engine::SceneManager::GetActiveScene(), &engine::SceneManager::PersistentScene()})
    for (auto* root : std::vector<engine::GameObject*>(s->GetRootGameObjects())) walk(*root);
}

}  // namespace ui
