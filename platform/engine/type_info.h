#pragma once
// Run-time type records for components: full and short type names (from the C++ name, with
// namespaces joined by "."), the copy used by instantiation, which hooks a type declares, and the
// table of methods callable by name.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <vector>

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
  // The class whose Update this type runs (the type itself or the base it inherits it from);
  // null when no class declares one below Component.
  const std::type_info* updateOwner = nullptr;
  MethodTable methods;
  // Unique in the process, from 1: the key of this type in the cast memo.
  std::uint32_t index = 0;
};

namespace detail {
template <class T>
TypeInfo MakeTypeInfo();

template <class M>
struct MemberOwner;
template <class C>
struct MemberOwner<void (C::*)()> {
  using type = C;
};
template <class C>
struct MemberOwner<void (C::*)() noexcept> {
  using type = C;
};

std::uint32_t NextTypeIndex();
std::uint32_t NextCastTarget();
// The row of T in the cast memo: one per type that components are cast to.
template <class T>
std::uint32_t CastTarget() {
  static const std::uint32_t index = NextCastTarget();
  return index;
}

// Whether a component of one type is also a T never changes, so the answer of dynamic_cast (a
// walk of the type's bases, comparing names) is kept per pair of types: 0 not asked yet, 1 it is
// one, 2 it is not. A fact about C++ types, the same in every world; kept per thread so that
// worlds stepped on different threads share nothing, and filled as the casts are first made.
struct CastMemo {
  std::vector<std::vector<std::uint8_t>> rows;  // [cast target][type index]
};
extern thread_local constinit CastMemo* t_castMemo;

inline std::uint8_t RecalledCast(std::uint32_t target, std::uint32_t type) {
  const CastMemo* memo = t_castMemo;
  if (!memo || target >= memo->rows.size()) return 0;
  const auto& row = memo->rows[target];
  return type < row.size() ? row[type] : 0;
}
void RememberCast(std::uint32_t target, std::uint32_t type, bool isA);
}  // namespace detail

// The record of a component type, built once on first use and never changed afterwards.
template <class T>
const TypeInfo& TypeOf() {
  static const TypeInfo info = detail::MakeTypeInfo<T>();
  return info;
}

}  // namespace engine
