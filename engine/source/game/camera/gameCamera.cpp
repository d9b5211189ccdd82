/*
 * Holds a camera setup as a datablock and applies it to whichever camera the mode selects. The
 * script setters or the declared fields supply the objects, and validate pushes the values out
 * through the same look and mount steps that scripts can call singly. The follow flags go to a
 * state shared with the camera triggers, so the last writer wins. Packing writes the setup to a
 * bit stream, and unpacking reads it into a separate received copy that validate does not use.
 */
#include "game/camera/gameCamera.h"

#include <cstring>

#include "core/bitStream.h"
#include "game/camera/advancedCamera.h"
#include "game/camera/camera.h"
#include "game/camera/cameraPlayer.h"
#include "game/cms.h"

IMPLEMENT_CO_DATABLOCK_V1(gameCamera);
IMPLEMENT_CONSOLETYPE(gameCamera);

namespace {
// Every mode-dependent step goes through these two tests. Mode 0 passes neither, so it reaches
// only the player.
bool usesFreeCamera(S32 mode) { return mode == 1 || mode == 2; }
bool usesAdvancedCamera(S32 mode) { return mode == 3 || mode == 4; }
constexpr S32 ModeBits = 9;
constexpr S32 DirectionBits = 8;
constexpr S32 FractionBits = 6;
// Must match the length of the array in reference() and of Received::ids, since both are indexed
// up to this count.
constexpr S32 ReferenceCount = 5;
}  // namespace

// The bus stores a plain function pointer, so the handler is static and knows no instance. Each
// further setup writes the same handler into the same slot, so a message is still delivered once.
gameCamera::gameCamera() { CMS::registerReceiver(CMS::Camera_Module, &gameCamera::onCmsMessage); }

gameCamera::~gameCamera() { CMS::unregisterReceiver(CMS::Camera_Module); }

void gameCamera::initPersistFields() {
  Parent::initPersistFields();
  addField("normalcam", TypeSimObjectPtr, Offset(mNormalCam, gameCamera));
  addField("advancecam", TypeSimObjectPtr, Offset(mAdvanceCam, gameCamera));
  addField("player", TypeSimObjectPtr, Offset(mPlayer, gameCamera));
  addField("lookobject", TypeSimObjectPtr, Offset(mLookObject, gameCamera));
  addField("mountobject", TypeSimObjectPtr, Offset(mMountObject, gameCamera));
  addField("cameramode", TypeS32, Offset(mCameraMode, gameCamera));
  addField("offset", TypePoint3F, Offset(mOffset, gameCamera));
  addField("position", TypePoint3F, Offset(mPosition, gameCamera));
  addField("yaw", TypeF32, Offset(mYaw, gameCamera));
  addField("pitch", TypeF32, Offset(mPitch, gameCamera));
  addField("roll", TypeF32, Offset(mRoll, gameCamera));
  addField("fov", TypeF32, Offset(mFov, gameCamera));
  addField("speed", TypeF32, Offset(mSpeed, gameCamera));
  addField("fixlookat", TypeBool, Offset(mFixLookAt, gameCamera));
  addField("lockcamera", TypeBool, Offset(mLockCamera, gameCamera));
}

void gameCamera::onCmsMessage(const char* message) {
  // Any other message is ignored. The bus passes the text of a std::string, so the pointer is not
  // null here.
  if (std::strcmp(message, "ai_touched_player") == 0) Con::errorf("Camera: Recv from CMS");
}

// ---- the referenced objects, each taken only as its class ---------------------------------------

AdvancedCamera* gameCamera::getAdvancedCamera() const {
  return dynamic_cast<AdvancedCamera*>(mAdvanceCam.getObject());
}

Camera* gameCamera::getNormalCamera() const { return dynamic_cast<Camera*>(mNormalCam.getObject()); }

// Checked on every call because the "player" field can hold any object, not just what setPlayer
// let through.
SimObject* gameCamera::getPlayer() const {
  return CameraPlayer::isPlayer(mPlayer.getObject()) ? mPlayer.getObject() : nullptr;
}

void gameCamera::setNormalCamera(SimObject* obj) { mNormalCam = dynamic_cast<Camera*>(obj); }

void gameCamera::setAdvancedCamera(SimObject* obj) { mAdvanceCam = dynamic_cast<AdvancedCamera*>(obj); }

void gameCamera::setPlayer(SimObject* obj) { mPlayer = CameraPlayer::isPlayer(obj) ? obj : nullptr; }

// ---- applying ----------------------------------------------------------------------------------

void gameCamera::applyCameraUpdate() {
  // Does not test the mode itself; validate does that before calling. The position field plays no
  // part in the move.
  if (AdvancedCamera* advanced = getAdvancedCamera())
    advanced->camUpdate(mOffset.x, mOffset.y, mOffset.z, mPitch, mYaw, mRoll, mFov, mSpeed);
}

// A null obj is still handed to the camera, which is what validate does when the look object is
// empty or no GameBase.
void gameCamera::lookStep(GameBase* obj) {
  if (!usesFreeCamera(mCameraMode)) {
    Con::errorf("set look at cannot be done");
    return;
  }
  if (Camera* camera = getNormalCamera()) camera->lookAtObject(obj);
}

void gameCamera::mountStep(GameBase* obj) {
  if (usesFreeCamera(mCameraMode)) {
    if (Camera* camera = getNormalCamera()) camera->mountOnObject(obj);
  } else if (usesAdvancedCamera(mCameraMode)) {
    // The player stands in only here; in modes 1 and 2 a null obj reaches the free camera
    // unchanged.
    if (AdvancedCamera* advanced = getAdvancedCamera())
      advanced->setPlayerObject(obj ? obj : dynamic_cast<GameBase*>(getPlayer()));
  } else {
    Con::errorf("mounting cannot be done");
  }
}

// Mode 2 prints one line, for the advanced camera update. Mode 3 prints three: the look step and
// both follow flags. An undefined mode such as 7 prints the mode line and then one for each of the
// other five steps.
void gameCamera::validate() {
  if (mCameraMode >= 0 && mCameraMode <= 4)
    CameraPlayer::setCameraMode(getPlayer(), mCameraMode);
  else
    Con::errorf("mode is not defined for given val");

  if (usesAdvancedCamera(mCameraMode))
    applyCameraUpdate();
  else
    Con::errorf("set camera update for adv cam not possible");

  lookStep(dynamic_cast<GameBase*>(mLookObject.getObject()));
  mountStep(dynamic_cast<GameBase*>(mMountObject.getObject()));

  // The flags depend on the mode alone and are stored even if no normal camera is set. In other
  // modes the shared state keeps its earlier values.
  CameraFollowState& follow = CameraFollowState::get();
  if (usesFreeCamera(mCameraMode))
    follow.mountAlways = mLockCamera;
  else
    Con::errorf("bool val for mount always is false");
  if (usesFreeCamera(mCameraMode))
    follow.lookAlways = mFixLookAt;
  else
    Con::errorf("look at always is false");
}

// ---- packing -----------------------------------------------------------------------------------

SimObjectPtr<SimObject>& gameCamera::reference(S32 index) {
  // This order is also the stream order and the order of Received::ids, so changing it changes
  // what a reader sees. The index is not checked and must be 0 to 4.
  SimObjectPtr<SimObject>* refs[ReferenceCount] = {&mNormalCam, &mAdvanceCam, &mPlayer, &mLookObject,
                                                   &mMountObject};
  return *refs[index];
}

// Every write here needs its twin in unpackData, in the same order and with the same bit count, or
// all later reads slip. Nine bits hold 0 to 511, which covers modes 0 to 4.
void gameCamera::packData(BitStream* stream) {
  Parent::packData(stream);
  stream->writeInt(mCameraMode, ModeBits);
  stream->writeNormalVector(mOffset, DirectionBits);
  stream->writeNormalVector(mPosition, DirectionBits);
  for (F32 value : {mYaw, mPitch, mRoll, mFov, mSpeed}) stream->writeFloat(value, FractionBits);
  stream->writeFlag(mFixLookAt);
  stream->writeFlag(mLockCamera);
  for (S32 i = 0; i < ReferenceCount; ++i) {
    SimObject* obj = reference(i).getObject();
    // writeFlag returns the flag it wrote, so an empty reference costs one bit and no id follows.
    // A set one must have an id within the datablock range.
    if (stream->writeFlag(obj))
      stream->writeRangedU32(obj->getId(), DataBlockObjectIdFirst, DataBlockObjectIdLast);
  }
}

void gameCamera::unpackData(BitStream* stream) {
  Parent::unpackData(stream);
  // Starting from a fresh copy keeps an id from an earlier unpack from surviving when its flag is
  // now clear.
  Received r;
  r.cameraMode = stream->readInt(ModeBits);
  stream->readNormalVector(&r.offset, DirectionBits);
  stream->readNormalVector(&r.position, DirectionBits);
  for (F32* value : {&r.yaw, &r.pitch, &r.roll, &r.fov, &r.speed}) *value = stream->readFloat(FractionBits);
  r.fixLookAt = stream->readFlag();
  r.lockCamera = stream->readFlag();
  for (S32 i = 0; i < ReferenceCount; ++i)
    if (stream->readFlag()) r.ids[i] = stream->readRangedU32(DataBlockObjectIdFirst, DataBlockObjectIdLast);
  mReceived = r;
}

// ---- script ------------------------------------------------------------------------------------

ConsoleMethod(gameCamera, validate, void, 2, 2, "") { object->validate(); }

// Takes 7 or 8 values after the method name and the object, which argc - 2 and argv + 2 skip. They
// go straight to the camera and leave the declared fields alone.
ConsoleMethod(gameCamera, setcameraupdate, void, 9, 10, "") {
  if (!usesAdvancedCamera(object->getCameraMode())) {
    Con::errorf("advance cam cannot be done in this cam mode");
    return;
  }
  if (AdvancedCamera* advanced = object->getAdvancedCamera()) advanced->camUpdateDegrees(argc - 2, argv + 2);
}

// Acts at once without storing the object, so the next validate returns to the declared look
// object.
ConsoleMethod(gameCamera, setlookat, S32, 3, 3, "") {
  return useCameraNetObject(argv[2],
                            [object](NetObject* obj) { object->lookStep(dynamic_cast<GameBase*>(obj)); });
}

// An object that is no GameBase becomes null, which in modes 3 and 4 makes mountStep use the
// setup's player.
ConsoleMethod(gameCamera, setcameraon, S32, 3, 3, "") {
  return useCameraNetObject(argv[2],
                            [object](NetObject* obj) { object->mountStep(dynamic_cast<GameBase*>(obj)); });
}

ConsoleMethod(gameCamera, setnormalcamera, S32, 3, 3, "") {
  return useCameraNetObject(argv[2], [object](NetObject* obj) { object->setNormalCamera(obj); });
}

ConsoleMethod(gameCamera, setadvancedcamera, S32, 3, 3, "") {
  return useCameraNetObject(argv[2], [object](NetObject* obj) { object->setAdvancedCamera(obj); });
}

ConsoleMethod(gameCamera, setplayer, S32, 3, 3, "") {
  return useCameraNetObject(argv[2], [object](NetObject* obj) { object->setPlayer(obj); });
}
