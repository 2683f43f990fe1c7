#pragma once
// Simple physics: axis-aligned boxes on objects, rays against them, trigger volumes and a
// character controller that walks until it meets a solid box. There is no simulation step of its
// own: rays answer at once, and each character controller looks for the triggers it entered or
// left in its late per-frame step, after everything moved it (its own Move, a tween carrying it, a
// position set directly), so listeners hear it once per frame in a fixed order.
// Rotations are not composed by transforms, so boxes stay axis-aligned in the world; they follow
// their object's world position and scale.

#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace engine {

// The named layers of objects (`GameObject::layer`): a fixed table, the same in every world.
class LayerMask {
 public:
  // The layer's number, or -1 for a name not in the table.
  static int NameToLayer(std::string_view name);
  // The layer's name, or empty for a number without one.
  static std::string LayerToName(int layer);
  // The mask with the bit of every named layer set (unknown names add nothing).
  static int GetMask(std::initializer_list<std::string_view> names);
};

// World-space box, as the minimum and maximum corners.
struct Box {
  Vector3 min, max;
  Vector3 center() const { return (min + max) * 0.5f; }
  Vector3 size() const { return max - min; }
};

class Collider;

// Components that hear a trigger volume being entered or left, whether they sit on the trigger's
// object (`other` the collider that came in) or on the moving one (`other` the trigger).
class TriggerListener {
 public:
  virtual ~TriggerListener() = default;
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
};

class Collider : public Component {
 public:
  // A trigger is a volume that reports what enters it and stops nothing.
  bool isTrigger = false;

  // The collider's box in the world now.
  virtual Box bounds() const = 0;

  void OnEnable() override;
  void OnDisable() override;
};

class BoxCollider final : public Collider {
 public:
  // In the object's local space (scaled by its world scale).
  Vector3 center;
  Vector3 size = Vector3::One();

  Box bounds() const override;
};

struct RaycastHit {
  BoxCollider* collider = nullptr;
  Vector3 point;
  float distance = 0;
};

class Physics {
 public:
  // Every layer but "Ignore Raycast".
  static constexpr int kDefaultRaycastLayers = ~(1 << 2);

  // The nearest enabled box on an active object of a layer in the mask that the ray meets within
  // `maxDistance`; a box the ray starts inside is not met. Triggers are hit too.
  static bool Raycast(const Ray& ray, RaycastHit* hit,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      int layerMask = kDefaultRaycastLayers);
};

// Which sides of a character controller touched something during its last Move, as bits.
enum class CollisionFlags { None = 0, Sides = 1, Above = 2, Below = 4 };
inline CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
inline bool HasFlag(CollisionFlags flags, CollisionFlags flag) {
  return (static_cast<int>(flags) & static_cast<int>(flag)) != 0;
}

// A walking body: an upright box `radius` wide on each side of `center` and `height` tall. Move
// goes as far along the motion as it can without entering a solid (non-trigger) box, axis by axis,
// so it slides along a wall it meets at an angle. Boxes it already overlaps do not hold it.
class CharacterController final : public Collider {
 public:
  Vector3 center;
  float radius = 0.5f;
  float height = 2;

  CharacterController() = default;
  // A copy made by instantiation starts outside every trigger: the original's are not its own.
  CharacterController(const CharacterController& other)
      : Collider(other), center(other.center), radius(other.radius), height(other.height) {}

  CollisionFlags Move(Vector3 motion);
  CollisionFlags collisionFlags() const { return m_flags; }
  bool isGrounded() const { return HasFlag(m_flags, CollisionFlags::Below); }

  Box bounds() const override;
  // Tells the triggers entered since the last frame, then those left.
  void LateUpdate() override;
  void OnDisable() override;

 private:
  CollisionFlags m_flags = CollisionFlags::None;
  std::vector<Handle<Collider>> m_inside;  // the triggers it is in, as of its last check
};

}  // namespace engine
