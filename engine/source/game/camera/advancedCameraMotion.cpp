/*
 * Advances one shared CameraMotionState by a step per call, for whichever camera makes the call.
 * camUpdate only records a scripted move; stepMove then plays it out over later calls until t
 * reaches 1. stepDrive reads the bound console variables, makes the rooming object the one the
 * camera follows and lets approach push that object toward the target. Both steps blend through
 * the same rotation and field of view fields, so while the drive is on it replaces those goals of
 * a scripted move that is still running.
 */
#include "game/camera/advancedCameraMotion.h"

#include <algorithm>
#include <cmath>

#include "console/consoleTypes.h"
#include "game/camera/advancedCamera.h"
#include "game/gameFunctions.h"
#include "math/mMathFn.h"

namespace {
constexpr F32 Epsilon = 0.000001f;
// The cut-scene angles are degrees scaled by 3/180, not by pi/180.
F32 scaleAngle(F32 degrees) { return degrees / 180.0f * 3.0f; }
constexpr F32 MainMenuTargetMoved = 0.0001f;
constexpr F32 ArrivalRadius = 0.1f;
constexpr F32 ConstantSpeedArrivalRadius = 0.25f;

// The console variables are plain references; the drive uses each only as the class it needs.
template <class T>
T* asClass(SimObjectPtr<SimObject>& ref) {
  // Null both for an empty reference and for an object of another class, so callers need only one
  // test.
  return dynamic_cast<T*>(ref.getObject());
}
}  // namespace

// Built on first use and never moved, which the console bindings rely on.
CameraMotionState& CameraMotionState::get() {
  static CameraMotionState state;
  return state;
}

// Assigns the defaults into the same object, so addresses already given to the console stay valid
// and the script variables read as defaults again.
void CameraMotionState::reset() { get() = CameraMotionState(); }

void CameraMotionState::bindVariables() {
  // Each type code must match the C++ type of its field, because the console reads and writes the
  // field through the bare address.
  CameraMotionState& s = get();
  Con::addVariable("Animatecamera", TypeBool, &s.animateCamera);
  Con::addVariable("CamMainmenu", TypeBool, &s.camMainmenu);
  Con::addVariable("dointerpolation", TypeBool, &s.doInterpolation);
  Con::addVariable("targetobject", TypeSimObjectPtr, &s.targetObject);
  Con::addVariable("roomingcam", TypeSimObjectPtr, &s.roomingCam);
  Con::addVariable("interpolatespeed", TypeF32, &s.interpolateSpeed);
  Con::addVariable("camdefaultpos", TypePoint3F, &s.camDefaultPos);
  Con::addVariable("camdefaultdir", TypePoint3F, &s.camDefaultDir);
  Con::addVariable("Advcampitch", TypeF32, &s.advCamPitch);
  Con::addVariable("Advcamyaw", TypeF32, &s.advCamYaw);
  Con::addVariable("Advcamroll", TypeF32, &s.advCamRoll);
  Con::addVariable("Advcamfov", TypeF32, &s.advCamFov);
  Con::addVariable("Lookatobj", TypeSimObjectPtr, &s.lookAtObj);
}

// ---- the scripted move -------------------------------------------------------------------------

void AdvancedCamera::camUpdate(F32 x, F32 y, F32 z, F32 pitch, F32 yaw, F32 roll, F32 fov, F32 speed) {
  CameraMotionState& m = CameraMotionState::get();
  m.moveSpeed = speed;
  // The start is read from the datablock because stepMove writes there, so a new move begins where
  // the last one left the offset. The start rotation is not set here: it is what the last finished
  // move or drive step stored.
  m.startOffset = mCameraData ? mCameraData->thirdPersonOffset : Point3F(0.0f, 0.0f, 0.0f);
  m.targetOffset.set(x, y, z);
  // The parameters come as pitch, yaw, roll, but the vector holds roll in y and yaw in z.
  m.targetRotation.set(pitch, roll, yaw);
  m.startFov = GameGetCameraFov();
  m.targetFov = fov;
  m.moveRunning = true;
}

namespace CameraMotion {

// For example 270 gives 90 and 540 gives 180, while -270 is returned unchanged.
F32 reduceRoll(F32 roll) {
  if (!std::isfinite(roll)) return 0.0f;
  if (roll <= 180.0f) return roll;
  const F32 rest = std::fmod(roll, 180.0f);
  return rest == 0.0f ? 180.0f : rest;
}

void stepMove(AdvancedCamera* camera) {
  CameraMotionState& m = CameraMotionState::get();
  if (!m.moveRunning) return;
  m.t += m.moveSpeed;
  // The tolerance absorbs rounding in the repeated sum. A speed of 0.25 ends on the fourth step; a
  // speed of 0.3 reaches 1.2 there and is cut back to 1, so the last blend lands on the target.
  const bool ended = mFabs(m.t - 1.0f) < Epsilon || m.t > 1.0f;
  if (ended) {
    m.t = 1.0f;
    m.moveRunning = false;
  }
  // The datablock is shared by every camera on it, and written in place.
  if (AdvancedCameraData* data = camera->getCameraData())
    data->thirdPersonOffset = m.startOffset + (m.targetOffset - m.startOffset) * m.t;
  m.currentRotation = m.startRotation + (m.targetRotation - m.startRotation) * m.t;
  // A target fov of zero means the move leaves the field of view alone.
  if (mFabs(m.targetFov) >= Epsilon) GameSetCameraFov(m.startFov + (m.targetFov - m.startFov) * m.t);
  if (ended) {
    // Rewinds only after the blends above have used t = 1, and keeps the reached rotation as the
    // start of the next move.
    m.t = 0.0f;
    m.startRotation = m.currentRotation;
  }
}

namespace {
Point3F toward(const Point3F& from, const Point3F& to, F32 factor) { return from + (to - from) * factor; }

// Moves the followed object R toward the target T; its forward axis and translation change.
void approach(AdvancedCamera* camera, SceneObject* target, F32 s) {
  CameraMotionState& m = CameraMotionState::get();
  GameBase* rooming = camera->getPlayerObject();
  if (!rooming) return;
  SceneObject* look = asClass<SceneObject>(m.lookAtObj);
  MatrixF mat = rooming->getTransform();
  const Point3F pt = target->getPosition();
  const Point3F ft = target->getTransform().getForwardVector();
  F32 radius = ArrivalRadius;
  // A reference into the shared state: the blend factor has to survive from one step to the next.
  F32& p = m.approach;

  if (m.camMainmenu) {
    const Point3F moved = pt - m.lastTargetPosition;
    if (mFabs(moved.x) >= MainMenuTargetMoved || mFabs(moved.y) >= MainMenuTargetMoved ||
        mFabs(moved.z) >= MainMenuTargetMoved) {
      // A target that moved on any axis restarts the ramp from zero.
      camera->setApproachFlag(false);
      p = 0.0f;
    }
    // With s at 0.1 the factor grows by 0.0001 a step, so a still target is approached gently and
    // the full factor comes after about 1000 steps.
    if (s > p && !camera->getApproachFlag())
      p += s * 0.001f;
    else if (s < p && camera->getApproachFlag())
      p = s - p * 0.5f;
    if (p >= s) camera->setApproachFlag(true);
    m.camDefaultPos = toward(m.camDefaultPos, pt, p);
    if (!look) {
      m.camDefaultDir = toward(m.camDefaultDir, ft, p);
    } else {
      // Aims half a unit above the look object, measured from the position just updated.
      const Point3F v = look->getPosition() + Point3F(0.0f, 0.0f, 0.5f) - m.camDefaultPos;
      m.camDefaultDir = toward(m.camDefaultDir, v, p);
    }
    mat.setColumn(1, m.camDefaultDir);
    mat.setPosition(m.camDefaultPos);
  } else {
    switch (m.motionKind) {
      case Ease:
        // With s at 0.1 the factor runs 0.1, 0.05, 0.075, 0.0625 and settles near 0.067, two
        // thirds of s. The test below also turns a NaN into zero.
        p = s - p * 0.5f;
        if (!(p > 0.0f)) p = 0.0f;
        m.camDefaultPos = toward(m.camDefaultPos, pt, p);
        if (!look) {
          m.camDefaultDir = toward(m.camDefaultDir, ft, p);
          mat.setColumn(1, m.camDefaultDir);
        }
        mat.setPosition(m.camDefaultPos);
        break;
      case Accelerate:
        // Grows from whatever factor the previous motion left and stops at s.
        p = std::min(p + s * 0.001f, s);
        m.camDefaultPos = toward(m.camDefaultPos, pt, p);
        if (!look) {
          m.camDefaultDir = toward(m.camDefaultDir, ft, p);
          // Only x and y: the rest of the axis stays R's (right for objects turned about z).
          mat(0, 1) = m.camDefaultDir.x;
          mat(1, 1) = m.camDefaultDir.y;
        }
        mat.setPosition(m.camDefaultPos);
        break;
      case ConstantSpeed: {
        p = s;
        Point3F toTarget = pt - m.camDefaultPos;
        // Here s is a distance per step, not a fraction. Closer than one step the object stays
        // put, which avoids stepping back and forth across the target.
        if (toTarget.len() >= s) {
          toTarget.normalize();
          m.camDefaultPos += toTarget * s;
          mat.setPosition(m.camDefaultPos);
        }
        Point3F toForward = ft - m.camDefaultDir;
        if (!look && toForward.len() >= s) {
          toForward.normalize();
          m.camDefaultDir += toForward * s;
          mat.setColumn(1, m.camDefaultDir);
        }
        radius = ConstantSpeedArrivalRadius;
        break;
      }
      default:
        break;
    }
  }

  // Replaces the direction chosen above, using the new position, so the object keeps facing the
  // look object as it travels.
  if (look && !m.camMainmenu) {
    Point3F dir = look->getPosition() - m.camDefaultPos;
    // Standing on the look object leaves the direction as it was.
    if (dir.len() >= Epsilon) {
      dir.normalize();
      m.camDefaultDir = dir;
    }
    mat.setColumn(1, m.camDefaultDir);
  }

  if ((pt - m.camDefaultPos).len() <= radius) {
    if (!m.camMainmenu) m.motionKind = Accelerate;
    // With waitTicks at 3, three steps inside the radius are counted and the fourth ends the
    // interpolation.
    if (m.waitCounter < m.waitTicks) {
      ++m.waitCounter;
    } else {
      m.waitTicks = 0;
      m.doInterpolation = false;
      m.waitCounter = 0;
      camera->setApproachFlag(false);
    }
  }
  rooming->setTransform(mat);
  m.lastTargetPosition = pt;
}
}  // namespace

void stepDrive(AdvancedCamera* camera) {
  CameraMotionState& m = CameraMotionState::get();
  if (!m.animateCamera) return;
  GameBase* rooming = asClass<GameBase>(m.roomingCam);
  SceneObject* target = asClass<SceneObject>(m.targetObject);

  if (camera->getPlayerObject() != rooming) {
    camera->setPlayerObject(rooming);
    // Only in the frame that changed it: the new object starts where the target stands.
    if (target && rooming) rooming->setTransform(target->getTransform());
  }
  if (target) approach(camera, target, m.interpolateSpeed);

  // The angles are taken over only when the target changes, so a script must set pitch, yaw and
  // roll before it switches targets. The fov is read on every step.
  if (target != m.lastTarget.getObject()) {
    m.advCamRoll = reduceRoll(m.advCamRoll);
    m.lastTarget = target;
    m.scaledRoll = scaleAngle(m.advCamRoll);
    m.scaledPitch = scaleAngle(m.advCamPitch);
    m.scaledYaw = scaleAngle(m.advCamYaw);
  }

  const F32 s = m.interpolateSpeed;
  m.targetRotation.set(m.scaledPitch, m.scaledRoll, m.scaledYaw);
  m.startFov = GameGetCameraFov();
  m.targetFov = m.advCamFov;
  // Covers the fraction s of what remains, since the result becomes the next start: with s at 0.1,
  // 10% after one step and 19% after two.
  m.currentRotation = m.startRotation + (m.targetRotation - m.startRotation) * s;
  if (mFabs(m.advCamFov) >= Epsilon) {
    const F32 current = GameGetCameraFov();
    GameSetCameraFov(current + (m.advCamFov - current) * s);
  }
  m.startRotation = m.currentRotation;
}

}  // namespace CameraMotion
