/*
 * Rounds moves to a coarse grid and sends them as differences from a base move. clamp fills the
 * packed fields and rebuilds the floats from them, so the sender can tick with exactly the values
 * the receiver will unpack. pack reads only packed fields, so clamp has to run first, and unpack
 * must be given the same base as pack.
 */
#include "game/move.h"

#include <cmath>

#include "core/bitStream.h"
#include "math/mMathFn.h"

const Move NullMove{};

namespace {
constexpr F64 AngleSteps = 65536.0;
constexpr F64 TwoPi = 6.28318530717958647692;

// -1..1 onto 0..32; outside values take the ends.
S32 packAxis(F32 v) {
  // 16 is the middle of the grid and unpacks to 0, so a NaN means no movement.
  if (std::isnan(v))
    return 16;
  if (v <= -1.0f)
    return 0;
  if (v >= 1.0f)
    return 32;
  // The cast cuts down to the lower step: 0.5 gives 24 and returns as 0.5, while 0.3 gives 20 and
  // returns as 0.25.
  return S32((v + 1.0f) * 16.0f);
}

U32 packAngle(F32 a) {
  if (!std::isfinite(a))
    return 0;
  // fmod keeps the product small enough for S32; the low 16 bits wrap a negative turn.
  F64 turns = std::fmod(F64(a), TwoPi) * (AngleSteps / TwoPi);
  // An angle read back from a move lies within float rounding of its step: it keeps that step.
  F64 nearest = std::round(turns);
  // Without this, a value read back slightly below its step would be cut to the step beneath, and
  // the angle would creep each time it is packed again.
  if (std::fabs(turns - nearest) < 0.01)
    turns = nearest;
  // A quarter turn backwards is -16384 steps, which the mask turns into 49152, three quarters
  // forwards.
  return U32(S32(turns)) & 0xFFFFu;
}

F32 unpackAngle(U32 p) { return F32(F64(p & 0xFFFFu) * (TwoPi / AngleSteps)); }
}  // namespace

void Move::clamp() {
  px = packAxis(x);
  py = packAxis(y);
  pz = packAxis(z);
  pyaw = packAngle(yaw);
  ppitch = packAngle(pitch);
  proll = packAngle(roll);
  // Replaces the raw input with its rounded form.
  unclamp();
}

void Move::unclamp() {
  x = F32(px - 16) / 16.0f;
  y = F32(py - 16) / 16.0f;
  z = F32(pz - 16) / 16.0f;
  yaw = unpackAngle(pyaw);
  pitch = unpackAngle(ppitch);
  roll = unpackAngle(proll);
}

// Compares packed values, so differences too small to be sent do not count.
bool Move::samePacked(const Move& o) const {
  if (px != o.px || py != o.py || pz != o.pz || pyaw != o.pyaw || ppitch != o.ppitch || proll != o.proll ||
      freeLook != o.freeLook)
    return false;
  for (S32 i = 0; i < MaxTriggerKeys; ++i)
    if (trigger[i] != o.trigger[i])
      return false;
  return true;
}

void Move::pack(BitStream* stream, const Move* base) const {
  if (!base)
    base = &NullMove;
  bool triggersDiffer = false;
  for (S32 i = 0; i < MaxTriggerKeys; ++i)
    triggersDiffer = triggersDiffer || trigger[i] != base->trigger[i];
  // An unchanged move costs a single bit.
  if (!stream->writeFlag(!samePacked(*base)))
    return;
  if (stream->writeFlag(pyaw != base->pyaw))
    stream->writeInt(S32(pyaw), 16);
  if (stream->writeFlag(ppitch != base->ppitch))
    stream->writeInt(S32(ppitch), 16);
  if (stream->writeFlag(proll != base->proll))
    stream->writeInt(S32(proll), 16);
  // The values 0 to 32 need six bits, as 32 does not fit in five.
  if (stream->writeFlag(px != base->px))
    stream->writeInt(px, 6);
  if (stream->writeFlag(py != base->py))
    stream->writeInt(py, 6);
  if (stream->writeFlag(pz != base->pz))
    stream->writeInt(pz, 6);
  stream->writeFlag(freeLook);
  // One changed trigger sends them all.
  if (stream->writeFlag(triggersDiffer))
    for (S32 i = 0; i < MaxTriggerKeys; ++i)
      stream->writeFlag(trigger[i]);
}

void Move::unpack(BitStream* stream, const Move* base) {
  if (!base)
    base = &NullMove;
  // Copies the base whole, floats included, without running unclamp.
  if (!stream->readFlag()) {
    *this = *base;
    return;
  }
  // A corrupt packet may carry 33..63 in an axis: keep it on the grid's end.
  auto readAxis = [stream](S32 fallback) { return stream->readFlag() ? mClamp(stream->readInt(6), 0, 32) : fallback; };
  auto readAngle = [stream](U32 fallback) { return stream->readFlag() ? U32(stream->readInt(16)) : fallback; };
  // The reads must keep pack's order: yaw, pitch, roll, then the axes.
  pyaw = readAngle(base->pyaw);
  ppitch = readAngle(base->ppitch);
  proll = readAngle(base->proll);
  px = readAxis(base->px);
  py = readAxis(base->py);
  pz = readAxis(base->pz);
  freeLook = stream->readFlag();
  bool triggersDiffer = stream->readFlag();
  for (S32 i = 0; i < MaxTriggerKeys; ++i)
    trigger[i] = triggersDiffer ? stream->readFlag() : base->trigger[i];
  // Only packed values were read, so the floats are rebuilt here.
  unclamp();
}
