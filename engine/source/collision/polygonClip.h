#pragma once
// The one clipping routine of the poly lists: a convex polygon cut by planes, keeping the part
// behind each plane (points within the tolerance in front still count as inside).

#include <vector>

#include "math/mPlane.h"

namespace PolygonClip {
constexpr F32 Tolerance = 1e-5f;

// Clips `in` (in order) against every plane; `out` receives the remaining polygon, empty when
// nothing (or only a sliver of fewer than three points) is left.
void clip(const Point3F* in, U32 count, const PlaneF* planes, U32 planeCount, std::vector<Point3F>& out,
          F32 tolerance = Tolerance);
}  // namespace PolygonClip
