#pragma once
// An explosion: a client-only effect placed at a point with the direction it blows in, recorded
// when added and gone after its datablock's lifetime. A shaking datablock shakes the camera of
// the client's control object when it goes off close enough to it.

#include "game/gameBase.h"

class ExplosionData : public GameBaseData {
  typedef GameBaseData Parent;

 public:
  ExplosionData() = default;
  DECLARE_CONOBJECT(ExplosionData);
  // "lifetimeMS", "shakeCamera", "camShakeFreq", "camShakeAmp", "camShakeDuration",
  // "camShakeRadius".
  static void initPersistFields();
  void packData(BitStream* stream) override;
  void unpackData(BitStream* stream) override;

  S32 lifetimeMS = 1000;
  bool shakeCamera = false;
  Point3F camShakeFreq{10.0f, 10.0f, 10.0f};
  Point3F camShakeAmp{1.0f, 1.0f, 1.0f};
  F32 camShakeDuration = 1.5f;
  F32 camShakeRadius = 10.0f;
};
DECLARE_CONSOLETYPE(ExplosionData);

class Explosion : public GameBase {
  typedef GameBase Parent;

 public:
  Explosion();
  DECLARE_CONOBJECT(Explosion);

  // Refused without an explosion datablock or when a test forces the failure. A datablock with
  // shakeCamera adds a camera shake to gCamFXMgr when the control camera lies within
  // camShakeRadius of the explosion, its amplitude falling linearly to nothing at the radius.
  bool onAdd() override;
  bool onNewDataBlock(GameBaseData* dptr) override;
  void advanceTime(F32 dt) override;

  void setInitialState(const Point3F& point, const Point3F& normal, F32 fade = 1.0f);
  const Point3F& getInitialPosition() const { return mInitialPosition; }
  const Point3F& getInitialNormal() const { return mInitialNormal; }

 private:
  void shakeCamera();

  ExplosionData* mExplosionData = nullptr;
  Point3F mInitialPosition{0, 0, 0};
  Point3F mInitialNormal{0, 0, 1};
  F32 mFade = 1.0f;
  F32 mElapsed = 0.0f;
};
