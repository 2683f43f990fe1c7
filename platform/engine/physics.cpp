#include "platform/engine/physics.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine/world.h"

namespace engine {

namespace {

struct NamedLayer {
  int layer;
  std::string_view name;
};
constexpr std::array<NamedLayer, 8> kLayers{{{0, "Default"},
                                             {1, "TransparentFX"},
                                             {2, "Ignore Raycast"},
                                             {4, "Water"},
                                             {5, "UI"},
                                             {8, "Button"},
                                             {9, "Slider"},
                                             {10, "Ground"}}};

// The colliders of the world that are enabled on active objects, in the order they were enabled:
// what rays and moves look at instead of walking every object. Entries of colliders freed without
// being disabled first read as empty and are dropped on the next enable.
struct EnabledColliders {
  std::vector<Handle<Collider>> list;
};
std::vector<Handle<Collider>>& Enabled() { return WorldStatic<EnabledColliders>::Get().list; }

bool Usable(const Collider* c) { return c && !c->IsDestroyed() && c->isActiveAndEnabled(); }

// Boxes that share a face or an edge do not overlap: a body standing on the floor is not inside
// it. The margin absorbs the rounding of positions composed through parents.
constexpr float kContact = 1e-4f;

bool Overlaps(const Box& a, const Box& b) {
  return a.min.x < b.max.x - kContact && b.min.x < a.max.x - kContact && a.min.y < b.max.y - kContact &&
         b.min.y < a.max.y - kContact && a.min.z < b.max.z - kContact && b.min.z < a.max.z - kContact;
}

float& Axis(Vector3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
float Axis(const Vector3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

// Whether the boxes overlap on the two axes other than `axis`, so that moving along it can bring
// them together.
bool OverlapsAcross(const Box& a, const Box& b, int axis) {
  for (int k = 0; k < 3; ++k) {
    if (k == axis) continue;
    if (!(Axis(a.min, k) < Axis(b.max, k) - kContact && Axis(b.min, k) < Axis(a.max, k) - kContact)) return false;
  }
  return true;
}

// The ray's entry into the box along its unit direction, by the slab method. A ray that starts
// inside a box does not meet it: a camera or a body inside a volume sees past it.
bool Intersect(const Vector3& origin, const Vector3& dir, const Box& box, float& entry) {
  if (origin.x > box.min.x && origin.x < box.max.x && origin.y > box.min.y && origin.y < box.max.y &&
      origin.z > box.min.z && origin.z < box.max.z)
    return false;
  float tMin = 0, tMax = std::numeric_limits<float>::infinity();
  for (int k = 0; k < 3; ++k) {
    const float o = Axis(origin, k), d = Axis(dir, k);
    const float lo = Axis(box.min, k), hi = Axis(box.max, k);
    if (std::fabs(d) < 1e-12f) {
      if (o < lo || o > hi) return false;
      continue;
    }
    float t0 = (lo - o) / d, t1 = (hi - o) / d;
    if (t0 > t1) std::swap(t0, t1);
    tMin = std::max(tMin, t0);
    tMax = std::min(tMax, t1);
    if (tMin > tMax) return false;
  }
  entry = tMin;
  return true;
}

Box BoxAround(Vector3 position, Vector3 scale, Vector3 center, Vector3 size) {
  const Vector3 a = position + Scale(scale, center - size * 0.5f);
  const Vector3 b = position + Scale(scale, center + size * 0.5f);
  return {{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)},
          {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}};
}

// Every listener among the object's components hears the event; the handles keep a listener that
// destroys another from reaching freed memory.
template <class Event>
void Tell(GameObject& object, Event event) {
  std::vector<Handle<Component>> receivers;
  for (auto& c : object.components()) receivers.emplace_back(c.get());
  for (auto& h : receivers) {
    Component* c = h.Get();
    if (!c || c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
    if (auto* listener = ComponentCast<TriggerListener>(c)) event(*listener);
  }
}

}  // namespace

// ---- layers ------------------------------------------------------------------------------------

int LayerMask::NameToLayer(std::string_view name) {
  for (const auto& l : kLayers)
    if (l.name == name) return l.layer;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  for (const auto& l : kLayers)
    if (l.layer == layer) return std::string(l.name);
  return {};
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (std::string_view name : names)
    if (const int layer = NameToLayer(name); layer >= 0) mask |= 1 << layer;
  return mask;
}

// ---- colliders ---------------------------------------------------------------------------------

void Collider::OnEnable() {
  auto& list = Enabled();
  std::erase_if(list, [](const Handle<Collider>& h) { return !h; });
  list.emplace_back(this);
}

void Collider::OnDisable() {
  std::erase_if(Enabled(), [this](const Handle<Collider>& h) { return !h || h.Get() == this; });
}

Box BoxCollider::bounds() const {
  Vector3 position, scale;
  transform().GetPositionAndScale(position, scale);
  return BoxAround(position, scale, center, size);
}

Box CharacterController::bounds() const {
  Vector3 position, scale;
  transform().GetPositionAndScale(position, scale);
  return BoxAround(position, scale, center, {radius * 2, height, radius * 2});
}

// ---- rays --------------------------------------------------------------------------------------

bool Physics::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, int layerMask) {
  const Vector3 dir = ray.direction.Normalized();
  if (dir.SqrMagnitude() == 0 || !(maxDistance >= 0)) return false;
  BoxCollider* best = nullptr;
  float bestDistance = maxDistance;
  for (const auto& h : Enabled()) {
    auto* box = dynamic_cast<BoxCollider*>(h.Get());
    if (!Usable(box)) continue;
    const int layer = box->gameObject().layer;
    if (layer < 0 || layer > 31 || (layerMask & (1 << layer)) == 0) continue;
    float entry = 0;
    // Strictly nearer only: of two boxes met at the same distance the one enabled first wins.
    if (Intersect(ray.origin, dir, box->bounds(), entry) && (entry < bestDistance || (!best && entry <= bestDistance))) {
      best = box;
      bestDistance = entry;
    }
  }
  if (!best) return false;
  if (hit) *hit = {best, ray.origin + dir * bestDistance, bestDistance};
  return true;
}

// ---- character controller ----------------------------------------------------------------------

CollisionFlags CharacterController::Move(Vector3 motion) {
  m_flags = CollisionFlags::None;
  if (!isActiveAndEnabled()) return m_flags;
  // The solid boxes of other objects; a body's own colliders never hold it.
  std::vector<Box> solids;
  for (const auto& h : Enabled()) {
    Collider* c = h.Get();
    if (!Usable(c) || c->isTrigger || c == this || &c->gameObject() == &gameObject()) continue;
    solids.push_back(c->bounds());
  }
  Box body = bounds();
  Vector3 moved;
  // Axis by axis, so that a move blocked on one axis still slides along the others.
  for (int axis : {1, 0, 2}) {
    float step = Axis(motion, axis);
    if (step == 0) continue;
    for (const Box& solid : solids) {
      if (Overlaps(body, solid) || !OverlapsAcross(body, solid, axis)) continue;
      if (step > 0 && Axis(body.max, axis) <= Axis(solid.min, axis) + kContact)
        step = std::min(step, std::max(0.f, Axis(solid.min, axis) - Axis(body.max, axis)));
      else if (step < 0 && Axis(body.min, axis) >= Axis(solid.max, axis) - kContact)
        step = std::max(step, std::min(0.f, Axis(solid.max, axis) - Axis(body.min, axis)));
    }
    if (step != Axis(motion, axis)) {
      if (axis != 1) m_flags = m_flags | CollisionFlags::Sides;
      else m_flags = m_flags | (Axis(motion, axis) > 0 ? CollisionFlags::Above : CollisionFlags::Below);
    }
    Axis(body.min, axis) += step;
    Axis(body.max, axis) += step;
    Axis(moved, axis) = step;
  }
  transform().SetPosition(transform().position() + moved);
  return m_flags;
}

void CharacterController::LateUpdate() {
  const Box body = bounds();
  std::vector<Handle<Collider>> now;
  for (const auto& h : Enabled()) {
    Collider* c = h.Get();
    if (!Usable(c) || !c->isTrigger || &c->gameObject() == &gameObject()) continue;
    if (Overlaps(body, c->bounds())) now.emplace_back(c);
  }
  const std::vector<Handle<Collider>> before = std::move(m_inside);
  m_inside = now;
  Handle<CharacterController> self(this);
  for (const auto& h : now) {
    if (std::find(before.begin(), before.end(), h) != before.end()) continue;
    Collider* trigger = h.Get();
    if (!trigger || !self) continue;
    Tell(trigger->gameObject(), [this](TriggerListener& l) { l.OnTriggerEnter(*this); });
    if (!self || !(trigger = h.Get())) continue;
    Tell(gameObject(), [trigger](TriggerListener& l) { l.OnTriggerEnter(*trigger); });
  }
  for (const auto& h : before) {
    if (std::find(now.begin(), now.end(), h) != now.end()) continue;
    Collider* trigger = h.Get();
    if (!trigger || !self) continue;
    Tell(trigger->gameObject(), [this](TriggerListener& l) { l.OnTriggerExit(*this); });
    if (!self || !(trigger = h.Get())) continue;
    Tell(gameObject(), [trigger](TriggerListener& l) { l.OnTriggerExit(*trigger); });
  }
}

void CharacterController::OnDisable() {
  Collider::OnDisable();
  m_inside.clear();
}

}  // namespace engine
