#pragma once
// What splashes and explosions share: a client-only effect placed at a point facing a normal,
// which deletes itself once its datablock's lifetime has passed.

#include "game/gameBase.h"

class PlacedEffect : public GameBase {
  typedef GameBase Parent;

 public:
  // Where the effect starts and which way the surface faces; set before registering.
  void setInitialState(const Point3F& point, const Point3F& normal, F32 fade = 1.0f) {
    mInitialPosition = point;
    mInitialNormal = normal;
    mFade = fade;
  }
  const Point3F& getInitialPosition() const { return mInitialPosition; }
  const Point3F& getInitialNormal() const { return mInitialNormal; }
  F32 getFade() const { return mFade; }

  void advanceTime(F32 dt) override {
    Parent::advanceTime(dt);
    mElapsed += dt;
    const S32 lifetime = lifetimeMS();
    if (lifetime >= 0 && mElapsed * 1000.0f >= F32(lifetime)) deleteObject();
  }

 protected:
  // The datablock's lifetime in ms; negative while there is no datablock (the effect stays).
  virtual S32 lifetimeMS() const = 0;

  Point3F mInitialPosition{0, 0, 0};
  Point3F mInitialNormal{0, 0, 1};
  F32 mFade = 1.0f;
  F32 mElapsed = 0.0f;
};
