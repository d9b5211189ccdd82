// Footstep sounds by surface and water depth, underwater loops, surface particles and entry
// splashes. Presentation only, on the client copy.

#include "game/fx/particleEmitter.h"
#include "game/fx/splash.h"
#include "game/player/player.h"
#include "game/waterBlock.h"
#include "sceneGraph/container.h"
#include "sceneGraph/objectTypes.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "ts/tsShapeInstance.h"

namespace {
// What a foot can stand on for its sound: terrain, interiors and vehicles.
constexpr U32 FootstepMask = TerrainObjectType | InteriorObjectType | VehicleObjectType;
// The ray starts a little above the foot, so ground at exactly foot height is still crossed by it.
constexpr F32 FootRayAbove = 0.01f;
constexpr F32 FootRayBelow = 2.0f;
constexpr U32 LeftFootTrigger = 1;
constexpr U32 RightFootTrigger = 2;
// These values are case labels in playFootstepSound: 2 picks the metal sound, and -1 matches no
// case and falls to the default, the hard sound.
constexpr S32 MetalSurface = 2;
constexpr S32 OtherSurface = -1;
constexpr F32 MovingBubblesSpeed = 1.0f;
constexpr S32 FirstSurfaceEmitter = 0;
constexpr S32 SurfaceEmitterCount = 2;
constexpr S32 BubbleEmitter = 2;
const Point3F sUp(0.0f, 0.0f, 1.0f);

void playSound(SFXProfile* profile, const MatrixF& transform) {
  if (SFXSystem* sfx = SFXSystem::getSingleton())
    sfx->playOnce(profile, &transform);
}
}  // namespace

// ---- footsteps -------------------------------------------------------------------------------

void Player::updateFootsteps() {
  if (!isGhost() || !mShapeInstance)
    return;
  bool leftFoot = true;
  // The left foot is asked first and wins when both triggers are set; the right one is then not
  // read in this call.
  if (!mShapeInstance->getTriggerState(LeftFootTrigger)) {
    if (!mShapeInstance->getTriggerState(RightFootTrigger))
      return;
    leftFoot = false;
  }
  const MatrixF& render = getRenderTransform();
  const F32 side = leftFoot ? -mDataBlock->decalOffset : mDataBlock->decalOffset;
  const Point3F foot = render.getPosition() + render.getRightVector() * side;
  RayInfo ground;
  // No ground within 2 units below the foot, as in a high jump, means no footstep.
  if (!gClientContainer.castRay(foot + Point3F(0.0f, 0.0f, FootRayAbove), foot - Point3F(0.0f, 0.0f, FootRayBelow),
                                FootstepMask, &ground))
    return;
  const bool vehicle = ground.object && (ground.object->getTypeMask() & VehicleObjectType);
  playFootstepSound(leftFoot, vehicle ? MetalSurface : OtherSurface);
}

// The water depth decides first, and the surface counts only when coverage is exactly 0. With a
// footSplashHeight of 0.3, coverage 0.2 gives the shallow splash, 0.5 wading, and 1.0 the
// underwater pair, on left steps alone.
void Player::playFootstepSound(bool leftFoot, S32 surface) {
  const MatrixF& at = getTransform();
  auto profile = [this](S32 which) -> SFXProfile* { return mDataBlock->sound[which]; };
  const F32 coverage = mWaterCoverage;
  if (coverage == 0.0f) {
    switch (surface) {
      case 0: playSound(profile(PlayerData::FootSoft), at); break;
      case 2: playSound(profile(PlayerData::FootMetal), at); break;
      case 3: playSound(profile(PlayerData::FootSnow), at); break;
      default: playSound(profile(PlayerData::FootHard), at); break;
    }
  } else if (coverage < mDataBlock->footSplashHeight) {
    playSound(profile(PlayerData::FootShallowSplash), at);
  } else if (coverage < 1.0f) {
    playSound(profile(PlayerData::FootWading), at);
  } else if (leftFoot) {
    // Fully under water only one foot is heard.
    playSound(profile(PlayerData::FootUnderWater), at);
    playSound(profile(PlayerData::FootBubbles), at);
  }
}

// ---- under water -----------------------------------------------------------------------------

void Player::updateWaterSounds(F32 /*dt*/) {
  // The sources play until they are stopped, so leaving full submersion or the enabled state has
  // to stop both here.
  if (mWaterCoverage < 1.0f || mDamageState != Enabled) {
    if (mMoveBubbleSound)
      mMoveBubbleSound->stop();
    if (mWaterBreathSound)
      mWaterBreathSound->stop();
    return;
  }
  if (mMoveBubbleSound) {
    if (mVelocity.len() > MovingBubblesSpeed) {
      mMoveBubbleSound->play();
      mMoveBubbleSound->setTransform(getTransform());
    } else {
      mMoveBubbleSound->stop();
    }
  }
  if (mWaterBreathSound) {
    mWaterBreathSound->play();
    mWaterBreathSound->setTransform(getTransform());
  }
}

// ---- splashes --------------------------------------------------------------------------------

ParticleEmitter* Player::getSplashEmitter(S32 index) const { return mSplashEmitter[index]; }

void Player::updateSplash(F32 dt) {
  // checkWaterEntrySplash sets this timer to zero, so bubbles trail the player for bubbleEmitTime
  // after such an entry; later the timer just grows and the bubble emitter gets no calls.
  mBubbleTimer += dt;
  if (mBubbleTimer < mDataBlock->bubbleEmitTime)
    if (ParticleEmitter* bubbles = mSplashEmitter[BubbleEmitter])
      bubbles->emitParticles(mLastPos, getRenderPosition(), sUp, mVelocity, U32(dt * 1000.0f));

  Point3F surface;
  if (!findWaterSurface(&surface)) {
    // Without a surface to follow, the start of the trail moves along with the player, so the next
    // surface emission does not stretch from where the surface was last met.
    mLastWaterPos = mLastPos;
    return;
  }
  F32 speed = mVelocity.len();
  if (speed < mDataBlock->splashVelEpsilon)
    speed = 0.0f;
  // The fraction is dropped: a dt of 0.03125 with splashFreqMod 50 and speed 8 is 12.5, so each
  // surface emitter is asked for 12 particles. Below splashVelEpsilon the speed is 0 and so is the
  // count.
  const U32 count = U32(dt * mDataBlock->splashFreqMod * speed);
  for (S32 i = FirstSurfaceEmitter; i < FirstSurfaceEmitter + SurfaceEmitterCount; i++)
    if (ParticleEmitter* emitter = mSplashEmitter[i])
      emitter->emitParticleCount(mLastWaterPos, surface, sUp, mVelocity, count);
  mLastWaterPos = surface;
}

// Casts from the top of the object box down to the feet, so it finds a surface that cuts through
// the player. On false *surface is left unwritten.
bool Player::findWaterSurface(Point3F* surface) {
  const Point3F pos = getPosition();
  const Point3F top = pos + Point3F(0.0f, 0.0f, getObjBox().len_z());
  RayInfo hit;
  if (!gClientContainer.castRay(top, pos, WaterObjectType, &hit) || !dynamic_cast<WaterBlock*>(hit.object))
    return false;
  *surface = hit.point;
  return true;
}

void Player::checkWaterEntrySplash() {
  const F32 speed = mVelocity.len();
  if (speed < mDataBlock->splashVelocity || getObjectMount())
    return;
  const Point3F pos = getPosition();
  // Only the step from dry to wet counts: the last position must be out of the water and the
  // present one in it.
  if (pos == mLastPos || !pointInWater(pos) || pointInWater(mLastPos))
    return;
  Point3F dir = mVelocity;
  dir.normalize();
  // The angle field is compared as it is, not as a cosine.
  if (mDot(dir, Point3F(0.0f, 0.0f, -1.0f)) < mDataBlock->splashAngle / 360.0f)
    return;
  RayInfo surface;
  if (!gClientContainer.castRay(mLastPos, pos, WaterObjectType, &surface))
    return;
  createSplash(surface.point, speed);
  mBubbleTimer = 0.0f;
}

void Player::createSplash(const Point3F& point, F32 speed) {
  S32 sound = PlayerData::ImpactWaterEasy;
  // The higher threshold is tested first, as a speed above it also passes the medium one.
  if (speed >= mDataBlock->hardSplashSoundVel)
    sound = PlayerData::ImpactWaterHard;
  else if (speed >= mDataBlock->medSplashSoundVel)
    sound = PlayerData::ImpactWaterMedium;
  playSound(mDataBlock->sound[sound], getTransform());

  if (!mDataBlock->splash)
    return;
  Splash* splash = new Splash;
  splash->setDataBlock(mDataBlock->splash);
  MatrixF at = getTransform();
  at.setPosition(point);
  splash->setTransform(at);
  splash->setInitialState(point, sUp);
  // After registration the splash is left to the simulation; when that fails nothing else holds
  // it, so it is deleted here.
  if (!splash->registerObject())
    delete splash;
}
