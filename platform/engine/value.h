#pragma once
// A loosely typed argument, for calls made by method name (messages, click delegates, delayed
// calls and remote calls). Enumerations travel as their integer value; vectors as themselves,
// for the messages that carry a position or a displacement.

#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>

#include "platform/engine/math.h"

namespace engine {

class Value {
 public:
  using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, Vector2, Vector3>;

  Value() = default;
  Value(bool v) : m_v(v) {}
  Value(int v) : m_v(std::int64_t{v}) {}
  Value(long v) : m_v(std::int64_t{v}) {}
  Value(long long v) : m_v(std::int64_t{v}) {}
  Value(float v) : m_v(double{v}) {}
  Value(double v) : m_v(v) {}
  Value(const char* v) : m_v(std::string(v)) {}
  Value(std::string v) : m_v(std::move(v)) {}
  Value(Vector2 v) : m_v(v) {}
  Value(Vector3 v) : m_v(v) {}
  template <class E>
    requires std::is_enum_v<E>
  Value(E v) : m_v(static_cast<std::int64_t>(v)) {}

  bool IsNone() const { return std::holds_alternative<std::monostate>(m_v); }
  bool IsBool() const { return std::holds_alternative<bool>(m_v); }
  bool IsInt() const { return std::holds_alternative<std::int64_t>(m_v); }
  bool IsReal() const { return std::holds_alternative<double>(m_v); }
  bool IsText() const { return std::holds_alternative<std::string>(m_v); }
  bool IsVector2() const { return std::holds_alternative<Vector2>(m_v); }
  bool IsVector3() const { return std::holds_alternative<Vector3>(m_v); }

  bool AsBool() const { return IsBool() && std::get<bool>(m_v); }
  std::int64_t AsInt() const {
    if (IsInt()) return std::get<std::int64_t>(m_v);
    if (IsReal()) return static_cast<std::int64_t>(std::get<double>(m_v));
    return 0;
  }
  double AsReal() const {
    if (IsReal()) return std::get<double>(m_v);
    if (IsInt()) return static_cast<double>(std::get<std::int64_t>(m_v));
    return 0;
  }
  const std::string& AsText() const;
  Vector2 AsVector2() const { return IsVector2() ? std::get<Vector2>(m_v) : Vector2{}; }
  Vector3 AsVector3() const { return IsVector3() ? std::get<Vector3>(m_v) : Vector3{}; }
  std::string ToString() const;

  // Converts to a parameter of type T when the kinds agree (an integer also serves a float or an
  // enumeration parameter); returns false otherwise.
  template <class T>
  bool TryGet(T& out) const {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
      if (!IsBool()) return false;
      out = AsBool();
    } else if constexpr (std::is_enum_v<U>) {
      if (!IsInt()) return false;
      out = static_cast<U>(AsInt());
    } else if constexpr (std::is_integral_v<U>) {
      if (!IsInt()) return false;
      out = static_cast<U>(AsInt());
    } else if constexpr (std::is_floating_point_v<U>) {
      if (!IsReal() && !IsInt()) return false;
      out = static_cast<U>(AsReal());
    } else if constexpr (std::is_same_v<U, std::string>) {
      if (!IsText()) return false;
      out = AsText();
    } else if constexpr (std::is_same_v<U, Vector2>) {
      // A 2D and a 3D vector are different kinds: a receiver of the other one is no receiver.
      if (!IsVector2()) return false;
      out = AsVector2();
    } else if constexpr (std::is_same_v<U, Vector3>) {
      if (!IsVector3()) return false;
      out = AsVector3();
    } else {
      static_assert(sizeof(U) == 0, "unsupported parameter type for a call by name");
    }
    return true;
  }

  const Storage& Raw() const { return m_v; }
  friend bool operator==(const Value&, const Value&) = default;

 private:
  Storage m_v;
};

}  // namespace engine
