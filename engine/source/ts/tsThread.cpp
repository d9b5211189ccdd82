/*
 * Moves an animation thread's position along its sequence and switches the owner's trigger states
 * for the keys it passes. The sequence is looked up again on each call, so a missing shape or an
 * out-of-range index yields zero duration and no movement. advancePos takes a fraction of the
 * sequence and does not apply the time scale itself.
 */
#include "ts/tsThread.h"

#include <algorithm>
#include <cmath>

#include "ts/tsShapeInstance.h"

const TSShape::Sequence* TSThread::sequenceData() const {
  TSShape* shape = mOwner ? mOwner->getShape() : nullptr;
  if (!shape || mSequence < 0 || size_t(mSequence) >= shape->sequences.size()) return nullptr;
  return &shape->sequences[mSequence];
}

F32 TSThread::getDuration() const {
  const TSShape::Sequence* seq = sequenceData();
  return seq ? seq->duration : 0.0f;
}

F32 TSThread::getScaledDuration() const {
  if (mTimeScale == 0.0f) return 0.0f;
  return getDuration() / std::fabs(mTimeScale);
}

void TSThread::advancePos(F32 delta) {
  const TSShape::Sequence* seq = sequenceData();
  if (!seq || delta == 0.0f || !std::isfinite(delta)) return;

  const F32 from = mPos;
  F32 to = from + delta;
  S32 loops = 0;
  if (seq->cyclic) {
    // Floor serves reverse play too: 0.1 moved by -0.3 is -0.2, so whole is -1 and the position
    // 0.8.
    const F32 whole = std::floor(to);
    loops = S32(whole);
    to -= whole;
    mGroundLoops += loops;
  } else {
    to = std::clamp(to, 0.0f, 1.0f);
  }

  // Keys crossed: forward (from, to], backward [to, from), each once even over several loops.
  auto fire = [&](const TSShape::TriggerKey& key, bool forward) {
    const bool on = (!forward && key.invertOnReverse) ? !key.on : key.on;
    mOwner->setTriggerState(key.state, on);
  };
  for (const TSShape::TriggerKey& key : seq->triggers) {
    bool crossed;
    if (delta > 0.0f) {
      // After one wrap the range is split: 0.9 plus 0.3 ends at 0.2, firing keys above 0.9 or up
      // to 0.2.
      crossed =
          loops == 0 ? (key.pos > from && key.pos <= to) : (loops > 1 || key.pos > from || key.pos <= to);
    } else {
      crossed =
          loops == 0 ? (key.pos >= to && key.pos < from) : (loops < -1 || key.pos < from || key.pos >= to);
    }
    if (crossed) fire(key, delta > 0.0f);
  }
  mPos = to;
}
