/*
 * Walks the active objects and flattens their visible sprites, textures and labels into a sorted
 * list of self-contained draw items. For each widget it works out the screen rectangle, then
 * climbs the parents to find the panel depth and the combined clip region, and then copies the
 * fields of its kind. Widgets with nothing to show are dropped on the way. The sort at the end
 * fixes the drawing order.
 */
#include "platform/ui/draw_list.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/transform_memo.h"
#include "platform/ui/panel.h"
#include "platform/ui/root.h"
#include "platform/ui/tools.h"

namespace ui {

namespace {

Rect ToScreen(const Rect& world) {
  const Vector2 a = Screen::WorldToScreen({world.x, world.y, 0});
  const Vector2 b = Screen::WorldToScreen({world.x + world.width, world.y + world.height, 0});
  // Taking the smaller corner and absolute sizes keeps the rectangle valid even if a screen axis
  // runs opposite to the world's.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

bool Intersect(const Rect& a, const Rect& b, Rect* out) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  // Touching edges count as an overlap of zero size: spans 0 to 10 and 10 to 20 meet with width 0.
  if (x1 < x0 || y1 < y0) return false;
  // Written only after all four edges are computed, since callers pass the same rectangle as `a`
  // and `out`.
  if (out) *out = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

}  // namespace

std::vector<DrawItem> BuildDrawList() {
  struct Entry {
    DrawItem item;
    int order;
  };
  std::vector<Entry> entries;
  int order = 0;
  // Building the list moves nothing, and the walk meets every parent before its children: each
  // object's world values are worked out once, from its parent's.
  engine::TransformMemo transforms;
  Tools::ForEachActive([&](engine::GameObject& go) {
    for (auto* w : go.GetComponents<Widget>()) {
      // Counted before any widget is skipped, so the number reflects the position in the walk.
      ++order;
      if (!w->isActiveAndEnabled()) continue;
      auto* sprite = dynamic_cast<Sprite*>(w);
      auto* texture = dynamic_cast<Texture*>(w);
      auto* label = dynamic_cast<Label*>(w);
      if (!sprite && !texture && !label) continue;  // plain widgets only hold space
      const float a = w->finalAlpha();
      if (a <= 0) continue;

      DrawItem item;
      item.widget = w;
      item.objectName = go.name();
      item.depth = w->depth;
      item.rect = ToScreen(w->worldRect(transforms));
      const Vector4 r = w->drawRegion;
      // The region holds fractions of the rectangle: 0.25 to 0.75 across a width of 200 at x 100
      // gives x 150 and width 100.
      item.drawRect = {item.rect.x + item.rect.width * r.x, item.rect.y + item.rect.height * r.y,
                       item.rect.width * (r.z - r.x), item.rect.height * (r.w - r.y)};
      // Nested clipping panels narrow the region one inside the other.
      bool first = true;
      for (const engine::GameObject* o = &go; o; o = o->parent()) {
        auto* p = o->GetComponent<Panel>();
        if (!p || !p->isActiveAndEnabled()) continue;
        // The nearest active panel sets the depth, whether or not it clips; outer panels can only
        // add clipping.
        if (first) item.panelDepth = p->depth;
        first = false;
        if (!p->clips()) continue;
        const Rect c = ToScreen(p->worldClipRect());
        if (!item.clipped) {
          item.clip = c;
          item.clipped = true;
        } else if (!Intersect(item.clip, c, &item.clip)) {
          item.clip = {};
        }
      }
      if (item.clipped && !Intersect(item.rect, item.clip, nullptr)) continue;
      Color c = w->color();
      // The final alpha replaces the widget's own.
      c.a = a;
      item.color = c;
      if (sprite) {
        item.kind = DrawItem::Kind::Sprite;
        item.image = sprite->spriteName;
        item.atlas = sprite->atlas;
        item.spriteType = sprite->type;
        item.fillDirection = sprite->fillDirection;
        item.fillAmount = sprite->type == Sprite::Type::Filled ? sprite->fillAmount() : 1.f;
        item.invert = sprite->invert;
      } else if (texture) {
        item.kind = DrawItem::Kind::Texture;
        item.image = texture->mainTexture;
        item.uv = texture->uvRect;
      } else {
        item.kind = DrawItem::Kind::Text;
        item.fontSize = label->fontSize;
        item.font = label->font;
        item.alignment = label->alignment;
        // Each run is taken by value, so tinting it leaves the label's own runs unchanged.
        for (auto run : label->runs()) {
          run.color = Multiply(run.color, c);
          item.runs.push_back(std::move(run));
        }
        if (item.runs.empty()) continue;
      }
      entries.push_back({std::move(item), order});
    }
  });
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) {
    // Panel depth outranks widget depth: depth 50 in panel 0 comes before depth 1 in panel 1. Walk
    // order settles ties.
    if (x.item.panelDepth != y.item.panelDepth) return x.item.panelDepth < y.item.panelDepth;
    if (x.item.depth != y.item.depth) return x.item.depth < y.item.depth;
    return x.order < y.order;
  });
  std::vector<DrawItem> out;
  out.reserve(entries.size());
  for (auto& e : entries) out.push_back(std::move(e.item));
  return out;
}

}  // namespace ui
