#pragma once
// Weak handles to objects and components. A handle is a slot index and a generation: the slot's
// generation moves on when its target is destroyed, so a kept handle reads as empty afterwards
// instead of reaching freed memory. Handles are cheap to copy and safe to keep across frames.

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace engine {

class World;
class GameObject;
class Component;

namespace detail {
GameObject* ResolveObject(World* world, std::uint32_t index, std::uint32_t generation);
Component* ResolveComponent(World* world, std::uint32_t index, std::uint32_t generation);
// While an instantiation copies components, handles that point into the copied tree are
// redirected to the new tree as they are copied.
void RemapHandle(World*& world, std::uint32_t& index, std::uint32_t& generation, bool component);
extern thread_local void* g_activeRemap;
}  // namespace detail

template <class T>
class Handle {
  static constexpr bool kComponent = std::is_base_of_v<Component, T>;

 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) { Assign(target); }
  Handle(T& target) { Assign(&target); }
  Handle(const Handle& other) { CopyFrom(other); }
  Handle& operator=(const Handle& other) {
    CopyFrom(other);
    return *this;
  }
  template <class U>
    requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>)
  Handle(const Handle<U>& other) {
    Assign(other.Get());
  }

  T* Get() const {
    if (m_generation == 0) return nullptr;
    if constexpr (kComponent)
      return static_cast<T*>(detail::ResolveComponent(m_world, m_index, m_generation));
    else
      return detail::ResolveObject(m_world, m_index, m_generation);
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() { m_world = nullptr, m_index = 0, m_generation = 0; }
  // Whether the handle was ever given a target, live or not: no lookup, for code that runs every
  // frame and mostly finds nothing set.
  bool assigned() const { return m_generation != 0; }
  // Whether two handles name the same slot and generation, without looking either up: when they
  // do, one lookup answers for both.
  bool SameSlot(const Handle& other) const {
    return m_world == other.m_world && m_index == other.m_index && m_generation == other.m_generation;
  }

  // Two handles are equal when they name the same slot and generation (both empty included).
  friend bool operator==(const Handle& a, const Handle& b) {
    const bool ae = !a, be = !b;
    if (ae || be) return ae && be;
    return a.m_world == b.m_world && a.m_index == b.m_index && a.m_generation == b.m_generation;
  }
  friend bool operator==(const Handle& a, std::nullptr_t) { return !a; }
  friend bool operator==(const Handle& a, const T* p) { return a.Get() == p; }

 private:
  template <class>
  friend class Handle;
  void Assign(T* target);
  void CopyFrom(const Handle& other) {
    m_world = other.m_world, m_index = other.m_index, m_generation = other.m_generation;
    if (detail::g_activeRemap && m_generation != 0)
      detail::RemapHandle(m_world, m_index, m_generation, kComponent);
  }

  World* m_world = nullptr;
  std::uint32_t m_index = 0;
  std::uint32_t m_generation = 0;
};

}  // namespace engine
