#pragma once
// Camera effects on the client: shakes that offset the view for a while. The manager holds the
// running effects, advances them every frame, drops the finished ones and gives the combined
// offset transform the camera multiplies in.

#include <vector>

#include "math/mMatrix.h"
#include "math/mPoint3.h"

class CameraFX {
 public:
  virtual ~CameraFX() = default;
  // Advances by dt seconds and recomputes the offset.
  virtual void update(F32 dt);
  bool isExpired() const { return mElapsedTime >= mDuration; }
  const MatrixF& getTrans() const { return mCamFXTrans; }
  void setDuration(F32 duration) { mDuration = duration; }
  F32 getDuration() const { return mDuration; }
  F32 getElapsedTime() const { return mElapsedTime; }

 protected:
  F32 mElapsedTime = 0.0f;
  F32 mDuration = 1.0f;
  MatrixF mCamFXTrans;
};

// An offset per axis of amplitude x sin(2 pi frequency t), fading linearly to nothing over the
// duration.
class CameraShake : public CameraFX {
 public:
  void update(F32 dt) override;
  void setFrequency(const Point3F& freq) { mFreq = freq; }
  void setAmplitude(const Point3F& amp) { mAmp = amp; }

 private:
  Point3F mFreq{10.0f, 10.0f, 10.0f};
  Point3F mAmp{1.0f, 1.0f, 1.0f};
};

class CameraFXManager {
 public:
  CameraFXManager() = default;
  ~CameraFXManager();
  CameraFXManager(const CameraFXManager&) = delete;
  CameraFXManager& operator=(const CameraFXManager&) = delete;

  // Takes ownership.
  void addFX(CameraFX* fx);
  // Drops every effect; the transform is the identity again.
  void clear();
  // Advances every effect, deletes the expired ones, and combines the offsets of the rest.
  void update(F32 dt);
  const MatrixF& getTrans() const { return mCamFXTrans; }
  U32 getFXCount() const { return U32(mFXList.size()); }

 private:
  std::vector<CameraFX*> mFXList;
  MatrixF mCamFXTrans;
};

// The client's manager: Player clears it on add and death, advances it every frame.
extern CameraFXManager gCamFXMgr;
