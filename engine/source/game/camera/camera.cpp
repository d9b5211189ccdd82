/*
 * Places a camera by position, pitch and yaw, and turns it toward or mounts it on objects held in
 * one CameraFollowState shared by all cameras. Both transform setters pass through rebuild, which
 * strips roll and stores the angles that writePlace later sends. advanceTime repeats the look and
 * the mount while their flags are set, and the script methods at the end call the same two
 * functions once or flip those flags.
 */
#include "game/camera/camera.h"

#include "core/bitStream.h"
#include "math/mMathFn.h"
#include "sceneGraph/objectTypes.h"

IMPLEMENT_CO_DATABLOCK_V1(CameraData);
IMPLEMENT_CONSOLETYPE(CameraData);
IMPLEMENT_CONOBJECT(Camera);

namespace {
// Below this a direction has no meaning and is left alone.
constexpr F32 MinDirectionLength = 1e-6f;
constexpr F32 LookBlend = 0.1f;
}  // namespace

CameraFollowState& CameraFollowState::get() {
  static CameraFollowState state;
  return state;
}

void CameraFollowState::reset() { get() = CameraFollowState(); }

Camera::Camera() {
  mTypeMask |= CameraObjectType;
  mNetFlags.clear(Ghostable);
  // Only the objects are cleared; the always flags stay as they are. With no object, the calls in
  // advanceTime do nothing until a new one is set.
  CameraFollowState& follow = CameraFollowState::get();
  follow.lookAtObject = nullptr;
  follow.mountObject = nullptr;
}

bool Camera::onAdd() {
  if (!Parent::onAdd()) return false;
  // Entered only after the parent accepted the object; onRemove undoes the two steps in reverse
  // order.
  addToScene();
  return true;
}

void Camera::onRemove() {
  removeFromScene();
  Parent::onRemove();
}

bool Camera::onNewDataBlock(GameBaseData* dptr) {
  mCameraData = dynamic_cast<CameraData*>(dptr);
  // The cast result is tested first, so the parent never sees a datablock of the wrong class.
  return mCameraData && Parent::onNewDataBlock(dptr);
}

// ---- placement ---------------------------------------------------------------------------------

void Camera::anglesFromForward(const Point3F& f, F32* pitch, F32* yaw) {
  *pitch = -mAtan2(f.z, mSqrt(f.x * f.x + f.y * f.y));
  *yaw = -mAtan2(-f.x, f.y);
}

MatrixF Camera::rebuild(const MatrixF& mat) {
  // A forward axis of (1, 0, 0) gives pitch 0 and yaw about 1.5708; (0, 0, 1) gives pitch about
  // -1.5708. Only ratios matter, so the axis need not have unit length.
  anglesFromForward(mat.getForwardVector(), &mPitch, &mYaw);
  return MatrixF(EulerF(mPitch, 0.0f, mYaw), mat.getPosition());
}

void Camera::setTransform(const MatrixF& mat) {
  Parent::setTransform(rebuild(mat));
  // Marks the place for the next ghost update. A client has nobody to send it to.
  if (isServerObject()) setMaskBits(MoveMask);
}

// This stores the angles as well, so mPitch and mYaw belong to whichever setter ran last.
void Camera::setRenderTransform(const MatrixF& mat) { Parent::setRenderTransform(rebuild(mat)); }

void Camera::getCameraTransform(F32*, MatrixF* mat) { *mat = getTransform(); }

// ---- following ---------------------------------------------------------------------------------

void Camera::advanceTime(F32 dt) {
  Parent::advanceTime(dt);
  CameraFollowState& follow = CameraFollowState::get();
  // The look comes before the mount, so with both flags set the mounted object's transform decides
  // the final place and angles.
  if (follow.lookAlways) lookAtObject(follow.lookAtObject);
  if (follow.mountAlways) mountOnObject(follow.mountObject);
}

void Camera::lookAtObject(GameBase* obj) {
  CameraFollowState& follow = CameraFollowState::get();
  if (obj) {
    Point3F dir = obj->getPosition() - getPosition();
    // At the object itself there is nothing to turn toward: the shared direction stays sound.
    if (dir.len() >= MinDirectionLength) {
      dir.normalize();
      // From a zero direction toward (0, 1, 0) the y part becomes 0.1, then 0.19. The blend is
      // shared, so a look by one camera also moves the starting point for the others.
      follow.lookDir += (dir - follow.lookDir) * LookBlend;
      MatrixF mat = getTransform();
      mat.setColumn(1, follow.lookDir);
      setTransform(mat);
      SceneObject::setTransform(mat);
    }
  }
  // Stored even when null, which is how a caller ends the following.
  follow.lookAtObject = obj;
}

void Camera::mountOnObject(GameBase* obj) {
  if (obj) {
    const MatrixF mat = obj->getRenderTransform();
    setTransform(mat);
    setRenderTransform(mat);
    // The qualified call bypasses the override above, so the scene object gets obj's matrix as it
    // is, roll included, while mPitch and mYaw keep the extracted angles.
    SceneObject::setTransform(mat);
  }
  CameraFollowState::get().mountObject = obj;
}

// ---- network -----------------------------------------------------------------------------------

void Camera::writePlace(BitStream* stream) {
  const Point3F pos = getPosition();
  stream->write(pos.x);
  stream->write(pos.y);
  stream->write(pos.z);
  // Two angles are enough to restore the orientation, because rebuild leaves no roll.
  stream->write(mPitch);
  stream->write(mYaw);
}

void Camera::readPlace(BitStream* stream) {
  Point3F pos;
  F32 pitch = 0.0f, yaw = 0.0f;
  stream->read(&pos.x);
  stream->read(&pos.y);
  stream->read(&pos.z);
  stream->read(&pitch);
  stream->read(&yaw);
  const MatrixF mat(EulerF(pitch, 0.0f, yaw), pos);
  setTransform(mat);
  // The render transform is set as well, so the drawn view jumps to the received place together
  // with the object.
  setRenderTransform(mat);
}

U32 Camera::packUpdate(NetConnection* conn, U32 mask, BitStream* stream) {
  const U32 retMask = Parent::packUpdate(conn, mask, stream);
  // The first update carries the place even if nothing moved, since the new ghost has none yet.
  if (stream->writeFlag(mask & (U32(MoveMask) | U32(InitialUpdateMask)))) writePlace(stream);
  return retMask;
}

void Camera::unpackUpdate(NetConnection* conn, BitStream* stream) {
  Parent::unpackUpdate(conn, stream);
  if (stream->readFlag()) readPlace(stream);
}

void Camera::writePacketData(GameConnection* conn, BitStream* stream) {
  Parent::writePacketData(conn, stream);
  // Written without a flag, so readPacketData must read it unconditionally.
  writePlace(stream);
}

void Camera::readPacketData(GameConnection* conn, BitStream* stream) {
  Parent::readPacketData(conn, stream);
  readPlace(stream);
}

// ---- script ------------------------------------------------------------------------------------

NetObject* findCameraNetObject(const char* text) {
  NetObject* obj = nullptr;
  Sim::findObject(text, obj);
  return obj;
}

ConsoleMethod(Camera, setCameraMountObject, S32, 3, 3, "") {
  // An unknown name gives 0 and leaves the mount as it was. A network object that is not a
  // GameBase reaches mountOnObject as null, which clears the mount object, and gives 1.
  return useCameraNetObject(
      argv[2], [object](NetObject* obj) { object->mountOnObject(dynamic_cast<GameBase*>(obj)); });
}

ConsoleMethod(Camera, setLookAt, S32, 3, 3, "") {
  return useCameraNetObject(argv[2],
                            [object](NetObject* obj) { object->lookAtObject(dynamic_cast<GameBase*>(obj)); });
}

ConsoleMethod(Camera, togglelookalways, void, 2, 2, "") {
  // The flag is shared, so calling this on one camera switches every camera that runs this
  // advanceTime.
  CameraFollowState& follow = CameraFollowState::get();
  follow.lookAlways = !follow.lookAlways;
}

ConsoleMethod(Camera, togglemountalways, void, 2, 2, "") {
  CameraFollowState& follow = CameraFollowState::get();
  follow.mountAlways = !follow.mountAlways;
}
