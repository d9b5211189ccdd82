#pragma once
// The splash a body makes falling into water: a client-only effect placed at the surface point,
// recorded when added, gone again after its datablock's lifetime.

#include "game/fx/placedEffect.h"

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

class Splash : public PlacedEffect {
  typedef PlacedEffect Parent;

 public:
  Splash();
  DECLARE_CONOBJECT(Splash);

  // Refused without a splash datablock or when a test forces the failure.
  bool onAdd() override;
  bool onNewDataBlock(GameBaseData* dptr) override;

 private:
  S32 lifetimeMS() const override { return mSplashData ? mSplashData->lifetimeMS : -1; }

  SplashData* mSplashData = nullptr;
};
