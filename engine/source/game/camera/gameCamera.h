#pragma once
// A camera setup declared by the scripts: the same kind of setup as a camera trigger, without a
// volume, applied with "validate". It is also the camera module's receiver on the message bus.

#include "console/consoleTypes.h"
#include "console/sim/simDataBlock.h"
#include "math/mPoint3.h"

class AdvancedCamera;
class Camera;
class GameBase;

class gameCamera : public SimDataBlock {
  typedef SimDataBlock Parent;

 public:
  // Takes the "Camera_Module" slot on the bus.
  gameCamera();
  // Empties the "Camera_Module" slot, whichever setup filled it.
  ~gameCamera() override;
  DECLARE_CONOBJECT(gameCamera);
  // The object fields, then "normalcam", "advancecam", "player", "lookobject", "mountobject",
  // "cameramode", "offset", "position", "yaw", "pitch", "roll", "fov", "speed", "fixlookat",
  // "lockcamera".
  static void initPersistFields();

  // The bus handler: "ai_touched_player" prints "Camera: Recv from CMS".
  static void onCmsMessage(const char* message);

  // Applies the setup; each step that does not fit the mode prints its line and the rest go on.
  void validate();
  // The advanced camera's move from the setup's fields (radians, as declared).
  virtual void applyCameraUpdate();
  // The mount step with obj: the free camera rides on it (modes 1, 2), or it becomes the
  // advanced camera's player object, the setup's player when obj is none (modes 3, 4).
  void mountStep(GameBase* obj);
  // The free camera looks at obj in modes 1 and 2.
  void lookStep(GameBase* obj);
  S32 getCameraMode() const { return mCameraMode; }
  AdvancedCamera* getAdvancedCamera() const;
  Camera* getNormalCamera() const;
  SimObject* getPlayer() const;

  // Set by the script methods: the object when it is of the class, else none.
  void setNormalCamera(SimObject* obj);
  void setAdvancedCamera(SimObject* obj);
  void setPlayer(SimObject* obj);

  // The mode in 9 bits, offset and position as 8-bit directions, the five angles and speeds as
  // 6-bit fractions, the two flags, and each reference as a flag and a 10-bit id.
  void packData(BitStream* stream) override;
  // Fills the received copy only: the declared fields and references stay as they are.
  void unpackData(BitStream* stream) override;

  // What the last unpackData read; ids 0 for references that were not set.
  struct Received {
    S32 cameraMode = 0;
    Point3F offset{0.0f, 0.0f, 0.0f};
    Point3F position{0.0f, 0.0f, 0.0f};
    F32 yaw = 0.0f, pitch = 0.0f, roll = 0.0f, fov = 0.0f, speed = 0.0f;
    bool fixLookAt = false;
    bool lockCamera = false;
    // normalcam, advancecam, player, lookobject, mountobject.
    SimObjectId ids[5] = {};
  };
  const Received& getReceived() const { return mReceived; }

 private:
  SimObjectPtr<SimObject>& reference(S32 index);

  SimObjectPtr<SimObject> mNormalCam;
  SimObjectPtr<SimObject> mAdvanceCam;
  SimObjectPtr<SimObject> mPlayer;
  SimObjectPtr<SimObject> mLookObject;
  SimObjectPtr<SimObject> mMountObject;
  S32 mCameraMode = 0;
  Point3F mOffset{0.0f, 0.0f, 0.0f};
  Point3F mPosition{0.0f, 0.0f, 0.0f};
  F32 mYaw = 0.0f;
  F32 mPitch = 0.0f;
  F32 mRoll = 0.0f;
  F32 mFov = 90.0f;
  F32 mSpeed = 0.01f;
  bool mFixLookAt = false;
  bool mLockCamera = false;
  Received mReceived;
};
DECLARE_CONSOLETYPE(gameCamera);
