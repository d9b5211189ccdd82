/*
 * Places a camera each frame from the objects it follows. advanceTime() lets the cut-scene drive
 * and the scripted move change their state first, then desiredPosition() picks a place by mode and
 * updateTransform() moves part of the way there and turns the camera. The offsets are working
 * copies made from the datablock in onAdd(), so a datablock must be set before the camera is
 * added. Rotation for the following modes comes from CameraMotionState, which all cameras share.
 */
#include "game/camera/advancedCamera.h"

#include "game/camera/advancedCameraMotion.h"
#include "game/camera/camera.h"
#include "game/camera/cameraPlayer.h"
#include "math/mMathFn.h"
#include "math/mathUtils.h"
#include "sceneGraph/objectTypes.h"
#include "sim/netConnection.h"

IMPLEMENT_CO_DATABLOCK_V1(AdvancedCameraData);
IMPLEMENT_CONSOLETYPE(AdvancedCameraData);
IMPLEMENT_CONOBJECT(AdvancedCamera);

const Point3F AdvancedCamera::FallbackPosition(0.33939f, 960.89f, 100.0f);
const Point3F AdvancedCamera::StartPosition(-12.1647f, 40.1008f, 2.34404f);

namespace {
// Below this a direction has no meaning: the previous one is kept.
constexpr F32 MinDirectionLength = 1e-6f;

// A followed object counts only as a shape.
ShapeBase* asShape(GameBase* obj) { return dynamic_cast<ShapeBase*>(obj); }
}  // namespace

void AdvancedCameraData::initPersistFields() {
  Parent::initPersistFields();
  addField("lookAtOffset", TypePoint3F, Offset(lookAtOffset, AdvancedCameraData));
  addField("thirdPersonOffset", TypePoint3F, Offset(thirdPersonOffset, AdvancedCameraData));
  addField("godViewOffset", TypePoint3F, Offset(godViewOffset, AdvancedCameraData));
  addField("maxTerrainDiff", TypeF32, Offset(maxTerrainDiff, AdvancedCameraData));
  addField("orbitOffset", TypePoint3F, Offset(orbitOffset, AdvancedCameraData));
  addField("orbitMinMaxZoom", TypePoint2F, Offset(orbitMinMaxZoom, AdvancedCameraData));
  addField("orbitMinMaxDeclination", TypePoint2F, Offset(orbitMinMaxDeclination, AdvancedCameraData));
  addField("damping", TypeF32, Offset(damping, AdvancedCameraData));
}

// ---- life --------------------------------------------------------------------------------------

AdvancedCamera::AdvancedCamera() {
  mTypeMask |= CameraObjectType;
  // Cleared so that the camera is not ghosted to clients; onEditorEnable() sets the flag again
  // while the editor is open.
  mNetFlags.clear(Ghostable);
  SceneObject::setTransform(MatrixF(EulerF(0.0f, 0.0f, 0.0f), StartPosition));
}

AdvancedCamera::~AdvancedCamera() {
  mScopedObjects.clear();
  CameraMotionState& motion = CameraMotionState::get();
  motion.targetObject = nullptr;
  motion.lookAtObj = nullptr;
  motion.roomingCam = nullptr;
  motion.lastTarget = nullptr;
  mTargetObject = nullptr;
  mPlayerObject = nullptr;
}

void AdvancedCamera::consoleInit() { CameraMotionState::bindVariables(); }

bool AdvancedCamera::onNewDataBlock(GameBaseData* dptr) {
  // A datablock of another type gives null here, which refuses the block and also makes a later
  // onAdd() fail.
  mCameraData = dynamic_cast<AdvancedCameraData*>(dptr);
  if (!mCameraData || !Parent::onNewDataBlock(dptr)) return false;
  if (isServerObject()) scriptOnNewDataBlock();
  return true;
}

bool AdvancedCamera::onAdd() {
  if (!Parent::onAdd() || !mCameraData) return false;
  mOffsets.lookAt = mCameraData->lookAtOffset;
  // This copy lasts only while vertical freedom is on; otherwise desiredPosition() reloads it from
  // the datablock every frame.
  mOffsets.thirdPerson = mCameraData->thirdPersonOffset;
  mOffsets.godView = mCameraData->godViewOffset;
  mOffsets.orbit = mCameraData->orbitOffset;
  mOffsets.orbitZoom = mCameraData->orbitMinMaxZoom;
  mOffsets.orbitDeclination = mCameraData->orbitMinMaxDeclination;
  mDamping = mCameraData->damping;
  resetWorldBox();
  addToScene();
  // The script callback comes last, so scripts see a camera that has its offsets and is in the
  // scene. onRemove() mirrors this by calling the script before anything is taken down.
  if (isServerObject()) scriptOnAdd();
  return true;
}

void AdvancedCamera::onRemove() {
  if (isServerObject() && mCameraData) scriptOnRemove();
  removeFromScene();
  Parent::onRemove();
}

void AdvancedCamera::onDeleteNotify(SimObject* object) {
  Parent::onDeleteNotify(object);
  // Two separate tests, since player and target may be the same object.
  if (object == mPlayerObject.getObject()) mPlayerObject = nullptr;
  if (object == mTargetObject.getObject()) mTargetObject = nullptr;
}

void AdvancedCamera::onEditorEnable() { mNetFlags.set(Ghostable); }

void AdvancedCamera::onEditorDisable() { mNetFlags.clear(Ghostable); }

// ---- followed objects --------------------------------------------------------------------------

void AdvancedCamera::setFollowed(SimObjectPtr<GameBase>& ref, GameBase* obj) {
  // The old object is released before the reference changes, because its notification can only be
  // withdrawn while it is still known. Passing null does this half and then links nothing.
  if (GameBase* old = ref.getObject()) {
    clearProcessAfter();
    old->removeDeleteNotify(this);
  }
  if (ref.getObject() != obj) ref = obj;
  if (GameBase* now = ref.getObject()) {
    processAfter(now);
    now->addDeleteNotify(this);
  }
}

void AdvancedCamera::clearFollowed(SimObjectPtr<GameBase>& ref) {
  clearProcessAfter();
  if (GameBase* old = ref.getObject()) old->removeDeleteNotify(this);
  ref = nullptr;
}

void AdvancedCamera::setPlayerObject(GameBase* obj) { setFollowed(mPlayerObject, obj); }

void AdvancedCamera::setTargetObject(GameBase* obj) { setFollowed(mTargetObject, obj); }

void AdvancedCamera::clearPlayerObject() { clearFollowed(mPlayerObject); }

void AdvancedCamera::clearTargetObject() { clearFollowed(mTargetObject); }

void AdvancedCamera::addScopedObject(GameBase* obj) { mScopedObjects.emplace_back(obj); }

void AdvancedCamera::onCameraScopeQuery(NetConnection* conn, CameraScopeQuery* query) {
  if (GameBase* player = getPlayerObject()) conn->objectInScope(player);
  // Entries may be null from the start or become so when their object is deleted; they stay in the
  // list and are skipped.
  for (SimObjectPtr<GameBase>& obj : mScopedObjects)
    if (!obj.isNull()) conn->objectInScope(obj.getObject());
  Parent::onCameraScopeQuery(conn, query);
}

// ---- modes -------------------------------------------------------------------------------------

void AdvancedCamera::setMode(S32 mode) {
  // The objects are checked only on entry. One that disappears later is dealt with by
  // desiredPosition(), and a refused change keeps the old mode.
  switch (mode) {
    case StaticMode:
      break;
    case ThirdPersonTargetMode:
      if (!getPlayerObject() || !getTargetObject()) {
        Con::errorf("AdvancedCamera: missing player and target object prior to changing mode");
        return;
      }
      break;
    default:
      if (!getPlayerObject()) {
        Con::errorf("AdvancedCamera: missing player object prior to changing mode");
        return;
      }
      break;
  }
  mMode = mode;
}

void AdvancedCamera::setMotionKind(S32 kind) { CameraMotionState::get().motionKind = kind; }

// ---- placement ---------------------------------------------------------------------------------

void AdvancedCamera::setPlacement(const Point3F& pos, const Point3F& rot) {
  // Roll is left out of the matrix, though the stored rotation keeps the y it was given.
  SceneObject::setTransform(MatrixF(EulerF(rot.x, 0.0f, rot.z), pos));
  mRotation = rot;
}

void AdvancedCamera::snapToMatrix(const MatrixF& mat) {
  F32 pitch = 0.0f, yaw = 0.0f;
  Camera::anglesFromForward(mat.getForwardVector(), &pitch, &yaw);
  setPlacement(mat.getPosition(), Point3F(pitch, 0.0f, yaw));
}

bool AdvancedCamera::desiredPosition(Point3F* desired) {
  // An object that is not a shape gives null here and is treated as if nothing were followed.
  ShapeBase* player = asShape(getPlayerObject());
  ShapeBase* target = asShape(getTargetObject());
  bool found = true;
  switch (mMode) {
    case TrackMode:
    case StaticMode:
      *desired = mTrackPosition;
      break;
    case GodViewMode:
      // Added along the world axes, so the camera does not swing round when the player turns. A
      // player at (5, 5, 0) with the default offset (0, -10, 10) gives (5, -5, 10).
      if (player) *desired = player->getRenderTransform().getPosition() + mOffsets.godView;
      break;
    case ThirdPersonMode:
      if (!player) break;
      if (!mVerticalFreedom) {
        // A running scripted move rewrites the datablock's offset: follow it.
        if (mCameraData) mOffsets.thirdPerson = mCameraData->thirdPersonOffset;
        // Here the offset goes through the player's matrix, so the camera turns with the player
        // and stays behind it.
        player->getRenderTransform().mulP(mOffsets.thirdPerson, desired);
      } else {
        MatrixF mat = player->getRenderTransform();
        F32 headPitch = 0.0f;
        // Only the offset's y is tilted by the head pitch. Its z is added afterwards along the
        // world's vertical, so looking up or down does not change that part, and its x is not
        // used.
        if (CameraPlayer::headPitch(player, &headPitch)) mat.mul(MatrixF(EulerF(headPitch, 0.0f, 0.0f)));
        mat.mulP(Point3F(0.0f, mOffsets.thirdPerson.y, 0.0f), desired);
        desired->z += mOffsets.thirdPerson.z;
      }
      break;
    case ThirdPersonTargetMode: {
      if (!player) break;
      if (!target) {
        // With a player but no target there is nothing to line up with, so the camera stays where
        // it is.
        found = false;
        break;
      }
      MatrixF mat = player->getRenderTransform();
      Point3F dir = target->getPosition() - player->getPosition();
      // Player and target at one place: the player's own forward axis stays.
      if (dir.len() >= MinDirectionLength) {
        dir.normalize();
        // The player's forward axis is replaced by the direction to the target, so the offset's y
        // runs along the line between them. With an unrotated player at the origin, a target at
        // (0, 10, 0) and offset (0, -2, 2), the camera heads for (0, -2, 2), with the player
        // between it and the target.
        mat.setColumn(1, dir);
      }
      mat.mulP(mOffsets.thirdPerson, desired);
      break;
    }
    case OrbitMode:
      if (player) {
        // The orbit point is a spherical offset along the world axes, its polar angle measured
        // from straight up. Distance 10, polar 0.785 and azimuth 1.571 give about (0, 7.07, 7.07).
        // The default orbit offset (0, 0, 5) raises that to (0, 7.07, 12.07) for an unrotated
        // player at the origin.
        player->getRenderTransform().mulP(mOffsets.orbit, desired);
        *desired += Point3F(mOrbitDistance * mSin(mOrbitPolar) * mCos(mOrbitAzimuth),
                            mOrbitDistance * mSin(mOrbitPolar) * mSin(mOrbitAzimuth),
                            mOrbitDistance * mCos(mOrbitPolar));
      }
      break;
    default:
      Con::errorf("process tick with no mode");
      found = false;
      break;
  }
  // Without a player this overrides the result of every mode, including a track position already
  // written and a false from the switch.
  if (!player) {
    *desired = FallbackPosition;
    return true;
  }
  return found;
}

void AdvancedCamera::updateTransform(const Point3F& desired) {
  const Point3F current = getPosition();
  // Each call covers a third of what remains, so the camera slows as it nears: from 9 units away
  // it moves 3, then 2, leaving 4.
  const Point3F pos = current + (desired - current) * ApproachFactor;
  MatrixF mat;
  ShapeBase* player = asShape(getPlayerObject());
  // Static mode, or having no player, skips the look-at step and turns the camera by its stored
  // rotation.
  if (player && mMode != StaticMode) {
    ShapeBase* followed = mMode == ThirdPersonTargetMode ? asShape(getTargetObject()) : player;
    Point3F dir(0.0f, 0.0f, 0.0f);
    if (followed) {
      Point3F lookAt;
      followed->getRenderTransform().mulP(mOffsets.lookAt, &lookAt);
      // Measured from the new position, so the view is aimed correctly after this frame's step.
      dir = lookAt - pos;
    }
    if (dir.len() >= MinDirectionLength) {
      mat = MathUtils::createOrientFromDir(dir);
      // The shared rotation replaces the stored one, so a rotation given to setPlacement() does
      // not survive a frame in this branch. The last value copied is what static mode then shows.
      mRotation = CameraMotionState::get().currentRotation;
      MatrixF extra(EulerF(mRotation.x, 0.0f, 0.0f));
      extra.mul(MatrixF(EulerF(0.0f, 0.0f, mRotation.z)));
      extra.mul(MatrixF(EulerF(0.0f, mRotation.y, 0.0f)));
      // Multiplied on the right, so the extra pitch, yaw and roll act in the camera's own axes, on
      // top of the look-at direction.
      mat.mul(extra);
    } else {
      // On the look-at point (or with nothing to look at) the camera keeps its orientation.
      mat = getTransform();
    }
  } else {
    mat = MatrixF(EulerF(mRotation.x, 0.0f, mRotation.z));
  }
  // Set after the branches, since each leaves some other position in the matrix, such as the old
  // one from getTransform().
  mat.setPosition(pos);
  SceneObject::setTransform(mat);
  // The render transform is set here as well because interpolateTick() does nothing that would
  // update it.
  SceneObject::setRenderTransform(mat);
}

void AdvancedCamera::advanceTime(F32 dt) {
  Parent::advanceTime(dt);
  // Both steps come before desiredPosition() so that the offsets and rotation they change count in
  // this same frame.
  CameraMotion::stepDrive(this);
  CameraMotion::stepMove(this);
  Point3F desired;
  if (desiredPosition(&desired)) updateTransform(desired);
  if (getControllingClient() && getContainer()) updateContainer();
}

// Ticks do not place the camera; that happens per frame in advanceTime(), which is why there is
// nothing to interpolate between ticks.
void AdvancedCamera::processTick(const Move* move) { Parent::processTick(move); }

void AdvancedCamera::interpolateTick(F32) {}

void AdvancedCamera::getCameraTransform(F32*, MatrixF* mat) { getEyeTransform(mat); }
