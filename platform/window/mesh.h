#pragma once
// The procedural shapes as triangles, in screen pixels with the origin at the bottom-left (the
// toolkit's screen space). Every shape is star-shaped around its centre, so it is kept as an
// outline and drawn as a fan; a filled sprite's partial fill cuts that fan with straight lines.

#include <vector>

#include "platform/engine/math.h"
#include "platform/ui/sprite.h"
#include "platform/window/shapes.h"

namespace window {

struct Point {
  float x = 0, y = 0;
};

struct Triangle {
  Point a, b, c;
};

// The outline of the shape inside the rectangle, counter-clockwise.
std::vector<Point> ShapeOutline(Shape shape, const engine::Rect& rect);

struct Fill {
  ui::Sprite::FillDirection direction = ui::Sprite::FillDirection::Horizontal;
  float amount = 1;    // 0..1
  bool invert = false;
};

// The outline as triangles, cut to the filled part of the rectangle. Horizontal fills grow from
// the left (the right when inverted), vertical ones from the bottom (the top); radial fills
// sweep clockwise: a full turn from twelve o'clock around the centre, a half turn from nine
// o'clock around the bottom edge's middle, a quarter turn from twelve o'clock around the
// bottom-left corner. Inverted radial fills keep the end of the sweep instead of its start.
std::vector<Triangle> FillTriangles(const std::vector<Point>& outline, const engine::Rect& rect,
                                    const Fill& fill);

// The area the triangles cover, for tests.
float Area(const std::vector<Triangle>& triangles);

}  // namespace window
