/*
 * Turns pointer positions and button changes into events on the objects under the pointer. Update,
 * or a direct call to the static methods, leads to PointerMove, PointerDown and PointerUp; these
 * refresh the hit through Track and Raycast, then send events through Notify. All of them share
 * one PointerState per world, so a press, its drag and its release must come in that order. Hover
 * changes are held back while the button is down and sent after the release.
 */
#include "platform/ui/pointer.h"

#include <algorithm>
#include <climits>
#include <tuple>

#include "platform/engine/input.h"
#include "platform/engine/world.h"
#include "platform/ui/collider.h"
#include "platform/ui/panel.h"
#include "platform/ui/root.h"
#include "platform/ui/tools.h"
#include "platform/ui/widget.h"

namespace ui {

namespace {

using engine::GameObject;
using engine::Handle;

// Objects are kept as handles because a listener may destroy one between two events; the handle
// then reads as null and the event is skipped.
struct PointerState {
  Handle<GameObject> hovered;      // under the pointer now
  // Differs from hovered during a press, when the hit keeps changing but no OnHover is sent.
  Handle<GameObject> hoverNotified;  // the last object told OnHover(true)
  Handle<GameObject> pressed;
  Handle<GameObject> dragged;
  Handle<GameObject> selected;
  Vector2 position;
  Vector2 totalDelta;
  bool isPressed = false;
  bool dragStarted = false;
  RaycastHit lastHit;
  // Starts at -1 so that frame 0 is not taken as already handled.
  int processedFrame = -1;
  float dragThreshold = 4;
};

PointerState& State() { return engine::WorldStatic<PointerState>::Get(); }

bool Contains(const Rect& r, Vector3 p) {
  return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

// Panels nest, so the point must be inside each enabled clipping panel from the object up to its
// root, not just the nearest one.
bool InsideClipping(const GameObject& go, Vector3 p) {
  for (const GameObject* o = &go; o; o = o->parent())
    if (auto* panel = o->GetComponent<Panel>(); panel && panel->isActiveAndEnabled() && !panel->IsVisible(p))
      return false;
  return true;
}

// A widget on the object itself decides alone. Otherwise the highest depth among the widgets below
// counts, and 0 when there are none, so a bare collider ranks with its topmost content.
int RaycastDepth(const GameObject& go) {
  if (auto* w = go.GetComponent<Widget>()) return w->depth;
  int best = INT_MIN;
  for (auto* w : go.GetComponentsInChildren<Widget>()) best = std::max(best, w->depth);
  return best == INT_MIN ? 0 : best;
}

float Length(Vector2 v) { return v.Magnitude(); }

}  // namespace

EventListener& EventListener::Get(GameObject& object) {
  if (auto* l = object.GetComponent<EventListener>()) return *l;
  return object.AddComponent<EventListener>();
}

GameObject* Camera::hoveredObject() { return State().hovered.Get(); }
GameObject* Camera::pressedObject() { return State().pressed.Get(); }
GameObject* Camera::draggedObject() { return State().dragged.Get(); }
GameObject* Camera::selectedObject() { return State().selected.Get(); }
bool Camera::isDragging() { return State().dragStarted && State().dragged; }
Vector2 Camera::lastPointerPosition() { return State().position; }
const RaycastHit& Camera::lastHit() { return State().lastHit; }

namespace {

// Whether a hit test may pick the object: it is in the active or the persistent scene, and it and
// every object above it are active and not on their way out (a destroyed parent hides its whole
// tree until the end of the frame). Also where the object stands in the scenes' trees, as the
// child positions from its scene's roots down, so hits can be put in tree order.
bool Pickable(const GameObject& go, std::vector<std::size_t>& path) {
  path.clear();
  const GameObject* o = &go;
  for (; o->parent(); o = o->parent()) {
    if (!o->activeInHierarchy() || o->IsDestroyed()) return false;
    const auto& siblings = o->parent()->children();
    // Positions are gathered from the object upwards and reversed at the end. The third child of
    // the second root in the active scene pushes 2, 1, 0 and ends as 0, 1, 2: scene, root, child.
    path.push_back(static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), o) - siblings.begin()));
  }
  if (!o->activeInHierarchy() || o->IsDestroyed()) return false;
  std::size_t sceneRank = 0;
  for (engine::Scene* s : {&engine::SceneManager::GetActiveScene(), &engine::SceneManager::PersistentScene()}) {
    const auto& roots = s->GetRootGameObjects();
    if (o->scene() == s) {
      const auto at = std::find(roots.begin(), roots.end(), o);
      if (at == roots.end()) return false;
      path.push_back(static_cast<std::size_t>(at - roots.begin()));
      path.push_back(sceneRank);
      std::reverse(path.begin(), path.end());
      return true;
    }
    ++sceneRank;
  }
  return false;
}

}  // namespace

GameObject* Camera::Raycast(Vector2 screen, Vector3* worldPoint) {
  const Vector3 p = Screen::ScreenToWorld(screen);
  if (worldPoint) *worldPoint = p;
  // Only objects with a collider can be hit, so the enabled colliders are tested instead of every
  // object of the scenes. The winner is picked as a walk of the scenes in tree order would pick
  // it: the objects hit are put in that order, which breaks ties and is the order the filters
  // hear about them.
  struct Hit {
    GameObject* object;
    std::vector<std::size_t> path;
  };
  std::vector<Hit> hits;
  std::vector<std::size_t> path;
  const auto& colliders = BoxCollider::enabledColliders();
  for (std::size_t i = 0; i < colliders.size(); ++i) {
    BoxCollider* c = colliders[i].Get();
    if (!c || c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
    GameObject* go = &c->gameObject();
    // An object with several colliders is listed once, at the first of them that contains the
    // point.
    if (std::any_of(hits.begin(), hits.end(), [go](const Hit& h) { return h.object == go; })) continue;
    if (!Contains(c->worldRect(), p) || !Pickable(*go, path)) continue;
    hits.push_back({go, path});
  }
  // Paths compare element by element and a shorter prefix sorts first, so a parent comes before
  // its children.
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.path < b.path; });
  GameObject* best = nullptr;
  std::tuple<int, int, int> bestKey{INT_MIN, INT_MIN, INT_MIN};
  int order = 0;
  for (const Hit& hit : hits) {
    GameObject& go = *hit.object;
    ++order;
    // Clipping is checked before the filters, so a filter is not asked about points its panels cut
    // off.
    if (!InsideClipping(go, p)) continue;
    bool refused = false;
    for (auto& comp : go.components())
      if (auto* f = engine::ComponentCast<RaycastFilter>(comp.get()); f && comp->isActiveAndEnabled())
        if (!f->IsRaycastLocationValid(screen, nullptr)) {
          refused = true;
          break;
        }
    if (refused) continue;
    const Panel* panel = Panel::Find(go);
    // Compared left to right: panel depth 1 with widget depth 0 beats panel depth 0 with widget
    // depth 50. The rising order makes the later object in the tree win a full tie.
    std::tuple<int, int, int> key{panel ? panel->depth : 0, RaycastDepth(go), order};
    if (key > bestKey) {
      bestKey = key;
      best = &go;
    }
  }
  return best;
}

// Handlers may add or remove components, or destroy the target, so the receivers are copied to
// handles first and each is checked again just before its turn.
void Camera::Notify(GameObject* target, const std::function<void(PointerHandler&)>& event,
                    std::string_view byName, std::initializer_list<engine::Value> args) {
  if (!target || target->IsDestroyed()) return;
  Handle<GameObject> keep(target);
  std::vector<Handle<engine::Component>> receivers;
  for (auto& c : target->components()) receivers.emplace_back(c.get());
  const std::vector<engine::Value> values(args);
  for (auto& h : receivers) {
    engine::Component* c = h.Get();
    if (!c || c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
    // Once a handler has destroyed or deactivated the object, its remaining components hear
    // nothing.
    if (!keep || !keep->activeInHierarchy()) return;
    // A PointerHandler gets the typed call only, even if its type also declares a method of that
    // name.
    if (auto* handler = engine::ComponentCast<PointerHandler>(c))
      event(*handler);
    else if (!byName.empty() && c->GetType().methods.Has(byName))
      c->CallMethod(byName, values);
  }
}

namespace {

void SetHover(PointerState& st, GameObject* now) {
  GameObject* old = st.hoverNotified.Get();
  if (old == now) return;
  // Recorded before the calls, so a handler that moves the pointer again compares against the new
  // object.
  st.hoverNotified = now;
  Camera::Notify(old, [](PointerHandler& h) { h.OnHover(false); }, "OnHover", {false});
  Camera::Notify(now, [](PointerHandler& h) { h.OnHover(true); }, "OnHover", {true});
}

void Track(PointerState& st, Vector2 screen) {
  Vector3 world;
  GameObject* hit = Camera::Raycast(screen, &world);
  st.hovered = hit;
  st.lastHit = RaycastHit{hit, world};
}

}  // namespace

void Camera::PointerMove(Vector2 screen) {
  PointerState& st = State();
  const Vector2 delta = screen - st.position;
  st.position = screen;
  // Must be read before Track overwrites the hit; the pair tells which object was left and which
  // entered.
  GameObject* before = st.hovered.Get();
  Track(st, screen);
  GameObject* now = st.hovered.Get();
  if (!st.isPressed) {
    SetHover(st, now);
    return;
  }
  // The press began over nothing, or its object is gone: there is nothing to drag.
  if (!st.pressed) return;
  st.totalDelta = st.totalDelta + delta;
  Vector2 send = delta;
  // The length is that of the net travel, not of the path. With a threshold of 4, a move of (3, 0)
  // does nothing; a further (0, 3) makes (3, 3), about 4.24 long, and starts the drag.
  if (!st.dragStarted && Length(st.totalDelta) >= st.dragThreshold) {
    st.dragStarted = true;
    st.dragged = st.pressed;
    Notify(st.dragged.Get(), [](PointerHandler& h) { h.OnDragStart(); });
    // The drag item catches up with the whole way the pointer has come since the press.
    send = st.totalDelta;
    // With no previous object, the drag's first step sends OnDragOver to what lies under the
    // pointer but no OnDragOut.
    before = nullptr;
  }
  if (!st.dragStarted) return;
  GameObject* dragged = st.dragged.Get();
  if (before != now) {
    if (before) Notify(before, [dragged](PointerHandler& h) { h.OnDragOut(dragged); });
    if (now && now != dragged) Notify(now, [dragged](PointerHandler& h) { h.OnDragOver(dragged); });
  }
  if (send.x != 0 || send.y != 0) Notify(dragged, [send](PointerHandler& h) { h.OnDrag(send); });
}

void Camera::PointerDown(Vector2 screen) {
  PointerState& st = State();
  // Moving first sends the hover events before the press and stores the position, which press
  // handlers read through lastPointerPosition.
  if (screen != st.position || !st.hovered) PointerMove(screen);
  // A press still held is ended first, so each OnPress(true) is matched by a release before the
  // next.
  if (st.isPressed) PointerUp(screen);
  Track(st, screen);
  GameObject* target = st.hovered.Get();
  st.isPressed = true;
  st.pressed = target;
  st.dragged.Reset();
  st.dragStarted = false;
  st.totalDelta = {};
  // Pressing empty space clears the selection: the old object hears OnSelect(false) and the null
  // target is skipped.
  if (st.selected.Get() != target) {
    GameObject* old = st.selected.Get();
    st.selected = target;
    Notify(old, [](PointerHandler& h) { h.OnSelect(false); });
    Notify(target, [](PointerHandler& h) { h.OnSelect(true); });
  }
  Notify(target, [](PointerHandler& h) { h.OnPress(true); }, "OnPress", {true});
}

void Camera::PointerUp(Vector2 screen) {
  PointerState& st = State();
  // The last stretch counts as a move, so a drag gets its final delta and the hit is the one at
  // the release point.
  if (screen != st.position) PointerMove(screen);
  if (!st.isPressed) return;
  st.isPressed = false;
  // The state is cleared before any event goes out, so handlers already see the pointer as free;
  // these copies still name the objects to tell.
  Handle<GameObject> pressed = st.pressed;
  Handle<GameObject> dragged = st.dragged;
  const bool wasDrag = st.dragStarted;
  st.pressed.Reset();
  st.dragged.Reset();
  st.dragStarted = false;
  Notify(pressed.Get(), [](PointerHandler& h) { h.OnPress(false); }, "OnPress", {false});
  if (wasDrag) {
    // The drop goes to what lay under the dragged object, found before the drag end moves it.
    Handle<GameObject> surface = st.hovered;
    Notify(dragged.Get(), [](PointerHandler& h) { h.OnDragEnd(); });
    GameObject* d = dragged.Get();
    GameObject* under = surface.Get();
    if (under && under != d) Notify(under, [d](PointerHandler& h) { h.OnDrop(d); });
    // The drag end or the drop may have moved things, so the hit is taken again before the hover
    // is settled.
    Track(st, screen);
  } else if (pressed && pressed.Get() == st.hovered.Get()) {
    // A press that slid off its object without reaching the drag threshold gets neither a drop nor
    // a click.
    Notify(pressed.Get(), [](PointerHandler& h) { h.OnClick(); }, "OnClick");
  }
  SetHover(st, st.hovered.Get());
}

void Camera::Click(Vector2 screen) {
  PointerDown(screen);
  PointerUp(screen);
}

void Camera::Drag(Vector2 from, Vector2 to, int steps) {
  PointerDown(from);
  // Zero or negative steps count as one. Four steps from 0 to 100 visit 25, 50, 75 and 100.
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    PointerMove(from + (to - from) * t);
  }
  PointerUp(to);
}

Vector2 Camera::ScreenCenterOf(const GameObject& object) {
  Rect r{};
  if (auto* c = object.GetComponent<BoxCollider>())
    r = c->worldRect();
  else if (auto* w = object.GetComponent<Widget>())
    r = w->worldRect();
  else
    return Screen::WorldToScreen(object.transform().position());
  return Screen::WorldToScreen({r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0});
}

bool Camera::ClickObject(GameObject& object) {
  const Vector2 p = ScreenCenterOf(object);
  // Tested before the click, whose handlers may move or hide the object. The click is sent either
  // way; the result only tells whether this object was the one on top.
  const bool onTop = Raycast(p) == &object;
  Click(p);
  return onTop;
}

void Camera::Update() {
  PointerState& st = State();
  const int frame = engine::Time::frameCount();
  if (st.processedFrame == frame) return;
  st.processedFrame = frame;
  st.dragThreshold = mouseDragThreshold;
  const Vector3 m = engine::Input::mousePosition();
  const Vector2 pos{m.x, m.y};
  const bool down = engine::Input::GetMouseButtonDown(0);
  const bool up = engine::Input::GetMouseButtonUp(0);
  const bool moved = pos != st.position;
  // On a frame with a button change, PointerDown and PointerUp make the move themselves.
  if (moved && !down && !up) PointerMove(pos);
  // Press before release, so a tap that begins and ends within one frame still clicks.
  if (down) PointerDown(pos);
  if (up) PointerUp(pos);
  // Widgets move under a still pointer too; keep the hit current.
  if (!down && !up && !moved) {
    Track(st, pos);
    if (!st.isPressed) SetHover(st, st.hovered.Get());
  }
}

}  // namespace ui
