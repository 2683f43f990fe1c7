#pragma once
// Renderers and their materials. Headless, a material only holds what a renderer would read: the
// main texture's name, scale and offset, and the tint. A renderer's shared material is shared by
// every renderer that was given it, so a change through one (a sprite sheet flipping its cell)
// shows on all; `material()` gives this renderer a copy of its own on first use, as a renderer
// that must differ from its siblings needs.

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace engine {

class Material {
 public:
  explicit Material(std::string name = "Material") : name(std::move(name)) {}

  std::string name;
  std::string mainTexture;
  Vector2 mainTextureScale{1, 1};
  Vector2 mainTextureOffset{0, 0};
  Color color = Color::White();

  // By property name, as clips and code written against the shader name them. Only the main
  // texture ("_MainTex") is known; another name logs an error and changes nothing.
  void SetTextureScale(std::string_view property, Vector2 scale);
  void SetTextureOffset(std::string_view property, Vector2 offset);
  Vector2 GetTextureScale(std::string_view property) const;
  Vector2 GetTextureOffset(std::string_view property) const;

  // One number of the material by the dotted name clips bind to: "_MainTex.offset.x",
  // "_MainTex.scale.y", "_Color.a". False (and nothing set) when the name is not one of these.
  bool SetAnimatedFloat(std::string_view property, float value);
  bool GetAnimatedFloat(std::string_view property, float& value) const;
};

class Renderer : public Component {
 public:
  Renderer() = default;
  // An instantiated copy shares the original's material, even one the original made its own.
  Renderer(const Renderer& other)
      : Component(other), rendererEnabled(other.rendererEnabled), sortingOrder(other.sortingOrder),
        m_shared(other.m_shared) {}

  bool rendererEnabled = true;
  int sortingOrder = 0;

  const std::shared_ptr<Material>& sharedMaterial() const { return m_shared; }
  void SetSharedMaterial(std::shared_ptr<Material> material) {
    m_shared = std::move(material);
    m_ownsCopy = false;
  }
  // This renderer's own material: on first use a copy of the shared one (or a new one when
  // there is none), which then becomes its shared material.
  Material& material();

 private:
  std::shared_ptr<Material> m_shared;
  bool m_ownsCopy = false;
};

// A renderer of a mesh (a quad, say) with a material: what sprite sheets play on.
class MeshRenderer : public Renderer {};

}  // namespace engine
