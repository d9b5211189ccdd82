/*
 * Feeds quads, boxes and hand-built polygons into polygon lists and checks what they keep: cut to
 * a set of planes, stored in world space, or reduced to whether anything reached inside. A fresh
 * list is built for each test or table case, so no polygons or planes carry over. In the
 * plane-based tests the box planes are set before the polygons are added, and results are read
 * afterwards from isEmpty or mPolyList. Clearing drops planes as well as polygons, so a reused
 * list needs its planes set again.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "collision/clippedPolyList.h"
#include "collision/concretePolyList.h"
#include "collision/earlyOutPolyList.h"
#include "collisionTestUtil.h"

namespace {

// Two units along each axis with centre (0, 0, 1), so the centre is exactly 1 from every face.
const Box3F kQueryBox(-1, -1, 0, 1, 1, 2);

// The polygon's vertices as kept by a clipped list.
std::vector<Point3F> polyVerts(const ClippedPolyList& list, U32 i) {
  std::vector<Point3F> out;
  const ClippedPolyList::Poly& p = list.mPolyList[i];
  // Two lookups per vertex: vertexStart finds the polygon's run in mIndexList, and each entry
  // there is an index into mVertexList.
  for (U32 k = 0; k < p.vertexCount; k++) out.push_back(list.mVertexList[list.mIndexList[p.vertexStart + k]]);
  return out;
}

TEST(ClippedPolyListTest, BoxPlanesFaceOutwardInTheFixedOrder) {
  ClippedPolyList list;
  list.setBoxPlanes(kQueryBox);
  ASSERT_EQ(list.mPlaneList.size(), 6u);
  const VectorF normals[6] = {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}};
  for (U32 i = 0; i < 6; i++) {
    EXPECT_TRUE(list.mPlaneList[i].getNormal().equal(normals[i])) << i;
    // Inside is the negative side of each plane, hence -1 rather than 1 at the centre.
    EXPECT_NEAR(list.mPlaneList[i].distToPlane(kQueryBox.getCenter()), -1.0f, 1e-6f);
  }
}

TEST(ClippedPolyListTest, PolygonsAreCutAtThePlanes) {
  ClippedPolyList list;
  list.setBoxPlanes(kQueryBox);
  // A large floor at z = 0.5 leaves exactly the box's cross-section.
  addQuad(list, {0, 0, 0.5f}, {0, 0, 1}, 10, 3);
  ASSERT_EQ(list.mPolyList.size(), 1u);
  EXPECT_EQ(list.mPolyList[0].material, 3u);
  EXPECT_TRUE(list.mPolyList[0].plane.getNormal().equal({0, 0, 1}));
  auto verts = polyVerts(list, 0);
  ASSERT_EQ(verts.size(), 4u);
  for (const Point3F& v : verts) {
    EXPECT_NEAR(mFabs(v.x), 1.0f, 1e-4f);
    EXPECT_NEAR(mFabs(v.y), 1.0f, 1e-4f);
    EXPECT_NEAR(v.z, 0.5f, 1e-6f);
  }

  // A wall crossing the top of the box is cut to the part below z = 2.
  addQuad(list, {0.5f, 0, 2}, {-1, 0, 0}, 1);
  // The list accumulates, so the wall is entry 1 behind the floor. It spans z 1 to 3 before the
  // cut, so its lower edge stays at 1 and only the top moves down to 2.
  ASSERT_EQ(list.mPolyList.size(), 2u);
  verts = polyVerts(list, 1);
  F32 top = -1e9f, bottom = 1e9f;
  for (const Point3F& v : verts) {
    top = std::max(top, v.z);
    bottom = std::min(bottom, v.z);
  }
  EXPECT_NEAR(top, 2.0f, 1e-4f);
  EXPECT_NEAR(bottom, 1.0f, 1e-4f);
  EXPECT_FALSE(list.isEmpty());
}

TEST(ClippedPolyListTest, OutsideOrOnlyTouchingWithinTolerance) {
  struct Case {
    const char* name;
    Point3F center;
    bool kept;
  };
  const Case cases[] = {
      {"floor below the box", {0, 0, -0.1f}, false},
      {"floor above the box", {0, 0, 2.1f}, false},
      {"floor beside the box", {5, 0, 1}, false},
      {"floor flush with the bottom face", {0, 0, 0}, true},
      {"floor just under the tolerance", {0, 0, -0.000005f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClippedPolyList list;
    list.setBoxPlanes(kQueryBox);
    // The floor at x = 5 needs the small half size: with 1 it spans x 4 to 6 and misses the box,
    // while with 10 it would reach from -5 to 15 and cross it.
    addQuad(list, c.center, {0, 0, 1}, c.center.x == 0 ? 10.0f : 1.0f);
    EXPECT_EQ(list.isEmpty(), !c.kept);
  }
}

TEST(ClippedPolyListTest, NormalAndInterestNormalFilters) {
  struct Case {
    const char* name;
    VectorF normal;  // the list's normal filter
    bool interest;   // interest normal (0, 0, -1) registered
    size_t kept;     // of floor, ceiling, wall
  };
  // The two filters treat the wall differently. It is perpendicular to both directions, yet the
  // normal filter lets it through and the interest normal drops it, which keeps only faces turned
  // against it.
  const Case cases[] = {
      {"no filter", {0, 0, 0}, false, 3},
      {"normal up drops the ceiling", {0, 0, 1}, false, 2},
      {"interest down keeps floors only", {0, 0, 0}, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClippedPolyList list;
    list.setBoxPlanes(kQueryBox);
    list.mNormal = c.normal;
    if (c.interest) list.setInterestNormal({0, 0, -1});
    addQuad(list, {0, 0, 0.5f}, {0, 0, 1}, 10);
    addQuad(list, {0, 0, 1.5f}, {0, 0, -1}, 10);
    addQuad(list, {0.5f, 0, 1}, {-1, 0, 0}, 5);
    EXPECT_EQ(list.mPolyList.size(), c.kept);
    if (c.kept) {
      // The floor is added first and survives every case, so it is entry 0 each time.
      EXPECT_TRUE(list.mPolyList[0].plane.getNormal().equal({0, 0, 1}));
    }
  }
}

TEST(ClippedPolyListTest, ClearForgetsPolygonsAndPlanes) {
  ClippedPolyList list;
  list.setBoxPlanes(kQueryBox);
  addQuad(list, {0, 0, 0.5f}, {0, 0, 1}, 10);
  list.clear();
  EXPECT_TRUE(list.isEmpty());
  EXPECT_TRUE(list.mPlaneList.empty());
  EXPECT_TRUE(list.mVertexList.empty());
}

TEST(AbstractPolyListTest, TransformAndScaleTakePolygonsToWorldSpace) {
  ConcretePolyList list;
  // Yaw a quarter turn, then move; a scale of 2 along object x.
  MatrixF mat(EulerF(0, 0, M_PI_F / 2), Point3F(10, 0, 0));
  list.setTransform(&mat, Point3F(2, 1, 1));
  list.addBox(Box3F(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
  ASSERT_EQ(list.mPolyList.size(), 6u);

  // Every face plane points away from the box centre, and every vertex lies on its plane.
  Point3F center(10, 0, 0);
  // Guards the distance check inside the loop, which would otherwise be skipped unnoticed if no
  // face matched the normal.
  bool foundScaledFace = false;
  for (const ConcretePolyList::Poly& p : list.mPolyList) {
    EXPECT_LT(p.plane.distToPlane(center), 0.0f);
    for (U32 k = 0; k < p.vertexCount; k++)
      EXPECT_NEAR(p.plane.distToPlane(list.mVertexList[list.mIndexList[p.vertexStart + k]]), 0.0f, 1e-5f);
    // Object +x (scaled to 1 from the centre) points along world +y after the yaw.
    if (p.plane.getNormal().equal({0, 1, 0}, 1e-5f)) {
      foundScaledFace = true;
      EXPECT_NEAR(p.plane.distToPlane(center), -1.0f, 1e-5f);
    }
  }
  EXPECT_TRUE(foundScaledFace);
}

TEST(AbstractPolyListTest, ExplicitPlanesGoThroughTheScaleToo) {
  ConcretePolyList list;
  list.setTransform(nullptr, Point3F(1, 1, 3));
  U32 a = list.addPoint({0, 0, 1});
  U32 b = list.addPoint({1, 0, 0});
  U32 c = list.addPoint({1, 1, 0});
  // The plane x + z = 1 in object space becomes x + z / 3 = 1 in world space.
  PlaneF objectPlane(Point3F(0, 0, 1), VectorF(1, 0, 1));
  list.begin(5);
  list.vertex(a);
  list.vertex(b);
  list.vertex(c);
  list.plane(objectPlane);
  list.end();
  ASSERT_EQ(list.mPolyList.size(), 1u);
  const PlaneF& p = list.mPolyList[0].plane;
  // The first point scales to (0, 0, 3), and 0 + 3 / 3 = 1 puts it on the plane. Multiplying the
  // normal by the scale instead would give x + 3z = 9 there.
  for (U32 i = 0; i < 3; i++) EXPECT_NEAR(p.distToPlane(list.mVertexList[i]), 0.0f, 1e-5f);
  EXPECT_EQ(list.mPolyList[0].material, 5u);
}

TEST(AbstractPolyListTest, DegeneratePolygonsAreDropped) {
  ConcretePolyList list;
  // Collinear points span no area and so define no plane; the second call has too few points for a
  // polygon.
  Point3F line[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  list.addPoly(line, 3);
  list.addPoly(line, 2);
  EXPECT_TRUE(list.isEmpty());
}

TEST(EarlyOutPolyListTest, ReportsWhetherAnythingReachesInside) {
  EarlyOutPolyList list;
  list.setBoxPlanes(kQueryBox);
  addQuad(list, {0, 0, -0.5f}, {0, 0, 1}, 10);  // below
  addQuad(list, {3, 0, 1}, {-1, 0, 0}, 1);      // beside
  // Empty here means that nothing has reached inside, even though two polygons were handed in.
  EXPECT_TRUE(list.isEmpty());
  addQuad(list, {0.9f, 0, 1}, {-1, 0, 0}, 0.5f);  // a small wall inside
  EXPECT_FALSE(list.isEmpty());
  list.clear();
  EXPECT_TRUE(list.isEmpty());
  EXPECT_TRUE(list.mPlaneList.empty());
}

}  // namespace
