#include "collision/polygonClip.h"

namespace PolygonClip {

void clip(const Point3F* in, U32 count, const PlaneF* planes, U32 planeCount, std::vector<Point3F>& out,
          F32 tolerance) {
  out.assign(in, in + count);
  std::vector<Point3F> next;
  for (U32 p = 0; p < planeCount && out.size() >= 3; p++) {
    const PlaneF& plane = planes[p];
    next.clear();
    for (size_t i = 0; i < out.size(); i++) {
      const Point3F& a = out[i];
      const Point3F& b = out[(i + 1) % out.size()];
      F32 da = plane.distToPlane(a);
      F32 db = plane.distToPlane(b);
      bool aIn = da <= tolerance;
      bool bIn = db <= tolerance;
      if (aIn) next.push_back(a);
      // An edge crossing the plane is cut where it meets the tolerance surface, so the kept part
      // never reaches past it.
      if (aIn != bIn) {
        F32 t = (da - tolerance) / (da - db);
        Point3F cut;
        cut.interpolate(a, b, t);
        next.push_back(cut);
      }
    }
    out.swap(next);
  }
  if (out.size() < 3) out.clear();
}

}  // namespace PolygonClip
