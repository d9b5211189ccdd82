#pragma once
// The camera motion every advanced camera shares: the scripted move (blending the datablock's
// third-person offset, an extra rotation and the field of view) and the cut-scene drive (console
// variables that move and aim an object toward a target while the camera follows it). Every
// client camera runs one drive step and one move step per frame.

#include "console/sim/simObject.h"
#include "math/mPoint3.h"

class AdvancedCamera;

struct CameraMotionState {
  // ---- the cut-scene drive's console variables --------------------------------------------------
  bool animateCamera = false;            // $Animatecamera
  bool camMainmenu = false;              // $CamMainmenu
  bool doInterpolation = false;          // $dointerpolation
  SimObjectPtr<SimObject> targetObject;  // $targetobject
  SimObjectPtr<SimObject> roomingCam;    // $roomingcam
  F32 interpolateSpeed = 0.1f;           // $interpolatespeed
  Point3F camDefaultPos{0.0f, 0.0f, 0.0f};
  Point3F camDefaultDir{0.0f, 0.0f, 0.0f};
  F32 advCamPitch = 0.0f;
  F32 advCamYaw = 0.0f;
  F32 advCamRoll = 0.0f;
  F32 advCamFov = 90.0f;
  SimObjectPtr<SimObject> lookAtObj;  // $Lookatobj

  // ---- the scripted move ------------------------------------------------------------------------
  bool moveRunning = false;
  F32 t = 0.0f;
  F32 moveSpeed = 0.1f;
  Point3F startOffset{0.0f, 0.0f, 0.0f};
  Point3F targetOffset{0.0f, 0.0f, 0.0f};
  // x pitch, y roll, z yaw.
  Point3F startRotation{0.0f, 0.0f, 0.0f};
  Point3F targetRotation{0.0f, 0.0f, 0.0f};
  Point3F currentRotation{0.0f, 0.0f, 0.0f};
  F32 startFov = 0.0f;
  F32 targetFov = 0.0f;

  // ---- the drive's own values -------------------------------------------------------------------
  S32 motionKind = 0;  // 0 ease, 1 accelerate, 2 constant speed
  S32 waitTicks = 0;
  S32 waitCounter = 0;
  F32 approach = 0.0f;
  Point3F lastTargetPosition{0.0f, 0.0f, 0.0f};
  SimObjectPtr<SimObject> lastTarget;
  F32 scaledPitch = 0.0f;
  F32 scaledYaw = 0.0f;
  F32 scaledRoll = 0.0f;

  static CameraMotionState& get();
  static void reset();
  // The thirteen console variables, bound to this state.
  static void bindVariables();
};

namespace CameraMotion {
enum CutSceneMotion : S32 { Ease = 0, Accelerate = 1, ConstantSpeed = 2 };

// The roll the drive keeps: above 180 the remainder by 180 (0 giving 180); not finite, 0.
F32 reduceRoll(F32 roll);
// One step of the running move; nothing when none runs.
void stepMove(AdvancedCamera* camera);
// One step of the cut-scene drive; nothing unless $Animatecamera is set.
void stepDrive(AdvancedCamera* camera);
}  // namespace CameraMotion
