#pragma once
// A counted hold on a loaded template (or on a component of one). Plain handles are weak: the
// template store may free a template that nothing holds (Resources::UnloadUnusedAssets) and
// build it again on its next Load, so a handle kept across that reads as empty. Whatever must
// keep using the same loaded template — the definition catalogue, a definition that names its
// effect templates — keeps an AssetRef instead, and the template survives the unload.
//
// Copies count too: a component with an AssetRef field that is instantiated holds the template
// from its copy as well. The hold ends when the AssetRef is destroyed or reset.

#include <type_traits>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace engine {

namespace detail {
// Adds `delta` to the hold count of the root object of `object`'s tree.
void AdjustHolds(GameObject* object, int delta);
}  // namespace detail

template <class T>
class AssetRef {
  static_assert(std::is_base_of_v<Component, T> || std::is_same_v<T, GameObject>);

 public:
  AssetRef() = default;
  AssetRef(std::nullptr_t) {}
  explicit AssetRef(T* target) : m_target(target) { Hold(+1); }
  AssetRef(const AssetRef& other) : m_target(other.m_target) { Hold(+1); }
  AssetRef& operator=(const AssetRef& other) {
    if (this == &other) return *this;
    Hold(-1);
    m_target = other.m_target;
    Hold(+1);
    return *this;
  }
  ~AssetRef() { Hold(-1); }

  T* Get() const { return m_target.Get(); }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  const Handle<T>& handle() const { return m_target; }
  void Reset() {
    Hold(-1);
    m_target.Reset();
  }

 private:
  void Hold(int delta) {
    T* target = m_target.Get();
    if (!target) return;
    if constexpr (std::is_same_v<T, GameObject>)
      detail::AdjustHolds(target, delta);
    else
      detail::AdjustHolds(&target->gameObject(), delta);
  }

  Handle<T> m_target;
};

}  // namespace engine
