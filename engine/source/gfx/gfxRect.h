#pragma once
// An integer screen rectangle: top-left point and extent. Clip rects, viewports and GUI bounds use it.

#include "math/mPoint2.h"

class RectI {
 public:
  Point2I point;
  Point2I extent;

  constexpr RectI() = default;
  constexpr RectI(const Point2I& p, const Point2I& e) : point(p), extent(e) {}
  constexpr RectI(S32 x, S32 y, S32 w, S32 h) : point(x, y), extent(w, h) {}

  void set(S32 x, S32 y, S32 w, S32 h) {
    point.set(x, y);
    extent.set(w, h);
  }
  void set(const Point2I& p, const Point2I& e) {
    point = p;
    extent = e;
  }
  // A rectangle with no area is not valid: nothing can be drawn into it.
  constexpr bool isValidRect() const { return extent.x > 0 && extent.y > 0; }
  // Left and top edges are inside, right and bottom edges are not.
  constexpr bool pointInRect(const Point2I& p) const {
    return p.x >= point.x && p.x < point.x + extent.x && p.y >= point.y && p.y < point.y + extent.y;
  }
  // Clips this rect to `o`; false (and an empty extent) when they do not overlap.
  bool intersect(const RectI& o) {
    const S32 l = getMax(point.x, o.point.x);
    const S32 t = getMax(point.y, o.point.y);
    const S32 r = getMin(point.x + extent.x, o.point.x + o.extent.x);
    const S32 b = getMin(point.y + extent.y, o.point.y + o.extent.y);
    if (r <= l || b <= t) {
      set(l, t, 0, 0);
      return false;
    }
    set(l, t, r - l, b - t);
    return true;
  }
  constexpr bool overlaps(const RectI& o) const {
    return point.x < o.point.x + o.extent.x && o.point.x < point.x + extent.x &&
           point.y < o.point.y + o.extent.y && o.point.y < point.y + extent.y;
  }
  constexpr bool operator==(const RectI& o) const { return point == o.point && extent == o.extent; }
  constexpr bool operator!=(const RectI& o) const { return !(*this == o); }
};
