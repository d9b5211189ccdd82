/*
 * Turns the fields of a trigger into live camera state. The script setters must supply the cameras
 * and the player first, because validate silently skips the work of a missing camera. Validate
 * then picks its steps by mode: the free camera gets a look target, a mount and a fov, while the
 * advanced camera gets a player object and one combined move. It ends by publishing the setup in a
 * shared set of console variables. The datablock callbacks only forward events and never call
 * validate themselves.
 */
#include "game/camera/cameraTrigger.h"

#include "console/consoleTypes.h"
#include "game/camera/advancedCamera.h"
#include "game/camera/camera.h"
#include "game/camera/cameraPlayer.h"

IMPLEMENT_CO_DATABLOCK_V1(CamTriggerData);
IMPLEMENT_CONSOLETYPE(CamTriggerData);
IMPLEMENT_CONOBJECT(CameraTrigger);

namespace {
// Modes 1 and 2 use the free camera, 3 and 4 the advanced camera.
bool usesFreeCamera(S32 mode) { return mode == 1 || mode == 2; }
bool usesAdvancedCamera(S32 mode) { return mode == 3 || mode == 4; }

// Fields and members hold any object; each use takes it only as the class it needs.
GameBase* asGameBase(const SimObjectPtr<SimObject>& ref) { return dynamic_cast<GameBase*>(ref.getObject()); }
}  // namespace

// Built on first use and never moved, so the member addresses given to the console by
// bindVariables stay valid while the game runs.
CameraTriggerVariables& CameraTriggerVariables::get() {
  static CameraTriggerVariables vars;
  return vars;
}

// Assigns over the single instance instead of replacing it, so the bound console variables keep
// their storage and read the defaults again, for example a fov of 90.
void CameraTriggerVariables::reset() { get() = CameraTriggerVariables(); }

void CameraTriggerVariables::bindVariables() {
  CameraTriggerVariables& v = get();
  Con::addVariable("Cameramode", TypeS32, &v.cameraMode);
  Con::addVariable("CamOffset", TypePoint3F, &v.offset);
  Con::addVariable("Camyaw", TypeF32, &v.yaw);
  Con::addVariable("Campitch", TypeF32, &v.pitch);
  Con::addVariable("Camroll", TypeF32, &v.roll);
  Con::addVariable("Camfov", TypeF32, &v.fov);
  Con::addVariable("Camfixedlook", TypeBool, &v.fixedLook);
  Con::addVariable("Cammounted", TypeBool, &v.mounted);
  Con::addVariable("Camlookplayer", TypeBool, &v.lookPlayer);
  Con::addVariable("lookobj", TypeSimObjectPtr, &v.lookObject);
  Con::addVariable("mountobj", TypeSimObjectPtr, &v.mountObject);
}

// The two cameras and the player are not fields; they arrive through the setters below.
void CameraTrigger::initPersistFields() {
  Parent::initPersistFields();
  addField("lookobject", TypeSimObjectPtr, Offset(mLookObject, CameraTrigger));
  addField("mountobject", TypeSimObjectPtr, Offset(mMountObject, CameraTrigger));
  addField("cammode", TypeS32, Offset(mCamMode, CameraTrigger));
  addField("offset", TypePoint3F, Offset(mOffset, CameraTrigger));
  addField("yaw", TypeF32, Offset(mYaw, CameraTrigger));
  addField("pitch", TypeF32, Offset(mPitch, CameraTrigger));
  addField("roll", TypeF32, Offset(mRoll, CameraTrigger));
  addField("fov", TypeF32, Offset(mFov, CameraTrigger));
  addField("speed", TypeF32, Offset(mSpeed, CameraTrigger));
  addField("alwayslook", TypeBool, Offset(mAlwaysLook, CameraTrigger));
  addField("alwaysmount", TypeBool, Offset(mAlwaysMount, CameraTrigger));
  addField("lookplayer", TypeBool, Offset(mLookPlayer, CameraTrigger));
}

void CameraTrigger::consoleInit() { CameraTriggerVariables::bindVariables(); }

// Null when nothing is set, so callers must test the result.
Camera* CameraTrigger::getNormalCamera() const { return dynamic_cast<Camera*>(mNormalCamera.getObject()); }

AdvancedCamera* CameraTrigger::getAdvancedCamera() const {
  return dynamic_cast<AdvancedCamera*>(mAdvancedCamera.getObject());
}

// An object of another class clears the reference; the earlier camera is not kept.
void CameraTrigger::setNormalCamera(SimObject* obj) { mNormalCamera = dynamic_cast<Camera*>(obj); }

void CameraTrigger::setAdvancedCamera(SimObject* obj) {
  mAdvancedCamera = dynamic_cast<AdvancedCamera*>(obj);
}

void CameraTrigger::setPlayer(SimObject* obj) { mPlayer = CameraPlayer::isPlayer(obj) ? obj : nullptr; }

void CameraTrigger::validate() {
  Camera* camera = getNormalCamera();
  AdvancedCamera* advanced = getAdvancedCamera();
  SimObject* player = CameraPlayer::isPlayer(getPlayer()) ? getPlayer() : nullptr;
  CameraFollowState& follow = CameraFollowState::get();

  // Mode 0 is valid for the player but fits neither camera, so it sets the player's mode and then
  // prints the look, mount and camera update lines. Mode 3 prints just the look line, and mode 5
  // prints all four. With no player set, setCameraMode returns false and the later steps still
  // run.
  if (mCamMode >= 0 && mCamMode <= 4)
    CameraPlayer::setCameraMode(player, mCamMode);
  else
    Con::errorf("mode is not defined for given val");

  if (usesFreeCamera(mCamMode)) {
    if (camera) {
      // The lookplayer flag wins over the look object: when it is set and there is no player, null
      // is passed even if a look object was declared.
      camera->lookAtObject(mLookPlayer ? dynamic_cast<GameBase*>(player) : asGameBase(mLookObject));
      follow.lookAlways = mAlwaysLook;
    }
  } else {
    Con::errorf("set look at cannot be done");
  }

  // Null when the field is empty or holds something other than a GameBase. The free camera
  // receives that null as it is, while the advanced camera falls back to the player.
  GameBase* mount = asGameBase(mMountObject);
  if (usesFreeCamera(mCamMode)) {
    if (camera) {
      camera->mountOnObject(mount);
      follow.mountAlways = mAlwaysMount;
    }
  } else if (usesAdvancedCamera(mCamMode)) {
    if (advanced) advanced->setPlayerObject(mount ? mount : dynamic_cast<GameBase*>(player));
  } else {
    Con::errorf("mounting cannot be done");
  }

  // camUpdate takes pitch before yaw, unlike the order in which the fields are declared, so keep
  // the arguments in this order.
  if (usesAdvancedCamera(mCamMode)) {
    // The angle fields are radians already.
    if (advanced) advanced->camUpdate(mOffset.x, mOffset.y, mOffset.z, mPitch, mYaw, mRoll, mFov, mSpeed);
  } else {
    Con::errorf("set camera update for adv cam not possible");
  }

  // The advanced camera already received its fov through camUpdate.
  if (usesFreeCamera(mCamMode) && camera) camera->setCameraFov(mFov);

  // Runs whatever the mode and even if a step printed an error, so the variables describe the last
  // validate call, not what a camera accepted. The speed is not published.
  CameraTriggerVariables& vars = CameraTriggerVariables::get();
  vars.cameraMode = mCamMode;
  vars.offset = mOffset;
  vars.yaw = mYaw;
  vars.pitch = mPitch;
  vars.roll = mRoll;
  vars.fov = mFov;
  vars.fixedLook = mAlwaysLook;
  vars.mounted = mAlwaysMount;
  vars.lookPlayer = mLookPlayer;
  vars.lookObject = mLookObject.getObject();
  vars.mountObject = mMountObject.getObject();
}

// ---- script ------------------------------------------------------------------------------------

// The trigger's datablock answers only for a camera trigger.
ConsoleMethod(CamTriggerData, onEnterTrigger, void, 4, 4, "( Trigger t, SimObject intruder)") {
  // argv[2] is the trigger; the intruder in argv[3] is not passed on.
  tellTriggerGroup<CameraTrigger>(argv[2], Trigger::GroupEvent::Enter);
}

ConsoleMethod(CamTriggerData, onLeaveTrigger, void, 4, 4, "( Trigger t, SimObject intruder)") {
  tellTriggerGroup<CameraTrigger>(argv[2], Trigger::GroupEvent::Leave);
}

ConsoleMethod(CamTriggerData, onTickTrigger, void, 3, 3, "(Trigger t)") {
  tellTriggerGroup<CameraTrigger>(argv[2], Trigger::GroupEvent::Tick);
}

ConsoleMethod(CameraTrigger, Triggervalidate, void, 2, 2, "") { object->validate(); }

// The lambda returns nothing, so the script's result does not tell whether the setter accepted the
// object's class or cleared the reference.
ConsoleMethod(CameraTrigger, setnormalcam, S32, 3, 3, "") {
  return useCameraNetObject(argv[2], [object](NetObject* obj) { object->setNormalCamera(obj); });
}

ConsoleMethod(CameraTrigger, setadvancedcam, S32, 3, 3, "") {
  return useCameraNetObject(argv[2], [object](NetObject* obj) { object->setAdvancedCamera(obj); });
}

ConsoleMethod(CameraTrigger, setplayerobj, S32, 3, 3, "") {
  return useCameraNetObject(argv[2], [object](NetObject* obj) { object->setPlayer(obj); });
}
