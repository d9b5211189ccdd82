/*
 * Counts particles rather than moving them: an emission becomes an entry in a bounded history plus
 * one death time per particle, and the live count is the number of death times still held. The
 * timed calls turn milliseconds into a number of particles and, like the counted call, end in
 * addParticles. Deaths are stamped on the emitter's own clock, which only advanceTime moves, so
 * particles emitted between two frames share a birth time.
 */
#include "game/fx/particleEmitter.h"

#include <algorithm>
#include <cmath>

#include "core/bitStream.h"
#include "game/fx/effectRecord.h"

namespace {
// Each emitter remembers only its recent emissions; a long-lived one emits every frame.
constexpr size_t kMaxEmissions = 256;
}  // namespace

IMPLEMENT_CO_DATABLOCK_V1(ParticleEmitterData);
IMPLEMENT_CONSOLETYPE(ParticleEmitterData);

void ParticleEmitterData::initPersistFields() {
  Parent::initPersistFields();
  addField("ejectionPeriodMS", TypeS32, Offset(ejectionPeriodMS, ParticleEmitterData));
  addField("lifetimeMS", TypeS32, Offset(lifetimeMS, ParticleEmitterData));
}

bool ParticleEmitterData::preload(bool server, char errorBuffer[256]) {
  if (!Parent::preload(server, errorBuffer)) return false;
  if (ejectionPeriodMS < 1) {
    Con::warnf("ParticleEmitterData(%s) period < 1 ms", getName() ? getName() : "");
    ejectionPeriodMS = 1;
  }
  if (lifetimeMS < 0) lifetimeMS = 0;
  return true;
}

void ParticleEmitterData::packData(BitStream* stream) {
  Parent::packData(stream);
  stream->write(ejectionPeriodMS);
  stream->write(lifetimeMS);
}

void ParticleEmitterData::unpackData(BitStream* stream) {
  Parent::unpackData(stream);
  stream->read(&ejectionPeriodMS);
  stream->read(&lifetimeMS);
}

IMPLEMENT_CONOBJECT(ParticleEmitter);

ParticleEmitter::ParticleEmitter() {
  // Undoes the Ghostable flag set by GameBase. With IsGhost set, setDataBlock runs onNewDataBlock
  // even before registration, which is what fills mEmitterData in time for onAdd.
  mNetFlags.clear(Ghostable);
  mNetFlags.set(IsGhost);
}

bool ParticleEmitter::onAdd() {
  if (EffectRecord::get().failAdd[EffectRecord::Emitter] || !mEmitterData) return false;
  if (!Parent::onAdd()) return false;
  EffectRecord::get().noteAdded(EffectRecord::Emitter, mEmitterData->getName(), Point3F(0, 0, 0),
                                Point3F(0, 0, 1));
  return true;
}

bool ParticleEmitter::onNewDataBlock(GameBaseData* dptr) {
  // A datablock of another class casts to null and is refused before GameBase stores it.
  mEmitterData = dynamic_cast<ParticleEmitterData*>(dptr);
  if (!mEmitterData || !Parent::onNewDataBlock(dptr)) return false;
  return true;
}

void ParticleEmitter::emitParticles(const Point3F& start, const Point3F& end, const Point3F& axis,
                                    const Point3F& velocity, U32 numMilliseconds) {
  if (!mEmitterData) return;
  const U32 period = U32(std::max(mEmitterData->ejectionPeriodMS, 1));
  // With a period of 100, a call for 30 ms makes nothing and carries 30; a following 80 ms totals
  // 110, making one particle and carrying 10.
  const U32 total = mCarryMS + numMilliseconds;
  mCarryMS = total % period;
  addParticles({start, end, axis, velocity, numMilliseconds, total / period});
}

void ParticleEmitter::emitParticles(const Point3F& point, bool useLastPosition, const Point3F& axis,
                                    const Point3F& velocity, U32 numMilliseconds) {
  const Point3F start = useLastPosition && mHasLastPosition ? mLastPosition : point;
  emitParticles(start, point, axis, velocity, numMilliseconds);
}

void ParticleEmitter::emitParticleCount(const Point3F& start, const Point3F& end, const Point3F& axis,
                                        const Point3F& velocity, U32 count) {
  if (!mEmitterData) return;
  addParticles({start, end, axis, velocity, 0, count});
}

void ParticleEmitter::addParticles(const Emission& emission) {
  if (mEmissions.size() >= kMaxEmissions)
    mEmissions.erase(mEmissions.begin(), mEmissions.begin() + kMaxEmissions / 2);
  mEmissions.push_back(emission);
  const U32 death = mElapsedMS + U32(std::max(mEmitterData->lifetimeMS, 0));
  mDeaths.insert(mDeaths.end(), emission.count, death);
  // Moves even when the emission made no particles, so a trail of short calls stays joined up.
  mLastPosition = emission.end;
  mHasLastPosition = true;
}

void ParticleEmitter::advanceTime(F32 dt) {
  Parent::advanceTime(dt);
  mElapsedMS += U32(std::lround(std::max(dt, 0.0f) * 1000.0f));
  // A death equal to the clock counts as dead, so a lifetime of 0 ends at the next frame.
  std::erase_if(mDeaths, [this](U32 death) { return death <= mElapsedMS; });
  // Must stay the last statement, since the object may be gone afterwards.
  if (mDeleteWhenEmpty && mDeaths.empty()) deleteObject();
}
