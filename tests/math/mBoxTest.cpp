/*
 * Checks Box3F and PlaneF against hand-computed results, mostly around one unit box. Boxes are
 * closed: touching counts as overlap, and points on a face are contained. The table tests put each
 * row's name into the failure output through SCOPED_TRACE. Line tests on boxes and planes report a
 * hit as a fraction of the segment from start to end, not as a distance.
 */
#include <gtest/gtest.h>

#include "math/mBox.h"
#include "math/mPlane.h"

namespace {

const Box3F kUnit(0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);

// Boxes are apart as soon as one axis separates them, so there is a row for each axis. In
// "crossing slab" neither box holds a corner of the other, which a corner-only test would miss.
TEST(Box3F, OverlapCases) {
  struct Case {
    const char* name;
    Box3F other;
    bool overlaps;
  } cases[] = {
      {"same", kUnit, true},
      {"inside", Box3F(0.25f, 0.25f, 0.25f, 0.75f, 0.75f, 0.75f), true},
      {"enclosing", Box3F(-1, -1, -1, 2, 2, 2), true},
      {"partly", Box3F(0.5f, 0.5f, 0.5f, 1.5f, 1.5f, 1.5f), true},
      {"touching face", Box3F(1.0f, 0.0f, 0.0f, 2.0f, 1.0f, 1.0f), true},
      {"touching corner", Box3F(1, 1, 1, 2, 2, 2), true},
      {"apart in x", Box3F(1.01f, 0.0f, 0.0f, 2.0f, 1.0f, 1.0f), false},
      {"apart in y only", Box3F(0.0f, -2.0f, 0.0f, 1.0f, -0.5f, 1.0f), false},
      {"apart in z only", Box3F(0.0f, 0.0f, 3.0f, 1.0f, 1.0f, 4.0f), false},
      {"crossing slab", Box3F(-5.0f, 0.4f, 0.4f, 5.0f, 0.6f, 0.6f), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kUnit.isOverlapped(c.other), c.overlaps);
    EXPECT_EQ(c.other.isOverlapped(kUnit), c.overlaps);  // symmetric
  }
}

TEST(Box3F, ContainmentIncludesFaces) {
  EXPECT_TRUE(kUnit.isContained(Point3F(0.5f, 0.5f, 0.5f)));
  EXPECT_TRUE(kUnit.isContained(Point3F(1.0f, 0.0f, 1.0f)));
  EXPECT_FALSE(kUnit.isContained(Point3F(0.5f, 1.0001f, 0.5f)));
  EXPECT_TRUE(kUnit.isContained(Box3F(0.0f, 0.2f, 0.2f, 1.0f, 0.8f, 0.8f)));
  EXPECT_FALSE(kUnit.isContained(Box3F(0.5f, 0.5f, 0.5f, 1.5f, 0.8f, 0.8f)));
}

TEST(Box3F, ExtendIntersectAndMeasures) {
  Box3F b = kUnit;
  // Only the sides the point lies beyond move: min x goes to -1 and max z to 3, while y stays
  // because 0.5 is already inside.
  b.extend(Point3F(-1.0f, 0.5f, 3.0f));
  EXPECT_EQ(b, Box3F(-1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 3.0f));
  EXPECT_FLOAT_EQ(b.len_x(), 2.0f);
  EXPECT_FLOAT_EQ(b.len_y(), 1.0f);
  EXPECT_FLOAT_EQ(b.len_z(), 3.0f);
  EXPECT_EQ(b.getCenter(), Point3F(0.0f, 0.5f, 1.5f));
  EXPECT_EQ(b.getExtents(), Point3F(2.0f, 1.0f, 3.0f));

  Box3F i = b;
  // Each axis keeps the larger minimum and the smaller maximum: x is 0.5 to 1, y is 0 to 0.5, z is
  // 2 to 3.
  i.intersect(Box3F(0.5f, -1.0f, 2.0f, 4.0f, 0.5f, 9.0f));
  EXPECT_EQ(i, Box3F(0.5f, 0.0f, 2.0f, 1.0f, 0.5f, 3.0f));
  Box3F none = kUnit;
  // Disjoint boxes leave an inverted box, here with minimum 2 and maximum 1 on each axis. Ask
  // isValidBox before using an intersection.
  none.intersect(Box3F(2, 2, 2, 3, 3, 3));
  EXPECT_FALSE(none.isValidBox());
}

// Going from x -1 to 3, the line meets the face at 0 after 1 of 4 units, so t is 0.25; from z 5 to
// 0 it meets the top after 4 of 5, so 0.8. A line that starts inside is a hit at t 0 with no face
// normal to report.
TEST(Box3F, CollideLine) {
  struct Case {
    const char* name;
    Point3F start, end;
    bool hit;
    F32 t;
    Point3F normal;
  } cases[] = {
      {"through -x face", Point3F(-1.0f, 0.5f, 0.5f), Point3F(3.0f, 0.5f, 0.5f), true, 0.25f,
       Point3F(-1, 0, 0)},
      {"through +z face", Point3F(0.5f, 0.5f, 5.0f), Point3F(0.5f, 0.5f, 0.0f), true, 0.8f, Point3F(0, 0, 1)},
      {"diagonal through +y", Point3F(0.5f, 2.0f, 0.5f), Point3F(0.5f, 0.0f, 0.5f), true, 0.5f,
       Point3F(0, 1, 0)},
      {"stops short", Point3F(-1.0f, 0.5f, 0.5f), Point3F(-0.5f, 0.5f, 0.5f), false, 0, Point3F()},
      {"misses beside", Point3F(-1.0f, 2.0f, 0.5f), Point3F(3.0f, 2.0f, 0.5f), false, 0, Point3F()},
      {"parallel outside", Point3F(-1.0f, 0.5f, 1.5f), Point3F(3.0f, 0.5f, 1.5f), false, 0, Point3F()},
      {"starts inside", Point3F(0.5f, 0.5f, 0.5f), Point3F(3.0f, 0.5f, 0.5f), true, 0.0f, Point3F()},
      {"points away", Point3F(2.0f, 0.5f, 0.5f), Point3F(5.0f, 0.5f, 0.5f), false, 0, Point3F()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No row expects these starting values, so a hit that fails to write its outputs is caught.
    F32 t = -1.0f;
    Point3F n(9, 9, 9);
    ASSERT_EQ(kUnit.collideLine(c.start, c.end, &t, &n), c.hit);
    // Both outputs are optional and must not affect the answer.
    EXPECT_EQ(kUnit.collideLine(c.start, c.end), c.hit);
    if (c.hit) {
      EXPECT_NEAR(t, c.t, 1e-5f);
      EXPECT_EQ(n, c.normal);
    }
  }
}

TEST(PlaneF, SidesDistancesAndIntersection) {
  PlaneF p(Point3F(0.0f, 0.0f, 2.0f), Point3F(0.0f, 0.0f, 10.0f));  // normal gets normalised
  EXPECT_FLOAT_EQ(p.z, 1.0f);
  EXPECT_FLOAT_EQ(p.distToPlane(Point3F(5.0f, 5.0f, 5.0f)), 3.0f);
  EXPECT_EQ(p.whichSide(Point3F(0, 0, 3)), PlaneF::Front);
  EXPECT_EQ(p.whichSide(Point3F(0, 0, 1)), PlaneF::Back);
  EXPECT_EQ(p.whichSide(Point3F(7, -3, 2)), PlaneF::On);
  EXPECT_FLOAT_EQ(p.intersect(Point3F(0, 0, 0), Point3F(0, 0, 4)), 0.5f);
  // A segment parallel to the plane gives a marker value, which must be tested for before the
  // result is used as a fraction.
  EXPECT_EQ(p.intersect(Point3F(0, 0, 0), Point3F(4, 0, 0)), PARALLEL_PLANE);
  Point3F onPlane = p.project(Point3F(1.0f, 2.0f, -3.0f));
  EXPECT_EQ(onPlane, Point3F(1.0f, 2.0f, 2.0f));

  // Counter-clockwise seen from +z: normal +z.
  PlaneF tri(Point3F(0, 0, 1), Point3F(1, 0, 1), Point3F(0, 1, 1));
  EXPECT_EQ(tri.getNormal(), Point3F(0, 0, 1));
  // Points on the plane satisfy normal dot point plus d equals 0, so a plane at z 1 has d -1.
  EXPECT_FLOAT_EQ(tri.d, -1.0f);
  // Collinear points define no normal; the result falls back to +z.
  PlaneF flat(Point3F(0, 0, 0), Point3F(1, 1, 1), Point3F(2, 2, 2));  // collinear
  EXPECT_EQ(flat.getNormal(), Point3F(0, 0, 1));
}

}  // namespace
