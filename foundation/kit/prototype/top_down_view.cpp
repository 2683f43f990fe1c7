/*
 * Redraws the world's colliders as flat interface sprites on each LateUpdate. Every enabled
 * collider gets a sprite, made on first sight and reused from `m_shown` afterwards, and its bounds
 * are projected through the main camera into this object's local pixels. What was not met in the
 * current pass is then destroyed and forgotten, so `m_shown` ends each pass holding just the
 * sprites in use.
 */
#include "foundation/kit/prototype/top_down_view.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/display.h"
#include "platform/engine/world.h"
#include "platform/ui/root.h"
#include "platform/ui/sprite.h"
#include "platform/ui/tools.h"

namespace com::qor::standards {

namespace {

using engine::Vector3;

constexpr engine::Color kGround{0.32f, 0.46f, 0.34f, 1.f};
constexpr engine::Color kSolid{0.55f, 0.5f, 0.45f, 1.f};
constexpr engine::Color kTrigger{0.95f, 0.8f, 0.25f, 0.45f};
constexpr engine::Color kCharacter{0.3f, 0.55f, 0.95f, 1.f};
constexpr engine::Color kFacing{0.95f, 0.95f, 1.f, 1.f};

// The controller test comes first and the trigger test before the layer, so a trigger counts as
// one even on the "Ground" layer. ColourOf must keep the same order. The facing mark takes depth
// 4, above all of these.
int DepthOf(const engine::Collider& c) {
  if (dynamic_cast<const engine::CharacterController*>(&c)) return 3;
  if (c.isTrigger) return 2;
  return c.gameObject().layer == engine::LayerMask::NameToLayer("Ground") ? 0 : 1;
}

engine::Color ColourOf(const engine::Collider& c) {
  if (dynamic_cast<const engine::CharacterController*>(&c)) return kCharacter;
  if (c.isTrigger) return kTrigger;
  return c.gameObject().layer == engine::LayerMask::NameToLayer("Ground") ? kGround : kSolid;
}

// A world point as seen by the camera, in the local interface pixels of `view`.
Vector3 OnView(const engine::Camera& camera, const engine::Transform& view, Vector3 world) {
  const Vector3 screen = camera.WorldToScreenPoint(world);
  return ui::Tools::InverseTransformPoint(view, ui::Screen::ScreenToWorld({screen.x, screen.y}));
}

// `a` and `b` may be any two opposite corners. For x from -10.2 to 20.5 the middle is 5.15 and the
// width 30.7 rounds to 31; a side never shrinks below one pixel.
void Place(ui::Sprite& sprite, Vector3 a, Vector3 b) {
  sprite.transform().localPosition = {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, 0};
  sprite.SetDimensions(std::max(1, static_cast<int>(std::lround(std::fabs(b.x - a.x)))),
                       std::max(1, static_cast<int>(std::lround(std::fabs(b.y - a.y)))));
}

}  // namespace

// An entry whose sprite is gone is passed over and a new one made; LateUpdate drops the old entry.
// Depth and colour are set only on creation, so a later change of layer or trigger state does not
// show.
engine::GameObject& TopDownView::SpriteFor(engine::Collider& collider) {
  for (const Shown& s : m_shown)
    if (s.collider.Get() == &collider)
      if (engine::GameObject* go = s.sprite.Get()) return *go;
  auto& sprite = ui::Tools::AddWidget<ui::Sprite>(gameObject(), "View" + collider.name());
  sprite.depth = DepthOf(collider);
  sprite.SetColor(ColourOf(collider));
  if (dynamic_cast<engine::CharacterController*>(&collider)) {
    auto& nose = ui::Tools::AddWidget<ui::Sprite>(sprite.gameObject(), "Facing", 8, 8);
    nose.depth = 4;
    nose.SetColor(kFacing);
  }
  m_shown.push_back({&collider, &sprite.gameObject()});
  return sprite.gameObject();
}

void TopDownView::LateUpdate() {
  engine::Camera* camera = engine::Camera::main();
  std::vector<engine::GameObject*> seen;
  if (camera) {
    const engine::Transform& view = transform();
    for (const auto& h : engine::Collider::enabledColliders()) {
      engine::Collider* c = h.Get();
      if (!c || c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
      const engine::Box box = c->bounds();
      engine::GameObject& go = SpriteFor(*c);
      seen.push_back(&go);
      auto* sprite = go.GetComponent<ui::Sprite>();
      // Both corners are taken at the box's top, so the sprite's height on the screen comes from
      // the box's extent in z.
      Place(*sprite, OnView(*camera, view, {box.min.x, box.max.y, box.min.z}),
            OnView(*camera, view, {box.max.x, box.max.y, box.max.z}));
      // Only a character's sprite is given a child, its facing mark.
      if (!go.children().empty()) {
        // The mark sits on the body's edge in the direction it faces.
        const Vector3 centre = box.center();
        const Vector3 facing = c->transform().forward() * (box.size().x * 0.5f);
        // Measured from the sprite, the mark's parent, so the sprite has to be placed first.
        const Vector3 at = OnView(*camera, go.transform(), {centre.x + facing.x, box.max.y, centre.z + facing.z});
        go.children().front()->transform().localPosition = {at.x, at.y, 0};
      }
    }
  }
  // With no main camera `seen` is empty, and every sprite goes.
  std::erase_if(m_shown, [&seen](const Shown& s) {
    engine::GameObject* go = s.sprite.Get();
    if (go && std::find(seen.begin(), seen.end(), go) != seen.end()) return false;
    if (go) engine::Object::Destroy(go);
    return true;
  });
}

}  // namespace com::qor::standards
