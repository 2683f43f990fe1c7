/*
 * Converts points between pixels, screen fractions and world space for a camera, using its
 * transform and the current screen size. Viewport space is the middle step: the screen conversions
 * go through it, and both directions share HalfExtent, so they stay inverses of each other.
 * Nothing is cached, so a moved camera or resized screen counts from the next call.
 */
#include "platform/engine/display.h"

#include <cmath>

#include "platform/engine/physics.h"
#include "platform/engine/world.h"

namespace engine {

namespace {

constexpr float kRad = 3.14159265358979f / 180.f;

// Half the view's width and height at `depth` in front of the camera.
Vector2 HalfExtent(const Camera& camera, float depth) {
  // Orthographic size ignores depth. In perspective the view widens with it: 60 degrees at depth
  // 10 gives 10 * tan(30°), about 5.77.
  const float halfHeight =
      camera.orthographic ? camera.orthographicSize : depth * std::tan(camera.fieldOfView * 0.5f * kRad);
  return {halfHeight * camera.aspect(), halfHeight};
}

}  // namespace

Camera* Camera::main() {
  Camera* first = nullptr;
  // The tag wins over order, so the first enabled camera is only remembered while the search goes
  // on.
  for (Camera* camera : Object::FindObjectsOfType<Camera>()) {
    if (camera->IsDestroyed() || !camera->isActiveAndEnabled()) continue;
    if (camera->gameObject().tag == "MainCamera") return camera;
    if (!first) first = camera;
  }
  return first;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

float Camera::aspect() const {
  const int h = pixelHeight();
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.f;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 p) const {
  const float w = static_cast<float>(pixelWidth()), h = static_cast<float>(pixelHeight());
  return {w > 0 ? p.x / w : 0, h > 0 ? p.y / h : 0, p.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
  const Transform& t = transform();
  const Vector2 half = HalfExtent(*this, v.z);
  // Maps 0..1 to -1..1 around the view's centre: x = 0.5 adds no sideways offset, x = 1 adds the
  // full half width.
  return t.position() + t.right() * ((2 * v.x - 1) * half.x) + t.up() * ((2 * v.y - 1) * half.y) +
         t.forward() * v.z;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 p) const { return ViewportToWorldPoint(ScreenToViewportPoint(p)); }

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Transform& t = transform();
  const Vector3 d = world - t.position();
  const float x = Vector3::Dot(d, t.right()), y = Vector3::Dot(d, t.up()), z = Vector3::Dot(d, t.forward());
  const Vector2 half = HalfExtent(*this, z);
  // The extent is zero at a perspective camera's own depth; such points answer 0.5 instead of
  // dividing by zero.
  auto fraction = [](float a, float h) { return h != 0 ? (a / h + 1) * 0.5f : 0.5f; };
  return {fraction(x, half.x), fraction(y, half.y), z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Ray Camera::ViewportPointToRay(Vector3 v) const {
  const Vector3 onNear = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
  // Orthographic rays are parallel; perspective rays fan out from the camera's position through
  // the near plane.
  if (orthographic) return {onNear, transform().forward()};
  return {onNear, (onNear - transform().position()).Normalized()};
}

Ray Camera::ScreenPointToRay(Vector3 p) const { return ViewportPointToRay(ScreenToViewportPoint(p)); }

}  // namespace engine
