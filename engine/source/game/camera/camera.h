#pragma once
// The free camera: a shape that is only a place and a view direction (pitch and yaw, no roll).
// Any camera can be turned toward an object or snapped onto one, once or every frame; which
// objects and whether every frame is one state shared by all cameras.

#include "game/shapeBase.h"

// A network object by name or id, as the camera script methods find their objects; none when
// there is no such object or it is not a network object.
NetObject* findCameraNetObject(const char* text);
// The body of the camera methods that take a network object: 0 when text names none, otherwise
// use(obj) and 1.
template <class Use>
S32 useCameraNetObject(const char* text, Use use) {
  NetObject* obj = findCameraNetObject(text);
  if (!obj) return 0;
  use(obj);
  return 1;
}

class CameraData : public ShapeBaseData {
  typedef ShapeBaseData Parent;

 public:
  CameraData() = default;
  DECLARE_CONOBJECT(CameraData);
};
DECLARE_CONSOLETYPE(CameraData);

// What every camera follows; camera triggers and camera setups set it too.
struct CameraFollowState {
  bool lookAlways = false;
  bool mountAlways = false;
  SimObjectPtr<GameBase> lookAtObject;
  SimObjectPtr<GameBase> mountObject;
  // Blended a tenth of the way toward the look-at object at each look.
  Point3F lookDir{0.0f, 0.0f, 0.0f};

  static CameraFollowState& get();
  static void reset();
};

class Camera : public ShapeBase {
  typedef ShapeBase Parent;

 public:
  enum CameraMasks : U32 {
    MoveMask = Parent::NextFreeMask,
    NextFreeMask = Parent::NextFreeMask << 1,
  };

  // A new camera stops the following: the look-at and mount objects become none.
  Camera();
  DECLARE_CONOBJECT(Camera);

  bool onAdd() override;
  void onRemove() override;
  // Refuses a datablock that is not a CameraData.
  bool onNewDataBlock(GameBaseData* dptr) override;

  // Keep only the pitch and yaw of the forward axis: the matrix is rebuilt as Rz(yaw) Rx(pitch)
  // at its position. On the server a change goes to the ghost.
  void setTransform(const MatrixF& mat) override;
  void setRenderTransform(const MatrixF& mat) override;
  F32 getPitch() const { return mPitch; }
  F32 getYaw() const { return mYaw; }
  // The pitch and yaw of a forward axis: pitch = -atan2(f.z, |f.xy|), yaw = atan2(f.x, f.y).
  static void anglesFromForward(const Point3F& forward, F32* pitch, F32* yaw);
  // What the camera sees from is where it is.
  void getCameraTransform(F32* pos, MatrixF* mat) override;

  // The shape's frame, then the every-frame look and mount while their flags are set.
  void advanceTime(F32 dt) override;
  // Turns a tenth of the way toward obj and remembers it as the look-at object (also none).
  void lookAtObject(GameBase* obj);
  // Takes obj's render transform and remembers it as the mount object (also none).
  void mountOnObject(GameBase* obj);

  // Position, pitch and yaw, in the ghost update (behind MoveMask) and the packet data.
  U32 packUpdate(NetConnection* conn, U32 mask, BitStream* stream) override;
  void unpackUpdate(NetConnection* conn, BitStream* stream) override;
  void writePacketData(GameConnection* conn, BitStream* stream) override;
  void readPacketData(GameConnection* conn, BitStream* stream) override;

 private:
  // The rebuilt matrix of mat's position and forward axis; stores the angles.
  MatrixF rebuild(const MatrixF& mat);
  void writePlace(BitStream* stream);
  void readPlace(BitStream* stream);

  CameraData* mCameraData = nullptr;
  F32 mPitch = 0.0f;
  F32 mYaw = 0.0f;
};
