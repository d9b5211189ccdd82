#pragma once
// An explosion: a client-only effect placed at a point with the direction it blows in, recorded
// when added and gone after its datablock's lifetime. A shaking datablock shakes the camera of
// the client's control object when it goes off close enough to it.

#include "game/fx/placedEffect.h"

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

class Explosion : public PlacedEffect {
  typedef PlacedEffect Parent;

 public:
  Explosion();
  DECLARE_CONOBJECT(Explosion);

  // Refused without an explosion datablock or when a test forces the failure. A datablock with
  // shakeCamera adds a camera shake to gCamFXMgr when the control camera lies within
  // camShakeRadius of the explosion, its amplitude falling linearly to nothing at the radius.
  bool onAdd() override;
  bool onNewDataBlock(GameBaseData* dptr) override;

 private:
  void shakeCamera();

  S32 lifetimeMS() const override { return mExplosionData ? mExplosionData->lifetimeMS : -1; }

  ExplosionData* mExplosionData = nullptr;
};
