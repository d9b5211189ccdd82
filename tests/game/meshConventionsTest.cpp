// The collision-mesh and camera-mesh conventions: which meshes take part in exact collision,
// which are drawn in play and in the editor, and static shapes following them on both copies.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console/console.h"
#include "sceneGraph/objectTypes.h"
#include "game/shapeBaseFixture.h"
#include "game/tsStatic.h"
#include "sceneGraph/container.h"
#include "sceneGraph/rayInfo.h"
#include "ts/tsShape.h"
#include "ts/tsShapeBuilder.h"
#include "ts/tsShapeInstance.h"

namespace {

class MeshConventionsTest : public ShapeBaseTest {
 protected:
  void TearDown() override {
    resetTSGlobals();
    ShapeBaseTest::TearDown();
  }
  // A shape with a visible "body" and one object named `special` (none when null), both with a
  // mesh at each of `details` levels; the special object sits 10 along x.
  static std::unique_ptr<TSShape> makeShape(const char* special, S32 details = 2) {
    TSShapeBuilder b;
    const S32 root = b.addNode("root", -1);
    for (S32 d = 0; d < details; d++) b.addDetail(("detail" + std::to_string(details - d)).c_str(), F32(64 >> d));
    const S32 body = b.addObject("body", root);
    const S32 other = b.addObject(special ? special : "unnamed", root);
    for (S32 d = 0; d < details; d++) {
      b.addBoxMesh(body, d, Box3F(-1, -1, 0, 1, 1, 2));
      b.addBoxMesh(other, d, Box3F(9, -1, 0, 11, 1, 1));
    }
    std::unique_ptr<TSShape> shape(b.finish());
    if (shape && !special) shape->objects[other].nameIndex = -1;
    return shape;
  }
  static bool prepared(const TSShape& shape, S32 object, S32 detail) {
    const TSMesh* mesh = shape.getMesh(object, detail);
    return mesh && mesh->preparedForCollision;
  }
};

// Object 0 is the body, object 1 the named one, in every shape made above.
TEST_F(MeshConventionsTest, ObjectNamesDecideCollisionAndDrawing) {
  struct Case {
    const char* name;  // null: an object without a name
    bool collisionOnly;
    bool hiddenInPlay;
  };
  const Case cases[] = {
      {"ColMesh", true, true},
      {"ColMeshHull", true, true},     // at the start
      {"rockColMesh2", true, true},    // inside
      {"rockColMesh", true, true},     // at the end
      {"CamObj", false, true},
      {"eyeCamObj01", false, true},
      {"colmesh", false, false},       // the tests respect case
      {"COLMESH", false, false},
      {"camobj", false, false},
      {"Col_Mesh", false, false},
      {"ColMes", false, false},
      {nullptr, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(no name)");
    std::unique_ptr<TSShape> shape = makeShape(c.name);
    ASSERT_TRUE(shape);
    TSShapeInstance inst(shape.get(), false);
    inst.prepCollision();
    for (S32 d = 0; d < 2; d++) {
      EXPECT_EQ(prepared(*shape, 0, d), !c.collisionOnly) << "body, detail " << d;
      // An object without a name is never collision geometry, whatever the rest of the shape.
      EXPECT_EQ(prepared(*shape, 1, d), c.name != nullptr) << "named object, detail " << d;
    }
    inst.setCurrentDetail(0);
    inst.render(MatrixF());
    ASSERT_EQ(inst.getRenderRecords().size(), 1u);
    const std::vector<S32> drawn = c.hiddenInPlay ? std::vector<S32>{0} : std::vector<S32>{0, 1};
    EXPECT_EQ(inst.getRenderRecords()[0].objects, drawn);
  }
}

TEST_F(MeshConventionsTest, ColMeshIsPreparedAtEveryDetailAndNothingElseIs) {
  std::unique_ptr<TSShape> shape = makeShape("ColMesh", 3);
  ASSERT_TRUE(shape);
  ASSERT_EQ(shape->details.size(), 3u);
  TSShapeInstance inst(shape.get(), false);
  inst.prepCollision();
  for (S32 d = 0; d < 3; d++) {
    EXPECT_FALSE(prepared(*shape, 0, d)) << d;
    EXPECT_TRUE(prepared(*shape, 1, d)) << d;
  }
  // The visible body is no exact-collision geometry; the collision box 10 along x is.
  RayInfo info;
  for (S32 d = 0; d < 3; d++) {
    EXPECT_FALSE(inst.castRayOpcode({0, 0, 5}, {0, 0, -5}, &info, d)) << d;
    EXPECT_TRUE(inst.castRayOpcode({10, 0, 5}, {10, 0, -5}, &info, d)) << d;
  }
}

TEST_F(MeshConventionsTest, EditorShowsSpecialMeshesOnlyWhileItIsOpen) {
  std::unique_ptr<TSShape> colShape = makeShape("ColMesh");
  std::unique_ptr<TSShape> camShape = makeShape("CamObj");
  for (TSShape* shape : {colShape.get(), camShape.get()}) {
    TSShapeInstance inst(shape, false);
    inst.setCurrentDetail(1);
    inst.render(MatrixF());
    tsGlobals().editorActive = true;
    inst.render(MatrixF());
    tsGlobals().editorActive = false;
    inst.render(MatrixF());
    const auto& records = inst.getRenderRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].objects, std::vector<S32>{0});
    EXPECT_EQ(records[1].objects, (std::vector<S32>{0, 1}));
    EXPECT_EQ(records[2].objects, std::vector<S32>{0});
    // Drawing never changes what collides.
    EXPECT_FALSE(shape->getMesh(0, 1)->preparedForCollision);
  }
}

// Static shapes with poly-soup collision go through the same conventions.
TEST_F(MeshConventionsTest, PolySoupStaticCollidesWithItsColMeshOnBothCopies) {
  addShape("rock", [](TSShapeBuilder& b) {
    const S32 root = b.addNode("root", -1);
    b.addDetail("detail0", 0);
    const S32 body = b.addObject("rock", root);
    const S32 col = b.addObject("rockColMesh", root);
    b.addBoxMesh(body, 0, Box3F(-1, -1, 0, 1, 1, 2));
    b.addBoxMesh(col, 0, Box3F(9, -1, 0, 11, 1, 1));
  });
  Con::evaluate("new TSStatic(Rock) { shapeName = \"shapes/rock.sbt\"; usePolysoup = true; };");
  TSStatic* rock = nullptr;
  ASSERT_TRUE(Sim::findObject("Rock", rock));
  RayInfo info;
  EXPECT_FALSE(gServerContainer.castRay({0, 0, 5}, {0, 0, -5}, StaticObjectType, &info));
  ASSERT_TRUE(gServerContainer.castRay({10, 0, 5}, {10, 0, -5}, StaticObjectType, &info));
  EXPECT_EQ(info.object, rock);
  EXPECT_NEAR(info.point.z, 1.0f, 1e-4f);

  startConnections();
  server->sendPacket();
  auto* ghost = dynamic_cast<TSStatic*>(client->resolveGhost(server->getGhostIndex(rock)));
  ASSERT_NE(ghost, nullptr);
  ASSERT_TRUE(ghost->mUsePolysoup);
  EXPECT_FALSE(gClientContainer.castRay({0, 0, 5}, {0, 0, -5}, StaticObjectType, &info));
  EXPECT_TRUE(gClientContainer.castRay({10, 0, 5}, {10, 0, -5}, StaticObjectType, &info));
  // Drawn in play, the client copy shows the rock only.
  TSShapeInstance* inst = ghost->getShapeInstance();
  inst->setCurrentDetail(0);
  inst->render(ghost->getTransform());
  EXPECT_EQ(inst->getRenderRecords().back().objects, std::vector<S32>{0});
}

// A client copy whose usePolysoup is switched on by an update builds its exact-collision model then.
TEST_F(MeshConventionsTest, UpdateSwitchingPolySoupOnPreparesTheClientCopy) {
  addShape("wall", [](TSShapeBuilder& b) {
    const S32 root = b.addNode("root", -1);
    b.addDetail("detail0", 0);
    b.addBoxMesh(b.addObject("wall", root), 0, Box3F(-1, -1, 0, 1, 1, 2));
  });
  Con::evaluate("new TSStatic(Wall) { shapeName = \"shapes/wall.sbt\"; };");
  TSStatic* wall = nullptr;
  ASSERT_TRUE(Sim::findObject("Wall", wall));
  startConnections();
  server->sendPacket();
  auto* ghost = dynamic_cast<TSStatic*>(client->resolveGhost(server->getGhostIndex(wall)));
  ASSERT_NE(ghost, nullptr);
  const TSMesh* mesh = ghost->getShapeInstance()->getShape()->getMesh(0, 0);
  ASSERT_NE(mesh, nullptr);
  EXPECT_FALSE(mesh->preparedForCollision);
  RayInfo info;
  // Without poly soup and without a collision detail, the wall stops nothing.
  EXPECT_FALSE(gClientContainer.castRay({0, 0, 5}, {0, 0, -5}, StaticObjectType, &info));

  wall->mUsePolysoup = true;
  wall->setMaskBits(TSStatic::UpdateMask);
  server->sendPacket();
  EXPECT_TRUE(ghost->mUsePolysoup);
  EXPECT_TRUE(mesh->preparedForCollision);
  EXPECT_TRUE(gClientContainer.castRay({0, 0, 5}, {0, 0, -5}, StaticObjectType, &info));
}

}  // namespace
