// Shape instances: node transforms after animate, node animation-state flags, ground motion,
// details, ray casts and polygon lists against a detail's meshes, the mesh-name conventions in
// rendering and collision, and skins.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "collision/concretePolyList.h"
#include "fixtures/consoleTestFixture.h"
#include "math/mMathFn.h"
#include "sceneGraph/rayInfo.h"
#include "ts/tsShapeBuilder.h"
#include "ts/tsShapeInstance.h"

namespace {

// The angle is turned into radians for AngAxisF, so tests can write whole degrees.
QuatF aboutZ(F32 degrees) { return QuatF(AngAxisF(Point3F(0, 0, 1), mDegToRad(degrees))); }

// Compares each component within 1e-4, since positions that pass through sines, cosines and matrix
// products are rarely exact.
void expectPoint(const Point3F& actual, const Point3F& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class TSShapeInstanceTest : public ConsoleTest {
 protected:
  void TearDown() override {
    // Some tests set editorActive or pixelsPerUnit, which are global; without this reset the
    // values would carry over into the next test.
    resetTSGlobals();
    ConsoleTest::TearDown();
  }
};

// A two-node chain: "upper" at (0, 0, 1), "lower" one unit along the upper node's y axis. The
// sequence "swing" turns the upper node about z from 0 to 90 degrees.
class TSChainTest : public TSShapeInstanceTest {
 protected:
  void SetUp() override {
    TSShapeInstanceTest::SetUp();
    TSShapeBuilder b;
    mUpper = b.addNode("upper", -1, Point3F(0, 0, 1));
    mLower = b.addNode("lower", mUpper, Point3F(0, 1, 0));
    b.addDetail("detail0", 0);
    mSwing = b.addSequence("swing", 1.0f, false);
    // The two keys stand at positions 0 and 1 of the sequence. The empty second list gives no
    // translation keys, so the upper node stays at its default (0, 0, 1).
    b.addNodeTrack(mSwing, mUpper, {aboutZ(0), aboutZ(90)}, {});
    mShape.reset(b.finish());
    ASSERT_TRUE(mShape);
    mInst = std::make_unique<TSShapeInstance>(mShape.get(), false);
  }
  void TearDown() override {
    // The instance was built on a raw pointer to the shape, so it goes first and never outlives
    // what it points to.
    mInst.reset();
    mShape.reset();
    TSShapeInstanceTest::TearDown();
  }
  // Reads the transform as last computed; after a thread moves, call animate or
  // animateNodeSubtrees first or the position is the old one.
  Point3F nodePos(S32 node) const { return mInst->mNodeTransforms[node].getPosition(); }

  std::unique_ptr<TSShape> mShape;
  std::unique_ptr<TSShapeInstance> mInst;
  S32 mUpper = -1, mLower = -1, mSwing = -1;
};

TEST_F(TSChainTest, ChildFollowsItsParentThroughAnimate) {
  // The parent's (0, 0, 1) plus the child's own offset (0, 1, 0).
  expectPoint(nodePos(mLower), Point3F(0, 1, 1));  // defaults after construction
  TSThread* thread = mInst->addThread();
  mInst->setSequence(thread, mSwing, 1.0f);
  const U32 before = mInst->getAnimateCount();
  mInst->animate();
  EXPECT_EQ(mInst->getAnimateCount(), before + 1);
  // About z by 90 degrees (0, 1, 0) goes to (sin a, cos a, 0) = (1, 0, 0).
  expectPoint(nodePos(mUpper), Point3F(0, 0, 1));
  expectPoint(nodePos(mLower), Point3F(1, 0, 1));
  mInst->setPos(thread, 0.5f);
  // Position 0.5 is 45 degrees, where sine and cosine are both the square root of 0.5. This call
  // alone must bring the node transforms up to date.
  mInst->animateNodeSubtrees();
  const F32 h = std::sqrt(0.5f);
  expectPoint(nodePos(mLower), Point3F(h, h, 1));
}

TEST_F(TSChainTest, BuilderLinksTheHierarchyAndAZeroRotationStandsStill) {
  EXPECT_EQ(mShape->nodes[mUpper].firstChild, mLower);
  // -1 ends both the child and the sibling links, so a walk over the tree stops there and must not
  // use it as an index.
  EXPECT_EQ(mShape->nodes[mLower].firstChild, -1);
  EXPECT_EQ(mShape->nodes[mLower].nextSibling, -1);
  EXPECT_EQ(mShape->smallestVisibleDL, 0);
  ASSERT_EQ(mShape->subShapes.size(), 1u);
  EXPECT_EQ(mShape->subShapes[0].numNodes, 2);

  // An all-zero quaternion is no rotation at all and cannot be normalized. It has to act as the
  // identity, both in the instance's animate and in the shape's own world transform below.
  mShape->nodes[mUpper].defaultRotation.set(0, 0, 0, 0);
  mInst->animate();
  expectPoint(nodePos(mLower), Point3F(0, 1, 1));
  MatrixF mat;
  mShape->getNodeWorldTransform(mLower, &mat);
  expectPoint(mat.getPosition(), Point3F(0, 1, 1));
}

TEST_F(TSChainTest, NodeAnimationStateMasksTheThreads) {
  TSThread* thread = mInst->addThread();
  mInst->setSequence(thread, mSwing, 1.0f);
  mInst->setNodeAnimationState(mUpper, TSShapeInstance::MaskNodeAll);
  // The full mask is the four low bits, 1 + 2 + 4 + 8 = 15.
  EXPECT_EQ(mInst->getNodeAnimationState(mUpper), 15u);
  mInst->animate();
  expectPoint(nodePos(mLower), Point3F(0, 1, 1));  // the rotation stays at its default

  // Hands off: the node keeps the transform it was given, and its child follows it.
  mInst->setNodeAnimationState(mUpper, TSShapeInstance::MaskNodeHandsOff);
  // Only the position is replaced. The rotation is still the default one left by the masked
  // animate above, which is why the child ends at (5, 0, 0) + (0, 1, 0).
  mInst->mNodeTransforms[mUpper].setPosition(Point3F(5, 0, 0));
  mInst->animate();
  expectPoint(nodePos(mUpper), Point3F(5, 0, 0));
  expectPoint(nodePos(mLower), Point3F(5, 1, 0));
  // A node index outside the shape reads as no flags.
  EXPECT_EQ(mInst->getNodeAnimationState(99), 0u);
}

TEST_F(TSShapeInstanceTest, GroundMotionPerSecondAndKeyed) {
  TSShapeBuilder b;
  b.addNode("root", -1);
  b.addDetail("detail0", 0);
  S32 run = b.addSequence("run", 0.5f, true);
  // The motion is a rate per second, not per loop: with a 0.5 second cycle, one loop covers 2
  // units.
  b.setGroundMotion(run, Point3F(0, 4, 0));
  S32 death = b.addSequence("death1", 2.0f, false);
  // Two frames split the sequence evenly, so -1 is reached at position 0.5 and -3 at position 1,
  // both measured from the start.
  b.addGroundFrame(death, Point3F(0, -1, 0));
  b.addGroundFrame(death, Point3F(0, -3, 0));
  S32 still = b.addSequence("root", 1.0f, true);
  std::unique_ptr<TSShape> shape(b.finish());
  ASSERT_TRUE(shape);
  TSShapeInstance inst(shape.get(), false);
  TSThread* thread = inst.addThread();

  // One second of a half-second cycle: two whole loops of ground motion.
  inst.setSequence(thread, run, 0.0f);
  inst.animate();
  inst.advanceTime(1.0f, thread);
  inst.animateGround();
  expectPoint(inst.getGroundTransform().getPosition(), Point3F(0, 4, 0));
  // The distance builds up across calls since the sequence was set: 4 units, then 0.125 seconds at
  // 4 per second adds 0.5.
  inst.advanceTime(0.125f, thread);
  inst.animateGround();
  expectPoint(inst.getGroundTransform().getPosition(), Point3F(0, 4.5f, 0));

  // Keyed frames at positions 0.5 and 1, interpolated between.
  inst.setSequence(thread, death, 0.0f);
  inst.advanceTime(1.5f, thread);  // position 0.75
  inst.animateGround();
  // Position 0.75 is halfway between the frames at 0.5 and 1, so the result is halfway between -1
  // and -3.
  expectPoint(inst.getGroundTransform().getPosition(), Point3F(0, -2, 0));
  MatrixF delta;
  // At 0.25 the motion is halfway to the first frame, -0.5, and at 1 it is -3; the difference is
  // -2.5. The thread's own position of 0.75 plays no part.
  inst.deltaGround(thread, 0.25f, 1.0f, &delta);
  expectPoint(delta.getPosition(), Point3F(0, -2.5f, 0));

  // No ground motion anywhere: the identity.
  inst.setSequence(thread, still, 0.3f);
  // The animateGround calls before this left a translation behind, so the identity shows that the
  // old ground transform is replaced, not kept.
  inst.animateGround();
  EXPECT_TRUE(inst.getGroundTransform().isIdentity());
}

TEST_F(TSShapeInstanceTest, GroundTurnRateRotatesTheGroundTransform) {
  TSShapeBuilder b;
  b.addNode("root", -1);
  b.addDetail("detail0", 0);
  S32 turn = b.addSequence("turn", 1.0f, false);
  b.setGroundMotion(turn, Point3F(0, 0, 0), mDegToRad(90.0f));
  std::unique_ptr<TSShape> shape(b.finish());
  TSShapeInstance inst(shape.get(), false);
  TSThread* thread = inst.addThread();
  // The thread is put straight at the end of a one-second sequence, which amounts to a full second
  // at 90 degrees per second.
  inst.setSequence(thread, turn, 1.0f);
  inst.animateGround();
  Point3F forward;
  // mulV turns a direction and ignores translation. Forward along y ends on +x, the same sense of
  // turn as aboutZ(90) gives the chain's lower node.
  inst.getGroundTransform().mulV(Point3F(0, 1, 0), &forward);
  expectPoint(forward, Point3F(1, 0, 0));
}

// A shape with a drawn detail (a visible box and a camera object), a collision detail and a
// line-of-sight detail, a "ColMesh" object and an unnamed one.
class TSGeometryTest : public TSShapeInstanceTest {
 protected:
  void SetUp() override {
    TSShapeInstanceTest::SetUp();
    TSShapeBuilder b;
    S32 root = b.addNode("root", -1);
    S32 moved = b.addNode("moved", root, Point3F(10, 0, 0));
    // The case tables below use detail numbers directly, so this order matters: 0 is detail2, 1 is
    // detail1, 2 is Collision-1 and 3 is LOS-10. The sizes 64 and 8 are pixel thresholds, largest
    // first; -1 keeps a detail out of the selection by size.
    mHigh = b.addDetail("detail2", 64);
    mLow = b.addDetail("detail1", 8);
    mCollision = b.addDetail("Collision-1", -1);
    mLos = b.addDetail("LOS-10", -1);
    b.addMaterial("base.body");
    b.addMaterial("metal");
    mBody = b.addObject("body", root);
    mCam = b.addObject("CamObj01", root);
    // The match on "ColMesh" is by part of the name and minds the case: this object counts as
    // collision geometry, while "colmesh" below does not.
    mCol = b.addObject("myColMesh", moved);
    mLowerCase = b.addObject("colmesh", root);
    // The last argument is the material index, here "metal"; the ray cast test reads it back from
    // the hit.
    b.addBoxMesh(mBody, mHigh, Box3F(-1, -1, 0, 1, 1, 2), 1);
    b.addBoxMesh(mBody, mLow, Box3F(-1, -1, 0, 1, 1, 2));
    b.addBoxMesh(mCam, mHigh, Box3F(0.4f, 0.4f, 3, 0.6f, 0.6f, 3.2f));
    b.addBoxMesh(mCol, mCollision, Box3F(-1, -1, 0, 1, 1, 1));
    b.addBoxMesh(mLowerCase, mHigh, Box3F(-3, -3, 0, -2, -2, 1));
    // This detail holds meshes of two objects, ten units apart, so tests can tell whether the
    // nearest one, or only the ColMesh one, was used.
    b.addBoxMesh(mBody, mLos, Box3F(-1, -1, 0, 1, 1, 2));
    b.addBoxMesh(mCol, mLos, Box3F(-1, -1, 0, 1, 1, 1));
    std::string error;
    mShape.reset(b.finish(&error));
    ASSERT_TRUE(mShape) << error;
    mInst = std::make_unique<TSShapeInstance>(mShape.get(), false);
  }
  void TearDown() override {
    mInst.reset();
    mShape.reset();
    TSShapeInstanceTest::TearDown();
  }
  std::unique_ptr<TSShape> mShape;
  std::unique_ptr<TSShapeInstance> mInst;
  S32 mHigh = -1, mLow = -1, mCollision = -1, mLos = -1;
  S32 mBody = -1, mCam = -1, mCol = -1, mLowerCase = -1;
};

TEST_F(TSGeometryTest, NamesAndDetailsAreFoundIgnoringCase) {
  EXPECT_EQ(mShape->findDetail("collision-1"), mCollision);
  EXPECT_EQ(mShape->findDetail("LOS-10"), mLos);
  EXPECT_EQ(mShape->findDetail("los-9"), -1);
  EXPECT_EQ(mShape->findNode("MOVED"), 1);
  EXPECT_EQ(mShape->findObject("camobj01"), mCam);
  EXPECT_EQ(mShape->findSequence("body"), -1);  // a name, but not a sequence's
  EXPECT_GE(mShape->findName("Body"), 0);
  // Detail names can be renamed in place (lower-cased by their users).
  mShape->setName(mShape->details[mCollision].nameIndex, "collision-1");
  EXPECT_STREQ(mShape->getName(mShape->details[mCollision].nameIndex), "collision-1");
  // Three boxes of 12 triangles each: the body, the camera object and "colmesh". The count takes
  // in the camera object even though it is normally not drawn.
  EXPECT_EQ(mShape->details[mHigh].polyCount, 36);
}

TEST_F(TSGeometryTest, BoundsPerDetailAndAccelerator) {
  Box3F box;
  mShape->computeBounds(mCollision, box);  // the ColMesh box, moved 10 along x by its node
  expectPoint(box.minExtents, Point3F(9, -1, 0));
  expectPoint(box.maxExtents, Point3F(11, 1, 1));
  TSShapeBuilder empty;
  empty.addNode("root", -1);
  empty.addDetail("detail0", 0);
  std::unique_ptr<TSShape> bare(empty.finish());
  // The box still holds the collision bounds from above, so an invalid result shows that a detail
  // without meshes resets it.
  bare->computeBounds(0, box);
  EXPECT_FALSE(box.isValidBox());

  const TSShape::ConvexHullAccelerator* accel = mShape->getAccelerator(mCollision);
  ASSERT_NE(accel, nullptr);
  // A box has 8 corners, and each of its 6 sides is two triangles, giving 12 faces.
  EXPECT_EQ(accel->vertexList.size(), 8u);
  EXPECT_EQ(accel->faces.size(), 12u);
  EXPECT_EQ(accel->edges.size(), 18u);  // 12 box edges and 6 face diagonals
  for (size_t v = 0; v < accel->vertexList.size(); v++) {
    // Three box edges and three sides meet at each corner; corners on a face diagonal have more,
    // hence at least 3 rather than an exact number.
    EXPECT_GE(accel->vertexEdges[v].size(), 3u);
    EXPECT_GE(accel->vertexFaces[v].size(), 3u);
  }
  EXPECT_EQ(mShape->getAccelerator(99), nullptr);
  EXPECT_EQ(mShape->getAccelerator(mCollision), accel);  // built once
}

TEST_F(TSGeometryTest, RayCastsHitTheNearestMeshOfTheDetail) {
  struct Case {
    const char* what;
    S32 detail;
    Point3F start, end;
    bool hit;
    // The hit's place as a fraction of the way from start to end, not a distance.
    F32 t;
    Point3F normal;
  };
  // The body's top is at z 2, so a ray from 5 to -5 meets it after 3 of 10 units, t 0.3. In the
  // two-mesh case the ray runs from x 20 to -20 and meets the moved box at x 11 first, 9 / 40 =
  // 0.225; the body's side at x 1 would give 0.475.
  const Case cases[] = {
      {"down onto the body's top", 0, {0, 0, 5}, {0, 0, -5}, true, 0.3f, {0, 0, 1}},
      {"sideways into the body", 0, {-5, 0, 1}, {5, 0, 1}, true, 0.4f, {-1, 0, 0}},
      {"misses beside the body", 0, {5, 5, 5}, {5, 5, -5}, false, 0, {}},
      {"stops short of the body", 0, {0, 0, 5}, {0, 0, 4}, false, 0, {}},
      {"collision mesh placed by its node", 2, {10, 0, 5}, {10, 0, -5}, true, 0.4f, {0, 0, 1}},
      {"collision detail has no body", 2, {0, 0, 5}, {0, 0, -5}, false, 0, {}},
      {"nearest of two meshes", 3, {20, 0, 0.5f}, {-20, 0, 0.5f}, true, 0.225f, {1, 0, 0}},
      {"detail outside the list", 7, {0, 0, 5}, {0, 0, -5}, false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RayInfo info;
    ASSERT_EQ(mInst->castRay(c.start, c.end, &info, c.detail), c.hit);
    // On a miss only the return value is checked, and info is not read.
    if (!c.hit) continue;
    EXPECT_NEAR(info.t, c.t, 1e-5f);
    expectPoint(info.normal, c.normal);
    expectPoint(info.point, c.start + (c.end - c.start) * c.t);
  }
  RayInfo info;
  ASSERT_TRUE(mInst->castRay({0, 0, 5}, {0, 0, -5}, &info, mHigh));
  EXPECT_EQ(info.material, 1);
}

TEST_F(TSGeometryTest, PolyListTakesTheDetailsTrianglesThroughNodeAndObjectTransform) {
  ConcretePolyList list;
  MatrixF objectToWorld;
  objectToWorld.setPosition(Point3F(0, 0, 100));
  list.setTransform(&objectToWorld, Point3F(2, 2, 2));
  ASSERT_TRUE(mInst->buildPolyList(&list, mCollision));
  EXPECT_EQ(list.mPolyList.size(), 12u);
  // The box starts inside out, so the first vertex sets both corners and later ones can only widen
  // it.
  Box3F box(Point3F(1e9f, 1e9f, 1e9f), Point3F(-1e9f, -1e9f, -1e9f));
  for (const Point3F& p : list.mVertexList) box.extend(p);
  // The node's 10 along x, scaled by 2 with the mesh, then moved up 100.
  expectPoint(box.minExtents, Point3F(18, -2, 100));
  expectPoint(box.maxExtents, Point3F(22, 2, 102));
  // The list's own transform is given back.
  MatrixF after;
  Point3F scale;
  list.getTransform(&after, &scale);
  // Building goes through each mesh's node, yet the caller's transform must be back afterwards, or
  // a second shape added to the same list would land in the wrong place.
  EXPECT_TRUE(after.equal(objectToWorld));
  EXPECT_FALSE(mInst->buildPolyList(&list, 9));
}

TEST_F(TSGeometryTest, RenderSkipsCollisionAndCameraObjectsOutsideTheEditor) {
  MatrixF where;
  where.setPosition(Point3F(1, 2, 3));
  // render draws the current detail, so it is chosen first. "myColMesh" has no mesh in this one
  // and therefore appears in neither object list below.
  mInst->setCurrentDetail(mHigh);
  mInst->setVisibility(0.5f);
  mInst->render(where);
  ASSERT_EQ(mInst->getRenderRecords().size(), 1u);
  // This refers to an entry of the record list, so its fields are checked before the next render
  // adds another record.
  const TSShapeInstance::RenderRecord& r = mInst->getRenderRecords()[0];
  EXPECT_EQ(r.detail, mHigh);
  EXPECT_TRUE(r.transform.equal(where));
  EXPECT_FLOAT_EQ(r.visibility, 0.5f);
  // The lower-case "colmesh" is an ordinary object; "CamObj01" is hidden.
  EXPECT_EQ(r.objects, (std::vector<S32>{mBody, mLowerCase}));

  tsGlobals().editorActive = true;
  mInst->render(where);
  // Records pile up from one render to the next until they are cleared, so the second call's
  // record is at index 1.
  EXPECT_EQ(mInst->getRenderRecords()[1].objects, (std::vector<S32>{mBody, mCam, mLowerCase}));
  mInst->clearRenderRecords();
  EXPECT_TRUE(mInst->getRenderRecords().empty());
}

TEST_F(TSGeometryTest, CollisionPreparationKeepsOnlyColMeshMeshes) {
  mInst->prepCollision();
  for (size_t o = 0; o < mShape->objects.size(); o++) {
    for (size_t d = 0; d < mShape->details.size(); d++) {
      const TSMesh* mesh = mShape->getMesh(S32(o), S32(d));
      // Many pairs of object and detail have no mesh, for example the body in the collision
      // detail.
      if (!mesh) continue;
      EXPECT_EQ(mesh->preparedForCollision, S32(o) == mCol) << "object " << o << " detail " << d;
    }
  }
  RayInfo info;
  // The body stands at the origin, but only the ColMesh box (at x 10) is exact-collision geometry.
  EXPECT_FALSE(mInst->castRayOpcode({0, 0, 5}, {0, 0, -5}, &info, mLos));
  // The plain castRay in the table above uses both meshes of this same detail; castRayOpcode sees
  // only those marked by prepCollision.
  EXPECT_TRUE(mInst->castRayOpcode({10, 0, 5}, {10, 0, -5}, &info, mLos));
}

TEST_F(TSShapeInstanceTest, WithoutColMeshEveryNamedObjectIsCollisionGeometry) {
  TSShapeBuilder b;
  b.addNode("root", -1);
  b.addDetail("detail0", 0);
  b.addDetail("detail1", 1);
  S32 body = b.addObject("body", 0);
  b.addBoxMesh(body, 0, Box3F(0, 0, 0, 1, 1, 1));
  b.addBoxMesh(body, 1, Box3F(0, 0, 0, 1, 1, 1));
  std::unique_ptr<TSShape> shape(b.finish());
  shape->objects[body].nameIndex = -1;  // an object without a name is never prepared
  TSShapeInstance inst(shape.get(), false);
  inst.prepCollision();
  EXPECT_FALSE(shape->getMesh(body, 0)->preparedForCollision);
  // Only the object's link to its name was cut; the name itself is still in the shape's table and
  // can be looked up again.
  shape->objects[body].nameIndex = shape->findName("body");
  // Preparing again picks up the restored name, and it marks the object's mesh in each detail, not
  // just the first.
  inst.prepCollision();
  EXPECT_TRUE(shape->getMesh(body, 0)->preparedForCollision);
  EXPECT_TRUE(shape->getMesh(body, 1)->preparedForCollision);
}

TEST_F(TSGeometryTest, DetailSelection) {
  EXPECT_EQ(mInst->selectCurrentDetail(), mHigh);
  struct Case {
    F32 pixels;
    S32 detail;
  };
  // A detail's size is the smallest pixel size it serves, the limit included: 64 still gives
  // detail 0 and 63 drops to detail 1. Below 8 nothing is left and the result is -1.
  const Case cases[] = {{100, 0}, {64, 0}, {63, 1}, {8, 1}, {7.9f, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixels);
    EXPECT_EQ(mInst->setDetailFromPosSize(c.pixels), c.detail);
    EXPECT_EQ(mInst->getCurrentDetail(), c.detail);
  }
  // By distance: the shape's radius times the pixels per unit over the distance.
  tsGlobals().pixelsPerUnit = 100.0f;
  const F32 radius = mShape->radius;
  // At this distance the shape covers 32 pixels, between 8 and 64, so the low detail is chosen. At
  // a distance of one radius it covers 100 and gets the high one.
  EXPECT_EQ(mInst->setDetailFromDistance(radius * 100.0f / 32.0f), mLow);
  EXPECT_EQ(mInst->setDetailFromDistance(radius), mHigh);
  // A number outside the detail list is stored as -1, no detail.
  mInst->setCurrentDetail(42);
  EXPECT_EQ(mInst->getCurrentDetail(), -1);

  // A new instance starts on the first drawn detail, past collision details listed first.
  TSShapeBuilder b;
  b.addNode("root", -1);
  b.addDetail("Collision-1", -1);
  b.addDetail("detail0", 0);
  std::unique_ptr<TSShape> shape(b.finish());
  EXPECT_EQ(TSShapeInstance(shape.get(), false).getCurrentDetail(), 1);
}

TEST_F(TSGeometryTest, ReSkinRenamesBaseMaterialsOnItsOwnList) {
  TSMaterialList* shared = mShape->materialList.get();
  EXPECT_FALSE(mInst->ownMaterialList());
  // The first re-skin gives the instance its own list before renaming, since the shape's list is
  // shared by the instances that have not cloned it. "metal" lacks the "base" part and keeps its
  // name.
  mInst->reSkin("red");
  EXPECT_STREQ(mInst->getSkinName(), "red");
  ASSERT_TRUE(mInst->ownMaterialList());
  EXPECT_NE(mInst->getMaterialList(), shared);
  EXPECT_STREQ(mInst->getMaterialList()->getMaterialName(0), "red.body");
  EXPECT_STREQ(mInst->getMaterialList()->getMaterialName(1), "metal");
  EXPECT_STREQ(shared->getMaterialName(0), "base.body");  // the shape is untouched
  // The second argument names the part to replace. It is needed now because the list holds
  // "red.body" and no longer "base.body".
  mInst->reSkin("blue", "red");
  EXPECT_STREQ(mInst->getMaterialList()->getMaterialName(0), "blue.body");
}

TEST_F(TSGeometryTest, BreakShapeGivesOnePartPerObjectOfTheDetail) {
  // The parts take their transforms from the nodes, so the nodes are brought up to date first.
  mInst->animate();
  std::vector<TSShapeInstance::ShapePart> parts = mInst->breakShape(mLos);
  // Only the body and "myColMesh" have meshes in the line-of-sight detail; the other two objects
  // give no part.
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].object, mBody);
  EXPECT_EQ(parts[1].object, mCol);
  expectPoint(parts[1].transform.getPosition(), Point3F(10, 0, 0));
}

}  // namespace
