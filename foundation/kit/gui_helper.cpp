/*
 * Converts between screen pixels and reference units through one factor, Scale. MakeRelative puts
 * that factor into the interface matrix, and the methods that start from screen pixels divide by
 * it, so their rectangles line up only when drawn under that matrix. AbsRect uses the reference
 * alone and does not depend on the screen.
 */
#include "foundation/kit/gui_helper.h"

#include "platform/engine/display.h"
#include "platform/engine/gui.h"
#include "platform/engine/log.h"
#include "platform/ui/root.h"
#include "platform/ui/widget.h"

namespace com::qor::standards {

namespace {

float Scale() { return static_cast<float>(engine::Screen::height()) / GUIHelper::referenceSize.y; }

}  // namespace

void GUIHelper::MakeRelative() {
  const float s = Scale();
  engine::GUI::SetMatrix(engine::Matrix4x4::Scale({s, s, 1.f}));
}

engine::Rect GUIHelper::GetFullscreenRect() {
  const float s = Scale();
  // A 1920 x 1280 screen has scale 2 and gives 960 x 640.
  return {0, 0, static_cast<float>(engine::Screen::width()) / s, static_cast<float>(engine::Screen::height()) / s};
}

engine::Rect GUIHelper::AbsRect(engine::Rect relrect) {
  return {relrect.x * referenceSize.x, relrect.y * referenceSize.y, relrect.width * referenceSize.x,
          relrect.height * referenceSize.y};
}

engine::Rect GUIHelper::PlaceholderToRect(engine::GameObject& placeholder) {
  // What a renderer draws here is the toolkit's widgets: the placeholder's widget gives the bounds.
  auto* widget = placeholder.GetComponent<ui::Widget>();
  if (!widget) {
    engine::Log::Error("GUIHelper: the placeholder " + placeholder.name() + " draws nothing to take a place from");
    return {};
  }
  const engine::Rect world = widget->worldRect();
  placeholder.SetActive(false);
  // Screen points grow upward from the bottom; the interface's y downward from the top.
  const engine::Vector2 min = ui::Screen::WorldToScreen({world.x, world.y, 0});
  const engine::Vector2 max = ui::Screen::WorldToScreen({world.x + world.width, world.y + world.height, 0});
  const float s = Scale();
  // The flip makes the top edge, max.y, the rectangle's y: on a screen 1280 high, a top edge at
  // 1200 gives (1280 - 1200) / 2 = 40.
  return {min.x / s, (static_cast<float>(engine::Screen::height()) - max.y) / s, (max.x - min.x) / s,
          (max.y - min.y) / s};
}

}  // namespace com::qor::standards
