/*
 * Advances the running camera effects and multiplies their offsets into one transform, rebuilt
 * from the identity on each update. The manager owns its effects and deletes them on expiry or
 * clear.
 */
#include "game/fx/cameraFXMgr.h"

#include <algorithm>
#include <cmath>

#include "math/mMathFn.h"

CameraFXManager gCamFXMgr;

void CameraFX::update(F32 dt) { mElapsedTime += dt; }

void CameraShake::update(F32 dt) {
  CameraFX::update(dt);
  // Half a second into a two-second shake the factor is 0.75. A zero duration gives 0 and avoids
  // the division.
  const F32 fade = mDuration > 0.0f ? std::max(0.0f, 1.0f - mElapsedTime / mDuration) : 0.0f;
  const F32 t = mElapsedTime * 2.0f * M_PI_F;
  Point3F offset(mAmp.x * std::sin(t * mFreq.x), mAmp.y * std::sin(t * mFreq.y),
                 mAmp.z * std::sin(t * mFreq.z));
  mCamFXTrans.identity();
  mCamFXTrans.setPosition(offset * fade);
}

CameraFXManager::~CameraFXManager() { clear(); }

void CameraFXManager::addFX(CameraFX* fx) {
  if (fx) mFXList.push_back(fx);
}

void CameraFXManager::clear() {
  for (CameraFX* fx : mFXList) delete fx;
  mFXList.clear();
  mCamFXTrans.identity();
}

void CameraFXManager::update(F32 dt) {
  mCamFXTrans.identity();
  std::vector<CameraFX*> running;
  for (CameraFX* fx : mFXList) {
    fx->update(dt);
    // Tested after the advance, so an effect that expires in this frame no longer adds its offset.
    if (fx->isExpired()) {
      delete fx;
      continue;
    }
    mCamFXTrans.mul(fx->getTrans());
    running.push_back(fx);
  }
  mFXList.swap(running);
}
