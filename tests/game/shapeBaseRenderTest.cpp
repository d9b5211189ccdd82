// The shape as a camera (the third-person arm stopping at static geometry and the near fade) and
// its render submission: once per state and key, the fog and control-object rules, the mounted
// images and their detail, the shadow, the fade value on the draw and the debug box.

#include <gtest/gtest.h>

#include "gfx/gfxDevice.h"

#include <cmath>
#include <string>

#include "console/console.h"
#include "game/shapeBaseImageData.h"
#include "game/shapeBaseFixture.h"
#include "sceneGraph/renderInst.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "ts/tsShapeBuilder.h"
#include "ts/tsShapeInstance.h"

namespace {

class ShapeBaseCameraTest : public ShapeBaseTest {
 protected:
  void SetUp() override {
    ShapeBaseTest::SetUp();
    addBoxShape("body", Box3F(-0.1f, -0.1f, 0, 0.1f, 0.1f, 0.2f));
    // A wall whose front face is the plane y = 0 of its object space, facing +y.
    addShape("wall", [](TSShapeBuilder& b) {
      b.addNode("root", -1);
      const Box3F box(-5, -0.1f, -5, 5, 0, 5);
      b.addBoxMesh(b.addObject("slab", 0), b.addDetail("detail0", 0), box);
      b.addBoxMesh(b.addObject("col", 0), b.addDetail("Collision-1", -1), box);
    });
    data = makeShapeData("CamData", "shapeFile = \"shapes/body.sbt\";");
    ASSERT_NE(data, nullptr);
    data->cameraMinDist = 0.0f;
    data->cameraMaxDist = 2.0f;
    obj = makeShape(data, "Hero");
    ASSERT_NE(obj, nullptr);
  }
  // A wall w units behind the shape (the arm points along -y); none for w < 0.
  void placeWall(F32 w) {
    if (SimObject* old = Sim::findObject("Wall")) old->deleteObject();
    if (w < 0) return;
    const std::string script =
        "new TSStatic(Wall) { shapeName = \"shapes/wall.sbt\"; position = \"0 " + std::to_string(-w) + " 0\"; };";
    Con::evaluate(script.c_str());
    ASSERT_NE(Sim::findObject("Wall"), nullptr);
  }

  ShapeBaseData* data = nullptr;
  ShapeBaseProbe* obj = nullptr;
};

TEST_F(ShapeBaseCameraTest, CameraCloserThanPointThreeHidesTheShape) {
  struct Case {
    F32 wall;       // distance of the wall behind the shape; -1: none
    F32 cameraY;    // where the camera ends
    F32 fade;
  };
  // The arm stops 0.2 short of the wall (t pulled in by 0.1 of its 2 units).
  const Case cases[] = {
      {-1.0f, -2.0f, 1.0f},
      {0.6f, -0.4f, 1.0f},
      {0.5f, -0.3f, 1.0f},    // 0.3 itself still draws
      {0.49995f, -0.29995f, 0.0f},   // truncated to tenths, not rounded up
      {0.49f, -0.29f, 0.0f},
      {0.45f, -0.25f, 0.0f},
      {0.1f, 0.0f, 0.0f},     // pulled in past the start: the camera sits at the eye
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wall);
    placeWall(c.wall);
    F32 pos = 1.0f;
    MatrixF mat;
    obj->getCameraTransform(&pos, &mat);
    EXPECT_NEAR(mat.getPosition().y, c.cameraY, 1e-4f);
    EXPECT_EQ(obj->getFadeVal(), c.fade);
    // Collision is back on for the shape after the cast.
    EXPECT_TRUE(obj->isCollisionEnabled());
  }
}

TEST_F(ShapeBaseCameraTest, FieldOfViewTakesTheUpperLimitThenTheLower) {
  struct Case {
    F32 minFov, maxFov;
    const char* fov;
    const char* stored;
  };
  const Case cases[] = {
      {5, 120, "200", "120"}, {5, 120, "1", "5"}, {5, 120, "75", "75"},
      // Crossed limits: the lower one has the last word.
      {100, 60, "200", "100"}, {100, 60, "80", "100"}, {100, 60, "10", "100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fov) + " in " + std::to_string(c.minFov) + ".." + std::to_string(c.maxFov));
    data->cameraMinFov = c.minFov;
    data->cameraMaxFov = c.maxFov;
    Con::evaluate((std::string("Hero.setCameraFov(") + c.fov + ");").c_str());
    EXPECT_STREQ(Con::evaluate("return Hero.getCameraFov();"), c.stored);
  }
}

TEST_F(ShapeBaseCameraTest, PositionZeroGivesTheEyeAndKeepsTheFade) {
  placeWall(0.45f);
  F32 pos = 1.0f;
  MatrixF mat;
  obj->getCameraTransform(&pos, &mat);
  ASSERT_EQ(obj->getFadeVal(), 0.0f);
  MatrixF moved;
  moved.setPosition(Point3F(3, 0, 0));
  obj->setTransform(moved);
  obj->setRenderTransform(moved);
  pos = 0.0f;
  obj->getCameraTransform(&pos, &mat);
  EXPECT_EQ(mat.getPosition(), Point3F(3, 0, 0));
  EXPECT_EQ(obj->getFadeVal(), 0.0f);
}

TEST_F(ShapeBaseCameraTest, EqualMinAndMaxDistanceGivesNoNaN) {
  data->cameraMinDist = 2.0f;
  placeWall(0.45f);
  F32 pos = 1.0f;
  MatrixF mat;
  obj->getCameraTransform(&pos, &mat);
  const Point3F p = mat.getPosition();
  EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z));
  EXPECT_EQ(p, Point3F(0, 0, 0));
  EXPECT_EQ(obj->getFadeVal(), 0.0f);
}

class ShapeBaseRenderTest : public ShapeBaseTest {
 protected:
  void SetUp() override {
    ShapeBaseTest::SetUp();
    addBoxShape("body", Box3F(-1, -1, 0, 1, 1, 2));
    data = makeShapeData("RenderData", "shapeFile = \"shapes/body.sbt\";");
    shadowData = makeShapeData("ShadowData", "shapeFile = \"shapes/body.sbt\"; shadowEnable = true;");
    ASSERT_TRUE(data && shadowData);
    obj = makeShape(data, "Drawn");
    ASSERT_NE(obj, nullptr);
    startConnections();
    server->sendPacket();
    ghost = ghostOfShape(obj);
    ASSERT_NE(ghost, nullptr);
    ghost->placeInScene(0);
    gRenderInstManager.clear();
  }
  void TearDown() override {
    gRenderInstManager.clear();
    ShapeBaseTest::TearDown();
  }
  // The queue's entries for the ghost, as their types.
  std::vector<U32> queuedTypes() const {
    std::vector<U32> types;
    for (const RenderInst* ri : gRenderInstManager.getQueue())
      if (ri->obj == ghost) types.push_back(ri->type);
    return types;
  }
  SceneState stateAt(F32 distance) const {
    return SceneState(gClientSceneGraph, Point3F(0, -distance, 1), 500.0f, 250.0f, ColorF());
  }

  ShapeBaseData* data = nullptr;
  ShapeBaseData* shadowData = nullptr;
  ShapeBaseProbe* obj = nullptr;
  ShapeBaseProbe* ghost = nullptr;
};

TEST_F(ShapeBaseRenderTest, SubmitsTheShapeOncePerStateAndKey) {
  SceneState state = stateAt(10);
  ghost->prepRenderImage(&state, 1);
  ghost->prepRenderImage(&state, 1);
  EXPECT_EQ(queuedTypes(), (std::vector<U32>{RenderInst::Mesh}));
  ASSERT_EQ(ghost->getShapeInstance()->getRenderRecords().size(), 1u);
  ghost->prepRenderImage(&state, 2);
  EXPECT_EQ(queuedTypes(), (std::vector<U32>{RenderInst::Mesh, RenderInst::Mesh}));
}

TEST_F(ShapeBaseRenderTest, ShadowIsQueuedBeforeTheShape) {
  ghost->setDataBlock(shadowData);
  SceneState state = stateAt(10);
  ghost->prepRenderImage(&state, 1);
  EXPECT_EQ(queuedTypes(), (std::vector<U32>{RenderInst::Shadow, RenderInst::Mesh}));
}

TEST_F(ShapeBaseRenderTest, FarOrFoggedShapesAreSkippedUnlessControlled) {
  struct Case {
    F32 distance;
    bool control;
    bool drawn;
  };
  const Case cases[] = {
      {10.0f, false, true},
      {499.0f, false, false},   // fog past 0.99
      {499.0f, true, true},     // the player's own shape shows through the fog
      {600.0f, true, false},    // beyond the visible distance nothing is prepared
  };
  U32 key = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    server->setControlObject(c.control ? obj : nullptr);
    server->sendPacket();
    gRenderInstManager.clear();
    SceneState state = stateAt(c.distance);
    ghost->prepRenderImage(&state, key++);
    EXPECT_EQ(queuedTypes().size(), c.drawn ? 1u : 0u);
  }
}

TEST_F(ShapeBaseRenderTest, DestroyedShapeDrawsOnlyWithRenderWhenDestroyed) {
  for (bool renderWhenDestroyed : {true, false}) {
    SCOPED_TRACE(renderWhenDestroyed);
    data->renderWhenDestroyed = renderWhenDestroyed;
    ghost->setDamageState(ShapeBase::Destroyed);
    gRenderInstManager.clear();
    SceneState state = stateAt(10);
    ghost->prepRenderImage(&state, renderWhenDestroyed ? 1 : 2);
    EXPECT_EQ(queuedTypes().size(), renderWhenDestroyed ? 1u : 0u);
  }
}

TEST_F(ShapeBaseRenderTest, TheDrawCarriesTheFadeValueAndResetsIt) {
  // An arm of zero length ends on its start: the near fade hides the shape.
  data->cameraMinDist = data->cameraMaxDist = 1.0f;
  F32 pos = 1.0f;
  MatrixF mat;
  ghost->getCameraTransform(&pos, &mat);
  ASSERT_EQ(ghost->getFadeVal(), 0.0f);
  SceneState state = stateAt(10);
  ghost->prepRenderImage(&state, 1);
  const auto& records = ghost->getShapeInstance()->getRenderRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].visibility, 0.0f);
  EXPECT_EQ(ghost->getShapeInstance()->getVisibility(), 1.0f);
}

TEST_F(ShapeBaseRenderTest, DebugRenderAddsTheBoxThatRenderObjectDraws) {
  gClientSceneGraph->setDebugRender(true);
  SceneState state = stateAt(10);
  ghost->prepRenderImage(&state, 1);
  EXPECT_EQ(queuedTypes(), (std::vector<U32>{RenderInst::Mesh, RenderInst::Object}));
  ASSERT_NE(GFX, nullptr);
  GFX->clearLog();
  gRenderInstManager.render(&state);
  bool boxDrawn = false;
  for (const RenderRecord& r : gRenderInstManager.getRenderLog())
    boxDrawn |= r.type == RenderInst::Object && r.objectId == ghost->getId();
  EXPECT_TRUE(boxDrawn);
  // The box reaches the device as its twelve edges, from vertices of its own.
  U32 lineDraws = 0;
  for (const GFXLogEntry& e : GFX->getLog())
    if (e.op == GFXLogOp::DrawPrimitive && e.state == GFXLineList && e.count == 12) lineDraws++;
  EXPECT_EQ(lineDraws, 1u);
  gClientSceneGraph->setDebugRender(false);
}

TEST_F(ShapeBaseRenderTest, MountedImagesComeFirstAtFinestDetailForThePlayer) {
  addBoxShape("gun", Box3F(-0.1f, 0, -0.1f, 0.1f, 1, 0.1f));
  Con::evaluate("datablock ShapeBaseImageData(GunImage) { shapeFile = \"shapes/gun.sbt\"; };");
  ShapeBaseImageData* gun = nullptr;
  ASSERT_TRUE(Sim::findObject("GunImage", gun));
  ghost->setDataBlock(shadowData);
  obj->mountImage(gun, 2, true, NetStringHandle());
  server->sendPacket();
  ASSERT_NE(ghost->getImageSlot(2)->shapeInstance, nullptr);
  const F32 defaultError = tsGlobals().screenError;

  struct Case {
    bool control;
    bool cloaked;
    F32 fade;
    std::vector<U32> types;
    F32 imageError;   // in force while the image was prepared
  };
  const std::vector<U32> withImage{RenderInst::Mesh, RenderInst::Shadow, RenderInst::Mesh};
  const std::vector<U32> withoutImage{RenderInst::Shadow, RenderInst::Mesh};
  const Case cases[] = {
      {false, false, 1.0f, withImage, defaultError},
      {true, false, 1.0f, withImage, 0.001f},
      {false, true, 1.0f, withoutImage, 0},    // a cloak hides the images at once
      {false, false, 0.5f, withoutImage, 0},   // so does any fade
  };
  U32 key = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(key);
    server->setControlObject(c.control ? obj : nullptr);
    server->sendPacket();
    // A second takes the cloak level all the way; then a fade out runs to the case's value.
    ghost->setCloakedState(c.cloaked);
    ghost->advanceTime(1.0f);
    ASSERT_EQ(ghost->getCloakLevel(), c.cloaked ? 1.0f : 0.0f);
    ghost->startFade(c.fade < 1.0f ? 1.0f : 0.0f, 0.0f, c.fade < 1.0f);
    ghost->advanceTime(1.0f - c.fade);
    ASSERT_FLOAT_EQ(ghost->getFadeVal(), c.fade);
    gRenderInstManager.clear();
    ghost->preparedDraws.clear();
    SceneState state = stateAt(10);
    ghost->prepRenderImage(&state, key++);
    EXPECT_EQ(queuedTypes(), c.types);
    if (c.types.size() == 3) {
      ASSERT_EQ(ghost->preparedDraws.size(), 2u);
      EXPECT_EQ(ghost->preparedDraws[0].imageSlot, 2);
      EXPECT_FLOAT_EQ(ghost->preparedDraws[0].screenError, c.imageError);
      // The image is drawn where its slot puts it.
      MatrixF expected;
      ghost->getRenderImageTransform(2, &expected);
      EXPECT_EQ(gRenderInstManager.getQueue()[0]->objectToWorld, expected);
    }
    EXPECT_EQ(ghost->preparedDraws.back().imageSlot, -1);
    EXPECT_FLOAT_EQ(tsGlobals().screenError, defaultError);
  }
}

}  // namespace
