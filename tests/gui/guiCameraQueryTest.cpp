// A control's camera query through a shape that is the connection's control object: the field of
// view kept within the shape's limits, the third-person arm behind the camera node and the
// first-person eye.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/resManager.h"
#include "game/cameraQuery.h"
#include "game/gameConnection.h"
#include "game/gameFunctions.h"
#include "game/processList.h"
#include "game/shapeBase.h"
#include "guiTestFixture.h"
#include "sim/netState.h"
#include "ts/tsShapeLoader.h"

namespace {

class GuiCameraQueryTest : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ProcessLists::reset();
    GameCameraState::reset();
    mDir = std::filesystem::temp_directory_path() / ("camquery-" + std::to_string(::getpid()));
    std::filesystem::create_directories(mDir / "shapes");
    // The eye and the camera node stand 1.5 above the origin; the body is a small box.
    std::ofstream(mDir / "shapes" / "viewer.dts") << "tsshape 1\n"
                                                      "node root - 0 0 0\n"
                                                      "node eye root 0 0 1.5\n"
                                                      "node cam root 0 0 1.5\n"
                                                      "detail detail0 0\n"
                                                      "object body root\n"
                                                      "mesh body detail0\n"
                                                      "  box -0.3 -0.3 0 0.3 0.3 1.8\n"
                                                      "end\n";
    ResourceManager->setRoot(mDir.string().c_str());
    ResourceManager->registerExtension(".dts", constructTSShape);
    eval("datablock ShapeBaseData(ViewerData) { shapeFile = \"shapes/viewer.dts\"; cameraMinDist = 0;"
         " cameraMaxDist = 2; cameraDefaultFov = 70; cameraMinFov = 10; cameraMaxFov = 100; };");
    ShapeBaseData* data = nullptr;
    ASSERT_TRUE(Sim::findObject("ViewerData", data));
    hero = new ShapeBase;
    hero->setDataBlock(data);
    ASSERT_TRUE(hero->registerObject("Hero"));

    server = new GameConnection;
    client = new GameConnection;
    ASSERT_TRUE(server->registerObject() && client->registerObject());
    ASSERT_TRUE(NetConnection::connectLocal(server, client));
    server->sendDataBlocks();
    server->activateGhosting();
    server->setControlObject(hero);
    // The ghost arrives with the first packet, its place as the control object with the next.
    server->sendPacket();
    server->sendPacket();
    ghost = dynamic_cast<ShapeBase*>(client->getControlObject());
    ASSERT_NE(ghost, nullptr);
    // The position is a subclass's to send: the ghost stands where the hero does by hand.
    MatrixF at;
    at.setPosition(Point3F(5, 0, 0));
    ghost->setTransform(at);
    ghost->setRenderTransform(at);
    view = make<GuiControl>("View");
  }
  void TearDown() override {
    GuiTest::TearDown();
    ProcessLists::reset();
    NetState::reset();
    ResourceManager->reset();
    std::filesystem::remove_all(mDir);
  }

  std::filesystem::path mDir;
  ShapeBase* hero = nullptr;
  ShapeBase* ghost = nullptr;
  GameConnection* server = nullptr;
  GameConnection* client = nullptr;
  GuiControl* view = nullptr;
};

TEST_F(GuiCameraQueryTest, TheControlShapeGivesTheFieldOfViewTheArmAndTheEye) {
  struct Case {
    const char* name;
    F32 minFov, maxFov;  // the shape's limits
    F32 targetFov;       // what the game asks for
    bool firstPerson;
    F32 fov;             // degrees the query reports
    Point3F camera;
  };
  const Case cases[] = {
      // The full arm behind the camera node, or the eye itself.
      {"third person", 10, 100, 80.0f, false, 80.0f, Point3F(5, -2, 1.5f)},
      {"first person", 10, 100, 80.0f, true, 80.0f, Point3F(5, 0, 1.5f)},
      // The shape's limits hold; crossed ones leave the lower.
      {"too wide", 10, 100, 200.0f, false, 100.0f, Point3F(5, -2, 1.5f)},
      {"too narrow", 10, 100, 1.0f, true, 10.0f, Point3F(5, 0, 1.5f)},
      {"crossed limits", 100, 60, 200.0f, false, 100.0f, Point3F(5, -2, 1.5f)},
  };
  ShapeBaseData* data = ghost->getShapeData();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    data->cameraMinFov = c.minFov;
    data->cameraMaxFov = c.maxFov;
    GameCameraState::get().targetFov = c.targetFov;
    client->setFirstPerson(c.firstPerson);
    CameraQuery query;
    ASSERT_TRUE(view->processCameraQuery(&query));
    EXPECT_EQ(query.object, ghost);
    EXPECT_NEAR(query.fov, c.fov * F32(M_PI) / 180.0f, 1e-5f);
    EXPECT_EQ(ghost->getCameraFov(), c.fov);
    EXPECT_EQ(GameGetCameraFov(), c.fov);
    EXPECT_EQ(query.nearPlane, GameCameraState::NearPlane);
    EXPECT_EQ(query.farPlane, GameCameraState::FarPlane);
    const Point3F p = query.cameraMatrix.getPosition();
    EXPECT_NEAR(p.x, c.camera.x, 1e-4f);
    EXPECT_NEAR(p.y, c.camera.y, 1e-4f);
    EXPECT_NEAR(p.z, c.camera.z, 1e-4f);
    // Nothing stands behind the hero, so the arm keeps the shape drawn.
    EXPECT_EQ(ghost->getFadeVal(), 1.0f);
  }
}

}  // namespace
