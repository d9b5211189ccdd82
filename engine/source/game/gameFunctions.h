#pragma once
// What the interface asks of the game each frame: the camera (its field of view and place), and
// the world and screen-flash renders that the scene and interface fill in.

#include "game/cameraQuery.h"
#include "math/mPoint3.h"

class MatrixF;

// The client's camera field of view, in degrees: the current value and the one it moves toward.
struct GameCameraState {
  static constexpr F32 DefaultFov = 90.0f;
  static constexpr F32 NearPlane = 0.1f;
  // The visible distance while there is no client scene to say otherwise.
  static constexpr F32 FarPlane = 1000.0f;

  F32 cameraFov = DefaultFov;
  F32 targetFov = DefaultFov;

  static GameCameraState& get();
  static void reset();
};

// Sets the current and the target field of view (degrees).
void GameSetCameraFov(F32 fov);
F32 GameGetCameraFov();
// One frame: the field of view reaches its target and is offered to the control object, which
// may keep it within its limits (then both values take what it kept).
void GameUpdateCameraFov();
// The camera of the connection to the server's control object; false without one.
bool GameFillCameraQuery(CameraQuery* query);
// The control camera's transform and velocity; false without a control object.
bool GameGetCameraTransform(MatrixF* mat, Point3F* velocity);

// The plain world: the client scene drawn for every object type with the Z test on
// (less-or-equal) and culling off, the frame allocator's water mark reset before and after.
void GameRenderWorld();
// The connection's damage flash (red) and white-out (white) as filled rectangles over the
// device viewport, each at its amount clamped to 0..1; nothing for an amount of 0 or without a
// connection to the server.
void GameRenderScreenFlash(const CameraQuery& query);
