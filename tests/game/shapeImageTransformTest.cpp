// Where mounted images sit on a scaled, turned server holder: mount points, image, node, muzzle
// and retraction transforms, and the aim correction that points the muzzle at what the eye sees.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console/console.h"
#include "game/shapeBaseFixture.h"
#include "math/mQuat.h"
#include "sceneGraph/objectTypes.h"
#include "ts/tsShapeBuilder.h"

namespace {

// The three factors differ, so scaling along the wrong axis, or not at all, shows up in the
// numbers. The mount0 offset (1, 2, 3) becomes (2, 6, 12) and the mount3 offset (0, -1, 0.5)
// becomes (0, -3, 2).
const Point3F kScale(2, 3, 4);
const Point3F kMount0Pos(1, 2, 3);
const Point3F kMount3Pos(0, -1, 0.5f);
const Point3F kMuzzlePos(0, 2, 0.25f);
const Point3F kEjectPos(0.5f, 1, 0);
const Point3F kRetractPos(0, 0.5f, 0);
const Point3F kEyePos(0, 0.1f, 2);
// A quarter turn about x. Only mount0 is turned, so the tests cover a mount node with rotation
// and, through mount3, one without.
QuatF mount0Rotation() { return QuatF(AngAxisF(Point3F(1, 0, 0), M_PI_F / 2)); }

// Sets only the position, so it relies on a default-constructed MatrixF being the identity.
// expectedMount() relies on the same for mount3.
MatrixF translation(const Point3F& p) {
  MatrixF m;
  m.setPosition(p);
  return m;
}

// Compares all 16 elements, rotation as well as position, with an absolute tolerance. A mismatch
// does not stop the test, so one run reports each wrong element together with the case named in
// what.
void expectMatNear(const MatrixF& got, const MatrixF& want, const std::string& what) {
  for (S32 i = 0; i < 16; i++)
    EXPECT_NEAR(got[i], want[i], 1e-4f) << what << " element " << i;
}

// The shapes and datablocks are built anew for each test. Holders and images are left to the
// tests, which choose their own scale and image fields.
class ShapeImageTransformTest : public ShapeBaseTest {
 protected:
  void SetUp() override {
    ShapeBaseTest::SetUp();
    // Node order matters: root is node 0 and mount0 node 1, which the first test asserts. No other
    // mount numbers get a node, so mount point 5 can serve as a missing one.
    addShape("holder", [](TSShapeBuilder& b) {
      const S32 root = b.addNode("root", -1);
      b.addNode("mount0", root, kMount0Pos, mount0Rotation());
      b.addNode("mount3", root, kMount3Pos);
      b.addNode("eye", root, kEyePos);
      b.addBoxMesh(b.addObject("body", root), b.addDetail("detail0", 0), Box3F(-1, -1, 0, 1, 1, 2.5f));
      // Just in front of the eye: the holder's own aim ray would hit it.
      b.addBoxMesh(b.addObject("visor", root), b.addDetail("LOS-9", -1), Box3F(-0.3f, 0.5f, 1.5f, 0.3f, 1, 2.5f));
    });
    // The box reaches one unit from its centre on each side, so an unrotated cube centred at
    // distance d along an axis presents its near face at d - 1. The aim tests place their targets
    // by this.
    addShape("cube", [](TSShapeBuilder& b) {
      const S32 root = b.addNode("root", -1);
      b.addBoxMesh(b.addObject("body", root), b.addDetail("detail0", 0), Box3F(-1, -1, -1, 1, 1, 1));
      b.addBoxMesh(b.addObject("los", root), b.addDetail("LOS-9", -1), Box3F(-1, -1, -1, 1, 1, 1));
    });
    // The two guns differ only in the retractionPoint node, so a different retraction result can
    // come only from that node being present or absent.
    for (bool withRetraction : {false, true}) {
      addShape(withRetraction ? "rgun" : "gun", [withRetraction](TSShapeBuilder& b) {
        const S32 root = b.addNode("root", -1);
        b.addNode("mountPoint", root, Point3F(0, -0.5f, 0));
        b.addNode("muzzlePoint", root, kMuzzlePos);
        b.addNode("ejectPoint", root, kEjectPos);
        if (withRetraction)
          b.addNode("retractionPoint", root, kRetractPos);
      });
    }
    addShape("bare", [](TSShapeBuilder& b) { b.addNode("root", -1); });
    data = makeShapeData("HolderData", "shapeFile = \"shapes/holder.sbt\";");
    cubeData = makeShapeData("CubeData", "shapeFile = \"shapes/cube.sbt\";");
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use both
    // datablocks without checking them again.
    ASSERT_TRUE(data && cubeData);
    // Turned and moved away from the origin, so a result that leaves out the holder's transform,
    // or multiplies in the wrong order, cannot match by chance.
    holderMat = MatrixF(EulerF(0, 0, M_PI_F / 2), Point3F(10, 0, 0));
  }

  // The body is pasted into the script as it stands, so each field in it needs its own semicolon.
  // The result stays null if no such datablock is found, which is why callers assert on it.
  ShapeBaseImageData* makeImage(const char* name, const char* shape, const std::string& body) {
    const std::string script = std::string("datablock ShapeBaseImageData(") + name + ") { shapeFile = \"shapes/" +
                               shape + ".sbt\"; stateName[0] = \"Ready\"; " + body + " };";
    Con::evaluate(script.c_str());
    ShapeBaseImageData* image = nullptr;
    Sim::findObject(name, image);
    return image;
  }

  ShapeBaseProbe* makeHolder(const Point3F& scale) {
    ShapeBaseProbe* obj = makeShape(data);
    if (!obj)
      return nullptr;
    obj->setScale(scale);
    obj->setTransform(holderMat);
    return obj;
  }

  // The holder's transform times the mount node, its offset scaled by the holder's scale.
  MatrixF expectedMount(S32 mountPoint) const {
    // Valid only for mount points 0 and 3, since any other number is treated as 3, and only for a
    // holder made with kScale. The scale touches the offset alone; the node's rotation stays
    // unscaled.
    MatrixF node;
    Point3F pos;
    if (mountPoint == 0) {
      mount0Rotation().setMatrix(&node);
      pos = kMount0Pos;
    } else {
      pos = kMount3Pos;
    }
    pos.convolve(kScale);
    node.setPosition(pos);
    return holderMat * node;
  }

  ShapeBaseData* data = nullptr;
  ShapeBaseData* cubeData = nullptr;
  MatrixF holderMat;
};

TEST_F(ShapeImageTransformTest, MountPointsUseTheirScaledNodeElseTheHolder) {
  ShapeBaseProbe* holder = makeHolder(kScale);
  ASSERT_NE(holder, nullptr);
  // Checks the setup the cases rest on: an existing node has its index in the table, a missing one
  // has -1.
  ASSERT_EQ(data->mountPointNode[0], 1);
  ASSERT_EQ(data->mountPointNode[5], -1);
  const struct {
    S32 mountPoint;
    bool hasNode;
  } cases[] = {{0, true}, {3, true}, {5, false}, {31, false}, {-1, false}, {32, false}, {1000, false}};
  // Numbers without a node and numbers such as -1 or 1000 must behave alike: the call still fills
  // the matrix, with the holder's own transform and no scale in it.
  for (const auto& c : cases) {
    MatrixF got;
    holder->getMountTransform(c.mountPoint, &got);
    expectMatNear(got, c.hasNode ? expectedMount(c.mountPoint) : holderMat,
                  "mount point " + std::to_string(c.mountPoint));
  }
}

TEST_F(ShapeImageTransformTest, ImageSitsAtItsMountPointTimesTheMountTransform) {
  // The gun's mountPoint node lies at y -0.5, so bringing it onto the holder's node shifts the
  // image by +0.5 in y. With the offset of 0.1 in x this gives (0.1, 0.5, 0). No mountPoint is
  // set, and the case below expects mount point 0.
  ShapeBaseImageData* plain = makeImage("PlainImage", "gun", "offset = \"0.1 0 0\";");
  ShapeBaseImageData* onThree = makeImage("ThreeImage", "gun", "mountPoint = 3;");
  ShapeBaseImageData* missing = makeImage("MissingImage", "gun", "mountPoint = 5;");
  ShapeBaseImageData* eye = makeImage("EyeImage", "gun", "eyeOffset = \"0 1 0\";");
  ASSERT_TRUE(plain && onThree && missing && eye);
  // The image shape's mount node is brought onto the holder's, then the offset applies.
  expectMatNear(plain->mountTransform, translation(Point3F(0.1f, 0.5f, 0)), "datablock mount transform");

  ShapeBaseProbe* holder = makeHolder(kScale);
  ASSERT_NE(holder, nullptr);
  MatrixF eyeMat;
  // The eye transform is taken from the holder, not worked out here, so the eye case checks only
  // where the image sits relative to the eye. Its expected value leaves out the gun's mountPoint
  // node.
  holder->getEyeTransform(&eyeMat);
  const struct {
    ShapeBaseImageData* image;
    MatrixF expected;
  } cases[] = {
      {plain, expectedMount(0) * plain->mountTransform},
      {onThree, expectedMount(3) * onThree->mountTransform},
      {missing, holderMat * missing->mountTransform},
      // A server holder counts as first person: an eye image sits at the eye.
      {eye, eyeMat * translation(Point3F(0, 1, 0))},
  };
  for (const auto& c : cases) {
    // Each case mounts into the same slot, so the image must also follow the newly mounted
    // datablock and not the one before.
    ASSERT_TRUE(holder->mountImage(c.image, 1, true, NetStringHandle()));
    MatrixF got;
    holder->getImageTransform(1, &got);
    expectMatNear(got, c.expected, c.image->getName());
  }
}

TEST_F(ShapeImageTransformTest, MuzzleRetractionAndNodeTransforms) {
  ShapeBaseImageData* gun = makeImage("GunImage", "gun", "");
  ShapeBaseImageData* rgun = makeImage("RetractImage", "rgun", "mountPoint = 3;");
  ShapeBaseImageData* bare = makeImage("BareImage", "bare", "");
  ASSERT_TRUE(gun && rgun && bare);
  ShapeBaseProbe* holder = makeHolder(kScale);
  ASSERT_NE(holder, nullptr);
  ASSERT_TRUE(holder->mountImage(gun, 0, true, NetStringHandle()));
  ASSERT_TRUE(holder->mountImage(rgun, 1, true, NetStringHandle()));
  ASSERT_TRUE(holder->mountImage(bare, 2, true, NetStringHandle()));

  struct Case {
    U32 slot;
    MatrixF muzzle, retraction, eject;
  };
  // The expected values build on the image transforms the holder reports, whose correctness the
  // previous test covers. The node offsets are then added unscaled: the holder's scale moves the
  // mount point but not the nodes inside the image.
  MatrixF image[3];
  for (U32 slot = 0; slot < 3; slot++)
    holder->getImageTransform(slot, &image[slot]);
  const Case cases[] = {
      // No retraction node: the muzzle stands in for it.
      {0, image[0] * translation(kMuzzlePos), image[0] * translation(kMuzzlePos), image[0] * translation(kEjectPos)},
      {1, image[1] * translation(kMuzzlePos), image[1] * translation(kRetractPos), image[1] * translation(kEjectPos)},
      // A shape without the nodes: the image transform itself.
      {2, image[2], image[2], image[2]},
      // An empty slot: the holder.
      {3, holderMat, holderMat, holderMat},
  };
  for (const Case& c : cases) {
    const std::string what = "slot " + std::to_string(c.slot);
    MatrixF got;
    holder->getMuzzleTransform(c.slot, &got);
    expectMatNear(got, c.muzzle, what + " muzzle");
    Point3F point;
    holder->getMuzzlePoint(c.slot, &point);
    EXPECT_NEAR((point - c.muzzle.getPosition()).len(), 0.0f, 1e-4f) << what;
    holder->getRetractionTransform(c.slot, &got);
    expectMatNear(got, c.retraction, what + " retraction");
    holder->getImageTransform(c.slot, "ejectPoint", &got);
    expectMatNear(got, c.eject, what + " eject by name");
    holder->getImageTransform(c.slot, "noSuchNode", &got);
    // image has only three entries, so slot 3 must be compared with holderMat and never used as an
    // index.
    expectMatNear(got, c.slot == 3 ? holderMat : image[c.slot], what + " unknown node");
  }
  MatrixF empty;
  holder->getImageTransform(3, &empty);
  expectMatNear(empty, holderMat, "empty slot image");
}

TEST_F(ShapeImageTransformTest, CorrectedAimLooksAtLeastSixUnitsAhead) {
  ShapeBaseProbe* holder = makeHolder(Point3F(1, 1, 1));
  ASSERT_NE(holder, nullptr);
  // With the holder in the scene, its own visor could stop the ray 0.4 units from the eye. The
  // first case would then not reach 500, so it also proves that the holder is left out of its own
  // aim.
  holder->placeInScene(PlayerObjectType);
  MatrixF eyeMat;
  holder->getEyeTransform(&eyeMat);
  const Point3F eye = eyeMat.getPosition();
  const Point3F ahead = eyeMat.getForwardVector();
  ASSERT_NEAR(std::fabs(ahead.x), 1.0f, 1e-5f);   // the holder is turned: the eye looks along x
  // The muzzle sits beside and below the eye's line of sight, so the direction to the aim point
  // changes with its distance. For 6 units the vector before normalizing is 6 along the view, -0.5
  // in y and 0.5 in z.
  const MatrixF muzzle = translation(eye + Point3F(0, 0.5f, -0.5f));

  struct Case {
    const char* what;
    F32 targetDist;   // 0: no target
    U32 typeBits;
    F32 aimDist;
  };
  // A hit at 3 is moved out to 6 and one at 20 is kept, but a hit at 0.1 is also kept, so the
  // minimum does not apply right at the eye. The last cube is ignored because of its type,
  // although it stands in the way.
  const Case cases[] = {
      {"nothing in view: the far point", 0, 0, 500},
      {"near target", 3, StaticObjectType, 6},
      {"far target", 20, StaticObjectType, 20},
      {"damageable item", 20, DamagableItemObjectType, 20},
      {"target at the eye is not pushed out", 0.1f, StaticObjectType, 0.1f},
      {"item the ray ignores", 3, ItemObjectType, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShapeBaseProbe* target = nullptr;
    if (c.targetDist > 0) {
      target = makeShape(cubeData);
      ASSERT_NE(target, nullptr);
      // The extra unit is the cube's half size: for a distance of 3 the centre goes to 4 and the
      // near face to 3.
      target->setTransform(translation(eye + ahead * (c.targetDist + 1)));
      target->placeInScene(c.typeBits);
    }
    VectorF vec(9, 9, 9);
    ASSERT_TRUE(holder->getCorrectedAim(muzzle, &vec));
    Point3F expected = eye + ahead * c.aimDist - muzzle.getPosition();
    expected.normalize();
    EXPECT_NEAR((vec - expected).len(), 0.0f, 1e-4f);
    // The call must leave the holder's collision enabled, or later rays and collision tests would
    // miss it.
    EXPECT_TRUE(holder->isCollisionEnabled());
    // A target left in place would stand in the ray of the next case.
    if (target)
      target->deleteObject();
  }

  // A muzzle on the aim point (or within 0.2 of it) has no direction to give.
  ShapeBaseProbe* target = makeShape(cubeData);
  ASSERT_NE(target, nullptr);
  // The near face is at 3, so the aim point is moved out to 6, which is where the muzzle is put
  // below.
  target->setTransform(translation(eye + ahead * 4));
  target->placeInScene(StaticObjectType);
  // The second offset is about 0.173 long, just inside the 0.2 limit. In both cases the call
  // returns false and must leave the caller's vector as it was.
  for (const Point3F& off : {Point3F(0, 0, 0), Point3F(0.1f, 0.1f, 0.1f)}) {
    VectorF vec(9, 9, 9);
    EXPECT_FALSE(holder->getCorrectedAim(translation(eye + ahead * 6 + off), &vec));
    EXPECT_EQ(vec, VectorF(9, 9, 9));
  }
  EXPECT_TRUE(holder->isCollisionEnabled());
}

TEST_F(ShapeImageTransformTest, MuzzleVectorIsCorrectedOnlyForAPersonLookingThroughTheEye) {
  // Sets no correctMuzzleVector, yet the first case expects correction, so the field has to be on
  // by default.
  ShapeBaseImageData* gun = makeImage("GunImage", "gun", "");
  ShapeBaseImageData* plain = makeImage("StraightImage", "gun", "correctMuzzleVector = false;");
  ASSERT_TRUE(gun && plain);
  ShapeBaseProbe* holder = makeHolder(Point3F(1, 1, 1));
  ASSERT_NE(holder, nullptr);
  holder->placeInScene(PlayerObjectType);
  MatrixF eyeMat;
  holder->getEyeTransform(&eyeMat);
  ShapeBaseProbe* target = makeShape(cubeData);
  ASSERT_NE(target, nullptr);
  target->setTransform(translation(eyeMat.getPosition() + eyeMat.getForwardVector() * 4));
  target->placeInScene(StaticObjectType);
  startConnections();

  struct Case {
    const char* what;
    ShapeBaseImageData* image;
    bool controlled, firstPerson, ai;
    bool corrected;
  };
  const Case cases[] = {
      {"a person in first person", gun, true, true, false, true},
      {"third person", gun, true, false, false, false},
      {"an AI at the controls", gun, true, true, true, false},
      {"an image that shoots straight", plain, true, true, false, false},
      {"nobody at the controls", gun, false, true, false, false},
  };
  // Each case sets the image, control object, view and AI flag again, so nothing carries over from
  // the case before. Each of the last four changes one condition of the first.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    holder->mountImage(c.image, 0, true, NetStringHandle());
    server->setControlObject(c.controlled ? holder : nullptr);
    server->setFirstPerson(c.firstPerson);
    server->setAIControlled(c.ai);
    MatrixF muzzle;
    holder->getMuzzleTransform(0, &muzzle);
    VectorF expected = muzzle.getForwardVector();
    if (c.corrected) {
      // The expected vector comes from getCorrectedAim() itself, so this test checks when the
      // correction is applied; its arithmetic is covered by the test above.
      ASSERT_TRUE(holder->getCorrectedAim(muzzle, &expected));
    }
    VectorF vec;
    holder->getMuzzleVector(0, &vec);
    EXPECT_NEAR((vec - expected).len(), 0.0f, 1e-5f);
    // Guards against an empty comparison: the corrected and straight vectors must really differ.
    // They do, because the quarter turn of mount0 points the muzzle along the vertical while the
    // eye looks level.
    EXPECT_EQ((vec - muzzle.getForwardVector()).len() > 1e-3f, c.corrected);
  }
}

}  // namespace
