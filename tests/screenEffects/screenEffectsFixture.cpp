/*
 * Clears and rebuilds the global state that a screen-effect test draws on. SetUp resets the game,
 * window, device, scene and view globals before it starts the screen-effect manager, and TearDown
 * clears up after the console fixture has ended. startGame pairs two connections in one process
 * and sends packets until the client holds its control object. makeView and renderView then draw a
 * view, and logOf picks entries out of the device log that the render left.
 */
#include "screenEffects/screenEffectsFixture.h"

#include "game/gameFunctions.h"
#include "game/moveManager.h"
#include "game/processList.h"
#include "platform/platformWindow.h"
#include "sceneGraph/sceneGraph.h"
#include "screenEffects/screenEffectManager.h"
#include "sim/netState.h"

IMPLEMENT_CONOBJECT(CameraTestObject);

// The matrix is a function-local static, so it lives on from one test to the next, which is why
// SetUp sets it back to a default MatrixF.
MatrixF& CameraTestObject::camera() {
  static MatrixF mat;
  return mat;
}

void CameraTestObject::getCameraTransform(F32*, MatrixF* mat) { *mat = camera(); }

void ScreenEffectsTest::SetUp() {
  ConsoleTest::SetUp();
  ProcessLists::reset();
  MoveManager::reset();
  GameCameraState::reset();
  PlatformWindow::reset();
  GFXDevice::resetState();
  SceneGraph::resetAll();
  GuiTSCtrl::resetGlobals();
  GameTSCtrl::resetGlobals();
  CameraTestObject::camera() = MatrixF();
  ScreenEffectManager::startup();
  gfx = GFX;
}

void ScreenEffectsTest::TearDown() {
  ConsoleTest::TearDown();
  // As the program ends: the manager goes after every object, the device stays.
  ScreenEffectManager::shutdown();
  ProcessLists::reset();
  NetState::reset();
  SceneGraph::resetAll();
  GFXDevice::resetState();
  PlatformWindow::reset();
}

// An ASSERT_ macro returns only from this function, so after a failure here the calling test runs
// on unless it checks for one.
void ScreenEffectsTest::startGame(const MatrixF& camera) {
  CameraTestObject::camera() = camera;
  server = new GameConnection;
  client = new GameConnection;
  ASSERT_TRUE(server->registerObject());
  ASSERT_TRUE(client->registerObject());
  ASSERT_TRUE(NetConnection::connectLocal(server, client));
  auto* data = new GameBaseData;
  ASSERT_TRUE(data->registerObject("CameraTestData"));
  server->sendDataBlocks();
  server->activateGhosting();
  controlObject = new CameraTestObject;
  controlObject->setDataBlock(data);
  ASSERT_TRUE(controlObject->registerObject());
  server->setControlObject(controlObject);
  server->sendPacket();
  server->sendPacket();
  ASSERT_NE(client->getControlObject(), nullptr);
}

GameTSCtrl* ScreenEffectsTest::makeView(const char* name, Point2I extent) {
  auto* view = new GameTSCtrl;
  view->mBounds = RectI(Point2I(0, 0), extent);
  // A view that fails to register is deleted here, so the caller gets a registered view or null.
  if (!(name ? view->registerObject(name) : view->registerObject())) {
    delete view;
    return nullptr;
  }
  Sim::getRootGroup()->addObject(view);
  return view;
}

void ScreenEffectsTest::renderView(GuiTSCtrl* view) {
  gfx->clearLog();
  view->onRender(view->getPosition(), view->getBounds());
}

std::vector<GFXLogEntry> ScreenEffectsTest::logOf(GFXLogOp op) const {
  std::vector<GFXLogEntry> out;
  for (const GFXLogEntry& e : gfx->getLog())
    if (e.op == op)
      out.push_back(e);
  return out;
}
