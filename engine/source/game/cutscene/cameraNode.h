#pragma once
// One node of a camera-node cut scene: where the camera travels, how, the angles and field of
// view it blends toward, how long it stays, and the animation cues started with it.

#include "console/consoleTypes.h"
#include "console/sim/simDataBlock.h"

class SceneObject;
class cutanimobject;

class cameranode : public SimDataBlock {
  typedef SimDataBlock Parent;

 public:
  static constexpr S32 MaxCues = 10;

  cameranode() = default;
  DECLARE_CONOBJECT(cameranode);
  // The object fields, then "targetnode", "movespeed", "motion", "iscutnode", "pitch", "yaw",
  // "roll", "fov", "lookobject", "animationcount", "AnimObject1".."AnimObject10", "waittime".
  static void initPersistFields();

  // References as a flag and a 10-bit id, fractions in 6 bits, integers in 9, in field order.
  void packData(BitStream* stream) override;
  // Fills the received copy only: the declared fields and references stay as they are.
  void unpackData(BitStream* stream) override;

  struct Received {
    SimObjectId targetNode = 0;
    F32 moveSpeed = 0.0f;
    S32 motion = 0;
    bool isCutNode = false;
    F32 pitch = 0.0f, yaw = 0.0f, roll = 0.0f, fov = 0.0f;
    SimObjectId lookObject = 0;
    S32 animationCount = 0;
    SimObjectId animObjects[MaxCues] = {};
    S32 waitTime = 0;
  };
  const Received& getReceived() const { return mReceived; }

  // The references as the classes they are used as; anything else reads as none.
  SceneObject* getTarget() const;
  SceneObject* getLook() const;
  // Cue slot 0..9.
  cutanimobject* getCue(S32 slot) const;
  // The cue slots in use: animationcount, at most ten.
  S32 getCueCount() const;
  // Frames to stay at the target after arrival.
  S32 getWaitTicks() const;

  SimObjectPtr<SimObject> targetNode;
  F32 moveSpeed = 0.01f;
  S32 motion = 0;  // CutSceneMotion
  bool isCutNode = false;
  F32 pitch = 0.0f;
  F32 yaw = 0.0f;
  F32 roll = 0.0f;
  F32 fov = 90.0f;
  SimObjectPtr<SimObject> lookObject;
  S32 animationCount = 0;
  SimObjectPtr<SimObject> animObjects[MaxCues];
  // In hundreds of frames.
  S32 waitTime = 0;

 private:
  Received mReceived;
};
DECLARE_CONSOLETYPE(cameranode);
