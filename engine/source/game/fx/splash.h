#pragma once
// The splash a body makes falling into water: a client-only effect placed at the surface point,
// recorded when added, gone again after its datablock's lifetime.

#include "game/gameBase.h"

class SplashData : public GameBaseData {
  typedef GameBaseData Parent;

 public:
  SplashData() = default;
  DECLARE_CONOBJECT(SplashData);
  // "lifetimeMS".
  static void initPersistFields();
  void packData(BitStream* stream) override;
  void unpackData(BitStream* stream) override;

  S32 lifetimeMS = 1000;
};
DECLARE_CONSOLETYPE(SplashData);

class Splash : public GameBase {
  typedef GameBase Parent;

 public:
  Splash();
  DECLARE_CONOBJECT(Splash);

  // Refused without a splash datablock or when a test forces the failure.
  bool onAdd() override;
  bool onNewDataBlock(GameBaseData* dptr) override;
  // Deletes the splash once its lifetime has passed.
  void advanceTime(F32 dt) override;

  // Where the splash starts and which way the surface faces; set before registering.
  void setInitialState(const Point3F& point, const Point3F& normal, F32 fade = 1.0f);
  const Point3F& getInitialPosition() const { return mInitialPosition; }
  const Point3F& getInitialNormal() const { return mInitialNormal; }
  F32 getFade() const { return mFade; }

 private:
  SplashData* mSplashData = nullptr;
  Point3F mInitialPosition{0, 0, 0};
  Point3F mInitialNormal{0, 0, 1};
  F32 mFade = 1.0f;
  F32 mElapsed = 0.0f;
};
