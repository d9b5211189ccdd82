#pragma once
// A playing (or ready) sound at a place in the world. No sound is made: the source keeps its state
// and the sound system records what happened to it. Created by SFXSystem; the creator owns it
// and deletes it with `delete`, which silences it.

#include "core/stringTable.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"

class SFXProfile;
class SFXSystem;

class SFXSource {
 public:
  ~SFXSource();
  SFXSource(const SFXSource&) = delete;
  SFXSource& operator=(const SFXSource&) = delete;

  void play();
  void stop();
  bool isPlaying() const { return mPlaying; }

  void setTransform(const MatrixF& transform);
  const MatrixF& getTransform() const { return mTransform; }
  void setVelocity(const VectorF& velocity) { mVelocity = velocity; }
  const VectorF& getVelocity() const { return mVelocity; }

  SFXProfile* getProfile() const { return mProfile; }
  // Kept at creation: the record names the source even after its profile is gone.
  StringTableEntry getProfileName() const { return mProfileName; }
  // Numbers sources in creation order (from 1) so the record can name them.
  U32 getSerial() const { return mSerial; }
  U32 getTransformCount() const { return mTransformCount; }

 private:
  friend class SFXSystem;
  SFXSource(SFXProfile* profile, U32 serial, const MatrixF& transform, const VectorF& velocity);

  SFXProfile* mProfile;
  StringTableEntry mProfileName;
  U32 mSerial;
  MatrixF mTransform;
  VectorF mVelocity;
  bool mPlaying = false;
  U32 mTransformCount = 0;
};
