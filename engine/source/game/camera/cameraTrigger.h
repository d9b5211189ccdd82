#pragma once
// A level volume that carries one camera setup: the hero's camera mode, what the free camera
// looks at or rides on, and the advanced camera's scripted move. Its datablock tells the
// trigger's group when someone enters, leaves or stays; the group's scripts apply the setup with
// "Triggervalidate".

#include "game/trigger.h"

class AdvancedCamera;
class Camera;

class CamTriggerData : public TriggerData {
  typedef TriggerData Parent;

 public:
  CamTriggerData() = default;
  DECLARE_CONOBJECT(CamTriggerData);
};
DECLARE_CONSOLETYPE(CamTriggerData);

// The values of the last applied camera trigger, as console variables.
struct CameraTriggerVariables {
  S32 cameraMode = 0;                   // $Cameramode
  Point3F offset{0.0f, 0.0f, 0.0f};     // $CamOffset
  F32 yaw = 0.0f;                       // $Camyaw
  F32 pitch = 0.0f;                     // $Campitch
  F32 roll = 0.0f;                      // $Camroll
  F32 fov = 90.0f;                      // $Camfov
  bool fixedLook = false;               // $Camfixedlook
  bool mounted = false;                 // $Cammounted
  bool lookPlayer = false;              // $Camlookplayer
  SimObjectPtr<SimObject> lookObject;   // $lookobj
  SimObjectPtr<SimObject> mountObject;  // $mountobj

  static CameraTriggerVariables& get();
  static void reset();
  static void bindVariables();
};

class CameraTrigger : public Trigger {
  typedef Trigger Parent;

 public:
  CameraTrigger() = default;
  DECLARE_CONOBJECT(CameraTrigger);
  // The trigger's fields, then "lookobject", "mountobject", "cammode", "offset", "yaw", "pitch",
  // "roll", "fov", "speed", "alwayslook", "alwaysmount", "lookplayer".
  static void initPersistFields();
  static void consoleInit();

  // Applies the setup; each step that does not fit the mode prints its line and the rest go on.
  void validate();

  // Set by the script methods: the object when it is of the class, else none.
  void setNormalCamera(SimObject* obj);
  void setAdvancedCamera(SimObject* obj);
  void setPlayer(SimObject* obj);
  Camera* getNormalCamera() const;
  AdvancedCamera* getAdvancedCamera() const;
  SimObject* getPlayer() const { return mPlayer.getObject(); }

 private:
  SimObjectPtr<SimObject> mLookObject;
  SimObjectPtr<SimObject> mMountObject;
  S32 mCamMode = 0;
  Point3F mOffset{0.0f, 0.0f, 0.0f};
  F32 mYaw = 0.0f;
  F32 mPitch = 0.0f;
  F32 mRoll = 0.0f;
  F32 mFov = 90.0f;
  F32 mSpeed = 0.01f;
  bool mAlwaysLook = false;
  bool mAlwaysMount = false;
  bool mLookPlayer = false;

  SimObjectPtr<SimObject> mNormalCamera;
  SimObjectPtr<SimObject> mAdvancedCamera;
  SimObjectPtr<SimObject> mPlayer;
};
