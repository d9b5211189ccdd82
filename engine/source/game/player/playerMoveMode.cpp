// The scripted rotation modes that turn the hero's body away from the view, and the head ease.

#include "game/player/player.h"

namespace {
constexpr S32 NumMoveModes = 4;
constexpr F32 ModeTurnStep = 0.1f;
// Each mode's pairs approach their targets by this share a tick; the turn runs while they are
// still 0.1 away, which gives every mode its fixed number of ticks.
constexpr F32 ModeApproach = 0.1f;
constexpr F32 ModeStopDistSq = 0.01f;
constexpr F32 EaseApproach = 0.5f;
constexpr F32 EaseStopDistSq = 0.25f;

struct MoveModeDef {
  F32 bodyTarget;
  // +1: the body turns right (yaw up) and the head left; -1 the other way.
  F32 bodyTurn;
};
const MoveModeDef sMoveModes[NumMoveModes] = {
    {-1.5707964f, -1.0f}, {1.5707964f, 1.0f}, {-0.47123894f, -1.0f}, {0.47123894f, 1.0f}};

F32 distSquared(const Point3F& a, const Point3F& b) { return (a - b).lenSquared(); }
}  // namespace

Player::RotationEasing& Player::rotationEasing() {
  static RotationEasing easing;
  return easing;
}

void Player::applyPlayerMoveMode() {
  S32& requested = variables().playerMove;
  if (requested < 0 || requested > NumMoveModes)
    requested = 0;
  mPlayerMoveMode = requested;

  RotationEasing& e = rotationEasing();
  if (mPlayerMoveMode == 0) {
    const RotationEasing reset;
    e.modeBody = e.modeBodyTarget = e.modeHead = e.modeHeadTarget = reset.modeBody;
    for (bool& started : e.modeStarted)
      started = false;
    return;
  }

  const S32 index = mPlayerMoveMode - 1;
  const MoveModeDef& mode = sMoveModes[index];
  if (!e.modeStarted[index]) {
    // The body takes over where the head looked, so the view does not jump.
    if (mHead.z != 0.0f) {
      mRot.z += mHead.z;
      mHead.z = 0.0f;
    }
    e.modeBody.set(0.0f, 0.0f, 0.0f);
    e.modeBodyTarget.set(mode.bodyTarget, 0.0f, 0.0f);
    e.modeHead.set(0.0f, 0.0f, 0.0f);
    e.modeHeadTarget.set(-mode.bodyTarget, 0.0f, 0.0f);
    e.modeStarted[index] = true;
  }

  e.modeBody.blend(e.modeBody, e.modeBodyTarget, ModeApproach);
  e.modeHead.blend(e.modeHead, e.modeHeadTarget, ModeApproach);
  if (distSquared(e.modeBody, e.modeBodyTarget) >= ModeStopDistSq)
    mRot.z += mode.bodyTurn * ModeTurnStep;
  if (distSquared(e.modeHead, e.modeHeadTarget) >= ModeStopDistSq)
    mHead.z -= mode.bodyTurn * ModeTurnStep;

  // Choosing this mode again after another one starts it over.
  for (S32 i = 0; i < NumMoveModes; i++)
    if (i != index)
      e.modeStarted[i] = false;
}

void Player::easePlayerMoveRotation() {
  RotationEasing& e = rotationEasing();
  const bool modeActive = variables().playerMove != 0;
  const bool idle =
      e.easeBody.x == 0.0f && e.easeBodyTarget.x == 0.0f && e.easeHead.x == 0.0f && e.easeHeadTarget.x == 0.0f;

  if (idle && !modeActive && mHead.z != 0.0f) {
    // The body turns toward the view while the head turns back behind it.
    e.easeBody.set(mRot.z, 0.0f, 0.0f);
    e.easeBodyTarget.set(mRot.z + mHead.z, 0.0f, 0.0f);
    e.easeHead.set(mHead.z, 0.0f, 0.0f);
    e.easeHeadTarget.set(0.0f, 0.0f, 0.0f);
    return;
  }
  if (mHead.z != 0.0f && !modeActive) {
    e.easeBody.blend(e.easeBody, e.easeBodyTarget, EaseApproach);
    e.easeHead.blend(e.easeHead, e.easeHeadTarget, EaseApproach);
    mHead.z = distSquared(e.easeHead, e.easeHeadTarget) >= EaseStopDistSq ? e.easeHead.x : 0.0f;
    mRot.z = distSquared(e.easeBody, e.easeBodyTarget) >= EaseStopDistSq ? e.easeBody.x : e.easeBodyTarget.x;
    return;
  }
  const RotationEasing reset;
  e.easeBody = e.easeBodyTarget = e.easeHead = e.easeHeadTarget = reset.easeBody;
}
