#pragma once
// Debris: a piece thrown from a point with a velocity (shell casings, parts of a wreck). A
// client-only effect that flies in a straight line, recorded when added and gone after its
// datablock's lifetime.

#include "game/gameBase.h"
#include "ts/tsShapeInstance.h"

class DebrisData : public GameBaseData {
  typedef GameBaseData Parent;

 public:
  DebrisData() = default;
  DECLARE_CONOBJECT(DebrisData);
  // "lifetime" (seconds).
  static void initPersistFields();
  void packData(BitStream* stream) override;
  void unpackData(BitStream* stream) override;

  F32 lifetime = 3.0f;
};
DECLARE_CONSOLETYPE(DebrisData);

class Debris : public GameBase {
  typedef GameBase Parent;

 public:
  Debris();
  ~Debris() override;
  DECLARE_CONOBJECT(Debris);

  // Refused without a debris datablock or when a test forces the failure.
  bool onAdd() override;
  bool onNewDataBlock(GameBaseData* dptr) override;
  // Moves along the velocity; deletes the piece once its lifetime has passed.
  void advanceTime(F32 dt) override;

  // Start point and velocity, after registration.
  void init(const Point3F& position, const Point3F& velocity);
  Point3F getVelocity() const override { return mVelocity; }

  // The part of a broken shape this piece shows. The instance is shared by every piece of the
  // break; the piece holds one of its debris references until it is destroyed.
  void setShapePart(TSShapeInstance* instance, const TSShapeInstance::ShapePart& part);
  TSShapeInstance* getPartInstance() const { return mPartInstance; }
  const TSShapeInstance::ShapePart& getShapePart() const { return mPart; }

 private:
  DebrisData* mDebrisData = nullptr;
  Point3F mVelocity{0, 0, 0};
  F32 mElapsed = 0.0f;
  TSShapeInstance* mPartInstance = nullptr;
  TSShapeInstance::ShapePart mPart{-1, MatrixF()};
};
