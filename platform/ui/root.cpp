/*
 * Converts between screen pixels and the interface plane, and keeps each root's scale in step with
 * the screen. Both directions use worldPerPixel, so they undo each other. Enabled roots register
 * in a list kept per world.
 */
#include "platform/ui/root.h"

#include <algorithm>

#include "platform/engine/display.h"
#include "platform/engine/world.h"

namespace ui {

namespace {
struct RootList {
  std::vector<engine::Handle<Root>> roots;
};
}  // namespace

// The engine's screen is the one size; the interface only reads it.
int Screen::width() { return engine::Screen::width(); }
int Screen::height() { return engine::Screen::height(); }
float Screen::worldPerPixel() { return 2.f / static_cast<float>(height()); }

Vector3 Screen::ScreenToWorld(Vector2 s) {
  const float k = worldPerPixel();
  // On a 1280 x 720 screen the top-right corner maps to about (1.78, 1).
  return {(s.x - width() * 0.5f) * k, (s.y - height() * 0.5f) * k, 0.f};
}

Vector2 Screen::WorldToScreen(Vector3 w) {
  const float k = worldPerPixel();
  return {w.x / k + width() * 0.5f, w.y / k + height() * 0.5f};
}

int Root::activeHeight() const {
  // A manual height of zero or less falls back to the screen's, which keeps ApplyScale from
  // dividing by it.
  return scalingStyle == Scaling::Constrained && manualHeight > 0 ? manualHeight : Screen::height();
}

float Root::pixelSizeAdjustment() const {
  // A manual height of 720 on a 1080 screen gives about 0.67.
  return static_cast<float>(activeHeight()) / static_cast<float>(Screen::height());
}

void Root::ApplyScale() {
  const float s = 2.f / static_cast<float>(activeHeight());
  transform().localScale = {s, s, s};
}

void Root::OnEnable() {
  ApplyScale();
  engine::WorldStatic<RootList>::Get().roots.push_back(this);
}

void Root::OnDisable() {
  auto& roots = engine::WorldStatic<RootList>::Get().roots;
  // Handles whose root is gone are dropped along with this one.
  std::erase_if(roots, [this](const engine::Handle<Root>& h) { return !h || h.Get() == this; });
}

std::vector<Root*> Root::list() {
  std::vector<Root*> out;
  for (auto& h : engine::WorldStatic<RootList>::Get().roots)
    if (Root* r = h.Get(); r && r->isActiveAndEnabled()) out.push_back(r);
  return out;
}

Root* Root::Find(const engine::GameObject& object) { return object.GetComponentInParent<Root>(); }

}  // namespace ui
