/*
 * Holds the client's camera settings and turns the connection to the server into what a frame
 * needs: a camera query, a transform, the world render and the screen flashes. The field of view
 * lives in one shared GameCameraState. GameUpdateCameraFov brings it to its target and agrees it
 * with the control object, while GameFillCameraQuery reads the angle back from the viewed objects,
 * not from that state. The functions that need a connection look it up on each call and give up
 * without one.
 */
#include "game/gameFunctions.h"

#include "game/gameBase.h"
#include "game/gameConnection.h"
#include "gfx/frameAllocator.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "math/mMathFn.h"
#include "sceneGraph/sceneGraph.h"

GameCameraState& GameCameraState::get() {
  static GameCameraState state;
  return state;
}

void GameCameraState::reset() { get() = GameCameraState(); }

// Both values are set, so the next GameUpdateCameraFov does not pull the view back to an older
// target.
void GameSetCameraFov(F32 fov) {
  GameCameraState& s = GameCameraState::get();
  s.cameraFov = s.targetFov = fov;
}

F32 GameGetCameraFov() { return GameCameraState::get().cameraFov; }

// The view jumps to its target in one step. If an object that allows at most 100 is asked for 120
// and keeps 100, both values become 100, so the refused 120 is not offered again next frame.
void GameUpdateCameraFov() {
  GameCameraState& s = GameCameraState::get();
  s.cameraFov = s.targetFov;
  GameConnection* con = GameConnection::getConnectionToServer();
  if (!con)
    return;
  if (con->isValidControlCameraFov(s.cameraFov)) {
    con->setControlCameraFov(s.cameraFov);
    return;
  }
  // The control object keeps the nearest value it allows; the camera follows it.
  if (con->setControlCameraFov(s.cameraFov)) {
    // Starts as the requested value, so it is never read uninitialised.
    F32 kept = s.cameraFov;
    con->getControlCameraFov(&kept);
    s.cameraFov = s.targetFov = kept;
  }
}

// On false the query may be partly filled, since the matrix is fetched before the field of view is
// known; callers must not use it then.
bool GameFillCameraQuery(CameraQuery* query) {
  GameConnection* con = GameConnection::getConnectionToServer();
  if (!con || !con->getControlCameraTransform(0.032f, &query->cameraMatrix))
    return false;
  F32 fov = 0.0f;
  // A camera object shows its own field of view; the control chain's otherwise.
  if (GameBase* camera = con->getCameraObject())
    fov = camera->getCameraFov();
  else if (!con->getControlCameraFov(&fov))
    return false;
  query->object = con->getViewObject();
  query->nearPlane = GameCameraState::NearPlane;
  query->farPlane = GameCameraState::FarPlane;
  // Objects give degrees and the query takes radians: 90 becomes about 1.571.
  query->fov = mDegToRad(fov);
  return true;
}

bool GameGetCameraTransform(MatrixF* mat, Point3F* velocity) {
  GameConnection* con = GameConnection::getConnectionToServer();
  if (!con || !con->getControlCameraTransform(0.0f, mat))
    return false;
  // Objects have no velocity below the scene layer.
  if (velocity)
    velocity->set(0.0f, 0.0f, 0.0f);
  return true;
}

void GameRenderWorld() {
  GFXDevice* gfx = GFX;
  // Gives back whatever the frame allocator still holds, so no frame memory taken earlier may be
  // used after this call.
  FrameAllocator::setWaterMark(0);
  gfx->setRenderState(GFXRSZEnable, 1);
  gfx->setRenderState(GFXRSZFunc, GFXCmpLessEqual);
  gfx->setRenderState(GFXRSCullMode, GFXCullNone);
  gClientSceneGraph->renderScene(0xFFFFFFFFu);
  gfx->setRenderState(GFXRSZEnable, 0);
  FrameAllocator::setWaterMark(0);
}

namespace {
void drawFlash(F32 amount, U8 r, U8 g, U8 b) {
  // NaN and anything not above 0 draw nothing.
  if (!(amount > 0.0f))
    return;
  // Adding 0.5 rounds to the nearest step: 0.5 gives 128, and a white-out of 1.5 is clamped first
  // and gives 255.
  const U8 alpha = U8(mClampF(amount, 0.0f, 1.0f) * 255.0f + 0.5f);
  GFX->getDrawUtil()->drawRectFill(GFX->getViewport(), ColorI(r, g, b, alpha));
}
}  // namespace

void GameRenderScreenFlash(const CameraQuery& /*query*/) {
  GameConnection* con = GameConnection::getConnectionToServer();
  if (!con)
    return;
  // Order matters: the white-out is drawn second and so lies over the red.
  drawFlash(con->getDamageFlash(), 255, 0, 0);
  drawFlash(con->getWhiteOut(), 255, 255, 255);
}
