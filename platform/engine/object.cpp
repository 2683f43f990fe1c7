/*
 * Carries out transform, game object and component operations on top of the world's shared
 * internals. Transforms store only local values; world position and scale are recomputed on each
 * call from the chain of parents. Reparenting, activation, attaching components and starting
 * routines are handed to the internals, whose list of delayed calls is edited here directly.
 * Messages sent to one object or down a tree end in Component::CallMethod, which looks the name up
 * in the type's method table.
 */
#include "platform/engine/object.h"

#include <algorithm>

#include "platform/engine/world_internals.h"

namespace engine {

namespace detail {
// A null world means there is nothing to look in, so the result is null. The static_cast checks
// nothing: the objects table must hold GameObject pointers.
GameObject* ResolveObject(World* world, std::uint32_t index, std::uint32_t generation) {
  if (!world) return nullptr;
  return static_cast<GameObject*>(world->internals().objects.Resolve(index, generation));
}
Component* ResolveComponent(World* world, std::uint32_t index, std::uint32_t generation) {
  if (!world) return nullptr;
  return static_cast<Component*>(world->internals().components.Resolve(index, generation));
}
}  // namespace detail

// ---- transform ---------------------------------------------------------------------------------

namespace {
// World position and scale in one walk from the root down: each level reads its parent's pair
// once, where asking a parent for its position and then for its scale walks the chain twice at
// every level. The sums and products are the same ones in the same order, so the results are the
// same floats.
void Compose(const GameObject& object, Vector3& position, Vector3& scale) {
  const Transform& t = object.transform();
  const GameObject* p = object.parent();
  if (!p) {
    position = t.localPosition;
    scale = t.localScale;
    return;
  }
  Compose(*p, position, scale);
  // Position must come before scale, because the offset is stretched by the parent's scale alone.
  // Under a parent at x 10 with scale 2, a child at local x 3 with local scale 0.5 lands at x 16
  // with scale 1; swapping the lines would give 13.
  position = position + Scale(scale, t.localPosition);
  scale = Scale(scale, t.localScale);
}
}  // namespace

Vector3 Transform::position() const {
  const GameObject* p = m_owner->parent();
  if (!p) return localPosition;
  Vector3 base, s;
  Compose(*p, base, s);
  return base + Scale(s, localPosition);
}

void Transform::GetPositionAndScale(Vector3& position, Vector3& scale) const { Compose(*m_owner, position, scale); }

void Transform::SetPosition(Vector3 world) {
  const GameObject* p = m_owner->parent();
  if (!p) {
    localPosition = world;
    return;
  }
  Vector3 base, s;
  Compose(*p, base, s);
  // Undoes what position() does: the parent's offset is taken off, then its scale divided out.
  // With base.x 10 and s.x 2, a world x of 16 is stored as 3. An axis the parent scales to 0
  // cannot be inverted, so its local value becomes 0.
  auto div = [](float a, float b) { return b == 0 ? 0.f : a / b; };
  const Vector3 d = world - base;
  localPosition = {div(d.x, s.x), div(d.y, s.y), div(d.z, s.z)};
}

Vector3 Transform::lossyScale() const {
  const GameObject* p = m_owner->parent();
  if (!p) return localScale;
  Vector3 base, s;
  Compose(*p, base, s);
  return Scale(s, localScale);
}

Transform* Transform::parent() const {
  GameObject* p = m_owner->parent();
  return p ? &p->transform() : nullptr;
}

int Transform::childCount() const { return static_cast<int>(m_owner->children().size()); }

Transform& Transform::GetChild(int index) const { return m_owner->children().at(index)->transform(); }

// Goes down one level per path segment, taking the first child of that name not marked destroyed.
// An empty path returns this transform. It never backtracks: if the first "a" has no "b", "a/b"
// gives null even when a later sibling "a" has one.
Transform* Transform::Find(std::string_view path) const {
  const GameObject* at = m_owner;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (const GameObject* c : at->children())
      if (c->name() == part && !c->IsDestroyed()) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(&at->transform());
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  m_owner->world().internals().SetParent(*m_owner, parent ? &parent->gameObject() : nullptr,
                                         worldPositionStays);
}

namespace {
std::vector<GameObject*>& Siblings(GameObject& go) {
  return go.parent() ? const_cast<std::vector<GameObject*>&>(go.parent()->children())
                     : const_cast<std::vector<GameObject*>&>(go.scene()->GetRootGameObjects());
}
}  // namespace

int Transform::GetSiblingIndex() const {
  auto& s = Siblings(*m_owner);
  return static_cast<int>(std::find(s.begin(), s.end(), m_owner) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto& s = Siblings(*m_owner);
  std::erase(s, m_owner);
  // The clamp follows the removal, so size() is the slot after the last remaining sibling. Of four
  // siblings three remain, and an index of 3 or more appends, which SetAsLastSibling relies on.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, m_owner);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// ---- game object -------------------------------------------------------------------------------

GameObject& GameObject::Create(std::string name, GameObject* parent) {
  return *World::Current().internals().CreateObject(std::move(name), nullptr, parent);
}

GameObject* GameObject::Find(std::string_view name) {
  auto& in = World::Current().internals();
  GameObject* found = nullptr;
  // Depth first, parent before children, ending at the first match. An inactive object closes off
  // its whole branch. The active scene is walked before the persistent one, so its match wins when
  // both have the name.
  std::function<void(GameObject*)> walk = [&](GameObject* go) {
    if (found || !go->activeInHierarchy()) return;
    if (go->name() == name) {
      found = go;
      return;
    }
    for (auto* c : go->children()) walk(c);
  };
  for (Scene* s : {in.activeScene.get(), &in.persistentScene})
    for (auto* root : s->GetRootGameObjects()) walk(root);
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  auto& in = World::Current().internals();
  std::vector<GameObject*> found;
  std::function<void(GameObject*)> walk = [&](GameObject* go) {
    // An object marked for destruction hides its descendants too, even those not marked
    // themselves.
    if (!go->activeInHierarchy() || go->IsDestroyed()) return;
    if (go->tag == tag) found.push_back(go);
    for (auto* c : go->children()) walk(c);
  };
  for (Scene* s : {in.activeScene.get(), &in.persistentScene})
    for (auto* root : s->GetRootGameObjects()) walk(root);
  return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  auto all = FindGameObjectsWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

GameObject::~GameObject() = default;

GameObject& GameObject::root() {
  GameObject* r = this;
  while (r->m_parent) r = r->m_parent;
  return *r;
}

void GameObject::SetActive(bool active) {
  if (m_activeSelf == active) return;
  m_activeSelf = active;
  m_world->internals().RefreshActivity(*this);
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component, const TypeInfo& type) {
  Component& ref = *component;
  m_world->internals().AttachComponent(*this, std::move(component), type);
  return ref;
}

bool GameObject::SendMessage(std::string_view method, std::initializer_list<Value> args,
                             bool requireReceiver) {
  std::vector<Value> list(args);
  bool received = false;
  std::vector<Handle<Component>> comps;
  // Handles are gathered first because a called method may add or remove components, which would
  // upset a loop over m_components. A component gone by its turn resolves to null and is skipped.
  for (auto& c : m_components) comps.emplace_back(c.get());
  for (auto& h : comps)
    if (Component* c = h.Get(); c && c->GetType().methods.Has(method))
      received = c->CallMethod(method, list) || received;
  if (!received && requireReceiver)
    Log::Error("SendMessage " + std::string(method) + " has no receiver!");
  return received;
}

bool GameObject::BroadcastMessage(std::string_view method, std::initializer_list<Value> args,
                                  bool requireReceiver) {
  // Inner calls pass false for requireReceiver, so a miss is logged once at most, by the outermost
  // call, after the whole active tree was tried.
  bool received = SendMessage(method, args, false);
  for (auto* child : std::vector<GameObject*>(m_children))
    if (child->activeInHierarchy()) received = child->BroadcastMessage(method, args, false) || received;
  if (!received && requireReceiver)
    Log::Error("BroadcastMessage " + std::string(method) + " has no receiver!");
  return received;
}

// ---- component ---------------------------------------------------------------------------------

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
  if (m_enabled == enabled) return;
  m_enabled = enabled;
  // Hooks depend on the flag combined with the object's activity, so on an inactive object only
  // the flag is kept. The null check covers a component not yet attached, for which world() would
  // dereference null.
  if (m_gameObject && m_gameObject->activeInHierarchy()) world().internals().DeliverHooks(*this);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  return world().internals().StartRoutine(*this, {}, std::move(routine));
}

RoutineHandle Component::StartCoroutine(std::string name, Routine routine) {
  return world().internals().StartRoutine(*this, std::move(name), std::move(routine));
}

void Component::StopCoroutine(RoutineHandle routine) {
  auto& in = world().internals();
  if (RoutineSlot* s = in.Slot(routine); s && s->owner == this) in.StopRoutine(routine.index);
}

void Component::StopCoroutine(std::string_view name) {
  auto& in = world().internals();
  // Loops over a copy because stopping a routine may edit m_routines. Every running routine of
  // that name is stopped, not just the first.
  for (auto i : std::vector<std::uint32_t>(m_routines))
    if (in.routines[i].used && in.routines[i].name == name) in.StopRoutine(i);
}

void Component::StopAllCoroutines() { world().internals().StopRoutinesOf(*this); }

void Component::Invoke(std::string_view method, float delay) {
  auto& in = world().internals();
  // The due time is absolute: at time 5 a delay of 2 gives 7. The rising sequence number records
  // the order of the requests, which settles ties between calls due at the same time.
  in.delayedCalls.push_back({Handle<Component>(this), std::string(method), in.time + delay, 0,
                             ++in.delayedSequence});
}

void Component::InvokeRepeating(std::string_view method, float delay, float repeatRate) {
  auto& in = world().internals();
  // Differs from Invoke only in the repeat field, so a repeatRate of 0 queues the same entry as
  // Invoke.
  in.delayedCalls.push_back({Handle<Component>(this), std::string(method), in.time + delay,
                             repeatRate, ++in.delayedSequence});
}

void Component::CancelInvoke(std::string_view method) {
  std::erase_if(world().internals().delayedCalls, [&](const DelayedCall& d) {
    return d.target.Get() == this && d.method == method;
  });
}

void Component::CancelInvoke() {
  std::erase_if(world().internals().delayedCalls,
                [&](const DelayedCall& d) { return d.target.Get() == this; });
}

bool Component::IsInvoking(std::string_view method) const {
  for (auto& d : world().internals().delayedCalls)
    if (d.target.Get() == this && d.method == method) return true;
  return false;
}

bool Component::CallMethod(std::string_view method, std::span<const Value> args) {
  const auto* invoker = GetType().methods.Find(method);
  if (!invoker) return false;
  // A false result from the invoker means the arguments did not fit, which is logged here. A
  // missing method returns false silently, leaving callers such as SendMessage to report it.
  if (!(*invoker)(*this, args)) {
    Log::Error("Method " + GetType().shortName + "." + std::string(method) +
               " was called with arguments that do not fit");
    return false;
  }
  return true;
}

}  // namespace engine
