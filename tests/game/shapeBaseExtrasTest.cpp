// The AI repair point (mount node 31 placed by the object's scale and transform) and setVelocity
// from script, on a plain shape and on an item that keeps its velocity.

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "game/item.h"
#include "game/shapeBaseFixture.h"
#include "math/mMatrix.h"
#include "sceneGraph/sceneGraph.h"
#include "sim/netObject.h"
#include "ts/tsShapeBuilder.h"

namespace {

class ShapeBaseExtrasTest : public ShapeBaseTest {
 protected:
  void SetUp() override {
    ShapeBaseTest::SetUp();
    addBoxShape("crate", Box3F(-1, -1, 0, 1, 1, 2));
    // "mount31" alone is not an AI repair node; "AIRepairNode" sits at (1, 2, 3) under the root.
    addShape("mountOnly", [](TSShapeBuilder& b) {
      const S32 root = b.addNode("root", -1);
      b.addNode("mount31", root, Point3F(5, 5, 5));
      b.addBoxMesh(b.addObject("body", 0), b.addDetail("detail0", 0), Box3F(-1, -1, 0, 1, 1, 2));
    });
    addShape("repair", [](TSShapeBuilder& b) {
      const S32 root = b.addNode("root", -1);
      b.addNode("mount31", root, Point3F(5, 5, 5));
      b.addNode("AIRepairNode", root, Point3F(1, 2, 3));
      b.addBoxMesh(b.addObject("body", 0), b.addDetail("detail0", 0), Box3F(-1, -1, 0, 1, 1, 2));
    });
  }
  const char* eval(const std::string& script) { return Con::evaluate(script.c_str()); }
};

TEST_F(ShapeBaseExtrasTest, AIRepairPointIsTheRepairNodeInTheWorld) {
  ShapeBaseData* crate = makeShapeData("CrateData", "shapeFile = \"shapes/crate.sbt\";");
  ShapeBaseData* mountOnly = makeShapeData("MountOnlyData", "shapeFile = \"shapes/mountOnly.sbt\";");
  ShapeBaseData* repair = makeShapeData("RepairData", "shapeFile = \"shapes/repair.sbt\";");
  ASSERT_TRUE(crate && mountOnly && repair);
  ShapeBaseProbe* plain = makeShape(crate, "Plain");
  ShapeBaseProbe* mount = makeShape(mountOnly, "MountOnly");
  ShapeBaseProbe* fixer = makeShape(repair, "Fixer");
  ASSERT_TRUE(plain && mount && fixer);

  EXPECT_STREQ(eval("return Plain.getAIRepairPoint();"), "0 0 0");
  // mount31 without AIRepairNode leaves node 31 unset: the origin, not (5 5 5).
  EXPECT_STREQ(eval("return MountOnly.getAIRepairPoint();"), "0 0 0");
  EXPECT_STREQ(eval("return Fixer.getAIRepairPoint();"), "1 2 3");

  // Scale stretches the offset first; then the transform turns it (90 degrees about z) and moves it.
  MatrixF xform;
  xform.setColumn(0, Point3F(0, 1, 0));
  xform.setColumn(1, Point3F(-1, 0, 0));
  xform.setPosition(Point3F(10, 20, 30));
  fixer->setTransform(xform);
  fixer->setScale(Point3F(2, 1, 1));
  const Point3F p = fixer->getAIRepairPoint();
  EXPECT_NEAR(p.x, 10 - 2, 1e-4f);
  EXPECT_NEAR(p.y, 20 + 2, 1e-4f);
  EXPECT_NEAR(p.z, 33, 1e-4f);
  // Without an AI repair node the transform does not matter.
  mount->setTransform(xform);
  EXPECT_EQ(mount->getAIRepairPoint(), Point3F(0, 0, 0));
}

TEST_F(ShapeBaseExtrasTest, SetVelocityReachesShapesThatKeepIt) {
  ShapeBaseData* crate = makeShapeData("CrateData", "shapeFile = \"shapes/crate.sbt\";");
  ASSERT_NE(crate, nullptr);
  ASSERT_NE(makeShape(crate, "Plain"), nullptr);
  // A plain shape accepts the call and keeps no velocity.
  EXPECT_STREQ(eval("return Plain.setVelocity(\"1 2 3\");"), "1");
  EXPECT_STREQ(eval("return Plain.getVelocity();"), "0 0 0");

  Con::evaluate("datablock ItemData(Gem) { shapeFile = \"shapes/crate.sbt\"; };"
                "new Item(Loot) { dataBlock = Gem; };");
  Item* loot = nullptr;
  ASSERT_TRUE(Sim::findObject("Loot", loot));
  struct Case {
    const char* arg;
    const char* velocity;
  };
  // Missing numbers are 0.
  const Case cases[] = {{"1 2 3", "1 2 3"}, {"4.5", "4.5 0 0"}, {"", "0 0 0"}, {"-1 0.25", "-1 0.25 0"}};
  for (const Case& c : cases) {
    EXPECT_STREQ(eval(std::string("return Loot.setVelocity(\"") + c.arg + "\");"), "1") << c.arg;
    EXPECT_STREQ(eval("return Loot.getVelocity();"), c.velocity) << c.arg;
  }
}

TEST_F(ShapeBaseExtrasTest, ViewingThroughAShapeScopesWhatItsEyeCanSee) {
  ShapeBaseData* crate = makeShapeData("CrateData", "shapeFile = \"shapes/crate.sbt\"; cameraDefaultFov = 60;");
  ASSERT_NE(crate, nullptr);
  ShapeBaseProbe* eye = makeShape(crate, "Eye");
  ShapeBaseProbe* near = makeShape(crate, "Near");
  ShapeBaseProbe* far = makeShape(crate, "Far");
  ShapeBaseProbe* seat = makeShape(crate, "Seat");
  ASSERT_TRUE(eye && near && far && seat);
  // The seat stays out of the scene: only being the viewer's mount brings it into scope.
  ASSERT_TRUE(seat->mountObject(eye, 0));
  MatrixF at;
  at.setPosition(Point3F(0, 0, 0));
  eye->setTransform(at);
  at.setPosition(Point3F(10, 0, 0));
  near->setTransform(at);
  at.setPosition(Point3F(5000, 0, 0));
  far->setTransform(at);
  for (ShapeBaseProbe* s : {eye, near, far})
    s->placeInScene(0);

  startConnections();
  server->setControlObject(eye);
  CameraScopeQuery query;
  eye->onCameraScopeQuery(server, &query);
  EXPECT_EQ(query.camera, eye);
  EXPECT_NEAR(query.fov, M_PI_F / 6, 1e-5f);   // half of the 60 degree field of view
  EXPECT_NEAR(query.sinFov, 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(query.visibleDistance, gServerSceneGraph->getVisibleDistance());

  server->sendPacket();
  EXPECT_GE(server->getGhostIndex(eye), 0);
  EXPECT_GE(server->getGhostIndex(seat), 0);
  EXPECT_GE(server->getGhostIndex(near), 0);
  EXPECT_LT(server->getGhostIndex(far), 0);
}

}  // namespace
