// Hit locations, the living and dead states, and the death animation's ground motion and tilt.

#include <cmath>

#include "console/console.h"
#include "core/stringFunctions.h"
#include "game/player/player.h"
#include "math/mMathFn.h"
#include "platform/profiler.h"
#include "sceneGraph/container.h"
#include "sceneGraph/objectTypes.h"
#include "ts/tsShapeInstance.h"

namespace {
// What a dead body lies on: static objects, terrain, interiors, atlas terrain, static shapes.
constexpr U32 GroundMask = 16525;
constexpr F32 GroundRayAbove = 0.1f;
constexpr F32 GroundRayBelow = 4.0f;
constexpr F32 CornerRayAbove = 1.0f;
// Higher above the ground than this, the body stays upright.
constexpr F32 MaxConformHeight = 2.2f;
// A flatter ground than this is checked at three corners, for stairs.
constexpr F32 FlatGroundZ = 0.995f;
constexpr F32 NormalEaseRate = 0.25f;
constexpr F32 SinkEaseRate = 0.15f;

const char* const sHeadAreas[9] = {"left_back",  "middle_back",  "right_back",  "left_middle", "middle_middle",
                                   "right_middle", "left_front", "middle_front", "right_front"};

// The conformed render transform; one for all players, it is used at once.
MatrixF sConformedTransform;

void stepToward(F32* value, F32 target, F32 step) {
  if (*value < target)
    *value = (*value + step > target) ? target : *value + step;
  else if (*value > target)
    *value = (*value - step < target) ? target : *value - step;
}

bool castGroundRay(const Point3F& start, const Point3F& end, RayInfo* info) {
  return gClientContainer.castRay(start, end, GroundMask, info);
}
}  // namespace

// ---- hit locations ---------------------------------------------------------------------------

void Player::classifyHitLocation(const Point3F& point, const char** area, const char** subArea) const {
  Point3F p;
  getWorldTransform().mulP(point, &p);
  const Point3F& box = mDataBlock->boxSize;

  if (p.z > box.z * mDataBlock->boxHeadPercentage) {
    *area = "head";
    // The x size bounds front and back, the y size left and right.
    const F32 back = box.x * (F32(mDataBlock->boxHeadBackPercentage) - 0.5f);
    const F32 front = box.x * (F32(mDataBlock->boxHeadFrontPercentage) - 0.5f);
    const F32 left = box.y * (F32(mDataBlock->boxHeadLeftPercentage) - 0.5f);
    const F32 right = box.y * (F32(mDataBlock->boxHeadRightPercentage) - 0.5f);
    const S32 row = p.y < back ? 0 : (p.y <= front ? 3 : 6);
    const S32 column = p.x < left ? 0 : (p.x <= right ? 1 : 2);
    *subArea = sHeadAreas[row + column];
    return;
  }
  *area = p.z <= box.z * mDataBlock->boxTorsoPercentage ? "legs" : "torso";
  if (p.y >= 0.0f)
    *subArea = p.x <= 0.0f ? "front_left" : "front_right";
  else
    *subArea = p.x <= 0.0f ? "back_left" : "back_right";
}

const char* Player::getDamageLocationText(const char* pointText) const {
  Point3F point(0.0f, 0.0f, 0.0f);
  dSscanf(pointText, "%g %g %g", &point.x, &point.y, &point.z);
  const char* area = "";
  const char* subArea = "";
  if (mDataBlock)
    classifyHitLocation(point, &area, &subArea);
  char* buf = Con::getReturnBuffer(128);
  dSprintf(buf, 128, "%s %s", area, subArea);
  return buf;
}

// ---- living and dead -------------------------------------------------------------------------

void Player::updateDamageLevel() {
  // The shape base's datablock: while a new one is being taken, the player's is still the old one.
  const ShapeBaseData* data = getShapeData();
  if (!data)
    return;
  if (isServerObject())
    setDamageState(mDamage >= data->maxDamage ? Disabled : Enabled);
  if (mDamageThread) {
    // No destroyed level to measure against: the damage pose is the full one.
    const F32 destroyed = data->destroyedLevel;
    mShapeInstance->setPos(mDamageThread, destroyed > 0.0f ? mDamage / destroyed : 1.0f);
  }
}

void Player::updateDamageState() {
  // A dead body stops blocking players and is found as a corpse instead.
  mTypeMask &= ~U32(PlayerObjectType | CorpseObjectType);
  mTypeMask |= mDamageState == Enabled ? U32(PlayerObjectType) : U32(CorpseObjectType);
  Parent::updateDamageState();
}

// ---- death -----------------------------------------------------------------------------------

void Player::updateDeathOffsets() {
  if (isInDeathAnimation()) {
    Point3F offset;
    mDeathLastPos = computeDeathGroundTransform(&offset);
    mDeathOffset = offset;
    return;
  }
  mDeathOffset.set(0.0f, 0.0f, 0.0f);
  mDeathLastPos = 0.0f;
  mDeathNormal.set(0.0f, 0.0f, 1.0f);
  mDeathSink = 0.0f;
}

F32 Player::computeDeathGroundTransform(Point3F* offset) {
  TSThread* thread = mActionAnimation.thread;
  const F32 pos = mShapeInstance->getPos(thread);
  MatrixF delta;
  mShapeInstance->deltaGround(thread, mDeathLastPos, pos, &delta);
  *offset = delta.getPosition();
  return pos;
}

const MatrixF* Player::conformToGround(F32 time, const Point3F& pos, F32 yaw, F32 boxRadius) {
  PROFILE_SCOPE(ConformToGround);
  const F32 adjust = time >= 0.0f ? time * TickSec : TickSec;

  RayInfo ground;
  if (!castGroundRay(pos + Point3F(0.0f, 0.0f, GroundRayAbove), pos - Point3F(0.0f, 0.0f, GroundRayBelow), &ground))
    return nullptr;
  const F32 height = pos.z - ground.point.z;
  Point3F desired = ground.normal;
  bool stairs = false;
  if (desired.z > FlatGroundZ) {
    // Flat under the centre may still be a stair edge: the corners tell.
    const Point3F corners[3] = {{pos.x - boxRadius, pos.y - boxRadius, pos.z},
                                {pos.x + boxRadius, pos.y - boxRadius, pos.z},
                                {pos.x - boxRadius, pos.y + boxRadius, pos.z}};
    Point3F hit[3];
    bool all = true;
    for (S32 i = 0; i < 3 && all; i++) {
      RayInfo corner;
      all = castGroundRay(corners[i] + Point3F(0.0f, 0.0f, CornerRayAbove),
                          corners[i] - Point3F(0.0f, 0.0f, GroundRayBelow), &corner);
      hit[i] = corner.point;
    }
    if (all) {
      desired = mCross(hit[1] - hit[0], hit[2] - hit[1]);
      desired.normalize();
      stairs = true;
    }
  }

  Point3F normal = mDeathNormal;
  const F32 normalStep = adjust * NormalEaseRate;
  stepToward(&normal.x, desired.x, normalStep);
  stepToward(&normal.y, desired.y, normalStep);
  stepToward(&normal.z, desired.z, normalStep);
  F32 sink = mDeathSink;

  bool conformed = false;
  const bool normalUsable =
      normal.x * normal.x > 0.0001f || normal.y * normal.y > 0.0001f || normal.z * normal.z > 0.0001f;
  if (mFabs(height) < MaxConformHeight && normalUsable && desired.z > 0.01f) {
    Point3F up = normal;
    up.normalize();
    const Point3F forward = MatrixF(EulerF(0.0f, 0.0f, yaw)).getForwardVector();
    Point3F right = mCross(forward, up);
    right.normalize();
    sConformedTransform.identity();
    sConformedTransform.setColumn(0, right);
    sConformedTransform.setColumn(1, mCross(up, right));
    sConformedTransform.setColumn(2, up);
    F32 sinkTarget = boxRadius * mSqrt(desired.x * desired.x + desired.y * desired.y) / desired.z;
    if (stairs)
      sinkTarget *= 0.5f;
    stepToward(&sink, sinkTarget, adjust * SinkEaseRate);
    sConformedTransform.setPosition(Point3F(pos.x, pos.y, pos.z - sink));
    conformed = true;
  }

  if (time < 0.0f) {
    mDeathNormal = normal;
    mDeathSink = sink;
  }
  return conformed ? &sConformedTransform : nullptr;
}
