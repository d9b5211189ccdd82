#pragma once
// One animation thread of a shape instance: a sequence, a position from 0 to 1 and a time scale.
// Cyclic sequences wrap; others stop at 0 and 1. A transition blends the pose the thread had
// into its new sequence over a given time.

#include <vector>

#include "ts/tsShape.h"

class TSShapeInstance;

class TSThread {
 public:
  explicit TSThread(TSShapeInstance* owner) : mOwner(owner) {}

  S32 getSequence() const { return mSequence; }
  F32 getPos() const { return mPos; }
  F32 getTimeScale() const { return mTimeScale; }
  void setTimeScale(F32 scale) { mTimeScale = scale; }
  // Seconds of the sequence; 0 without one.
  F32 getDuration() const;
  // Seconds the whole sequence takes at the current time scale; 0 when the scale is 0.
  F32 getScaledDuration() const;
  bool isInTransition() const { return mTransition.active; }
  TSShapeInstance* getShapeInstance() const { return mOwner; }

 private:
  friend class TSShapeInstance;

  // Moves the position by `delta` (a fraction of the sequence), wrapping or clamping, and sets
  // the trigger states of the keys crossed.
  void advancePos(F32 delta);
  const TSShape::Sequence* sequenceData() const;

  struct Transition {
    bool active = false;
    bool continuePlay = true;  // whether the new sequence moves while the blend runs
    F32 duration = 0.0f;
    F32 elapsed = 0.0f;
    // The local pose of every node when the blend started, and which nodes it animated.
    std::vector<QuatF> fromRot;
    std::vector<Point3F> fromTrans;
    std::vector<bool> fromAnimated;
  };

  TSShapeInstance* mOwner;
  S32 mSequence = -1;
  F32 mPos = 0.0f;
  F32 mTimeScale = 1.0f;
  // Whole loops a cyclic sequence made since it was set (signed), so that ground motion can be
  // measured over more than one loop.
  S32 mGroundLoops = 0;
  Transition mTransition;
};
