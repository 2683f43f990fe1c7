/*
 * Resolves shader-style property names to the fields of a material and gives a renderer its own
 * material when asked. The texture accessors go through one name check that logs an unknown name,
 * while the animated-float pair shares one slot lookup and reports an unknown name only by
 * returning false.
 */
#include "platform/engine/renderer.h"

#include <string>

#include "platform/engine/log.h"

namespace engine {

namespace {

constexpr std::string_view kMainTexture = "_MainTex";

bool IsMainTexture(std::string_view property, std::string_view operation) {
  if (property == kMainTexture) return true;
  Log::Error("Material: " + std::string(operation) + " of unknown texture property \"" + std::string(property) +
             "\"");
  return false;
}

// Which float of the material a dotted property name reaches, or null.
template <class M, class F>
F* AnimatedSlot(M& m, std::string_view property) {
  if (property == "_MainTex.offset.x") return &m.mainTextureOffset.x;
  if (property == "_MainTex.offset.y") return &m.mainTextureOffset.y;
  if (property == "_MainTex.scale.x") return &m.mainTextureScale.x;
  if (property == "_MainTex.scale.y") return &m.mainTextureScale.y;
  if (property == "_Color.r") return &m.color.r;
  if (property == "_Color.g") return &m.color.g;
  if (property == "_Color.b") return &m.color.b;
  if (property == "_Color.a") return &m.color.a;
  return nullptr;
}

}  // namespace

void Material::SetTextureScale(std::string_view property, Vector2 scale) {
  if (IsMainTexture(property, "SetTextureScale")) mainTextureScale = scale;
}

void Material::SetTextureOffset(std::string_view property, Vector2 offset) {
  if (IsMainTexture(property, "SetTextureOffset")) mainTextureOffset = offset;
}

Vector2 Material::GetTextureScale(std::string_view property) const {
  // An unknown name reads as the neutral scale, under which a texture is neither stretched nor
  // repeated.
  return IsMainTexture(property, "GetTextureScale") ? mainTextureScale : Vector2{1, 1};
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
  return IsMainTexture(property, "GetTextureOffset") ? mainTextureOffset : Vector2{0, 0};
}

bool Material::SetAnimatedFloat(std::string_view property, float value) {
  float* slot = AnimatedSlot<Material, float>(*this, property);
  if (!slot) return false;
  *slot = value;
  return true;
}

bool Material::GetAnimatedFloat(std::string_view property, float& value) const {
  const float* slot = AnimatedSlot<const Material, const float>(*this, property);
  if (!slot) return false;
  value = *slot;
  return true;
}

Material& Renderer::material() {
  if (!m_ownsCopy) {
    // Only this renderer's pointer is replaced, so the others keep the old material.
    // SetSharedMaterial clears the flag and the next call copies again; a reference returned
    // earlier is good only while something still holds that material.
    m_shared = m_shared ? std::make_shared<Material>(*m_shared) : std::make_shared<Material>();
    // A renderer copied from one that owns "Coin (Instance)" starts without ownership, so its
    // first call here makes "Coin (Instance) (Instance)".
    m_shared->name += " (Instance)";
    m_ownsCopy = true;
  }
  return *m_shared;
}

}  // namespace engine
