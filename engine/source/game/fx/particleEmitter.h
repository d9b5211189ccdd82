#pragma once
// Particle emitters as the game drives them: created on the client with a datablock, told to emit
// along a segment for a time or a number of particles, and told to delete themselves once their
// particles have died. Particles are counted, not drawn; each emission is kept for tests.

#include <vector>

#include "game/gameBase.h"

class ParticleEmitterData : public GameBaseData {
  typedef GameBaseData Parent;

 public:
  ParticleEmitterData() = default;
  DECLARE_CONOBJECT(ParticleEmitterData);
  // "ejectionPeriodMS" (one particle per period), "lifetimeMS" (how long each particle lives).
  static void initPersistFields();

  // A period below 1 ms is raised to 1 with a warning.
  bool preload(bool server, char errorBuffer[256]) override;
  void packData(BitStream* stream) override;
  void unpackData(BitStream* stream) override;

  S32 ejectionPeriodMS = 100;
  S32 lifetimeMS = 1000;
};
DECLARE_CONSOLETYPE(ParticleEmitterData);

class ParticleEmitter : public GameBase {
  typedef GameBase Parent;

 public:
  struct Emission {
    Point3F start;
    Point3F end;
    Point3F axis;
    Point3F velocity;
    U32 milliseconds;  // 0 when asked for a count
    U32 count;         // particles made
  };

  // A client-only object: it lives on the client's process list and is never ghosted.
  ParticleEmitter();
  DECLARE_CONOBJECT(ParticleEmitter);

  // Refused without an emitter datablock or when a test forces the failure.
  bool onAdd() override;
  bool onNewDataBlock(GameBaseData* dptr) override;

  // Particles along start..end for a span of time (one per ejection period, the remainder
  // carried to the next call).
  void emitParticles(const Point3F& start, const Point3F& end, const Point3F& axis, const Point3F& velocity,
                     U32 numMilliseconds);
  // From the end of the last emission (when useLastPosition and there was one) to point.
  void emitParticles(const Point3F& point, bool useLastPosition, const Point3F& axis, const Point3F& velocity,
                     U32 numMilliseconds);
  // Exactly count particles along start..end.
  void emitParticleCount(const Point3F& start, const Point3F& end, const Point3F& axis,
                         const Point3F& velocity, U32 count);

  // The emitter deletes itself at the first frame it has no live particle.
  void deleteWhenEmpty() { mDeleteWhenEmpty = true; }
  bool isDeleteWhenEmpty() const { return mDeleteWhenEmpty; }

  // Ages the particles; may delete this object (see deleteWhenEmpty).
  void advanceTime(F32 dt) override;

  U32 getLiveParticleCount() const { return U32(mDeaths.size()); }
  const Point3F& getLastPosition() const { return mLastPosition; }
  const std::vector<Emission>& getEmissions() const { return mEmissions; }

 private:
  void addParticles(const Emission& emission);

  ParticleEmitterData* mEmitterData = nullptr;
  std::vector<U32> mDeaths;  // when each live particle dies, on the emitter's clock (ms)
  std::vector<Emission> mEmissions;
  U32 mElapsedMS = 0;
  U32 mCarryMS = 0;
  Point3F mLastPosition{0, 0, 0};
  bool mHasLastPosition = false;
  bool mDeleteWhenEmpty = false;
};
