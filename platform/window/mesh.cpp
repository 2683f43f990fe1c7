/*
 * Builds shapes as triangles for drawing. ShapeOutline turns a shape and its rectangle into an
 * outline, anticlockwise with y up; FillTriangles fans that outline around its centre and cuts
 * each triangle down to the filled part. The cutting describes the filled part as half-planes and
 * applies Clip once for each, and Emit splits what remains into triangles again. Nothing is kept
 * between calls.
 */
#include "platform/window/mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace window {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

Point Centre(const engine::Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

void Arc(std::vector<Point>& out, Point c, float rx, float ry, float from, float to, int steps) {
  // Both ends are included, so this adds steps + 1 points.
  for (int i = 0; i <= steps; ++i) {
    const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
    out.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
  }
}

// Keeps the part of a convex polygon where nx*x + ny*y <= c.
struct HalfPlane {
  float nx, ny, c;
  float Side(Point p) const { return nx * p.x + ny * p.y - c; }
};

// Walks the edges, keeping the corners inside and adding a point where an edge crosses the line. A
// corner exactly on the line is kept by the first test and left out of the crossing test, so it is
// not added twice.
std::vector<Point> Clip(const std::vector<Point>& poly, const HalfPlane& h) {
  std::vector<Point> out;
  if (poly.empty()) return out;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const Point p = poly[i], q = poly[(i + 1) % poly.size()];
    const float sp = h.Side(p), sq = h.Side(q);
    if (sp <= 0) out.push_back(p);
    if ((sp < 0 && sq > 0) || (sp > 0 && sq < 0)) {
      // The share of the way from p to q at which the side is zero: with sp = -2 and sq = 6, t is
      // 0.25.
      const float t = sp / (sp - sq);
      out.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
    }
  }
  return out;
}

// The points clockwise of direction `a` seen from `p`: cross(a, q - p) <= 0.
HalfPlane ClockwiseOf(Point p, Point a) { return {-a.y, a.x, -a.y * p.x + a.x * p.y}; }
// The mirror of ClockwiseOf. Together they bound a wedge, which holds for sweeps up to half a
// turn, where the intersection of two half-planes is still the wedge itself.
HalfPlane AntiClockwiseOf(Point p, Point a) { return {a.y, -a.x, a.y * p.x - a.x * p.y}; }
// The direction at `angle` radians clockwise from twelve o'clock.
Point Direction(float angle) { return {std::sin(angle), std::cos(angle)}; }

// A fan from the first corner, which is right only for convex polygons. With fewer than three
// points, as when clipping removed everything, it adds nothing.
void Emit(const std::vector<Point>& poly, std::vector<Triangle>& out) {
  for (std::size_t i = 1; i + 1 < poly.size(); ++i) out.push_back({poly[0], poly[i], poly[i + 1]});
}

}  // namespace

std::vector<Point> ShapeOutline(Shape shape, const engine::Rect& r) {
  const Point c = Centre(r);
  const float side = std::min(r.width, r.height);
  std::vector<Point> out;
  switch (shape) {
    case Shape::Rect:
    case Shape::Placeholder:
      return {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    case Shape::RoundedRect: {
      // A quarter of the shorter side, at most 24: a side of 40 gives 10, a side of 200 gives 24.
      // The arcs' ends are joined by the straight edges.
      const float k = std::min(side * 0.25f, 24.f);
      const int steps = 6;
      Arc(out, {r.x + r.width - k, r.y + k}, k, k, -kPi / 2, 0, steps);
      Arc(out, {r.x + r.width - k, r.y + r.height - k}, k, k, 0, kPi / 2, steps);
      Arc(out, {r.x + k, r.y + r.height - k}, k, k, kPi / 2, kPi, steps);
      Arc(out, {r.x + k, r.y + k}, k, k, kPi, 3 * kPi / 2, steps);
      return out;
    }
    case Shape::Circle:
    case Shape::Ellipse: {
      const float rx = shape == Shape::Circle ? side / 2 : r.width / 2;
      const float ry = shape == Shape::Circle ? side / 2 : r.height / 2;
      // About one segment for each unit of the larger radius: 50 gives 50 segments, while 5 still
      // gives 16 and 300 stops at 96.
      const int steps = std::clamp(static_cast<int>(std::max(rx, ry)), 16, 96);
      Arc(out, c, rx, ry, 0, 2 * kPi, steps);
      out.pop_back();  // the arc closes on its first point
      return out;
    }
    case Shape::Star: {
      const float outer = side / 2, inner = outer * 0.45f;
      for (int i = 0; i < 10; ++i) {
        const float a = kPi / 2 + static_cast<float>(i) * kPi / 5;
        // Even points are tips and odd ones notches, 36 degrees apart, starting from the tip at
        // the top.
        const float rad = i % 2 == 0 ? outer : inner;
        out.push_back({c.x + rad * std::cos(a), c.y + rad * std::sin(a)});
      }
      return out;
    }
    case Shape::Diamond:
      return {{c.x, r.y}, {r.x + r.width, c.y}, {c.x, r.y + r.height}, {r.x, c.y}};
    case Shape::Triangle:
      return {{r.x, r.y}, {r.x + r.width, r.y}, {c.x, r.y + r.height}};
    case Shape::Hexagon: {
      for (int i = 0; i < 6; ++i) {
        const float a = kPi / 2 + static_cast<float>(i) * kPi / 3;
        out.push_back({c.x + r.width / 2 * std::cos(a), c.y + r.height / 2 * std::sin(a)});
      }
      return out;
    }
  }
  return out;
}

std::vector<Triangle> FillTriangles(const std::vector<Point>& outline, const engine::Rect& r,
                                    const Fill& fill) {
  std::vector<Triangle> out;
  if (outline.size() < 3) return out;
  const float amount = std::clamp(fill.amount, 0.f, 1.f);
  if (amount <= 0) return out;
  Point centre{};
  // The average of the corners lies inside each of these outlines and sees all their edges, so a
  // fan from it also fills the star, which is not convex.
  for (const Point& p : outline) centre.x += p.x, centre.y += p.y;
  centre.x /= static_cast<float>(outline.size());
  centre.y /= static_cast<float>(outline.size());

  // Each region is an intersection of half-planes; a sweep past half a turn needs two regions.
  std::vector<std::vector<HalfPlane>> regions;
  using Dir = ui::Sprite::FillDirection;
  if (amount < 1) {
    switch (fill.direction) {
      case Dir::Horizontal:
        // Inverted, the fill grows from the right: at x 0, width 200 and amount 0.25 it keeps x >=
        // 150, written as -x <= -150 to fit the half-plane form.
        regions.push_back({fill.invert ? HalfPlane{-1, 0, -(r.x + r.width * (1 - amount))}
                                       : HalfPlane{1, 0, r.x + r.width * amount}});
        break;
      case Dir::Vertical:
        regions.push_back({fill.invert ? HalfPlane{0, -1, -(r.y + r.height * (1 - amount))}
                                       : HalfPlane{0, 1, r.y + r.height * amount}});
        break;
      case Dir::Radial90:
      case Dir::Radial180:
      case Dir::Radial360: {
        Point pivot = Centre(r);
        float start = 0, turn = 2 * kPi;
        // The sweep runs clockwise from nine to three o'clock around the middle of the bottom
        // edge.
        if (fill.direction == Dir::Radial180) pivot = {r.x + r.width / 2, r.y}, start = -kPi / 2, turn = kPi;
        if (fill.direction == Dir::Radial90) pivot = {r.x, r.y}, start = 0, turn = kPi / 2;
        float from = start, to = start + turn * amount;
        if (fill.invert) from = start + turn * (1 - amount), to = start + turn;
        // Cuts the sweep into pieces of at most half a turn: an amount of 0.75 of a full turn
        // gives 0 to pi and pi to 1.5 pi. The small margin keeps rounding from adding an empty
        // last piece.
        for (float a = from; a < to - 1e-6f;) {
          const float b = std::min(to, a + kPi);
          regions.push_back({ClockwiseOf(pivot, Direction(a)), AntiClockwiseOf(pivot, Direction(b))});
          a = b;
        }
        break;
      }
    }
  }
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const std::vector<Point> tri{centre, outline[i], outline[(i + 1) % outline.size()]};
    if (regions.empty()) {
      Emit(tri, out);
      continue;
    }
    for (const auto& region : regions) {
      // Each region starts from the whole triangle; the regions meet only along an edge, so their
      // pieces do not overlap.
      std::vector<Point> poly = tri;
      for (const auto& h : region) poly = Clip(poly, h);
      Emit(poly, out);
    }
  }
  return out;
}

float Area(const std::vector<Triangle>& triangles) {
  float sum = 0;
  for (const auto& t : triangles)
    sum += std::fabs((t.b.x - t.a.x) * (t.c.y - t.a.y) - (t.c.x - t.a.x) * (t.b.y - t.a.y)) / 2;
  return sum;
}

}  // namespace window
