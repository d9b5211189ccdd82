#include "game/gameFunctions.h"

#include "game/gameBase.h"
#include "game/gameConnection.h"
#include "math/mMathFn.h"

GameCameraState& GameCameraState::get() {
  static GameCameraState state;
  return state;
}

void GameCameraState::reset() { get() = GameCameraState(); }

void GameSetCameraFov(F32 fov) {
  GameCameraState& s = GameCameraState::get();
  s.cameraFov = s.targetFov = fov;
}

F32 GameGetCameraFov() { return GameCameraState::get().cameraFov; }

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
    F32 kept = s.cameraFov;
    con->getControlCameraFov(&kept);
    s.cameraFov = s.targetFov = kept;
  }
}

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

GameRenderHooks& GameRenderHooks::get() {
  static GameRenderHooks hooks;
  return hooks;
}

void GameRenderWorld() {
  if (GameRenderHooks::get().renderWorld)
    GameRenderHooks::get().renderWorld();
}

void GameRenderScreenFlash(const CameraQuery& query) {
  if (GameRenderHooks::get().renderScreenFlash)
    GameRenderHooks::get().renderScreenFlash(query);
}
