/*
 * Reads a Value as text in two ways: AsText hands out the stored string, or an empty one for other
 * kinds, while ToString formats whichever kind is held and gives an empty string for none.
 */
#include "platform/engine/value.h"

#include <cstdio>

namespace engine {

const std::string& Value::AsText() const {
  // Static, so that the returned reference outlives the call.
  static const std::string empty;
  return IsText() ? std::get<std::string>(m_v) : empty;
}

std::string Value::ToString() const {
  if (IsText()) return std::get<std::string>(m_v);
  if (IsBool()) return std::get<bool>(m_v) ? "True" : "False";
  if (IsInt()) return std::to_string(std::get<std::int64_t>(m_v));
  if (IsReal()) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", std::get<double>(m_v));
    return buf;
  }
  char buf[128];
  if (IsVector2()) {
    const Vector2 v = std::get<Vector2>(m_v);
    std::snprintf(buf, sizeof buf, "(%g, %g)", v.x, v.y);
    return buf;
  }
  if (IsVector3()) {
    const Vector3 v = std::get<Vector3>(m_v);
    std::snprintf(buf, sizeof buf, "(%g, %g, %g)", v.x, v.y, v.z);
    return buf;
  }
  return "";
}

}  // namespace engine
