#pragma once
// Run-time type records for components: full and short type names (from the C++ name, with
// namespaces joined by "."), the copy used by instantiation, which hooks a type declares, and the
// table of methods callable by name.

#include <cstddef>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>

#include "platform/engine/value.h"

namespace engine {

class Component;

std::string FullTypeName(const std::type_info& type);
std::string ShortTypeName(std::string_view fullName);

// Methods callable by name. A component type lists its methods in a static
// `DeclareMethods(engine::MethodTable&)`; a derived type that declares its own calls its base's
// first, so inherited methods stay callable.
class MethodTable {
 public:
  using Invoker = std::function<bool(Component&, std::span<const Value>)>;

  template <class C, class R, class... P>
  void Add(std::string name, R (C::*method)(P...)) {
    m_methods[std::move(name)] = [method](Component& self, std::span<const Value> args) {
      return Call<C, R, P...>(static_cast<C&>(self), method, args,
                              std::index_sequence_for<P...>{});
    };
  }

  const Invoker* Find(std::string_view name) const {
    auto it = m_methods.find(name);
    return it == m_methods.end() ? nullptr : &it->second;
  }
  bool Has(std::string_view name) const { return Find(name) != nullptr; }

 private:
  template <class C, class R, class... P, std::size_t... I>
  static bool Call(C& self, R (C::*method)(P...), std::span<const Value> args,
                   std::index_sequence<I...>) {
    if (args.size() != sizeof...(P)) return false;
    std::tuple<std::remove_cvref_t<P>...> values;
    bool ok = (args[I].TryGet(std::get<I>(values)) && ...);
    if (!ok) return false;
    (self.*method)(std::get<I>(values)...);
    return true;
  }

  std::map<std::string, Invoker, std::less<>> m_methods;
};

struct TypeInfo {
  std::type_index id = typeid(void);
  std::string fullName;
  std::string shortName;
  // Copies a component of this type for instantiation; null for types that cannot be copied.
  Component* (*clone)(const Component&) = nullptr;
  bool hasUpdate = true;
  bool hasLateUpdate = true;
  MethodTable methods;
};

namespace detail {
template <class T>
TypeInfo MakeTypeInfo();
}

// The record of a component type, built once on first use and never changed afterwards.
template <class T>
const TypeInfo& TypeOf() {
  static const TypeInfo info = detail::MakeTypeInfo<T>();
  return info;
}

}  // namespace engine
