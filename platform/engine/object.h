#pragma once
// Scene objects and their components.
//
// Hook order (the one place it is written down):
//  - Creation (`Awake`) runs when a component's object first becomes active in a live scene: at
//    once inside AddComponent or instantiation for an active object, otherwise when it is first
//    activated. An instantiated tree or a freshly built scene gets its hooks after the whole tree
//    exists, object by object in tree order, each component's `Awake` then `OnEnable`.
//  - `OnEnable` / `OnDisable` run whenever the component's enabled state combined with its
//    object's activity in the hierarchy changes.
//  - `Start` runs once, before the component's first `Update`, once it is active and enabled.
//  - Each frame: posted callbacks, pending scene loads, input, `Start` of new components,
//    `Update`, delayed calls and routines due this frame (ordered by due time, then start order),
//    `LateUpdate`, end-of-frame routines, deferred destruction, drawing.
//  - Destruction: `OnDisable` (if enabled) then `OnDestroy` (if it was created) for each
//    component of the tree, children first; routines and delayed calls of the tree stop.
// A type that overrides a hook replaces its base's; the base's runs only if the override calls it.
// A hook that throws is logged as an exception and the engine goes on as if it had returned: a
// component whose Awake threw is created all the same, and one whose Update throws keeps getting
// Update.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"
#include "platform/engine/type_info.h"
#include "platform/engine/value.h"

namespace engine {

class Scene;
class World;
class GameObject;
class Resources;

namespace detail {
void AdjustHolds(GameObject* object, int delta);
}  // namespace detail

// Position, scale and rotation relative to the parent object. World values compose the parent's
// position and scale (rotation is kept for what reads it, and is not composed).
class Transform {
 public:
  Vector3 localPosition;
  Vector3 localScale = Vector3::One();
  Vector3 localEulerAngles;

  Vector3 position() const;
  void SetPosition(Vector3 world);
  Vector3 lossyScale() const;
  // position() and lossyScale() at once, for the cost of one of them.
  void GetPositionAndScale(Vector3& position, Vector3& scale) const;
  // The object's own axes in the world, from its local rotation (rotations are not composed).
  Vector3 forward() const { return RotateByEuler(localEulerAngles, Vector3::Forward()); }
  Vector3 right() const { return RotateByEuler(localEulerAngles, Vector3::Right()); }
  Vector3 up() const { return RotateByEuler(localEulerAngles, Vector3::Up()); }
  // Turns the object so that its forward axis points at the world point (no roll).
  void LookAt(Vector3 worldPoint) { localEulerAngles = EulerLookingAlong(worldPoint - position()); }

  GameObject& gameObject() const { return *m_owner; }
  Transform* parent() const;
  int childCount() const;
  Transform& GetChild(int index) const;
  // Finds a descendant by a "/"-separated path of names, active or not.
  Transform* Find(std::string_view path) const;
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();

 private:
  friend class GameObject;
  friend class World;
  GameObject* m_owner = nullptr;
};

class GameObject {
 public:
  // Creates an object in the active scene (or under `parent`).
  static GameObject& Create(std::string name = "GameObject", GameObject* parent = nullptr);
  // Finds an active object by name in the loaded scenes.
  static GameObject* Find(std::string_view name);
  // The first, and every, active object with the tag in the loaded scenes, in tree order; one on
  // its way out (destroyed this frame) no longer counts.
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }
  std::string tag = "Untagged";
  int layer = 0;

  Transform& transform() { return m_transform; }
  const Transform& transform() const { return m_transform; }

  bool activeSelf() const { return m_activeSelf; }
  bool activeInHierarchy() const { return m_activeInHierarchy; }
  void SetActive(bool active);

  Scene* scene() const { return m_scene; }
  World& world() const { return *m_world; }
  GameObject* parent() const { return m_parent; }
  const std::vector<GameObject*>& children() const { return m_children; }
  GameObject& root();
  bool IsDestroyed() const { return m_destroyRequested; }

  template <class T, class... A>
  T& AddComponent(A&&... args);
  Component& AddComponent(std::unique_ptr<Component> component, const TypeInfo& type);

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

  // Calls the named method on every component of this object that has it (and, for Broadcast,
  // of every descendant). Returns whether some component received it; when none did and
  // `requireReceiver` is set the miss is logged as an error.
  bool SendMessage(std::string_view method, std::initializer_list<Value> args = {},
                   bool requireReceiver = true);
  bool BroadcastMessage(std::string_view method, std::initializer_list<Value> args = {},
                        bool requireReceiver = true);

  Handle<GameObject> handle() { return Handle<GameObject>(this); }

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  friend class Object;
  template <class>
  friend class Handle;
  friend class Resources;
  friend void detail::AdjustHolds(GameObject* object, int delta);
  GameObject() = default;

  World* m_world = nullptr;
  std::uint32_t m_index = 0;
  std::uint32_t m_generation = 0;
  std::string m_name;
  Transform m_transform;
  bool m_activeSelf = true;
  bool m_activeInHierarchy = false;
  bool m_destroyRequested = false;
  int m_holds = 0;  // AssetRefs that keep this template loaded (counted on a tree's root)
  Scene* m_scene = nullptr;
  GameObject* m_parent = nullptr;
  std::vector<GameObject*> m_children;
  std::vector<std::unique_ptr<Component>> m_components;
};

class Component {
 public:
  virtual ~Component();

  GameObject& gameObject() const { return *m_gameObject; }
  Transform& transform() const { return m_gameObject->transform(); }
  const std::string& name() const { return m_gameObject->name(); }
  const TypeInfo& GetType() const { return *m_type; }
  World& world() const { return *m_gameObject->m_world; }

  bool enabled() const { return m_enabled; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return m_enabledState; }
  bool IsDestroyed() const { return m_destroyRequested || m_gameObject->m_destroyRequested; }

  template <class T>
  T* GetComponent() const { return m_gameObject->GetComponent<T>(); }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return m_gameObject->GetComponentInChildren<T>(includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    return m_gameObject->GetComponentsInChildren<T>(includeInactive);
  }

  // Routines. The first step runs at once, up to its first wait. A routine stops when stopped
  // by handle or name, when all are stopped, or when this object is deactivated or destroyed.
  // Starting one on an inactive object logs an error and starts nothing.
  RoutineHandle StartCoroutine(Routine routine);
  RoutineHandle StartCoroutine(std::string name, Routine routine);
  void StopCoroutine(RoutineHandle routine);
  void StopCoroutine(std::string_view name);
  void StopAllCoroutines();

  // Delayed calls of this component's methods by name, in scaled time.
  void Invoke(std::string_view method, float delay);
  void InvokeRepeating(std::string_view method, float delay, float repeatRate);
  void CancelInvoke(std::string_view method);
  void CancelInvoke();
  bool IsInvoking(std::string_view method) const;

  // Calls one of this component's own methods by name; false when it has none or the arguments
  // do not fit.
  bool CallMethod(std::string_view method, std::span<const Value> args = {});

  Handle<Component> handle() { return Handle<Component>(this); }

  // Hooks, called by the engine. Public so the engine can tell which a type declares.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnDestroy() {}

 protected:
  Component() = default;
  // A copy (made by instantiation) keeps the values and the enabled flag, not the identity.
  Component(const Component& other) : m_enabled(other.m_enabled) {}
  Component& operator=(const Component&) = delete;

 private:
  friend class GameObject;
  friend class World;
  friend class Object;
  template <class>
  friend class Handle;
  template <class T>
  friend T* ComponentCast(Component* component);

  GameObject* m_gameObject = nullptr;
  const TypeInfo* m_type = nullptr;
  std::uint32_t m_index = 0;
  std::uint32_t m_generation = 0;
  // The type record's index when it names this object's own dynamic type, else 0: only then do
  // the remembered casts of the type hold for this component.
  std::uint32_t m_castKey = 0;
  std::uint64_t m_sequence = 0;  // creation order, for deterministic lookups
  std::size_t m_updateSlot = 0;  // position in the world's per-frame lists
  std::size_t m_lateSlot = 0;
  bool m_enabled = true;
  bool m_awoken = false;
  bool m_enabledState = false;  // OnEnable delivered and not yet undone
  bool m_started = false;
  bool m_startQueued = false;
  bool m_destroyRequested = false;
  std::vector<std::uint32_t> m_routines;  // indices of running routines, for stop-on-deactivate
};

// The component as a T, or null: what dynamic_cast gives, answered from the cast memo after the
// first cast of a type to T. GetComponent and FindObjectsOfType use it; so can any code that
// asks a component for an interface.
template <class T>
T* ComponentCast(Component* component);
template <class T>
const T* ComponentCast(const Component* component) {
  return ComponentCast<T>(const_cast<Component*>(component));
}

// ---- templates -----------------------------------------------------------------------------

namespace detail {
template <class T>
TypeInfo MakeTypeInfo() {
  TypeInfo info;
  info.id = typeid(T);
  if constexpr (requires { T::kTypeName; })
    info.fullName = std::string(T::kTypeName);
  else
    info.fullName = FullTypeName(typeid(T));
  info.shortName = ShortTypeName(info.fullName);
  if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>)
    info.clone = [](const Component& c) -> Component* { return new T(static_cast<const T&>(c)); };
  if constexpr (requires { &T::Update; }) {
    info.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    if (info.hasUpdate) info.updateOwner = &typeid(typename MemberOwner<decltype(&T::Update)>::type);
  }
  if constexpr (requires { &T::LateUpdate; })
    info.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
  if constexpr (requires(MethodTable& m) { T::DeclareMethods(m); }) T::DeclareMethods(info.methods);
  info.index = NextTypeIndex();
  return info;
}
}  // namespace detail

template <class T>
T* ComponentCast(Component* component) {
  if constexpr (std::is_same_v<std::remove_cv_t<T>, Component>) {
    return component;
  } else {
    if (!component) return nullptr;
    const std::uint32_t key = component->m_castKey;
    if (key == 0) return dynamic_cast<T*>(component);
    const std::uint32_t target = detail::CastTarget<T>();
    switch (detail::RecalledCast(target, key)) {
      case 1:
        // Component is a single, non-virtual base of every component type, so where T derives
        // from it the downcast needs no run-time walk; an interface beside it still does.
        if constexpr (requires(Component* c) { static_cast<T*>(c); })
          return static_cast<T*>(component);
        else
          return dynamic_cast<T*>(component);
      case 2:
        return nullptr;
      default: {
        T* cast = dynamic_cast<T*>(component);
        detail::RememberCast(target, key, cast != nullptr);
        return cast;
      }
    }
  }
}

template <class T>
void Handle<T>::Assign(T* target) {
  if (!target) {
    Reset();
    return;
  }
  if constexpr (kComponent) {
    const Component* c = target;
    m_world = c->m_gameObject ? c->m_gameObject->m_world : nullptr;
    m_index = c->m_index, m_generation = c->m_generation;
  } else {
    m_world = target->m_world, m_index = target->m_index, m_generation = target->m_generation;
  }
}

template <class T, class... A>
T& GameObject::AddComponent(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto component = std::unique_ptr<T>(new T(std::forward<A>(args)...));
  T& ref = *component;
  AddComponent(std::move(component), TypeOf<T>());
  return ref;
}

template <class T>
T* GameObject::GetComponent() const {
  for (auto& c : m_components)
    if (!c->m_destroyRequested)
      if (auto* t = ComponentCast<T>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : m_components)
    if (!c->m_destroyRequested)
      if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !m_activeInHierarchy) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (auto* child : m_children)
    if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !m_activeInHierarchy) return out;
  for (auto* t : GetComponents<T>()) out.push_back(t);
  for (auto* child : m_children)
    for (auto* t : child->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* o = this; o; o = o->m_parent)
    if (auto* t = o->GetComponent<T>()) return t;
  return nullptr;
}

// Converts a handle to a component of a more derived type (empty when the target is not one).
template <class T, class U>
Handle<T> HandleCast(const Handle<U>& h) {
  if constexpr (std::is_base_of_v<Component, U>)
    return Handle<T>(ComponentCast<T>(static_cast<Component*>(h.Get())));
  else
    return Handle<T>(dynamic_cast<T*>(h.Get()));
}

}  // namespace engine
