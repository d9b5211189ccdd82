#pragma once
// The game's own camera: a shape that follows a player object (and looks at a target object)
// by one of six placement modes, moving a third of the way toward its desired place every frame.
// Scripted moves and the cut-scene drive steer it through process-wide state
// (advancedCameraMotion.h), so a script call on the server copy shows on the client copy.

#include <vector>

#include "game/shapeBase.h"

class AdvancedCameraData : public ShapeBaseData {
  typedef ShapeBaseData Parent;

 public:
  AdvancedCameraData() = default;
  DECLARE_CONOBJECT(AdvancedCameraData);
  // The shape datablock's fields, then "lookAtOffset", "thirdPersonOffset", "godViewOffset",
  // "maxTerrainDiff", "orbitOffset", "orbitMinMaxZoom", "orbitMinMaxDeclination", "damping".
  static void initPersistFields();
  // The shape datablock's packing, then the eight fields as 18 raw floats.
  void packData(BitStream* stream) override;
  void unpackData(BitStream* stream) override;

  Point3F lookAtOffset{0.0f, 0.0f, 2.0f};
  // A running scripted move rewrites this in place.
  Point3F thirdPersonOffset{0.0f, -2.0f, 2.0f};
  Point3F godViewOffset{0.0f, -10.0f, 10.0f};
  F32 maxTerrainDiff = 2.0f;
  Point3F orbitOffset{0.0f, 0.0f, 5.0f};
  Point2F orbitMinMaxZoom{1.0f, 1000.0f};
  Point2F orbitMinMaxDeclination{10.0f, 100.0f};
  F32 damping = 0.25f;
};
DECLARE_CONSOLETYPE(AdvancedCameraData);

class AdvancedCamera : public ShapeBase {
  typedef ShapeBase Parent;

 public:
  enum AdvancedCameraMode : S32 {
    TrackMode = 0,
    GodViewMode = 1,
    ThirdPersonMode = 2,
    ThirdPersonTargetMode = 3,
    OrbitMode = 4,
    StaticMode = 5,
  };
  enum AdvancedCameraMasks : U32 {
    // Carried by the ghost update; nothing sets it.
    MoveMask = Parent::NextFreeMask,
    NextFreeMask = Parent::NextFreeMask << 1,
  };
  // The share of the remaining distance covered each frame, and where the camera heads while it
  // follows nothing.
  static constexpr F32 ApproachFactor = 0.333334f;
  static const Point3F FallbackPosition;
  static const Point3F StartPosition;

  AdvancedCamera();
  // Empties the cut-scene references (targetobject, Lookatobj, roomingcam and the last target),
  // whichever camera they named.
  ~AdvancedCamera() override;
  DECLARE_CONOBJECT(AdvancedCamera);
  // Binds the cut-scene console variables.
  static void consoleInit();

  bool onAdd() override;
  void onRemove() override;
  void onDeleteNotify(SimObject* object) override;
  void onEditorEnable() override;
  void onEditorDisable() override;
  bool onNewDataBlock(GameBaseData* dptr) override;
  AdvancedCameraData* getCameraData() const { return mCameraData; }

  // ---- followed objects -----------------------------------------------------------------------
  // The camera ticks after the object set last (one link), and hears of its deletion.
  void setPlayerObject(GameBase* obj);
  void setTargetObject(GameBase* obj);
  void clearPlayerObject();
  void clearTargetObject();
  GameBase* getPlayerObject() const { return mPlayerObject.getObject(); }
  GameBase* getTargetObject() const { return mTargetObject.getObject(); }
  // Kept in scope for the connection viewing through this camera; none gives an empty entry.
  void addScopedObject(GameBase* obj);
  const std::vector<SimObjectPtr<GameBase>>& getScopedObjects() const { return mScopedObjects; }
  void onCameraScopeQuery(NetConnection* conn, CameraScopeQuery* query) override;

  // ---- modes ----------------------------------------------------------------------------------
  // Entered only with the objects the mode needs; otherwise an error line and no change.
  void setMode(S32 mode);
  S32 getMode() const { return mMode; }
  void setFollowTerrain(bool on) { mFollowTerrain = on; }
  bool getFollowTerrain() const { return mFollowTerrain; }
  void setVerticalFreedom(bool on) { mVerticalFreedom = on; }
  bool getVerticalFreedom() const { return mVerticalFreedom; }

  // The working copies of the datablock's offsets (loaded in onAdd).
  struct Offsets {
    Point3F lookAt{0.0f, 0.0f, 0.0f};
    Point3F thirdPerson{0.0f, 0.0f, 0.0f};
    Point3F godView{0.0f, 0.0f, 0.0f};
    Point3F orbit{0.0f, 0.0f, 0.0f};
    Point2F orbitZoom{0.0f, 0.0f};
    Point2F orbitDeclination{0.0f, 0.0f};
  };
  Offsets& offsets() { return mOffsets; }
  const Offsets& offsets() const { return mOffsets; }
  F32 getDamping() const { return mDamping; }

  // ---- placement ------------------------------------------------------------------------------
  const Point3F& getTrackPosition() const { return mTrackPosition; }
  void setTrackPosition(const Point3F& pos) { mTrackPosition = pos; }
  // x pitch, y roll, z yaw (radians).
  const Point3F& getRotation() const { return mRotation; }
  // The transform becomes Rz(yaw) Rx(pitch) at pos; the rotation is stored.
  void setPlacement(const Point3F& pos, const Point3F& rot);
  // Position from the matrix, pitch and yaw from its forward axis, no roll.
  void snapToMatrix(const MatrixF& mat);
  // A third of the way toward desired, turned toward the followed object's look-at point.
  void updateTransform(const Point3F& desired);
  // The frame: the cut-scene drive, the scripted move, the desired place by mode, the move.
  void advanceTime(F32 dt) override;
  void processTick(const Move* move) override;
  void interpolateTick(F32 delta) override;
  void getCameraTransform(F32* pos, MatrixF* mat) override;

  // ---- scripted moves -------------------------------------------------------------------------
  // A move toward offset (x, y, z), rotation (radians) and fov (degrees; 0 leaves it) at speed
  // per frame; it continues from where a running move stands.
  void camUpdate(F32 x, F32 y, F32 z, F32 pitch, F32 yaw, F32 roll, F32 fov, F32 speed);
  // The script form: count texts "x y z pitch yaw roll speed [fov]" as numbers (a missing one is
  // 0), the angles in degrees.
  void camUpdateDegrees(S32 count, const char* const* args);
  // The cut-scene drive's way of approaching its target (CutSceneMotion).
  void setMotionKind(S32 kind);
  bool getApproachFlag() const { return mApproachFlag; }
  void setApproachFlag(bool on) { mApproachFlag = on; }

  // ---- network --------------------------------------------------------------------------------
  U32 packUpdate(NetConnection* conn, U32 mask, BitStream* stream) override;
  void unpackUpdate(NetConnection* conn, BitStream* stream) override;
  // Position (as compression point), track position, offsets, mode, flags and the two followed
  // objects as ghost indices.
  void writePacketData(GameConnection* conn, BitStream* stream) override;
  void readPacketData(GameConnection* conn, BitStream* stream) override;

 private:
  // Sets or drops one followed object's reference, link and delete notification.
  void setFollowed(SimObjectPtr<GameBase>& ref, GameBase* obj);
  void clearFollowed(SimObjectPtr<GameBase>& ref);
  // Whether the desired place was found; false keeps the camera where it is.
  bool desiredPosition(Point3F* desired);

  AdvancedCameraData* mCameraData = nullptr;
  SimObjectPtr<GameBase> mPlayerObject;
  SimObjectPtr<GameBase> mTargetObject;
  S32 mMode = ThirdPersonMode;
  Point3F mTrackPosition = StartPosition;
  Point3F mRotation{0.0f, 0.0f, 0.0f};
  Offsets mOffsets;
  F32 mDamping = 0.6f;
  bool mFollowTerrain = true;
  bool mVerticalFreedom = false;
  // The fixed sphere of the orbit mode.
  F32 mOrbitDistance = 10.0f;
  F32 mOrbitPolar = 0.7853982f;
  F32 mOrbitAzimuth = 1.5707964f;
  std::vector<SimObjectPtr<GameBase>> mScopedObjects;
  bool mApproachFlag = false;
};
