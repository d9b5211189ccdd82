/*
 * Holds one sound's state and reports its changes to the sound system, which also hears of its
 * destruction.
 */
#include "sfx/sfxSource.h"

#include "sfx/sfxProfile.h"
#include "sfx/sfxSystem.h"

SFXSource::SFXSource(SFXProfile* profile, U32 serial, const MatrixF& transform, const VectorF& velocity)
    : mProfile(profile),
      mProfileName(StringTable->insert(profile->getName() ? profile->getName() : "")),
      mSerial(serial),
      mTransform(transform),
      mVelocity(velocity) {}

// The members are still intact here, so the system can record the serial, name and position.
SFXSource::~SFXSource() { SFX->sourceDestroyed(this); }

void SFXSource::play() {
  // Playing twice records one Played event.
  if (mPlaying) return;
  mPlaying = true;
  SFX->record(SFXSystem::Event::Played, this);
}

void SFXSource::stop() {
  if (!mPlaying) return;
  mPlaying = false;
  SFX->record(SFXSystem::Event::Stopped, this);
}

void SFXSource::setTransform(const MatrixF& transform) {
  mTransform = transform;
  ++mTransformCount;
}
