/*
 * Checks the scene container's ray casts, box searches, polygon requests and water list against
 * hand-computed geometry and against a plain test of every object. Objects join the server
 * container, which files them in a wrapped grid of bins, or in an overflow list when they are
 * huge; queries gather candidates there and then test the real shapes. The bins must never show in
 * the answers: ties and result lists follow the order in which objects were added, wherever they
 * have moved since. The fixture's default box reaches 1 unit from its centre on each axis, and
 * most numbers below rest on that.
 */
#include <algorithm>

#include "math/mMathFn.h"
#include "math/mRandom.h"
#include "sceneTestFixture.h"

namespace {
constexpr U32 Solid = BIT(0);
constexpr U32 Player = BIT(15);
constexpr U32 Water = BIT(4);

// The container hands the key back untouched, so it must be the address of a vector of exactly
// this type; the cast cannot check it.
void collect(SceneObject* obj, void* key) { static_cast<std::vector<SceneObject*>*>(key)->push_back(obj); }

// Results stay in the order of the callbacks and are not sorted, which lets the tests compare
// order of arrival directly.
std::vector<SceneObject*> find(Container& c, const Box3F& box, U32 mask) {
  std::vector<SceneObject*> out;
  c.findObjects(box, mask, collect, &out);
  return out;
}
}  // namespace

TEST_F(SceneTest, RayCastFindsTheNearestHitInWorldSpace) {
  TestSceneObject* far = makeBox(Point3F(0, 20, 0));
  TestSceneObject* near = makeBox(Point3F(0, 10, 0));
  makeBox(Point3F(0, 30, 0), Player);   // between the far box and the end, of another type
  RayInfo ri;
  ASSERT_TRUE(gServerContainer.castRay(Point3F(0, 0, 0), Point3F(0, 40, 0), Solid, &ri));
  EXPECT_EQ(ri.object, near);
  // The near box spans y 9 to 11, so the ray of length 40 enters it after 9 units: t is 9 / 40 =
  // 0.225, and the distance is t times the length.
  EXPECT_FLOAT_EQ(ri.t, 9.0f / 40.0f);
  EXPECT_EQ(ri.point, Point3F(0, 9, 0));
  EXPECT_EQ(ri.normal, Point3F(0, -1, 0));
  EXPECT_FLOAT_EQ(ri.distance, 9.0f);
  EXPECT_EQ(ri.material, 7);
  // From the other side the far box is the nearest.
  ASSERT_TRUE(gServerContainer.castRay(Point3F(0, 40, 0), Point3F(0, 0, 0), Solid, &ri));
  EXPECT_EQ(ri.object, far);
  EXPECT_EQ(ri.normal, Point3F(0, 1, 0));
}

TEST_F(SceneTest, RayCastHonoursMaskAndSwitchedOffCollision) {
  TestSceneObject* player = makeBox(Point3F(0, 5, 0), Player);
  TestSceneObject* wall = makeBox(Point3F(0, 10, 0), Solid);
  RayInfo ri;
  ASSERT_TRUE(gServerContainer.castRay(Point3F(0, 0, 0), Point3F(0, 20, 0), Solid | Player, &ri));
  EXPECT_EQ(ri.object, player);
  ASSERT_TRUE(gServerContainer.castRay(Point3F(0, 0, 0), Point3F(0, 20, 0), Solid, &ri));
  EXPECT_EQ(ri.object, wall);

  player->disableCollision();
  ASSERT_TRUE(gServerContainer.castRay(Point3F(0, 0, 0), Point3F(0, 20, 0), Solid | Player, &ri));
  EXPECT_EQ(ri.object, wall);
  wall->disableCollision();
  // The last successful cast left the wall in here. Without clearing it, the null check below
  // could not show that a miss writes nothing.
  ri = RayInfo();
  EXPECT_FALSE(gServerContainer.castRay(Point3F(0, 0, 0), Point3F(0, 20, 0), Solid | Player, &ri));
  EXPECT_EQ(ri.object, nullptr);   // a miss leaves the result alone
  // The object-box cast ignores the switch: it tests every object of the mask.
  ASSERT_TRUE(gServerContainer.castRayAllObjects(Point3F(0, 0, 0), Point3F(0, 20, 0), Solid | Player, &ri));
  EXPECT_EQ(ri.object, player);
  EXPECT_FALSE(gServerContainer.castRayAllObjects(Point3F(0, 0, 0), Point3F(0, 20, 0), Water, &ri));
}

TEST_F(SceneTest, ObjectBoxRayReachesABoxBeforeItsEndOrFromInside) {
  TestSceneObject* box = makeBox(Point3F(0, 10, 0));   // y from 9 to 11
  RayInfo ri;
  // A ray that ends exactly on the face at y = 9 would hit at t = 1, and that does not count. Half
  // a unit further it enters at 9 / 9.5.
  EXPECT_FALSE(gServerContainer.castRayAllObjects(Point3F(0, 0, 0), Point3F(0, 9, 0), Solid, &ri));
  ASSERT_TRUE(gServerContainer.castRayAllObjects(Point3F(0, 0, 0), Point3F(0, 9.5f, 0), Solid, &ri));
  EXPECT_EQ(ri.object, box);
  EXPECT_FLOAT_EQ(ri.t, 9.0f / 9.5f);
  // From inside or on the box: at once, with no face to give a normal.
  for (const Point3F& start : {Point3F(0, 10, 0), Point3F(0, 9, 0)}) {
    ASSERT_TRUE(gServerContainer.castRayAllObjects(start, Point3F(0, 20, 0), Solid, &ri));
    // Starting on the face at y = 9 is treated like starting at the centre: t is 0 and the normal
    // stays zero, so callers cannot count on a unit normal from this cast.
    EXPECT_EQ(ri.t, 0.0f);
    EXPECT_EQ(ri.normal, Point3F(0, 0, 0));
  }
}

TEST_F(SceneTest, TiesGoToTheObjectAddedFirstEvenAfterMoves) {
  // Registered in one order (ids), added to the scene in the other.
  TestSceneObject* a = new TestSceneObject;
  TestSceneObject* b = new TestSceneObject;
  for (TestSceneObject* o : {a, b}) {
    // Keeps registration from adding the object to the scene, so ids and order of arrival can be
    // made to differ: a has the lower id, b arrives first.
    o->joinScene = false;
    o->setType(Solid);
    ASSERT_TRUE(o->registerObject());
  }
  b->setTransform(at(Point3F(100, 0, 0)));
  b->addToScene();
  a->setTransform(at(Point3F(100, 0, 0)));
  a->addToScene();
  RayInfo ri;
  ASSERT_TRUE(gServerContainer.castRay(Point3F(100, -10, 0), Point3F(100, 10, 0), Solid, &ri));
  // Both boxes fill the same space and give the same t, so order of arrival decides. Choosing by
  // id would give a.
  EXPECT_EQ(ri.object, b);
  ASSERT_TRUE(gServerContainer.castRayAllObjects(Point3F(100, -10, 0), Point3F(100, 10, 0), Solid, &ri));
  EXPECT_EQ(ri.object, b);

  // Moved in the other order, a is filed first in its new bin: the order of arrival still holds.
  a->setTransform(at(Point3F(-555, 333, 0)));
  b->setTransform(at(Point3F(-555, 333, 0)));
  ASSERT_TRUE(gServerContainer.castRay(Point3F(-555, 320, 0), Point3F(-555, 340, 0), Solid, &ri));
  EXPECT_EQ(ri.object, b);
  EXPECT_EQ(find(gServerContainer, Box3F(-556, 332, -1, -554, 334, 1), Solid),
            (std::vector<SceneObject*>{b, a}));
}

TEST_F(SceneTest, ObjectsMovedBetweenBinsAreFoundOnlyWhereTheyAre) {
  TestSceneObject* obj = makeBox(Point3F(5, 5, 0));
  RayInfo ri;
  ASSERT_TRUE(gServerContainer.castRay(Point3F(5, 0, 0), Point3F(5, 10, 0), Solid, &ri));
  obj->setTransform(at(Point3F(1005, 2005, 0)));
  // A stale bin entry or an old world box would still give a hit here after the move.
  EXPECT_FALSE(gServerContainer.castRay(Point3F(5, 0, 0), Point3F(5, 10, 0), Solid, &ri));
  EXPECT_TRUE(find(gServerContainer, Box3F(0, 0, -1, 10, 10, 1), Solid).empty());
  ASSERT_TRUE(gServerContainer.castRay(Point3F(1005, 2000, 0), Point3F(1005, 2010, 0), Solid, &ri));
  EXPECT_EQ(ri.object, obj);
  // 1005 lies 1000 = a few grid periods away: the wrapped bin is shared, the answer is not.
  EXPECT_EQ(find(gServerContainer, Box3F(1000, 2000, -1, 1010, 2010, 1), Solid).size(), 1u);
  // Growing the box files it in more bins.
  obj->setObjBox(Box3F(-30, -1, -1, 30, 1, 1));
  // The box now reaches 30 units each way, x 975 to 1035, so the query at 1030 to 1031 meets it.
  // The old box ended at 1006, and without refiling the object would be missed.
  EXPECT_EQ(find(gServerContainer, Box3F(1030, 2004, -1, 1031, 2006, 1), Solid).size(), 1u);
}

TEST_F(SceneTest, PolygonObjectsAnswerInWorldSpaceUnderRotationAndScale) {
  // A plane through the object's origin facing object +z, placed with a 90 degree rotation about
  // y: it faces world -x.
  TestSceneObject* wall = new TestSceneObject;
  wall->setType(Solid);
  // The normal and the offset are given in object space. The answers have to come back through the
  // transform.
  wall->makePlane(Point3F(0, 0, 1), 0.0f);
  wall->setTransform(MatrixF(EulerF(0, M_HALFPI_F, 0), Point3F(10, 0, 0)));
  ASSERT_TRUE(wall->registerObject());
  RayInfo ri;
  ASSERT_TRUE(gServerContainer.castRay(Point3F(0, 0.5f, 0), Point3F(20, 0.5f, 0), Solid, &ri));
  EXPECT_EQ(ri.object, wall);
  // The ray runs from x = 0 to 20 and meets the plane at x = 10, halfway.
  EXPECT_NEAR(ri.t, 0.5f, 1e-5f);
  EXPECT_NEAR((ri.point - Point3F(10, 0.5f, 0)).len(), 0.0f, 1e-4f);   // not the object-space point
  EXPECT_NEAR((ri.normal - Point3F(-1, 0, 0)).len(), 0.0f, 1e-4f);
  EXPECT_EQ(ri.face, 3);

  // A slope x + z = 0 stretched by 2 along x becomes x / 2 + z = 0: its normal tilts toward z.
  TestSceneObject* slope = new TestSceneObject;
  slope->setType(Solid);
  slope->makePlane(Point3F(1, 0, 1), 0.0f);
  // With the scale of 2 along x the world box spans x -4 to 4, y 48 to 52 and z -2 to 2, so the
  // ray at x = 2 passes through it.
  slope->setObjBox(Box3F(-2, -2, -2, 2, 2, 2));
  slope->setScale(Point3F(2, 1, 1));
  slope->setTransform(at(Point3F(0, 50, 0)));
  ASSERT_TRUE(slope->registerObject());
  ASSERT_TRUE(gServerContainer.castRay(Point3F(2, 50, 5), Point3F(2, 50, -5), Solid, &ri));
  EXPECT_EQ(ri.object, slope);
  // At x = 2 the stretched plane x / 2 + z = 0 lies at z = -1, so that is where the falling ray
  // meets it.
  EXPECT_NEAR((ri.point - Point3F(2, 50, -1)).len(), 0.0f, 1e-4f);
  // A normal takes the inverse of the scale: the x part of (1, 0, 1) becomes 1 / 2 and z stays 1.
  // Scaling it like a point would give (2, 0, 1), which is not square to the stretched slope.
  Point3F n(0.5f, 0, 1);
  n.normalize();
  EXPECT_NEAR((ri.normal - n).len(), 0.0f, 1e-4f);
  // The object box is hit where the plane is not.
  ASSERT_TRUE(gServerContainer.castRayAllObjects(Point3F(2, 50, 5), Point3F(2, 50, -5), Solid, &ri));
  EXPECT_EQ(ri.object, slope);
  // This cast stops at the top of the object box, z = 2, three units above the plane's own hit at
  // z = -1.
  EXPECT_NEAR(ri.point.z, 2.0f, 1e-4f);
  EXPECT_NEAR((ri.normal - Point3F(0, 0, 1)).len(), 0.0f, 1e-4f);
}

TEST_F(SceneTest, BoxSearchReportsOverlapsInOrderOfArrival) {
  TestSceneObject* a = makeBox(Point3F(0, 0, 0));
  TestSceneObject* b = makeBox(Point3F(3, 0, 0), Player);
  TestSceneObject* c = makeBox(Point3F(-3, 0, 0));
  makeBox(Point3F(30, 0, 0));
  // A huge object (overflow list) far from its centre.
  TestSceneObject* ground = makeBox(Point3F(0, 0, -10), Solid, Box3F(-5000, -5000, -1, 5000, 5000, 1));
  // Along x the boxes span -1 to 1 for a, 2 to 4 for b and -4 to -2 for c, so the query overlaps
  // all three in part. The box at 30 is too far away, and the ground ends at z = -9, below the
  // query.
  Box3F query(-2.5f, -1, -1, 2.5f, 1, 1);
  EXPECT_EQ(find(gServerContainer, query, Solid | Player), (std::vector<SceneObject*>{a, b, c}));
  EXPECT_EQ(find(gServerContainer, query, Player), (std::vector<SceneObject*>{b}));
  a->disableCollision();
  EXPECT_EQ(find(gServerContainer, query, Solid), (std::vector<SceneObject*>{c}));
  // Some 4000 units from the ground's centre but inside its box, so filing by centre alone would
  // lose it. The z range -12 to 0 takes in the slab from -11 to -9.
  EXPECT_EQ(find(gServerContainer, Box3F(4000, 4000, -12, 4001, 4001, 0), Solid),
            (std::vector<SceneObject*>{ground}));
  // Touching faces count as overlap.
  EXPECT_EQ(find(gServerContainer, Box3F(4, -1, -1, 5, 1, 1), Player), (std::vector<SceneObject*>{b}));
}

TEST_F(SceneTest, BoxSearchCallbackMayDeleteObjectsStillToCome) {
  TestSceneObject* a = makeBox(Point3F(0, 0, 0));
  makeBox(Point3F(1, 0, 0));
  TestSceneObject* c = makeBox(Point3F(2, 0, 0));
  // The callback is a lambda without captures, as a plain function pointer needs, so its state
  // travels through the key.
  struct Key {
    std::vector<SceneObject*> seen;
    bool deleted = false;
  } key;
  gServerContainer.findObjects(Box3F(-5, -5, -5, 5, 5, 5), Solid, [](SceneObject* obj, void* k) {
    auto* key = static_cast<Key*>(k);
    key->seen.push_back(obj);
    if (!key->deleted) {
      // Set before the deletion so that it happens once. The id + 1 lookup relies on the three
      // boxes having been registered one after the other.
      key->deleted = true;
      // The next object goes before its turn.
      Sim::findObjectById(obj->getId() + 1)->deleteObject();
    }
  }, &key);
  // The deleted object must not be reported or touched, and the search still has to go on to c.
  EXPECT_EQ(key.seen, (std::vector<SceneObject*>{a, c}));
}

TEST_F(SceneTest, PolyListRequestsGoToOverlappingCollidableObjects) {
  TestSceneObject* wall = makeBox(Point3F(0, 0, 0));
  TestSceneObject* plane = makeBox(Point3F(1, 0, 0));
  plane->makePlane(Point3F(0, 0, 1), 0);
  TestSceneObject* off = makeBox(Point3F(-1, 0, 0));
  off->disableCollision();
  makeBox(Point3F(40, 0, 0));
  makeBox(Point3F(0, 1, 0), Player);
  int listToken = 0;
  // There is no list behind this pointer. It is only handed through and compared, so the test
  // objects must not use it.
  auto* list = reinterpret_cast<AbstractPolyList*>(&listToken);
  Box3F box(-0.5f, -0.5f, -0.5f, 1.5f, 0.5f, 0.5f);
  EXPECT_TRUE(gServerContainer.buildPolyList(box, Solid, list));
  auto& calls = TestSceneObject::polyListCalls();
  // The wall (x -1 to 1) and the plane (x 0 to 2) are asked. The object at -1 also overlaps but
  // has collision off, the one at 40 is out of reach, and the last has the wrong type.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].id, wall->getId());
  EXPECT_EQ(calls[1].id, plane->getId());
  EXPECT_EQ(calls[0].list, list);
  EXPECT_EQ(calls[0].box, box);
  EXPECT_EQ(calls[0].sphere.center, Point3F(0.5f, 0, 0));
  // The sphere encloses the query box: the half sizes are 1, 0.5 and 0.5, so the radius is the
  // square root of 1 + 0.25 + 0.25 = 1.5.
  EXPECT_NEAR(calls[0].sphere.radius, mSqrt(1.5f), 1e-5f);
  // Only the plane overlaps: it adds nothing.
  calls.clear();
  // The query starts at x = 1.8, past the wall's end at 1. The result tells whether something was
  // added, not whether an object was asked, so one call still gives false.
  EXPECT_FALSE(gServerContainer.buildPolyList(Box3F(1.8f, -0.5f, -0.5f, 2.5f, 0.5f, 0.5f), Solid, list));
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(SceneTest, WaterObjectsAreListedInTheirContainer) {
  TestSceneObject* pool = makeBox(Point3F(0, 0, 0), Water);
  makeBox(Point3F(5, 0, 0), Solid);
  // Carries two type bits and must still be listed, so the water bit is tested by itself and not
  // by comparing the whole mask.
  TestSceneObject* lake = makeBox(Point3F(9, 0, 0), Water | Solid);
  EXPECT_EQ(gServerContainer.getWaterObjectList(), (std::vector<SceneObject*>{pool, lake}));
  EXPECT_TRUE(gClientContainer.getWaterObjectList().empty());
  pool->deleteObject();
  EXPECT_EQ(gServerContainer.getWaterObjectList(), (std::vector<SceneObject*>{lake}));
}

// Whatever the bins do, the answers are those of testing every object.
TEST_F(SceneTest, BinnedQueriesAgreeWithTestingEveryObject) {
  // A fixed seed repeats the same sequence of draws on each run, so a failing ray or box number
  // can be looked at again.
  MRandomLCG rand(1234);
  auto rnd = [&](F32 lo, F32 hi) { return lo + (hi - lo) * rand.randF(); };
  std::vector<TestSceneObject*> objects;
  for (S32 i = 0; i < 400; ++i) {
    Point3F half(rnd(0.2f, 3.0f), rnd(0.2f, 3.0f), rnd(0.2f, 3.0f));
    if (i % 50 == 0)
      half.x = 200.0f;   // some span many bins
    TestSceneObject* obj = makeBox(Point3F(rnd(-150, 150), rnd(-150, 150), rnd(-5, 5)), i % 3 ? Solid : Player,
                                   Box3F(-half, half));
    // A turn about z makes the world box larger than the object's own box, so a ray can cross the
    // one and miss the other.
    if (i % 7 == 0)
      obj->setTransform(MatrixF(EulerF(0, 0, rnd(0, 6.28f)), obj->getPosition()));
    objects.push_back(obj);
  }
  for (S32 q = 0; q < 300; ++q) {
    Point3F start(rnd(-160, 160), rnd(-160, 160), rnd(-6, 6));
    Point3F dir(rnd(-1, 1), rnd(-1, 1), rnd(-0.2f, 0.2f));
    dir.normalize();
    // Every tenth ray is 400 long and crosses many bins; the rest stay within a few.
    Point3F end = start + dir * (q % 10 == 0 ? 400.0f : rnd(2, 10));
    // Brute force: every object's box in its own space, nearest, ties to the first added.
    SceneObject* expected = nullptr;
    // Larger than any hit fraction, which is at most 1, so the first hit is accepted.
    F32 bestT = 2.0f;
    for (TestSceneObject* obj : objects) {
      if (!(obj->getTypeMask() & Solid))
        continue;
      Point3F xs, xe;
      // The ray is moved into the object's space, where its box is aligned with the axes. No scale
      // is applied because these objects have none.
      obj->getWorldTransform().mulP(start, &xs);
      obj->getWorldTransform().mulP(end, &xe);
      F32 t;
      Point3F n;
      // The strict comparison keeps the earlier object on equal t, matching the container's tie
      // rule.
      if (obj->getObjBox().collideLine(xs, xe, &t, &n) && t < bestT) {
        bestT = t;
        expected = obj;
      }
    }
    RayInfo ri;
    bool hit = gServerContainer.castRay(start, end, Solid, &ri);
    EXPECT_EQ(hit ? ri.object : nullptr, expected) << "ray " << q;
    // The same answer is expected from both casts, since the objects here are plain boxes with
    // collision left on.
    hit = gServerContainer.castRayAllObjects(start, end, Solid, &ri);
    EXPECT_EQ(hit ? ri.object : nullptr, expected) << "ray " << q;

    // The added sizes are never negative, so the minimum corner stays at or below the maximum.
    Box3F box(start, start + Point3F(rnd(0, 8), rnd(0, 8), rnd(0, 8)));
    std::vector<SceneObject*> want;
    for (TestSceneObject* obj : objects)
      if ((obj->getTypeMask() & Player) && obj->getWorldBox().isOverlapped(box))
        want.push_back(obj);
    // The reference list is built in order of creation, which is also the order of arrival, so
    // this compares order as well as content.
    EXPECT_EQ(find(gServerContainer, box, Player), want) << "box " << q;
  }
}

TEST_F(SceneTest, QueriesVisitOnlyNearbyObjects) {
  // Makes 40 x 40 = 1600 small boxes, 10 units apart, with centres from 305 to 695 on both axes.
  for (S32 x = 30; x < 70; ++x)
    for (S32 y = 30; y < 70; ++y)
      makeBox(Point3F(x * 10.0f + 5, y * 10.0f + 5, 0), Solid, Box3F(-0.5f, -0.5f, -1, 0.5f, 0.5f, 1));
  RayInfo ri;
  ASSERT_TRUE(gServerContainer.castRay(Point3F(502, 505, 0), Point3F(512, 505, 0), Solid, &ri));
  EXPECT_EQ(ri.point, Point3F(504.5f, 505, 0));
  // The counter describes the latest query only, so it is read before the next one. A limit of 10
  // out of 1600 objects fails if a query walks the whole scene.
  EXPECT_LE(gServerContainer.getLastQueryVisits(), 10u);
  EXPECT_EQ(find(gServerContainer, Box3F(500, 500, -1, 510, 510, 1), Solid).size(), 1u);
  EXPECT_LE(gServerContainer.getLastQueryVisits(), 10u);
}
